import { describe, expect, it } from "vitest";
import { displayContent, displayPreview, MASK_GLYPHS, panelEntry, secretTypeOf } from "./entries";
import { makeEntry } from "../test/entries";

const secret = makeEntry("s", {
  content: "ghp_realtokenvalue",
  contentType: "secret",
  preview: "ghp_****lue",
  isSecret: true,
  metadata: { secret: { type: "GitHub Token", maskedContent: "ghp_****" } },
});
const unrecorded = { ...secret, metadata: undefined };
const plain = makeEntry("p", { content: "plain words", preview: "plain…" });

describe("what the page shows of an entry", () => {
  it.each([
    ["a secret, hidden", secret, false, "ghp_****"],
    ["a secret without a recorded mask, hidden", unrecorded, false, MASK_GLYPHS],
    ["a secret the user revealed", secret, true, "ghp_realtokenvalue"],
    ["a plain entry", plain, false, "plain words"],
  ])("content of %s", (_l, entry, revealed, expected) => {
    expect(displayContent(entry, revealed)).toBe(expected);
  });

  it.each([
    ["a secret", secret, "ghp_****"],
    ["a secret without a recorded mask", unrecorded, MASK_GLYPHS],
    ["a plain entry", plain, "plain…"],
  ])("row preview of %s", (_l, entry, expected) => {
    expect(displayPreview(entry)).toBe(expected);
  });

  it.each([
    ["the recorded type", secret, "GitHub Token"],
    ["'Secret' without one", unrecorded, "Secret"],
  ])("an entry's secret type is %s", (_l, entry, expected) => {
    expect(secretTypeOf(entry)).toBe(expected);
  });

  it("hands panels the masked forms and keeps the text itself apart", () => {
    expect(panelEntry(secret)).toEqual({
      id: "s",
      content: "ghp_****",
      contentType: "secret",
      preview: "ghp_****",
      createdAt: secret.createdAt,
      accessCount: 1,
      isFavorite: false,
      isPinned: false,
      isSecret: true,
      rawContent: "ghp_realtokenvalue",
    });
    expect(panelEntry(plain)).toMatchObject({ content: "plain words", preview: "plain…" });
  });
});
