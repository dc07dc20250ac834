import type { ToolPanelProps } from "../drawer";
import { ExportImport } from "./ExportImport";

/** The drawer's "export" tool. */
export default function BackupPanel({ entries, onImport, clearAll }: ToolPanelProps) {
  return <ExportImport entries={entries} onImport={onImport} clearAll={clearAll} />;
}
