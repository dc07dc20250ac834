// The backup files the export writes: JSON, CSV, plain text and Markdown.
import type { PanelEntry } from "../stores/entries";

export type ExportFormat = "json" | "csv" | "txt" | "md";

export interface ExportOption {
  id: ExportFormat;
  name: string;
  description: string;
  extension: string;
  mimeType: string;
}

export const exportOptions: readonly ExportOption[] = [
  {
    id: "json",
    name: "JSON",
    description: "Full data with metadata",
    extension: ".json",
    mimeType: "application/json",
  },
  {
    id: "csv",
    name: "CSV",
    description: "Spreadsheet compatible",
    extension: ".csv",
    mimeType: "text/csv",
  },
  {
    id: "txt",
    name: "Plain Text",
    description: "Content only, one per line",
    extension: ".txt",
    mimeType: "text/plain",
  },
  {
    id: "md",
    name: "Markdown",
    description: "Formatted list with metadata",
    extension: ".md",
    mimeType: "text/markdown",
  },
];

/** What an export writes of an entry; `content` is the text itself. */
export type ExportEntry = Omit<PanelEntry, "isSecret" | "rawContent">;

export interface ExportSelection {
  entries: ExportEntry[];
  /** Secrets kept out of the file. */
  leftOut: number;
}

/**
 * The entries a backup file holds. A backup is plain text, so secrets go in
 * (in clear) only when the user asked for them.
 */
export function selectForExport(
  entries: readonly PanelEntry[],
  includeSecrets: boolean,
): ExportSelection {
  const kept = entries.filter((e) => includeSecrets || !e.isSecret);
  return {
    entries: kept.map((e) => ({
      id: e.id,
      content: e.rawContent,
      contentType: e.contentType,
      preview: e.preview,
      createdAt: e.createdAt,
      accessCount: e.accessCount,
      isFavorite: e.isFavorite,
      isPinned: e.isPinned,
    })),
    leftOut: entries.length - kept.length,
  };
}

/** "clipboard-backup-YYYY-MM-DD" and the extension, the date in UTC. */
export function exportFileName(format: ExportFormat, now: Date): string {
  const option = exportOptions.find((o) => o.id === format)!;
  return `clipboard-backup-${now.toISOString().slice(0, 10)}${option.extension}`;
}

export function toJson(entries: readonly ExportEntry[]): string {
  return JSON.stringify(
    entries.map((e) => ({
      id: e.id,
      content: e.content,
      contentType: e.contentType,
      preview: e.preview,
      createdAt: e.createdAt.toISOString(),
      accessCount: e.accessCount,
      isFavorite: e.isFavorite,
      isPinned: e.isPinned,
    })),
    null,
    2,
  );
}

export const CSV_COLUMNS = [
  "id",
  "content",
  "contentType",
  "createdAt",
  "accessCount",
  "isFavorite",
  "isPinned",
] as const;

export function toCsv(entries: readonly ExportEntry[]): string {
  const records = entries.map((e) =>
    [
      e.id,
      `"${e.content.replaceAll('"', '""')}"`,
      e.contentType,
      e.createdAt.toISOString(),
      String(e.accessCount),
      String(e.isFavorite),
      String(e.isPinned),
    ].join(","),
  );
  return [CSV_COLUMNS.join(","), ...records].join("\n");
}

export const TXT_SEPARATOR = "\n---\n";

/**
 * A content line that reads as the separator ("---", or "---" after backslashes)
 * gets one more backslash in the file, so that reading splits only between
 * entries; the import takes one off again.
 */
export const escapeTextEntry = (content: string) => content.replace(/^(\\*---)$/gm, "\\$1");

export function toText(entries: readonly ExportEntry[]): string {
  return entries.map((e) => escapeTextEntry(e.content)).join(TXT_SEPARATOR);
}

/** Local date and time in the user's locale, as the Markdown file writes them. */
const localDateTime = (d: Date) => d.toLocaleString();

export function toMarkdown(entries: readonly ExportEntry[], now: Date): string {
  const head = [
    "# Clipboard Backup",
    "",
    `Exported: ${localDateTime(now)}`,
    `Total items: ${entries.length}`,
    "",
    "---",
    "",
  ].join("\n");
  const items = entries.map((e, i) =>
    [
      `## Item ${i + 1}`,
      "",
      `- **Type:** ${e.contentType}`,
      `- **Created:** ${localDateTime(e.createdAt)}`,
      `- **Copied:** ${e.accessCount} times`,
      ...(e.isFavorite ? ["- ⭐ Favorite"] : []),
      ...(e.isPinned ? ["- 📌 Pinned"] : []),
      "",
      "```",
      e.content,
      "```",
    ].join("\n"),
  );
  return head + "\n" + items.join("\n\n---\n\n");
}

export function exportText(
  format: ExportFormat,
  entries: readonly ExportEntry[],
  now: Date,
): string {
  switch (format) {
    case "json":
      return toJson(entries);
    case "csv":
      return toCsv(entries);
    case "txt":
      return toText(entries);
    case "md":
      return toMarkdown(entries, now);
  }
}
