// @vitest-environment node
// Case, string and analysis tools.
import { describe, expect, it } from "vitest";
import * as c from "./case";
import * as s from "./string";
import { DIFF_USAGE, diffStrings, textStats } from "./analyze";

describe("case tools", () => {
  it.each([
    [c.toCamelCase, "hello-world_foo bar", "helloWorldFooBar"],
    [c.toCamelCase, "Hello World", "helloWorld"],
    [c.toCamelCase, "ÉCOLE x", "ÉCOLEX"],
    [c.toPascalCase, "hello world", "HelloWorld"],
    [c.toPascalCase, "über_alles", "überAlles"],
    [c.toSnakeCase, "helloWorld", "hello_world"],
    [c.toSnakeCase, "Hello World", "hello__world"],
    [c.toSnakeCase, "a-b  c", "a_b_c"],
    [c.toKebabCase, "helloWorld_foo bar", "hello-world-foo-bar"],
    [c.toKebabCase, "Hello", "hello"],
    [c.toScreamingSnakeCase, "helloWorld", "HELLO_WORLD"],
    [c.toTitleCase, "hELLO wORLD-foo_bar", "Hello World-Foo_Bar"],
    [c.toSentenceCase, "  hELLO. wORLD!  yes?no", "  Hello. World!  Yes?No"],
    [c.toggleCase, "Hello ß 1", "hELLO SS 1"],
  ])("%o of %j", (f, input, output) => {
    expect(f(input)).toBe(output);
  });
});

describe("string tools", () => {
  it.each([
    [s.escapeString, `a\\b"c'd\ne\rf\tg`, `a\\\\b\\"c\\'d\\ne\\rf\\tg`],
    [s.unescapeString, `\\n\\t\\\\n\\x\\"`, '\n\t\\n\\x"'],
    [s.trimLines, "  a \n\tb\t", "a\nb"],
    [s.removeWhitespace, " a b\n\tc ", "abc"],
    [s.removeDuplicateLines, "b\na\nb\na\nc", "b\na\nc"],
    [s.sortLines, "b\nB\na\n10\n9", "10\n9\nB\na\nb"],
    [s.reverseLines, "1\n2\n3", "3\n2\n1"],
    [s.numberLines, "a\nb", "  1. a\n  2. b"],
    [
      (t: string) => s.wrapLines(t, 10),
      "aaa bbb ccc  ddd\n\neeeeeeeeeeeee f",
      "aaa bbb\nccc ddd\n\neeeeeeeeeeeee\nf",
    ],
  ])("%o of %j", (f, input, output) => {
    expect(f(input)).toBe(output);
  });

  it("pads line numbers to three columns and no further", () => {
    const lines = s.numberLines(Array.from({ length: 100 }, () => "x").join("\n")).split("\n");
    expect([lines[0], lines[11], lines[99]]).toEqual(["  1. x", " 12. x", "100. x"]);
  });

  it("keeps a word longer than the width whole", () => {
    const word = "w".repeat(90);
    expect(s.wrapLines(`a ${word} b`, 80)).toBe(`a\n${word}\nb`);
  });

  it.each(["", "a\\nb", "quote \" and ' \\ \\\\n", "\r\n\t", "\\"])(
    "unescape of escape of %j gives it back",
    (text) => {
      expect(s.unescapeString(s.escapeString(text))).toBe(text);
    },
  );

  it("shuffles from the last line down with the given random source", () => {
    // random 0 swaps each line with the first: a b c d → b c d a
    expect(s.shuffleLines("a\nb\nc\nd", () => 0)).toBe("b\nc\nd\na");
    expect(
      s
        .shuffleLines("a\nb\nc\nd", () => 0.999)
        .split("\n")
        .sort(),
    ).toEqual(["a", "b", "c", "d"]);
  });
});

describe("analysis tools", () => {
  it("counts an empty text", () => {
    expect(JSON.parse(textStats(""))).toEqual({
      characters: 0,
      charactersNoSpaces: 0,
      words: 0,
      lines: 1,
      sentences: 0,
      paragraphs: 0,
      averageWordLength: 0,
      readingTime: "0 min",
    });
  });

  it("counts words, sentences and paragraphs", () => {
    expect(JSON.parse(textStats("One two. Three!\n\n\nFour five six?"))).toEqual({
      characters: 32,
      charactersNoSpaces: 25,
      words: 6,
      lines: 4,
      sentences: 3,
      paragraphs: 2,
      averageWordLength: "4.2",
      readingTime: "1 min",
    });
  });

  it.each([
    ["a\nb", DIFF_USAGE],
    ["a---SEPARATOR---b---SEPARATOR---c", DIFF_USAGE],
    ["a\nb\n---SEPARATOR---\na\nc", "  a\n- b\n+ c"],
    ["a\nb\n---SEPARATOR---\na", "  a\n- b"],
    ["x---SEPARATOR---x\ny", "  x\n+ y"],
    ["---SEPARATOR---", "  "],
  ])("diff of %j", (input, output) => {
    expect(diffStrings(input)).toBe(output);
  });
});
