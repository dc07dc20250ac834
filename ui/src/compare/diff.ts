// The line diff of the comparison view. Lines found exactly once in each text
// anchor the two texts to each other (the longest run of such lines in the same
// order, as patience diff takes them); between anchors, jsdiff's Myers search
// finds the shortest edit. Texts of megabytes with changes spread all over thus
// line up in time close to their length, where one Myers search over the whole
// would take time proportional to lines × edits.
//
// The result is compact, to cross from the worker that computes it without a
// copy: one kind and one line number per diff line, and where each line of the
// two texts starts. The view slices out only the lines it draws.
import { diffArrays } from "diff";
import type { Progress } from "../lib/workerRunner";

export type DiffKind = "same" | "removed" | "added";

export interface DiffLine {
  kind: DiffKind;
  content: string;
}

export interface DiffCounts {
  added: number;
  removed: number;
  same: number;
}

const KINDS: readonly DiffKind[] = ["same", "removed", "added"];
const SAME = 0;
const REMOVED = 1;
const ADDED = 2;

export interface DiffResult {
  /** Per diff line: 0 same, 1 removed, 2 added. */
  kinds: Uint8Array;
  /** Per diff line: its line number in the first text (same, removed) or the second (added). */
  lines: Int32Array;
  /** Where each line of the first text starts, and one past the text's end. */
  firstStarts: Int32Array;
  secondStarts: Int32Array;
  counts: DiffCounts;
  /** Some stretch had too many changes to line up and is shown removed and added whole. */
  approximate: boolean;
}

/**
 * Above this many added and removed lines between two anchors the search for the
 * shortest diff would take seconds; that stretch is then shown as replaced, less
 * the lines its two sides begin and end with alike.
 */
export const MAX_EDIT_LENGTH = 2000;

/** Line starts of a text, and one past its end; an empty text has no lines. */
function lineStarts(text: string): Int32Array {
  if (text === "") return new Int32Array([1]);
  let count = 1;
  for (let at = text.indexOf("\n"); at >= 0; at = text.indexOf("\n", at + 1)) count++;
  const starts = new Int32Array(count + 1);
  let line = 1;
  for (let at = text.indexOf("\n"); at >= 0; at = text.indexOf("\n", at + 1))
    starts[line++] = at + 1;
  starts[count] = text.length + 1;
  return starts;
}

const linesOf = (text: string): string[] => (text === "" ? [] : text.split("\n"));

/** Pairs of positions of the lines that occur once in a[aLo, aHi) and once in b[bLo, bHi), in a's order. */
function uniquePairs(a: string[], b: string[], aLo: number, aHi: number, bLo: number, bHi: number) {
  // For each line: its position in a (-2 once seen twice), and in b likewise.
  const seen = new Map<string, [number, number]>();
  for (let i = aLo; i < aHi; i++) {
    const at = seen.get(a[i]);
    if (at) at[0] = -2;
    else seen.set(a[i], [i, -1]);
  }
  for (let j = bLo; j < bHi; j++) {
    const at = seen.get(b[j]);
    if (at) at[1] = at[1] === -1 ? j : -2;
  }
  const pairs: [number, number][] = [];
  for (let i = aLo; i < aHi; i++) {
    const at = seen.get(a[i])!;
    if (at[0] >= 0 && at[1] >= 0) pairs.push([at[0], at[1]]);
  }
  return pairs;
}

/** The longest run of pairs whose second positions rise too (patience sorting). */
function longestRising(pairs: [number, number][]): [number, number][] {
  const tops: number[] = []; // index into pairs of each pile's top
  const back = new Int32Array(pairs.length);
  for (let k = 0; k < pairs.length; k++) {
    const j = pairs[k][1];
    let lo = 0;
    let hi = tops.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (pairs[tops[mid]][1] < j) lo = mid + 1;
      else hi = mid;
    }
    back[k] = lo > 0 ? tops[lo - 1] : -1;
    tops[lo] = k;
  }
  const run: [number, number][] = [];
  for (let k = tops.length ? tops[tops.length - 1] : -1; k >= 0; k = back[k]) run.push(pairs[k]);
  return run.reverse();
}

class Builder {
  kinds: Uint8Array;
  lines: Int32Array;
  size = 0;
  approximate = false;
  constructor(capacity: number) {
    this.kinds = new Uint8Array(capacity);
    this.lines = new Int32Array(capacity);
  }
  push(kind: number, line: number) {
    this.kinds[this.size] = kind;
    this.lines[this.size++] = line;
  }
  run(kind: number, from: number, to: number) {
    for (let line = from; line < to; line++) this.push(kind, line);
  }
}

