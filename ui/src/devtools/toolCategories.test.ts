// @vitest-environment node
import { describe, expect, it } from "vitest";
import { filterCategories, toolCategories } from "./toolCategories";

describe("the tool registry", () => {
  it("holds 63 tools with unique ids in 13 categories", () => {
    expect(toolCategories.map((c) => [c.id, c.tools.length])).toEqual([
      ["json", 6],
      ["encoding", 8],
      ["url", 2],
      ["hash", 4],
      ["case", 8],
      ["string", 10],
      ["time", 3],
      ["color", 4],
      ["generate", 4],
      ["extract", 4],
      ["number", 6],
      ["markdown", 2],
      ["analyze", 2],
    ]);
    const ids = toolCategories.flatMap((c) => c.tools.map((t) => t.id));
    expect(new Set(ids).size).toBe(63);
  });

  it.each([
    ["", toolCategories.map((c) => c.id)],
    ["BASE64", ["encoding"]],
    ["sha", ["hash"]],
    ["no tool says this", []],
  ])("search %j shows categories %j", (search, ids) => {
    expect(filterCategories(toolCategories, search).map((c) => c.id)).toEqual(ids);
  });

  it("keeps only the matching tools of a category", () => {
    const [encoding] = filterCategories(toolCategories, "base64");
    expect(encoding.tools.map((t) => t.name)).toEqual([
      "Base64 Encode",
      "Base64 Decode",
      "Base64URL Encode",
      "Base64URL Decode",
    ]);
  });

  it.each([
    ["json-prettify", '{"a":1}', '{\n  "a": 1\n}'],
    ["wrap-lines", "a ".repeat(50).trim(), "a ".repeat(40).trim() + "\n" + "a ".repeat(10).trim()],
    ["hash-sha256", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"],
  ])("tool %s runs its family's function", async (id, input, output) => {
    const t = toolCategories.flatMap((c) => c.tools).find((x) => x.id === id)!;
    expect(await t.action(input)).toBe(output);
  });

  it("runs Prettify on empty text to the JSON failure", () => {
    expect(() => toolCategories[0].tools[0].action("")).toThrow("Invalid JSON");
  });
});
