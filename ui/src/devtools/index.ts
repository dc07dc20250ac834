// Developer tools: the client-side tool library and its drawer panel (./panel).
export { toolCategories, filterCategories } from "./toolCategories";
export type { DevTool, ToolAction, ToolCategory } from "./toolCategories";
export { parseCSVLine, csvRecords } from "./tools/json";
export { htmlEncode } from "./tools/encoding";
export { ResultBox, CopyButton, RunningBox, REVEAL_FIRST } from "./DevTools";
