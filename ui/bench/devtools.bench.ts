// Each developer tool, the format bridge and the comparison diff on about 1 MB of
// text, one group per family: `npx vitest bench --run --config vitest.bench.config.ts`.
import { bench, describe } from "vitest";
import { toolCategories } from "../src/devtools";
import { detectFormat, jsonTo } from "../src/formatBridge";
import { computeDiff } from "../src/compare/diff";

const MB = 1 << 20;
const fill = (unit: string) => unit.repeat(Math.ceil(MB / unit.length));

const line =
  "Ada Lovelace wrote to ada.l@example.org about https://example.com/notes?id=7 from 10.0.0.1, " +
  "call +1 (555) 123-4567. The **engine** can _weave_ `patterns` like [Jacquard](https://x.org).\n";
const prose = fill(line);
const rows = Array.from({ length: Math.ceil(MB / 80) }, (_, i) => ({
  id: i,
  name: `user ${i}`,
  email: `u${i}@example.org`,
  tags: ["a", "b"],
}));
const json = JSON.stringify(rows);
const csv = "id,name,email\n" + rows.map((r) => `${r.id},${r.name},${r.email}`).join("\n");
const b64 = btoa(prose.slice(0, (MB * 3) / 4));
const b64url = (text: string) =>
  btoa(text).replaceAll("+", "-").replaceAll("/", "_").replace(/=+$/, "");

// What each category's tools are given: a text of the kind they read.
const INPUTS: Record<string, string> = {
  json,
  encoding: prose,
  url: "https://example.com/p?" + fill("key=value&"),
  hash: prose,
  case: prose,
  string: prose,
  time: "1700000000" + fill(" "),
  color: "#3b82f6" + fill(" "),
  generate: prose,
  extract: prose,
  number: "9".repeat(MB),
  markdown: prose,
  analyze: prose.slice(0, MB / 2) + "---SEPARATOR---" + prose.slice(MB / 2),
};
// Decoders get their own encodings.
const SPECIAL: Record<string, string> = {
  "csv-to-json": csv,
  "base64-decode": b64,
  "base64url-decode": b64.replaceAll("+", "-").replaceAll("/", "_").replace(/=+$/, ""),
  "url-decode": encodeURIComponent(prose.slice(0, MB / 3)),
  "html-decode": prose.replaceAll("&", "&amp;"),
  "jwt-decode": `${b64url('{"alg":"HS256"}')}.${b64url(JSON.stringify({ data: prose.slice(0, MB / 2), exp: 1 }))}.sig`,
  unescape: JSON.stringify(prose),
  "date-to-timestamp": "2024-01-01T00:00:00Z" + fill(" "),
  "rgb-to-hex": "rgb(59, 130, 246)" + fill(" "),
  "hex-to-dec": "f".repeat(MB / 4),
  "bin-to-dec": "1".repeat(MB / 4),
  "html-to-md": prose.replaceAll("**", "<b>"),
};

const options = { iterations: 3, time: 0, warmupIterations: 0, warmupTime: 0 };

for (const category of toolCategories) {
  describe(`${category.name} (1 MB)`, () => {
    for (const tool of category.tools) {
      const input = SPECIAL[tool.id] ?? INPUTS[category.id];
      bench(
        tool.name,
        async () => {
          try {
            await tool.action(input);
          } catch {
            // A failure is the tool's answer too; its time counts the same.
          }
        },
        options,
      );
    }
  });
}

// Long runs of the characters that make a backtracking pattern retry from every
// position: each must stay about as fast as plain prose.
const CRAFTED: [string, string, string][] = [
  ["extract-emails", "letters without an @", fill("a")],
  ["extract-emails", "dotted letters after an @", "a@" + fill("a.")],
  ["extract-urls", "schemes without an address", fill("http:/")],
  ["extract-phones", "digits and dots", fill("1.")],
  ["md-to-html", "open brackets", fill("[")],
  ["md-to-html", "links without a closing parenthesis", fill("[a](")],
  ["md-to-html", "lone asterisks", fill("*a")],
  ["html-to-md", "open tags without a close", fill("<b>")],
  ["html-to-md", "anchors without an end", fill('<a href="')],
  ["html-to-md", "less-than signs", fill("<")],
];

describe("Crafted inputs (1 MB)", () => {
  const byId = new Map(toolCategories.flatMap((c) => c.tools.map((t) => [t.id, t] as const)));
  for (const [id, what, input] of CRAFTED) {
    const tool = byId.get(id)!;
    bench(`${tool.name}: ${what}`, async () => void (await tool.action(input)), options);
  }
});

describe("Format Bridge (1 MB)", () => {
  bench("detectFormat", () => void detectFormat(json), options);
  for (const target of ["yaml", "xml", "csv", "html", "markdown", "sql", "typescript"]) {
    bench(`jsonTo ${target}`, () => void jsonTo(rows, target), options);
  }
});

describe("Compare Items (1 MB each side)", () => {
  const other = prose.replaceAll("Ada", "Byron");
  bench("computeDiff, every line changed", () => void computeDiff(prose, other), options);
  const inserted = prose.slice(0, MB / 2) + "one new line\n" + prose.slice(MB / 2);
  bench("computeDiff, one inserted line", () => void computeDiff(prose, inserted), options);
});
