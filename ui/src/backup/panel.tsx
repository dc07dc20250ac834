import type { ToolPanelProps } from "../drawer";
import { useSettings } from "../stores/SettingsProvider";
import { ExportImport } from "./ExportImport";

/** The drawer's "export" tool. */
export default function BackupPanel({ entries, onImport, clearAll }: ToolPanelProps) {
  const { settings } = useSettings();
  return (
    <ExportImport
      entries={entries}
      onImport={onImport}
      clearAll={clearAll}
      limit={settings.maxHistorySize}
    />
  );
}
