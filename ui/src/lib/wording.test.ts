import { describe, expect, test } from "vitest";
import { articleFor, countOf } from "./wording";

describe("countOf", () => {
  test.each([
    [0, "0 items"],
    [1, "1 item"],
    [2, "2 items"],
    [500, "500 items"],
  ])("%i", (n, text) => expect(countOf(n, "item")).toBe(text));

  test("an irregular plural", () => expect(countOf(3, "entry", "entries")).toBe("3 entries"));
});

describe("articleFor", () => {
  test.each([
    ["AWS Access Key ID", "an"],
    ["SSH Private Key", "an"],
    ["NPM Token", "an"],
    ["OpenAI API Key", "an"],
    ["Anthropic API Key", "an"],
    ["Azure Storage Key", "an"],
    ["PGP Private Key", "a"],
    ["GitHub Personal Access Token", "a"],
    ["MongoDB Connection String", "a"],
    ["PyPI API Token", "a"],
    ["Generic API Key", "a"],
    ["User Token", "a"],
    ["Unique ID", "a"],
    ["", "a"],
  ])("%s takes %s", (label, article) => expect(articleFor(label)).toBe(article));
});
