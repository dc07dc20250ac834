// The settings window and its pages.
export { Settings } from "./Settings";
export type { ShortcutControl } from "./ShortcutRecorder";
