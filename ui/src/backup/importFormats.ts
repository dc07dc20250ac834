// Reading backup files back: JSON, CSV and plain text, chosen by the file name's
// ending (letter case counts). Failures are Errors carrying the text shown.
import type { ImportItem } from "../stores/entries";
import { TXT_SEPARATOR } from "./exportFormats";

export const NOT_AN_ARRAY = "Invalid JSON format: expected array";
export const UNSUPPORTED_FORMAT = "Unsupported file format";
export const NO_VALID_ENTRIES = "No valid entries found in file";

/** What the chooser offers. */
export const IMPORT_ACCEPT = ".json,.csv,.txt";

const PREVIEW_LENGTH = 100;

export interface ImportContext {
  now: Date;
  newId: () => string;
}

type RawItem = Record<string, unknown>;

/** Splits at line feeds outside double quotes. */
function csvRecords(text: string): string[] {
  const records: string[] = [];
  let inQuotes = false;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 0x22) inQuotes = !inQuotes;
    else if (c === 0x0a && !inQuotes) {
      records.push(text.slice(start, i));
      start = i + 1;
    }
  }
  records.push(text.slice(start));
  return records;
}

/** Splits a record at commas outside quotes; quotes drop out, a doubled one inside stands for one. */
export function csvFields(record: string): string[] {
  const fields: string[] = [];
  let field = "";
  let inQuotes = false;
  for (let i = 0; i < record.length; i++) {
    const c = record[i];
    if (c === '"') {
      if (inQuotes && record[i + 1] === '"') {
        field += '"';
        i++;
      } else {
        inQuotes = !inQuotes;
      }
    } else if (c === "," && !inQuotes) {
      fields.push(field);
      field = "";
    } else {
      field += c;
    }
  }
  fields.push(field);
  return fields;
}

function parseCsv(text: string): RawItem[] {
  // A record ending in CR LF (a spreadsheet's, Windows') ends before the CR.
  const [header = "", ...rows] = csvRecords(text).map((r) =>
    r.endsWith("\r") ? r.slice(0, -1) : r,
  );
  const columns = header.split(",").map((c) => c.trim());
  return rows
    .filter((row) => row !== "")
    .map((row) => {
      const fields = csvFields(row);
      const item: RawItem = {};
      columns.forEach((column, i) => {
        const value = fields[i];
        if (value === undefined) return;
        switch (column) {
          case "accessCount": {
            const n = parseInt(value, 10);
            item[column] = Number.isNaN(n) ? 0 : n;
            break;
          }
          case "isFavorite":
          case "isPinned":
            item[column] = value === "true";
            break;
          case "createdAt":
            item[column] = new Date(value);
            break;
          default:
            item[column] = value;
        }
      });
      return item;
    });
}

/**
 * A file whose separators and every other line end in CR LF was saved again the
 * Windows way: read as LF. (An export never writes a separator with CR LF.)
 */
function withLineFeeds(text: string): string {
  if (!text.includes("\r\n---\r\n")) return text;
  const lines = text.split("\n");
  if (!lines.slice(0, -1).every((l) => l.endsWith("\r"))) return text;
  return text.replace(/\r\n/g, "\n");
}

/** One piece of a plain-text file: the separator lines the export escaped come back. */
const unescapeTextEntry = (piece: string) => piece.replace(/^\\(\\*---)$/gm, "$1");

function parseText(text: string, ctx: ImportContext): RawItem[] {
  return withLineFeeds(text)
    .split(TXT_SEPARATOR)
    .filter((piece) => piece !== "")
    .map((piece) => ({
      id: ctx.newId(),
      // White space at either end is the entry's own: a copy keeps it too.
      content: unescapeTextEntry(piece),
      contentType: "text",
      preview: piece.slice(0, PREVIEW_LENGTH),
      createdAt: ctx.now,
      accessCount: 0,
      isFavorite: false,
      isPinned: false,
    }));
}

function parseJson(text: string): unknown[] {
  const value: unknown = JSON.parse(text);
  if (!Array.isArray(value)) throw new Error(NOT_AN_ARRAY);
  return value;
}

/** A date the item names, or `now` when it names none or none that exists. */
function dateOf(value: unknown, now: Date): Date {
  if (value === undefined || value === null || value === "") return now;
  const date = value instanceof Date ? value : new Date(value as string | number);
  // An impossible date would break every view and the next export.
  return Number.isNaN(date.getTime()) ? now : date;
}

const nonEmptyString = (v: unknown): v is string => typeof v === "string" && v !== "";

function completeItem(raw: RawItem, ctx: ImportContext): ImportItem {
  const content = raw.content as string;
  const count = raw.accessCount;
  return {
    id: nonEmptyString(raw.id) ? raw.id : ctx.newId(),
    content,
    contentType: nonEmptyString(raw.contentType) ? raw.contentType : "text",
    preview: nonEmptyString(raw.preview) ? raw.preview : content.slice(0, PREVIEW_LENGTH),
    createdAt: dateOf(raw.createdAt, ctx.now),
    accessCount: typeof count === "number" && Number.isFinite(count) ? count : 0,
    isFavorite: raw.isFavorite === true,
    isPinned: raw.isPinned === true,
  };
}

/**
 * The items of a backup file named `fileName`. Throws an Error with the text to
 * show: a format it does not read, JSON that is not an array (or does not parse:
 * the parser's own message), or no item with a content.
 */
export function parseImportFile(fileName: string, text: string, ctx: ImportContext): ImportItem[] {
  let raw: unknown[];
  if (fileName.endsWith(".json")) raw = parseJson(text);
  else if (fileName.endsWith(".csv")) raw = parseCsv(text);
  else if (fileName.endsWith(".txt")) raw = parseText(text, ctx);
  else throw new Error(UNSUPPORTED_FORMAT);

  const items = raw
    .filter(
      (item): item is RawItem =>
        typeof item === "object" &&
        item !== null &&
        !Array.isArray(item) &&
        nonEmptyString((item as RawItem).content),
    )
    .map((item) => completeItem(item, ctx));
  if (items.length === 0) throw new Error(NO_VALID_ENTRIES);
  return items;
}
