// History entries: how one is built (from the core's detection, or from a backup
// item) and what of it the page may show. Every view takes an entry's text from
// here, so a secret reaches the page only in its masked form unless the user
// revealed it; `content` itself is for the routines that write the clipboard or
// call the core.
import { clipboard, commands, type DetectionResult, type KeptRecord } from "../lib/native";
import type { ClipboardEntry, EntryMetadata } from "./history";

/** Stands for a secret whose detector recorded no masked form. */
export const MASK_GLYPHS = "••••••••";
/** The secret type named when an entry recorded none. */
export const DEFAULT_SECRET_TYPE = "Secret";

// ---------------------------------------------------------------------------
// Building entries

/** What the monitor or a routine knows of a new text besides its detection. */
export interface Capture {
  id: string;
  content: string;
  sourceApp?: string;
}

/** A fresh entry as first captured at `at`: unpinned, not a favourite, seen once. */
function freshEntry(
  fields: Omit<
    ClipboardEntry,
    "isPinned" | "isFavorite" | "createdAt" | "accessedAt" | "accessCount"
  >,
  at: Date,
): ClipboardEntry {
  const { sourceApp, ...rest } = fields;
  const entry: ClipboardEntry = {
    ...rest,
    isPinned: false,
    isFavorite: false,
    createdAt: at,
    accessedAt: at,
    accessCount: 1,
  };
  if (sourceApp) entry.sourceApp = sourceApp;
  return entry;
}

/** A new entry for a text the core described; its metadata as the core gave it. */
export function detectedEntry(
  detection: DetectionResult,
  capture: Capture,
  at: Date,
): ClipboardEntry {
  return freshEntry(
    {
      id: capture.id,
      content: capture.content,
      contentType: detection.contentType,
      preview: detection.preview,
      metadata: detection.metadata ?? undefined,
      isSecret: detection.isSecret,
      sourceApp: capture.sourceApp,
    },
    at,
  );
}

/**
 * A new entry for a text taken from the clipboard. A secret also records its type
 * and masked form under `metadata.secret`, where the views and the leak check read them.
 */
export function capturedEntry(
  detection: DetectionResult,
  capture: Capture,
  at: Date,
): ClipboardEntry {
  const entry = detectedEntry(detection, capture, at);
  if (detection.isSecret && detection.secretType) {
    const metadata: EntryMetadata = {
      ...(entry.metadata ?? {}),
      secret: { type: detection.secretType, maskedContent: detection.maskedContent || MASK_GLYPHS },
    };
    entry.metadata = metadata;
  }
  return entry;
}

/** An item of a backup file, as the import panel hands it over. */
export interface ImportItem {
  id: string;
  content: string;
  contentType?: string;
  preview: string;
  createdAt: string | number | Date;
  accessCount: number;
  isFavorite: boolean;
  isPinned: boolean;
}

/**
 * The main window's import routine: describes the items and merges them into the
 * history; `onProgress` hears how many are described so far, and an aborted
 * `signal` stops it before anything is added. Rejects with the error text.
 */
export type ImportRoutine = (
  items: readonly ImportItem[],
  onProgress?: (described: number) => void,
  signal?: AbortSignal,
) => Promise<void>;

/**
 * The entry an imported item becomes. What it is (type, preview, details, secret)
 * comes from the core's description of its text, as for a copy: a file's own
 * preview, type or flags could make a text read as something it is not. The
 * backup keeps its id, times, count and the user's marks.
 */
export function importedEntry(item: ImportItem, detection: DetectionResult): ClipboardEntry {
  const createdAt = new Date(item.createdAt);
  const described = capturedEntry(detection, { id: item.id, content: item.content }, createdAt);
  return {
    ...described,
    isPinned: item.isPinned,
    isFavorite: item.isFavorite,
    accessCount: item.accessCount,
  };
}

/** The stored type of a kept record, or null when it has none and must be described again. */
export function keptType(record: KeptRecord): string | null {
  return typeof record.contentType === "string" && record.contentType !== ""
    ? record.contentType
    : null;
}

/**
 * The entry a kept record becomes, or null for one that is not an entry. Only
 * non-secret entries are ever kept; a record without a type takes the core's
 * description of its text (`detection`), as a copy would.
 */
export function restoredEntry(
  record: KeptRecord,
  detection?: DetectionResult,
): ClipboardEntry | null {
  const { id, content, createdAt, accessedAt } = record;
  if (typeof id !== "string" || typeof content !== "string") return null;
  const created = new Date(typeof createdAt === "string" ? createdAt : NaN);
  if (Number.isNaN(created.getTime())) return null;
  const accessed = new Date(typeof accessedAt === "string" ? accessedAt : NaN);
  const type = keptType(record) ?? detection?.contentType ?? "text";
  if (detection?.isSecret || type === "secret") return null;
  const entry: ClipboardEntry = {
    id,
    content,
    contentType: type,
    preview:
      typeof record.preview === "string"
        ? record.preview
        : (detection?.preview ?? clippedPreview(content)),
    isSecret: false,
    isPinned: record.isPinned === true,
    isFavorite: record.isFavorite === true,
    createdAt: created,
    accessedAt: Number.isNaN(accessed.getTime()) ? created : accessed,
    accessCount:
      typeof record.accessCount === "number" && record.accessCount >= 1 ? record.accessCount : 1,
  };
  const metadata = keptType(record) ? record.metadata : detection?.metadata;
  if (metadata && typeof metadata === "object" && !Array.isArray(metadata)) {
    entry.metadata = metadata as EntryMetadata;
  }
  if (typeof record.sourceApp === "string" && record.sourceApp !== "")
    entry.sourceApp = record.sourceApp;
  if (typeof record.summary === "string" && record.summary !== "") entry.summary = record.summary;
  return entry;
}

