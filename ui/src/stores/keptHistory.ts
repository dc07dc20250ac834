// The kept history as plain data: which entries a setting keeps, and the
// changes that bring the shell's store from what it holds to what the history
// holds now. The store is a mirror; the history store stays the owner.
import type { KeptChange } from "../lib/native";
import type { KeepHistory } from "./settings";
import type { ClipboardEntry } from "./history";

/** Whether the setting keeps this entry. Secrets never are, whatever the setting. */
export function keepable(entry: ClipboardEntry, mode: KeepHistory): boolean {
  if (entry.isSecret) return false;
  if (mode === "all") return true;
  if (mode === "pinned") return entry.isPinned || entry.isFavorite;
  return false;
}

/** What the store holds, as this page last wrote it: each entry object with its recency. */
export type Mirror = Map<string, { entry: ClipboardEntry; seq: number }>;

/**
 * Recency numbers for the whole history. The store lists rows by descending
 * `seq`, so along `entries` (most recent first) each number must be above the
 * next one's; an entry without one, or out of order (added, captured again),
 * gets a fresh number above every other. `seqs` is updated in place; the
 * highest number handed out is returned.
 */
export function assignSeqs(
  entries: readonly ClipboardEntry[],
  seqs: Map<string, number>,
  highest: number,
): number {
  let below = 0;
  for (let i = entries.length - 1; i >= 0; i--) {
    const id = entries[i].id;
    let seq = seqs.get(id);
    if (seq === undefined || seq <= below) {
      seq = Math.max(highest, below) + 1;
      highest = seq;
      seqs.set(id, seq);
    }
    below = seq;
  }
  return highest;
}

/**
 * The changes that make the store hold exactly the entries the setting keeps,
 * in history order. An entry is written again only when it changed (the store
 * gets new objects from the reducer for changed entries) or moved. `mirror` is
 * updated in place.
 */
export function planChanges(
  mirror: Mirror,
  entries: readonly ClipboardEntry[],
  seqs: ReadonlyMap<string, number>,
  mode: KeepHistory,
): KeptChange[] {
  const changes: KeptChange[] = [];
  const wanted = new Set<string>();
  const puts: KeptChange[] = [];
  for (const entry of entries) {
    if (!keepable(entry, mode)) continue;
    wanted.add(entry.id);
    const seq = seqs.get(entry.id) ?? 0;
    const held = mirror.get(entry.id);
    if (held && held.entry === entry && held.seq === seq) continue;
    mirror.set(entry.id, { entry, seq });
    puts.push({ op: "put", entry, seq });
  }
  const gone = [...mirror.keys()].filter((id) => !wanted.has(id));
  for (const id of gone) mirror.delete(id);
  if (wanted.size === 0 && gone.length > 0) changes.push({ op: "clear" });
  else if (gone.length > 0) changes.push({ op: "remove", ids: gone });
  changes.push(...puts);
  return changes;
}

/** The notice for rows the store could not read at start. */
export function unreadableNotice(count: number): string | null {
  if (count <= 0) return null;
  return count === 1
    ? "1 entry could not be read and was removed"
    : `${count} entries could not be read and were removed`;
}

/** The one line Settings shows on what is kept and where. */
export function keptSummary(mode: KeepHistory, location: string | null): string {
  if (mode === "off") return "Nothing is kept: the history ends when Quillory quits.";
  const what = mode === "all" ? "Every entry but secrets is" : "Pinned and favorite entries are";
  const where = location ? ` in ${location}` : " on this device";
  return `${what} kept encrypted${where}, under a key in your keyring.`;
}
