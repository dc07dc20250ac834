// How imported entries join the history, as one pure function: the history
// reducer applies it, and the backup tool's worker runs it beforehand to know
// what an import will keep (and to send back only that).

/** What the merge reads of an entry; a history entry and an imported one alike. */
export interface Mergeable {
  id: string;
  content: string;
  createdAt: Date;
  accessedAt: Date;
  accessCount: number;
}

export interface MergeResult<E extends Mergeable> {
  /** The history after the import, in recency order, at most `limit` long. */
  entries: E[];
  /** The imported entries kept (new texts), in the order given. */
  added: E[];
  /** The first imported entry of each text the history held. */
  repeated: E[];
  /** Imported entries whose text the history or an earlier item of the import holds. */
  duplicates: number;
  /** New imported texts left out because `limit` newer entries were kept. */
  older: number;
  /** History entries that left because newer imported ones took their place. */
  dropped: number;
}

/** `id` itself when no entry holds it, else the first "id~n" that none does. */
export function unusedId(id: string, taken: ReadonlySet<string>): string {
  if (!taken.has(id)) return id;
  let n = 2;
  while (taken.has(`${id}~${n}`)) n++;
  return `${id}~${n}`;
}

/**
 * Merges `imported` into `history` (recency order) under `limit`:
 * - an imported text the history already holds only raises that entry's count
 *   by one (and moves it first, as a capture of it would); a text given twice
 *   counts once;
 * - no two entries end with one id: an imported entry whose id is taken gets an
 *   unused one (callers renew such ids beforehand; this is the last guard);
 * - the `limit` newest by `createdAt` stay, from the history and the import
 *   alike (ties: the history's first);
 * - the history keeps its relative order, and imported entries go in by their
 *   `accessedAt` among it.
 */
export function mergeImport<E extends Mergeable>(
  history: readonly E[],
  imported: readonly E[],
  limit: number,
  now: Date,
): MergeResult<E> {
  const byContent = new Map<string, number>();
  history.forEach((e, i) => byContent.set(e.content, i));
  const raised = new Map<number, E>();
  const seen = new Set<string>();
  const taken = new Set(history.map((e) => e.id));
  const fresh: E[] = [];
  let duplicates = 0;
  for (const entry of imported) {
    const at = byContent.get(entry.content);
    if (at !== undefined) {
      if (!raised.has(at)) raised.set(at, entry);
      duplicates++;
    } else if (seen.has(entry.content)) {
      duplicates++;
    } else {
      seen.add(entry.content);
      const id = unusedId(entry.id, taken);
      taken.add(id);
      fresh.push(id === entry.id ? entry : { ...entry, id });
    }
  }

  // Raised entries first (most recently raised first), then the rest in order.
  const raisedFirst: E[] = [...raised.keys()].reverse().map((i) => ({
    ...history[i],
    accessCount: history[i].accessCount + 1,
    accessedAt: now,
  }));
  const rest = history.filter((_, i) => !raised.has(i));
  const current = [...raisedFirst, ...rest];

  // The newest `limit` of both by first capture; the history wins ties.
  const size = Math.max(0, Math.floor(limit));
  const ranked = [
    ...current.map((entry, order) => ({ entry, order, fromHistory: true })),
    ...fresh.map((entry, order) => ({ entry, order: current.length + order, fromHistory: false })),
  ].sort((a, b) => b.entry.createdAt.getTime() - a.entry.createdAt.getTime() || a.order - b.order);
  const kept = new Set(ranked.slice(0, size).map((r) => r.entry));
  const added = fresh.filter((e) => kept.has(e));
  const dropped = current.filter((e) => !kept.has(e)).length;

  // The history's order stays; imported entries slot in by when they were last used.
  const incoming = added.slice().sort((a, b) => b.accessedAt.getTime() - a.accessedAt.getTime());
  const entries: E[] = [];
  let i = 0;
  for (const entry of current) {
    if (!kept.has(entry)) continue;
    while (i < incoming.length && incoming[i].accessedAt.getTime() > entry.accessedAt.getTime())
      entries.push(incoming[i++]);
    entries.push(entry);
  }
  entries.push(...incoming.slice(i));

  return {
    entries,
    added,
    repeated: [...raised.values()],
    duplicates,
    older: fresh.length - added.length,
    dropped,
  };
}