/** a[aLo, aHi) against b[bLo, bHi), with no anchor inside. */
function diffStretch(
  out: Builder,
  a: string[],
  b: string[],
  aLo: number,
  aHi: number,
  bLo: number,
  bHi: number,
  maxEditLength: number,
) {
  let head = 0;
  while (aLo + head < aHi && bLo + head < bHi && a[aLo + head] === b[bLo + head]) head++;
  out.run(SAME, aLo, aLo + head);
  aLo += head;
  bLo += head;
  let tail = 0;
  while (aHi - tail > aLo && bHi - tail > bLo && a[aHi - 1 - tail] === b[bHi - 1 - tail]) tail++;
  aHi -= tail;
  bHi -= tail;
  if (aLo === aHi || bLo === bHi) {
    out.run(REMOVED, aLo, aHi);
    out.run(ADDED, bLo, bHi);
  } else {
    const changes = diffArrays(a.slice(aLo, aHi), b.slice(bLo, bHi), { maxEditLength });
    if (changes) {
      let i = aLo;
      let j = bLo;
      for (const change of changes) {
        const n = change.count ?? change.value.length;
        if (change.added) {
          out.run(ADDED, j, j + n);
          j += n;
        } else if (change.removed) {
          out.run(REMOVED, i, i + n);
          i += n;
        } else {
          out.run(SAME, i, i + n);
          i += n;
          j += n;
        }
      }
    } else {
      out.approximate = true;
      out.run(REMOVED, aLo, aHi);
      out.run(ADDED, bLo, bHi);
    }
  }
  out.run(SAME, aHi, aHi + tail);
}

/** Told how far the diff has got at most this often. */
const PROGRESS_EVERY_MS = 100;

export function computeDiffResult(
  first: string,
  second: string,
  progress: Progress = () => {},
  maxEditLength = MAX_EDIT_LENGTH,
): DiffResult {
  const a = linesOf(first);
  const b = linesOf(second);
  const out = new Builder(a.length + b.length);
  const anchors = longestRising(uniquePairs(a, b, 0, a.length, 0, b.length));
  let reported = Date.now();
  let i = 0;
  let j = 0;
  for (const [ai, bj] of anchors) {
    diffStretch(out, a, b, i, ai, j, bj, maxEditLength);
    out.push(SAME, ai);
    i = ai + 1;
    j = bj + 1;
    if (Date.now() - reported >= PROGRESS_EVERY_MS) {
      reported = Date.now();
      progress(i / a.length);
    }
  }
  diffStretch(out, a, b, i, a.length, j, b.length, maxEditLength);

  const kinds = out.kinds.slice(0, out.size);
  const counts: DiffCounts = { added: 0, removed: 0, same: 0 };
  for (const kind of kinds) counts[KINDS[kind]]++;
  return {
    kinds,
    lines: out.lines.slice(0, out.size),
    firstStarts: lineStarts(first),
    secondStarts: lineStarts(second),
    counts,
    approximate: out.approximate,
  };
}

/** The buffers of a result, moved rather than copied from the worker. */
export const diffBuffers = (r: DiffResult): Transferable[] => [
  r.kinds.buffer,
  r.lines.buffer,
  r.firstStarts.buffer,
  r.secondStarts.buffer,
];

/** The `index`th diff line, sliced out of the texts the result was computed from. */
export function diffLineAt(r: DiffResult, index: number, first: string, second: string): DiffLine {
  const kind = r.kinds[index];
  const line = r.lines[index];
  const [text, starts] = kind === ADDED ? [second, r.secondStarts] : [first, r.firstStarts];
  return { kind: KINDS[kind], content: text.slice(starts[line], starts[line + 1] - 1) };
}

/** Every diff line; for tests and small texts. */
export function computeDiff(
  first: string,
  second: string,
  maxEditLength = MAX_EDIT_LENGTH,
): DiffLine[] {
  const r = computeDiffResult(first, second, undefined, maxEditLength);
  return Array.from(r.kinds, (_, i) => diffLineAt(r, i, first, second));
}

export function countDiff(lines: readonly DiffLine[]): DiffCounts {
  const counts: DiffCounts = { added: 0, removed: 0, same: 0 };
  for (const line of lines) counts[line.kind]++;
  return counts;
}

/** A selector's text for an entry: its type and the start of its preview, always with "...". */
export const optionLabel = (contentType: string, preview: string): string =>
  `[${contentType}] ${preview.slice(0, 50)}...`;
