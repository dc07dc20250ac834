import { describe, expect, it } from "vitest";
import { nestsBelow, reindentForDisplay, reindentJson, REINDENT_MAX_LENGTH } from "./jsonIndent";
import {
  formatSize,
  previewChunks,
  previewText,
  PREVIEW_CHUNK_CHARS,
  PREVIEW_MAX_CHARS,
} from "./previewText";

describe("reindentJson", () => {
  it.each<[string, string, string | null]>([
    ["an object", '{"a":1,"b":[1,2]}', '{\n  "a": 1,\n  "b": [\n    1,\n    2\n  ]\n}'],
    ["already pretty text in another style", '{\n\t"a" :\t1\n}', '{\n  "a": 1\n}'],
    ["empty containers stay inline", '{"a":{},"b":[ ]}', '{\n  "a": {},\n  "b": []\n}'],
    ["a scalar", " 42 ", "42"],
    [
      "strings with escapes and structure characters",
      '{"k":"a\\"b{,}:[\\\\"}',
      '{\n  "k": "a\\"b{,}:[\\\\"\n}',
    ],
    [
      "big integers and spellings as written",
      "[12345678901234567890,1.0,1e3]",
      "[\n  12345678901234567890,\n  1.0,\n  1e3\n]",
    ],
    ["duplicate keys kept", '{"a":1,"a":2}', '{\n  "a": 1,\n  "a": 2\n}'],
    ["not JSON", "{a:1}", null],
    ["a truncated text", '{"a":', null],
  ])("%s", (_label, input, expected) => {
    expect(reindentJson(input)).toBe(expected);
  });
});

describe("the preview's bounds", () => {
  const nested = (depth: number) => `${"[".repeat(depth)}${"]".repeat(depth)}`;
  it.each<[string, string, boolean]>([
    ["63 levels", nested(63), true],
    ["64 levels", nested(64), false],
    ["brackets inside strings do not count", `["${"[".repeat(100)}\\"${"{".repeat(100)}"]`, true],
    ["levels closed before going deeper", `${nested(40)},${nested(40)}`, true],
  ])("nesting: %s", (_label, text, below) => {
    expect(nestsBelow(text, 64)).toBe(below);
  });

  it("re-indents for display only below 1 MB and 64 levels", () => {
    const padded = (length: number) => `["${"x".repeat(length - 4)}"]`;
    expect(reindentForDisplay(padded(REINDENT_MAX_LENGTH - 1))).toBe(
      `[\n  "${"x".repeat(REINDENT_MAX_LENGTH - 5)}"\n]`,
    );
    expect(reindentForDisplay(padded(REINDENT_MAX_LENGTH))).toBeNull();
    expect(reindentForDisplay(`${"[".repeat(64)}${"]".repeat(64)}`)).toBeNull();
    expect(reindentForDisplay("{a:1}")).toBeNull();
  });

  it.each<[number, string]>([
    [900, "900 bytes"],
    [256 * 1024, "256 KB"],
    [1024 * 1024, "1 MB"],
    [2.5 * 1024 * 1024, "2.5 MB"],
    [50 * 1024 * 1024, "50 MB"],
  ])("sizes: %d reads %s", (chars, text) => {
    expect(formatSize(chars)).toBe(text);
  });

  it("cuts at 256 KB, never inside a surrogate pair, and says so", () => {
    expect(previewText("short")).toEqual({ text: "short", note: null });
    const emoji = "a".repeat(PREVIEW_MAX_CHARS - 1) + "😀" + "b".repeat(10);
    const cut = previewText(emoji);
    expect(cut.text).toBe("a".repeat(PREVIEW_MAX_CHARS - 1));
    expect(cut.note).toBe("Showing the first 256 KB of 256 KB; Copy takes all of it");
    expect(previewText("c".repeat(50 * 1024 * 1024)).note).toBe(
      "Showing the first 256 KB of 50 MB; Copy takes all of it",
    );
  });

  it.each<[string, string]>([
    ["lines", Array.from({ length: 5000 }, (_, i) => `line ${i}`).join("\n")],
    ["one long line", "x".repeat(3 * PREVIEW_CHUNK_CHARS + 5)],
    ["a pair across a block's end", "y".repeat(PREVIEW_CHUNK_CHARS - 1) + "😀".repeat(10)],
    ["a short text", "short"],
  ])("lays out %s in blocks that make up the text, none too long", (_label, text) => {
    const chunks = previewChunks(text);
    expect(chunks.join("")).toBe(text);
    expect(chunks.every((c) => c.length > 0 && c.length <= PREVIEW_CHUNK_CHARS)).toBe(true);
    // Blocks end after a line break where there is one, and never inside a pair.
    if (text.includes("\n")) expect(chunks.slice(0, -1).every((c) => c.endsWith("\n"))).toBe(true);
    expect(chunks.every((c) => !/[\ud800-\udbff]$/.test(c))).toBe(true);
  });
});
