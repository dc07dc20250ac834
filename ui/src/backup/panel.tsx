import type { ToolPanelProps } from "../drawer";
import { useSettings } from "../stores/SettingsProvider";
import { ExportImport } from "./ExportImport";

/** The drawer's "export" tool. */
export default function BackupPanel({ entries, onImport, clearAll }: ToolPanelProps) {
  const { settings } = useSettings();
  // As the history takes the limit: a stored value that is no number of at least 1 is not used.
  const limit = Number(settings.maxHistorySize);
  return (
    <ExportImport
      entries={entries}
      onImport={onImport}
      clearAll={clearAll}
      limit={Number.isFinite(limit) && limit >= 1 ? Math.floor(limit) : undefined}
    />
  );
}
