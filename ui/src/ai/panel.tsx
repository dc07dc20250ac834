import type { ToolPanelProps } from "../drawer";
import { EnhancedAI } from "./EnhancedAI";

/** The drawer's "ai" tool: the AI panel on the selected entry. */
export default function AIPanel({
  selectedContent,
  selectedRawContent,
  selectedConcealed,
  onResult,
}: ToolPanelProps) {
  return (
    <EnhancedAI
      content={selectedContent}
      rawContent={selectedRawContent}
      concealed={selectedConcealed}
      onResult={onResult}
    />
  );
}
