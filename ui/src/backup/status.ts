// The status texts of the backup tool.
import { countOf } from "../lib/wording";
import type { ExportFormat } from "./exportFormats";

/** How long an export's or a clearing's status stays. */
export const STATUS_MS = 3000;

/** After an export; `leftOut` secrets were kept out of the file. */
export function exportedText(count: number, format: ExportFormat, leftOut: number): string {
  const secrets = `${countOf(leftOut, "secret")} left out`;
  if (count === 0) return `Nothing exported: ${secrets}`;
  const text = `Exported ${countOf(count, "item")} as ${format.toUpperCase()}`;
  return leftOut > 0 ? `${text} (${secrets})` : text;
}

export function importedText(count: number): string {
  return `Imported ${countOf(count, "item")}`;
}
