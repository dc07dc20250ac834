// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  csvToJson,
  jsonExtractKeys,
  jsonMinify,
  jsonPrettify,
  jsonToCsv,
  jsonToYaml,
  parseCSVLine,
} from "./json";

describe("JSON tools", () => {
  it.each([
    [jsonPrettify, '{"a":[1,2]}', '{\n  "a": [\n    1,\n    2\n  ]\n}'],
    [jsonMinify, '{\n  "a": [\n    1,\n    2\n  ]\n}', '{"a":[1,2]}'],
    [jsonMinify, '{"b":1, "a":2}', '{"b":1,"a":2}'],
    [jsonExtractKeys, '{"a":{"b":1},"c":[{"d":2}]}', "a\na.b\nc\nc.0\nc.0.d"],
    [jsonExtractKeys, '[{"b":1},{"b":2,"a":0}]', "0\n0.b\n1\n1.a\n1.b"],
    [jsonExtractKeys, "42", ""],
    [jsonToCsv, '[{"a":1,"b":"x,y"},{"a":null,"c":3}]', 'a,b\n1,"x,y"\n,'],
    [jsonToCsv, '[{"q":"say \\"hi\\"","n":"a\\nb"}]', 'q,n\n"say ""hi""","a\nb"'],
    [jsonToCsv, '[{"o":{"x":1}}]', 'o\n"{""x"":1}"'],
  ])("%o of %j", (f, input, output) => {
    expect(f(input)).toBe(output);
  });

  it("writes YAML with quoted special strings and nested collections", () => {
    expect(jsonToYaml('{"a":{"b":"x:y"},"c":[1,{"d":2}]}')).toBe(
      'a:\n  b: "x:y"\nc:\n  - 1\n  - d: 2',
    );
  });

  it.each([
    ["null", "null"],
    ["true", "true"],
    ["1.5", "1.5"],
    ['"plain"', "plain"],
    ['"say \\"a#b\\""', '"say \\"a#b\\""'],
    ['{"t":"one\\ntwo"}', "t: |\n    one\n    two"],
    ["[]", "[]"],
    ["{}", "{}"],
    ['{"a":[],"b":{}}', "a: []\nb: {}"],
    ["[[1,2],[3]]", "- - 1\n  - 2\n- - 3"],
    ['[{"a":1,"b":2}]', "- a: 1\n  b: 2"],
  ])("YAML of %s", (input, yaml) => {
    expect(jsonToYaml(input)).toBe(yaml);
  });

  it.each([
    ["a,b\n1,2", [{ a: "1", b: "2" }]],
    ['name,note\nAda,"x, ""y"""', [{ name: "Ada", note: 'x, "y"' }]],
    [
      " a , b \n 1 \n1,2,3",
      [
        { a: "1", b: "" },
        { a: "1", b: "2" },
      ],
    ],
    ["a,a\n1,2", [{ a: "2" }]],
  ])("CSV → JSON of %j", (input, rows) => {
    expect(JSON.parse(csvToJson(input))).toEqual(rows);
    expect(csvToJson(input)).toBe(JSON.stringify(rows, null, 2));
  });

  it("keeps a column named __proto__ as data", () => {
    expect(JSON.parse(csvToJson("__proto__\nx"))[0]).toHaveProperty("__proto__", "x");
  });

  it("splits a CSV line at commas outside quotes", () => {
    expect(parseCSVLine('a,"b,c", "d""e" ,')).toEqual(["a", "b,c", 'd"e', ""]);
  });

  it.each([
    [jsonPrettify, "{a:1}", "Invalid JSON"],
    [jsonMinify, "{a:1}", "Invalid JSON"],
    [jsonPrettify, "", "Invalid JSON"],
    [jsonToYaml, "[1,", "Invalid JSON"],
    [jsonExtractKeys, "nope", "Invalid JSON"],
    [csvToJson, "a,b", "CSV must have headers and at least one row"],
    [csvToJson, "  \n a,b \n ", "CSV must have headers and at least one row"],
    [jsonToCsv, '{"a":1}', "Invalid JSON array"],
    [jsonToCsv, "[]", "Invalid JSON array"],
    [jsonToCsv, "[1,2]", "Invalid JSON array"],
    [jsonToCsv, "[", "Invalid JSON array"],
  ])("%o of %j fails with %s", (f, input, message) => {
    expect(() => f(input)).toThrow(new Error(message));
  });
});
