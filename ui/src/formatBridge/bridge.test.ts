// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  bridgeCsvToJson,
  bridgeJsonToYaml,
  bridgeToPascalCase,
  bridgeValue,
  detectFormat,
  generateTypeScript,
  jsonTo,
  jsonToXml,
  type Json,
} from "./bridge";

const ROWS = [
  { id: 1, name: "O'Neil, Ada", ok: true, note: null },
  { id: 2, name: 'say "hi"', ok: false },
];

describe("detectFormat", () => {
  it.each([
    ['{"a":1}', "json"],
    [" [1,2] ", "json"],
    ["{not json}", null],
    ['<?xml version="1.0"?><a><b/></a>', "xml"],
    ["<!DOCTYPE html>", "html"],
    ["text with <b>bold</b>", "html"],
    ["a < b and c > d", null],
    ["name: value", "yaml"],
    ["key:\n  nested value", "yaml"],
    ["name: {x}", null],
    ["a,b\n1,2", "csv"],
    ["a,b\n1", null],
    ["select * from t", "sql"],
    ["DROP\ttable", "sql"],
    ["# Title", "markdown"],
    ["- item", "markdown"],
    ["1. first", "markdown"],
    ["some **bold words** here", "markdown"],
    ["```\ncode\n```", "markdown"],
    ["Plain prose, nothing more.", null],
  ])("%j is %s", (text, format) => {
    expect(detectFormat(text)).toBe(format);
  });
});

describe("the bridge's own helpers", () => {
  it.each([
    ["user", "User"],
    ["line-items", "LineItems"],
    ["first_name x", "FirstNameX"],
    ["_id", "Id"],
    ["9lives", "9lives"],
  ])("bridgeToPascalCase of %j", (text, out) => {
    expect(bridgeToPascalCase(text)).toBe(out);
  });

  it("reads CSV into records and short CSV into no rows", () => {
    expect(bridgeCsvToJson("a,b\n1,2")).toEqual([{ a: "1", b: "2" }]);
    expect(bridgeCsvToJson("a,b")).toEqual([]);
  });

  it.each([
    ['{"a":1}', "json", { a: 1 }],
    ["a,b\n1,2", "csv", [{ a: "1", b: "2" }]],
    ["[1]", null, [1]],
    ["Plain prose.", null, { text: "Plain prose." }],
  ] as const)("reads %j detected as %s", (content, detected, value) => {
    expect(bridgeValue(content, detected)).toEqual(value);
  });
});

describe("jsonTo", () => {
  it.each([
    ["yaml", [{ a: 1, b: 2 }], "- a: 1\n  b: 2"],
    [
      "yaml",
      { a: { b: "x:y" }, c: [1, { d: 2 }], e: 'say "#"', f: [] },
      'a:\n  b: "x:y"\nc:\n  - 1\n  - d: 2\ne: "say \\"#\\""\nf: []',
    ],
    ["yaml", [[1, 2]], "- - 1\n  - 2"],
    ["xml", { tags: ["x", "y"] }, "<root>\n  <item>x</item>\n  <item>y</item>\n</root>"],
    [
      "xml",
      { a: { b: null, c: "<&'>" }, d: {} },
      "<root>\n  <a>\n    <b/>\n    <c>&lt;&amp;&apos;&gt;</c>\n  </a>\n  <d/>\n</root>",
    ],
    ["xml", [1, 2], "<item>1</item>\n<item>2</item>"],
    ["csv", ROWS, 'id,name,ok,note\n1,"O\'Neil, Ada",true,\n2,"say ""hi""",false,'],
    ["csv", { a: 1 }, "Cannot convert to CSV: Expected array of objects"],
    [
      "sql",
      ROWS,
      "INSERT INTO table_name (id, name, ok, note) VALUES (1, 'O''Neil, Ada', 'true', NULL);\nINSERT INTO table_name (id, name, ok, note) VALUES (2, 'say \"hi\"', 'false', NULL);",
    ],
    ["sql", [1], "-- Cannot convert to SQL: Expected array of objects"],
    [
      "markdown",
      [{ a: 1, b: null }, 5, { a: "x" }],
      "| a | b |\n| --- | --- |\n| 1 |  |\n| x |  |",
    ],
    ["markdown", { a: 1 }, '```json\n{\n  "a": 1\n}\n```'],
    [
      "html",
      [{ "a<": "x&y" }],
      "<table>\n  <thead>\n    <tr>\n      <th>a&lt;</th>\n    </tr>\n  </thead>\n  <tbody>\n    <tr>\n      <td>x&amp;y</td>\n    </tr>\n  </tbody>\n</table>",
    ],
    ["html", { q: "'" }, "<pre>{\n  &quot;q&quot;: &quot;&#039;&quot;\n}</pre>"],
    ["json", { a: [1] }, '{\n  "a": [\n    1\n  ]\n}'],
    ["unknown", 1, "1"],
  ])("to %s of %j", (target, value, out) => {
    expect(jsonTo(value as Json, target)).toBe(out);
  });

  it("declares TypeScript types from the nested objects outward", () => {
    expect(jsonTo([{ user: { id: 1 } }], "typescript")).toBe(
      "interface User {\n  id: number;\n}\n\ninterface Root {\n  user: User;\n}\n\ntype Root = Root[];",
    );
    expect(
      generateTypeScript(
        { name: "a", tags: ["x"], items: [{ n: 1 }], none: null, empty: [], meta: {}, flag: true },
        "Root",
      ),
    ).toBe(
      [
        "interface Meta {\n}",
        "interface Items {\n  n: number;\n}",
        "interface Root {\n  name: string;\n  tags: string[];\n  items: Items[];\n  none: null;\n  empty: any[];\n  meta: Meta;\n  flag: boolean;\n}",
      ].join("\n\n"),
    );
    expect(generateTypeScript([], "Items")).toBe("type Items = any[];");
    expect(generateTypeScript(["a"], "Tags")).toBe("type Tag = string;\n\ntype Tags = Tag[];");
    expect(generateTypeScript(null, "Root")).toBe("type Root = null;");
  });

  it("writes XML scalars at their level", () => {
    expect(jsonToXml(5, "n", 2)).toBe("    <n>5</n>");
    expect(bridgeJsonToYaml("a\nb", 0)).toBe('"a\nb"');
  });
});
