import type { ToolPanelProps } from "../drawer";
import { EnhancedAI } from "./EnhancedAI";

/** The drawer's "ai" tool: the AI panel on the selected entry. */
export default function AIPanel({ selectedContent, selectedRawContent, onResult }: ToolPanelProps) {
  return (
    <EnhancedAI content={selectedContent} rawContent={selectedRawContent} onResult={onResult} />
  );
}
