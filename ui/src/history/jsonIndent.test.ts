import { describe, expect, it } from "vitest";
import { reindentJson } from "./jsonIndent";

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
