// Reading a backup file as the import does, in the backup tool's worker: the
// bytes decoded, the items parsed, and the merge with the history worked out,
// so that the page receives only what the import keeps, and the counts.
import type { ImportItem } from "../stores/entries";
import { mergeImport, type Mergeable } from "../stores/importMerge";
import { parseImportFile } from "./importFormats";

/** The largest file the import reads. */
export const MAX_IMPORT_BYTES = 100 * 1024 * 1024;

export const NOT_UTF8 = "The file is not UTF-8 text: save it as UTF-8 and import it again";

const megabytes = (bytes: number) => `${Math.ceil(bytes / (1024 * 1024))} MB`;

export const tooLargeText = (bytes: number) =>
  `The file is too large to import: ${megabytes(bytes)} (at most ${megabytes(MAX_IMPORT_BYTES)})`;

/**
 * The text of a file's bytes: UTF-8, or UTF-16 when a byte order mark says so
 * (a UTF-8 mark is dropped too). Anything else is refused rather than shown as
 * replacement characters; so is a NUL character, which no text file holds (it
 * is what UTF-16 without its mark reads as).
 */
export function decodeBackup(bytes: Uint8Array): string {
  let encoding = "utf-8";
  let start = 0;
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) start = 3;
  else if (bytes[0] === 0xff && bytes[1] === 0xfe) [encoding, start] = ["utf-16le", 2];
  else if (bytes[0] === 0xfe && bytes[1] === 0xff) [encoding, start] = ["utf-16be", 2];
  let text: string;
  try {
    text = new TextDecoder(encoding, { fatal: true, ignoreBOM: true }).decode(
      bytes.subarray(start),
    );
  } catch {
    throw new Error(NOT_UTF8);
  }
  if (text.includes("\0")) throw new Error(NOT_UTF8);
  return text;
}

/** What the worker knows of a history entry. */
export interface HistoryDigest {
  id: string;
  content: string;
  createdAt: number;
  accessCount: number;
}

export interface ReadBackupJob {
  file: Blob;
  name: string;
  history: HistoryDigest[];
  limit: number;
  /** Epoch milliseconds: the import's time. */
  now: number;
}

export interface BackupPlan {
  /** For the import routine: the new items kept, then one item of each text the history holds. */
  items: ImportItem[];
  imported: number;
  duplicates: number;
  older: number;
  /** History entries the newer imported ones push out. */
  dropped: number;
  limit: number;
}

type Indexed = Mergeable & { index: number };

/** Reads, parses and merges; throws an Error with the text to show. */
export async function readBackup(job: ReadBackupJob): Promise<BackupPlan> {
  if (job.file.size > MAX_IMPORT_BYTES) throw new Error(tooLargeText(job.file.size));
  const text = decodeBackup(new Uint8Array(await job.file.arrayBuffer()));
  const now = new Date(job.now);
  const items = parseImportFile(job.name, text, { now, newId: () => crypto.randomUUID() });
  const history: Indexed[] = job.history.map((h, index) => {
    const at = new Date(h.createdAt);
    return { ...h, createdAt: at, accessedAt: at, index };
  });
  const imported: Indexed[] = items.map((item, index) => {
    const at = new Date(item.createdAt);
    return {
      id: item.id,
      content: item.content,
      createdAt: at,
      accessedAt: at,
      accessCount: 0,
      index,
    };
  });
  const merged = mergeImport(history, imported, job.limit, now);
  return {
    items: [...merged.added, ...merged.repeated].map((e) => items[e.index]),
    imported: merged.added.length,
    duplicates: merged.duplicates,
    older: merged.older,
    dropped: merged.dropped,
    limit: job.limit,
  };
}

/** The worker's job: the plan as JSON text (dates as ISO text, which items accept). */
export const readBackupJob = async (job: ReadBackupJob): Promise<string> =>
  JSON.stringify(await readBackup(job));
