import type { ToolPanelProps } from "../drawer";
import { Statistics } from "./Statistics";

/** The drawer's "stats" tool. */
export default function StatsPanel({ entries }: ToolPanelProps) {
  return <Statistics entries={entries} />;
}
