// @vitest-environment node
import { describe, expect, it } from "vitest";
import { computeDiff, computeDiffResult, countDiff, optionLabel, type DiffLine } from "./diff";

const compact = (lines: DiffLine[]) =>
  lines.map((l) => ({ same: " ", removed: "-", added: "+" })[l.kind] + l.content);

describe("computeDiff", () => {
  it.each([
    ["identical texts", "a\nb\nc", "a\nb\nc", [" a", " b", " c"], [0, 0, 3]],
    ["a changed line", "a\nb", "a\nc", [" a", "-b", "+c"], [1, 1, 1]],
    ["an inserted line", "a\nb\nc", "a\nx\nb\nc", [" a", "+x", " b", " c"], [1, 0, 3]],
    ["a deleted line", "a\nb\nc", "a\nc", [" a", "-b", " c"], [0, 1, 2]],
    ["a moved line", "a\nb\nc", "b\nc\na", ["-a", " b", " c", "+a"], [1, 1, 2]],
    ["two lines swapped", "a\nb", "b\na", ["-a", " b", "+a"], [1, 1, 1]],
    ["an empty first side", "", "a\nb", ["+a", "+b"], [2, 0, 0]],
    ["an empty second side", "a", "", ["-a"], [0, 1, 0]],
    ["both sides empty", "", "", [], [0, 0, 0]],
    ["an empty line kept", "a\n\nb", "a\nb", [" a", "-", " b"], [0, 1, 2]],
  ])("%s", (_, first, second, lines, [added, removed, same]) => {
    const diff = computeDiff(first, second);
    expect(compact(diff)).toEqual(lines);
    expect(countDiff(diff)).toEqual({ added, removed, same });
  });

  it("past the edit limit keeps the common head and tail and replaces the middle", () => {
    const diff = computeDiff("h\na\nb\nt", "h\nx\ny\nt", 1);
    expect(compact(diff)).toEqual([" h", "-a", "-b", "+x", "+y", " t"]);
    expect(compact(computeDiff("a", "b", 1))).toEqual(["-a", "+b"]);
    expect(computeDiffResult("h\na\nb\nt", "h\nx\ny\nt", undefined, 1).approximate).toBe(true);
    expect(computeDiffResult("h\na\nt", "h\nx\nt").approximate).toBe(false);
  });

  const numbered = (n: number) => Array.from({ length: n }, (_, i) => `line ${i}`);
  it.each<[string, string[], string[], [number, number, number]]>([
    // Far more changes than one search may make (MAX_EDIT_LENGTH), each lined up by the lines around it.
    [
      "every 50th of 200,000 lines changed",
      numbered(200_000),
      numbered(200_000).map((l, i) => (i % 50 === 0 ? `changed ${i}` : l)),
      [4000, 4000, 196_000],
    ],
    [
      "a block of 10,000 lines moved to the end",
      numbered(50_000),
      [...numbered(50_000).slice(10_000), ...numbered(10_000)],
      [10_000, 10_000, 40_000],
    ],
    [
      "repeated lines between unique ones",
      ["u1", ...Array(3000).fill("same"), "u2", "x", "u3"],
      ["u1", ...Array(2999).fill("same"), "u2", "y", "u3"],
      [1, 2, 3002],
    ],
  ])("lines up large texts exactly: %s", (_, a, b, [added, removed, same]) => {
    const result = computeDiffResult(a.join("\n"), b.join("\n"));
    expect(result.counts).toEqual({ added, removed, same });
    expect(result.approximate).toBe(false);
  });

  it("labels a selector option with the type and 50 characters of preview, always with dots", () => {
    expect(optionLabel("text", "short")).toBe("[text] short...");
    expect(optionLabel("json", "x".repeat(60))).toBe(`[json] ${"x".repeat(50)}...`);
  });
});
