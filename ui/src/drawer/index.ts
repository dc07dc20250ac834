// The tool drawer: its shell and the props every tool panel receives.
export { FeaturePanel } from "./FeaturePanel";
export type { ToolPanel, ToolPanelProps } from "./toolPanel";
