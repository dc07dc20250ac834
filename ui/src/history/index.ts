// The history: the main window with its list, search, preview and smart actions,
// the clipboard monitor and the routines that copy and transform entries.
export { ClipboardApp } from "./ClipboardApp";
export { COMPACT_ROW_HEIGHT, ROW_HEIGHT } from "./ClipboardItem";
