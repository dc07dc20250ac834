import type { ToolPanelProps } from "../drawer";
import { FormatBridge } from "./FormatBridge";

/** The drawer's "format" tool: the format bridge on the selected entry as the page may show it. */
export default function FormatBridgePanel({
  selectedContent,
  selectedConcealed,
  onResult,
}: ToolPanelProps) {
  return (
    <FormatBridge content={selectedContent} concealed={selectedConcealed} onResult={onResult} />
  );
}
