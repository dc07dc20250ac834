// The tool drawer: its shell and the props every tool panel receives.
import { lazyView } from "../lib/lazyView";
import type { FeaturePanelProps } from "./FeaturePanel";

/** Not on the first screen: the shell loads on first use, each panel when first shown. */
export const FeaturePanel = lazyView<FeaturePanelProps>(() =>
  import("./FeaturePanel").then((m) => m.FeaturePanel),
);
export type { ToolPanel, ToolPanelProps } from "./toolPanel";
