// The line diff of the comparison view: a longest-common-subsequence diff of the
// two texts' lines (jsdiff's Myers algorithm), so an inserted, deleted or moved
// line shows as such and the lines around it still line up.
import { diffArrays } from "diff";

export type DiffKind = "same" | "removed" | "added";

export interface DiffLine {
  kind: DiffKind;
  content: string;
}

/** An empty text has no lines, so against it every line of the other side is added or removed. */
const linesOf = (text: string): string[] => (text === "" ? [] : text.split("\n"));

/**
 * Above this many added and removed lines the search for the shortest diff (time
 * proportional to lines × edits) would hold the window for seconds; the view then
 * shows the common head and tail as unchanged and everything between as replaced.
 */
export const MAX_EDIT_LENGTH = 2000;

function coarseDiff(a: string[], b: string[]): DiffLine[] {
  let head = 0;
  while (head < a.length && head < b.length && a[head] === b[head]) head++;
  let tail = 0;
  while (
    tail < a.length - head &&
    tail < b.length - head &&
    a[a.length - 1 - tail] === b[b.length - 1 - tail]
  ) {
    tail++;
  }
  const same = (content: string): DiffLine => ({ kind: "same", content });
  return [
    ...a.slice(0, head).map(same),
    ...a.slice(head, a.length - tail).map((content): DiffLine => ({ kind: "removed", content })),
    ...b.slice(head, b.length - tail).map((content): DiffLine => ({ kind: "added", content })),
    ...a.slice(a.length - tail).map(same),
  ];
}

export function computeDiff(
  first: string,
  second: string,
  maxEditLength = MAX_EDIT_LENGTH,
): DiffLine[] {
  const a = linesOf(first);
  const b = linesOf(second);
  const changes = diffArrays(a, b, { maxEditLength });
  if (!changes) return coarseDiff(a, b);
  return changes.flatMap((change) => {
    const kind: DiffKind = change.added ? "added" : change.removed ? "removed" : "same";
    return change.value.map((content) => ({ kind, content }));
  });
}

export interface DiffCounts {
  added: number;
  removed: number;
  same: number;
}

export function countDiff(lines: readonly DiffLine[]): DiffCounts {
  const counts: DiffCounts = { added: 0, removed: 0, same: 0 };
  for (const line of lines) counts[line.kind]++;
  return counts;
}

/** A selector's text for an entry: its type and the start of its preview, always with "...". */
export const optionLabel = (contentType: string, preview: string): string =>
  `[${contentType}] ${preview.slice(0, 50)}...`;
