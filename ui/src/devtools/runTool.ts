// One tool run as a job: what the tools' worker does with each message.
import { toolCategories } from "./toolCategories";

export interface ToolJob {
  toolId: string;
  input: string;
}

const TOOLS = new Map(toolCategories.flatMap((c) => c.tools.map((t) => [t.id, t] as const)));

export async function runToolJob({ toolId, input }: ToolJob): Promise<string> {
  const tool = TOOLS.get(toolId);
  if (!tool) throw new Error(`Unknown tool ${toolId}`);
  return tool.action(input);
}
