// Line and escape tools. Lines are the parts between line feeds.
import { linesOf } from "./common";

export const escapeString = (text: string): string =>
  text
    .replaceAll("\\", "\\\\")
    .replaceAll('"', '\\"')
    .replaceAll("'", "\\'")
    .replaceAll("\n", "\\n")
    .replaceAll("\r", "\\r")
    .replaceAll("\t", "\\t");

const UNESCAPED: Record<string, string> = {
  n: "\n",
  r: "\r",
  t: "\t",
  "'": "'",
  '"': '"',
  "\\": "\\",
};

// One left-to-right pass, so an escaped backslash before an n stays a backslash and an n.
export const unescapeString = (text: string): string =>
  text.replace(/\\([nrt'"\\])/g, (_, c: string) => UNESCAPED[c]);

const mapLines = (text: string, f: (lines: string[]) => string[]): string =>
  f(linesOf(text)).join("\n");

export const trimLines = (text: string): string =>
  mapLines(text, (lines) => lines.map((line) => line.trim()));

export const removeWhitespace = (text: string): string => text.replace(/\s/g, "");

export const removeDuplicateLines = (text: string): string =>
  mapLines(text, (lines) => [...new Set(lines)]);

export const sortLines = (text: string): string =>
  mapLines(text, (lines) => lines.sort((a, b) => (a < b ? -1 : a > b ? 1 : 0)));

export const reverseLines = (text: string): string => mapLines(text, (lines) => lines.reverse());

/** Fisher–Yates, from the last line down to the second. */
export function shuffleLines(text: string, random: () => number = Math.random): string {
  return mapLines(text, (lines) => {
    for (let i = lines.length - 1; i > 0; i--) {
      const j = Math.floor(random() * (i + 1));
      [lines[i], lines[j]] = [lines[j], lines[i]];
    }
    return lines;
  });
}

export const numberLines = (text: string): string =>
  mapLines(text, (lines) => lines.map((line, i) => String(i + 1).padStart(3, " ") + ". " + line));

/** Re-fills each line greedily at `width` characters; a longer word stands alone. */
export function wrapLines(text: string, width: number): string {
  return mapLines(text, (lines) =>
    lines.flatMap((line) => {
      const out: string[] = [];
      let current = "";
      for (const word of line.split(" ")) {
        if (word === "") continue;
        const joined = current === "" ? word : current + " " + word;
        if (joined.trim().length <= width) {
          current = joined;
        } else {
          if (current !== "") out.push(current);
          current = word;
        }
      }
      out.push(current);
      return out;
    }),
  );
}
