// Text statistics and a position-by-position comparison of two texts.
import { pretty } from "./common";

export function textStats(text: string): string {
  const noSpaces = text.replace(/\s/g, "").length;
  const trimmed = text.trim();
  const words = trimmed === "" ? 0 : trimmed.split(/\s+/).length;
  const nonBlank = (parts: string[]) => parts.filter((part) => part.trim() !== "").length;
  return pretty({
    characters: text.length,
    charactersNoSpaces: noSpaces,
    words,
    lines: text.split("\n").length,
    sentences: nonBlank(text.split(/[.!?]+/)),
    paragraphs: nonBlank(text.split(/\n{2,}/)),
    averageWordLength: words === 0 ? 0 : (noSpaces / words).toFixed(1),
    readingTime: Math.ceil(words / 200) + " min",
  });
}

export const DIFF_SEPARATOR = "---SEPARATOR---";
export const DIFF_USAGE = "Usage: Put two texts separated by '---SEPARATOR---'";

/** Compares the two halves of a text line by line, at equal positions only. */
export function diffStrings(text: string): string {
  const halves = text.split(DIFF_SEPARATOR);
  if (halves.length !== 2) return DIFF_USAGE;
  const [first, second] = halves.map((half) => half.trim().split("\n"));
  const out: string[] = [];
  for (let i = 0; i < Math.max(first.length, second.length); i++) {
    const a = first[i];
    const b = second[i];
    if (a === b) {
      out.push("  " + a);
    } else {
      if (a) out.push("- " + a);
      if (b) out.push("+ " + b);
    }
  }
  return out.join("\n");
}
