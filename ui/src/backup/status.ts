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

export interface ImportCounts {
  imported: number;
  duplicates: number;
  older: number;
  /** History entries pushed out by newer imported ones. */
  dropped: number;
  limit: number;
}

/**
 * What an import did, all of it: "Imported 2 items" when every item went in,
 * else "Imported 412, skipped 88 duplicates, 100 older than the 500 kept".
 */
export function importedText({
  imported,
  duplicates,
  older,
  dropped,
  limit,
}: ImportCounts): string {
  if (duplicates === 0 && older === 0 && dropped === 0)
    return `Imported ${countOf(imported, "item", "items")}`;
  const parts = [`Imported ${imported}`];
  if (duplicates > 0) parts.push(`skipped ${countOf(duplicates, "duplicate", "duplicates")}`);
  if (older > 0) parts.push(`${older} older than the ${limit} kept`);
  if (dropped > 0)
    parts.push(`${countOf(dropped, "older history item", "older history items")} removed`);
  return parts.join(", ");
}

export const IMPORT_CANCELLED = "Import cancelled: nothing was added";

/** The progress line of a long import. */
export function importProgressText(stage: { described: number; of: number } | null): string {
  return stage === null
    ? "Reading the file..."
    : `Checking ${stage.described} of ${countOf(stage.of, "item", "items")}...`;
}
