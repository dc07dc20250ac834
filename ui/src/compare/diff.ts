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

export function computeDiff(first: string, second: string): DiffLine[] {
  const changes = diffArrays(linesOf(first), linesOf(second));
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