// ---------------------------------------------------------------------------
// What the page shows

type Shown = Pick<ClipboardEntry, "content" | "preview" | "isSecret" | "metadata">;

/** A secret's masked form: the detector's, or the glyphs when it recorded none. */
export function maskedText(entry: Pick<ClipboardEntry, "metadata">): string {
  return entry.metadata?.secret?.maskedContent || MASK_GLYPHS;
}

/** The secret type an entry names in the views and the leak warning. */
export function secretTypeOf(entry: Pick<ClipboardEntry, "metadata">): string {
  return entry.metadata?.secret?.type || DEFAULT_SECRET_TYPE;
}

/**
 * The content as a view shows it: a secret masked unless `revealed`, the user's
 * explicit choice (the callers hold the reveal flag, so each decides it in sight).
 */
export function displayContent(entry: Shown, revealed: boolean): string {
  return entry.isSecret && !revealed ? maskedText(entry) : entry.content;
}

/** The one-line preview of a list row: never a secret's content. */
export function displayPreview(entry: Shown): string {
  return entry.isSecret ? maskedText(entry) : entry.preview;
}

/** Types whose preview is a summary ("UUID v4", "JSON Object • 4 keys") rather than the text. */
const SUMMARISED_TYPES = new Set([
  "json",
  "jwt",
  "uuid",
  "timestamp",
  "color",
  "ip",
  "hash",
  "base64",
  "cron",
]);
// Enough of the text for one line of the widest row; a 10 MB entry is not scanned whole.
const EXCERPT_SCAN = 400;

/**
 * One line of the text itself, for a row whose preview only summarises it (two
 * UUIDs read apart), or null when the preview already is the text. A secret has
 * none: its preview is the masked form already.
 */
export function displayExcerpt(entry: Shown & Pick<ClipboardEntry, "contentType">): string | null {
  if (entry.isSecret || !SUMMARISED_TYPES.has(entry.contentType)) return null;
  const line = entry.content.slice(0, EXCERPT_SCAN).replace(/\s+/g, " ").trim();
  return line === "" ? null : line;
}

/**
 * A history entry as the tool drawer hands it to a panel. `content` and `preview`
 * are what the panel may show (masked for a secret); `rawContent` is the text
 * itself, for what leaves the page (a backup file, the clipboard), never rendered.
 */
export interface PanelEntry {
  id: string;
  content: string;
  contentType: string;
  preview: string;
  createdAt: Date;
  accessCount: number;
  isFavorite: boolean;
  isPinned: boolean;
  isSecret: boolean;
  rawContent: string;
}

export function panelEntry(entry: ClipboardEntry): PanelEntry {
  return {
    id: entry.id,
    content: displayContent(entry, false),
    contentType: entry.contentType,
    preview: displayPreview(entry),
    createdAt: entry.createdAt,
    accessCount: entry.accessCount,
    isFavorite: entry.isFavorite,
    isPinned: entry.isPinned,
    isSecret: entry.isSecret,
    rawContent: entry.content,
  };
}

// ---------------------------------------------------------------------------
// Texts the tools keep apart from the history

/** The first `length` characters of a text, followed by "..." when it is longer. */
export function clippedPreview(text: string, length = 100): string {
  return text.length > length ? `${text.slice(0, length)}...` : text;
}

/**
 * A clipboard text a tool keeps (the paste queue, a workspace), with what the views
 * need to show it as the history would: a secret only in its masked form.
 */
export interface KeptText {
  content: string;
  preview: string;
  isSecret: boolean;
  metadata?: EntryMetadata;
}

/**
 * The kept form of a text the core described. A text its owner marked concealed
 * (a password manager's copy) counts as a secret whatever the detector says.
 */
export function keptText(
  content: string,
  detection: Pick<DetectionResult, "isSecret" | "secretType" | "maskedContent">,
  concealed = false,
): KeptText {
  const kept: KeptText = { content, preview: clippedPreview(content), isSecret: false };
  if (detection.isSecret || concealed) {
    kept.isSecret = true;
    kept.metadata = {
      secret: {
        type: (detection.isSecret && detection.secretType) || DEFAULT_SECRET_TYPE,
        maskedContent: (detection.isSecret && detection.maskedContent) || MASK_GLYPHS,
      },
    };
  }
  return kept;
}

/**
 * The clipboard's text now, read through the shell and described by the core;
 * null when it holds no text, or the read or the detection fails (a text that
 * cannot be told secret or not is not kept, as the monitor does).
 */
export async function readKeptClipboardText(): Promise<KeptText | null> {
  try {
    const { text, concealed } = await clipboard.readText();
    if (!text) return null;
    return keptText(text, await commands.detectContent(text), concealed);
  } catch {
    return null;
  }
}
