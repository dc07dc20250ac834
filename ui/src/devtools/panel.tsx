import type { ToolPanelProps } from "../drawer";
import { DevTools } from "./DevTools";

/** The drawer's "devtools" tool: the tool library on the selected entry as the page may show it. */
export default function DevToolsPanel({
  selectedContent,
  selectedConcealed,
  onResult,
}: ToolPanelProps) {
  return <DevTools content={selectedContent} concealed={selectedConcealed} onResult={onResult} />;
}
