/**
 * Re-indents JSON text with two spaces per level, or gives null when it does not
 * parse. Tokens are copied as written, so large integers, number spellings
 * (1.0, 1e3) and duplicate keys are shown as copied, not as JavaScript reads them.
 */
export function reindentJson(text: string): string | null {
  try {
    JSON.parse(text);
  } catch {
    return null;
  }
  let out = "";
  let depth = 0;
  const newline = () => "\n" + "  ".repeat(depth);
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '"') {
      let j = i + 1;
      while (text[j] !== '"') j += text[j] === "\\" ? 2 : 1;
      out += text.slice(i, j + 1);
      i = j;
    } else if (c === "{" || c === "[") {
      // An empty container stays on one line.
      let j = i + 1;
      while (/\s/.test(text[j])) j++;
      if (text[j] === (c === "{" ? "}" : "]")) {
        out += c + text[j];
        i = j;
      } else {
        depth++;
        out += c + newline();
      }
    } else if (c === "}" || c === "]") {
      depth--;
      out += newline() + c;
    } else if (c === ",") {
      out += "," + newline();
    } else if (c === ":") {
      out += ": ";
    } else if (c !== " " && c !== "\t" && c !== "\n" && c !== "\r") {
      out += c;
    }
  }
  return out;
}

/** JSON is re-indented for display only below this length… */
export const REINDENT_MAX_LENGTH = 1024 * 1024;
/** …and below this depth of nesting: re-indenting deep text multiplies its size. */
export const REINDENT_MAX_DEPTH = 64;

/** Whether no object or array in the text nests `limit` levels deep (strings skipped). */
export function nestsBelow(text: string, limit: number): boolean {
  let depth = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 0x22) {
      // Skip the string, escapes and all.
      for (i++; i < text.length && text.charCodeAt(i) !== 0x22; i++) {
        if (text.charCodeAt(i) === 0x5c) i++;
      }
    } else if (c === 0x7b || c === 0x5b) {
      if (++depth >= limit) return false;
    } else if (c === 0x7d || c === 0x5d) {
      depth--;
    }
  }
  return true;
}

/** `reindentJson` for the preview: null past the bounds, as for text that does not parse. */
export function reindentForDisplay(text: string): string | null {
  if (text.length >= REINDENT_MAX_LENGTH || !nestsBelow(text, REINDENT_MAX_DEPTH)) return null;
  return reindentJson(text);
}
