import { describe, expect, it } from "vitest";
import {
  actionPrompt,
  actionsOf,
  aiActions,
  categories,
  languages,
  translationPrompt,
} from "./aiActions";

describe("AI panel prompts", () => {
  it("translating to Japanese asks for Japanese, then an empty line and the content", () => {
    const ja = languages.find((l) => l.code === "ja")!;
    expect(translationPrompt(ja, "Hello, world")).toBe(
      "Translate the following text to Japanese. Only return the translation, no explanations:\n\nHello, world",
    );
  });

  it("an action's prompt is its instruction, an empty line and the untrimmed content", () => {
    const improve = aiActions.find((a) => a.id === "improve")!;
    expect(actionPrompt(improve, "  teh text \n")).toBe(
      "Improve the following text to be clearer, more professional, and better written. Keep the same meaning and tone. Only return the improved text, no explanations:\n\n  teh text \n",
    );
  });

  it("groups the ten actions under their tabs in order, and lists the ten languages", () => {
    expect(categories.map((c) => c.label)).toEqual([
      "Transform",
      "Translate",
      "Analyze",
      "Generate",
    ]);
    expect(categories.map((c) => [c.id, actionsOf(c.id).map((a) => a.name)])).toEqual([
      ["transform", ["Improve Writing", "Simplify", "Make Formal", "Make Casual", "Fix Grammar"]],
      ["translate", []],
      ["analyze", ["Summarize", "Explain Code", "Extract Key Points"]],
      ["generate", ["Draft Reply", "Expand"]],
    ]);
    expect(languages.map((l) => `${l.code}:${l.name}`).join(" ")).toBe(
      "es:Spanish fr:French de:German it:Italian pt:Portuguese zh:Chinese ja:Japanese ko:Korean ar:Arabic ru:Russian",
    );
  });
});
