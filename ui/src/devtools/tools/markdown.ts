// A small Markdown ↔ HTML converter for headings, emphasis, code, links and line breaks.
// Every enclosed text is the shortest possible and stays on one line.
//
// The rules whose regular expressions backtrack on long runs of openers ("[[[[", "<b><b>",
// "<<<<") without a closer are written as scans instead, with the same matches: they
// look for each closer once, from positions that only move forward.

/** The characters a regular expression's "." does not match. */
const LINE_BREAK = /[\n\r\u2028\u2029]/g;

/** First occurrence of a string (or a line break) at or after a position that never moves back. */
class Finder {
  private at = -2;
  private from = 0;
  constructor(
    private readonly text: string,
    private readonly what: string | null,
  ) {}
  next(from: number): number {
    if (this.at === -2 || from < this.from || (this.at !== -1 && this.at < from)) {
      if (this.what === null) {
        LINE_BREAK.lastIndex = from;
        this.at = LINE_BREAK.exec(this.text)?.index ?? -1;
      } else {
        this.at = this.text.indexOf(this.what, from);
      }
    }
    this.from = from;
    return this.at;
  }
}

/** Whether [from, to) holds no line break, given the first one at or after `from`. */
const oneLine = (breakAt: number, to: number) => breakAt === -1 || breakAt >= to;

/**
 * The text with A–Z lower-cased and every other character where it was: what the "i"
 * flag of a non-Unicode expression folds. The engine's lower-casing is much faster and
 * serves unless a character would change length (İ) or become an ASCII letter (the
 * Kelvin sign).
 */
function asciiLower(text: string): string {
  const lower = text.toLowerCase();
  if (lower.length === text.length && !text.includes("\u212A")) return lower;
  return text.replace(/[A-Z]+/g, (s) => s.toLowerCase());
}

/** /\[(.+?)\]\((.+?)\)/g replaced by an anchor. */
function replaceLinks(text: string): string {
  const bracket = new Finder(text, "](");
  const close = new Finder(text, ")");
  const labelBreak = new Finder(text, null);
  const targetBreak = new Finder(text, null);
  let out = "";
  let copied = 0;
  for (let s = text.indexOf("["); s !== -1;) {
    // The shortest label ends at the first "](" past one character; when no ")" follows
    // that one on its line, none follows a later one either.
    const j = bracket.next(s + 2);
    if (j === -1) break;
    if (oneLine(labelBreak.next(s + 1), j)) {
      const k = close.next(j + 3);
      if (k !== -1 && oneLine(targetBreak.next(j + 2), k)) {
        out +=
          text.slice(copied, s) + `<a href="${text.slice(j + 2, k)}">${text.slice(s + 1, j)}</a>`;
        copied = k + 1;
        s = text.indexOf("[", copied);
        continue;
      }
    }
    s = text.indexOf("[", s + 1);
  }
  return out + text.slice(copied);
}

/** Headings, emphasis and code: expressions that fail at most twice a line, so they stay. */
export const markdownHeadingsAndEmphasis = (text: string): string =>
  text
    .replace(/^### (.*)$/gm, "<h3>$1</h3>")
    .replace(/^## (.*)$/gm, "<h2>$1</h2>")
    .replace(/^# (.*)$/gm, "<h1>$1</h1>")
    .replace(/\*\*(.+?)\*\*/g, "<strong>$1</strong>")
    .replace(/__(.+?)__/g, "<strong>$1</strong>")
    .replace(/\*(.+?)\*/g, "<em>$1</em>")
    .replace(/_(.+?)_/g, "<em>$1</em>")
    .replace(/`(.+?)`/g, "<code>$1</code>");

export const markdownToHtml = (text: string): string =>
  replaceLinks(markdownHeadingsAndEmphasis(text)).replace(/\n/g, "<br>");

/**
 * /<(a|b)>(.*?)<\/\1>/gi for the tag names given (letter case aside), each match
 * replaced by `write(inner)`. No name is a prefix of another's opening tag.
 */
function replaceElements(text: string, names: string[], write: (inner: string) => string): string {
  const lower = asciiLower(text);
  const tags = names.map((name) => ({
    open: new Finder(lower, `<${name}>`),
    close: new Finder(lower, `</${name}>`),
    lineBreak: new Finder(text, null),
    openLength: name.length + 2,
    closeLength: name.length + 3,
  }));
  let out = "";
  let copied = 0;
  let from = 0;
  for (;;) {
    let tag = null;
    let s = -1;
    for (const t of tags) {
      const at = t.open.next(from);
      if (at !== -1 && (s === -1 || at < s)) [tag, s] = [t, at];
    }
    if (tag === null) break;
    const inner = s + tag.openLength;
    const k = tag.close.next(inner);
    if (k !== -1 && oneLine(tag.lineBreak.next(inner), k)) {
      out += text.slice(copied, s) + write(text.slice(inner, k));
      copied = from = k + tag.closeLength;
    } else {
      from = s + 1;
    }
  }
  return out + text.slice(copied);
}

const WHITE_SPACE = /\s/;

/** /<a\s[^>]*?href="([^"]*)"[^>]*>(.*?)<\/a>/gi replaced by a Markdown link. */
function replaceAnchors(text: string): string {
  const lower = asciiLower(text);
  const firstGt = new Finder(text, ">");
  const href = new Finder(lower, 'href="');
  const quote = new Finder(text, '"');
  const tagEnd = new Finder(text, ">");
  const close = new Finder(lower, "</a>");
  const lineBreak = new Finder(text, null);
  let out = "";
  let copied = 0;
  // Whether an href="…" at p ends an anchor does not depend on where the tag began,
  // so one that fails is passed for every later start.
  let p = href.next(0);
  for (let s = lower.indexOf("<a"); s !== -1 && p !== -1; s = lower.indexOf("<a", s + 1)) {
    if (!WHITE_SPACE.test(text.charAt(s + 2))) continue;
    const g = firstGt.next(s + 3);
    let match = null;
    while (p !== -1 && p < s + 3) p = href.next(p + 1);
    while (p !== -1 && (g === -1 || p < g)) {
      const q = quote.next(p + 6);
      const r = q === -1 ? -1 : tagEnd.next(q + 1);
      const t = r === -1 ? -1 : close.next(r + 1);
      if (t !== -1 && oneLine(lineBreak.next(r + 1), t)) {
        match = { target: text.slice(p + 6, q), label: text.slice(r + 1, t), end: t + 4 };
        break;
      }
      p = href.next(p + 1);
    }
    if (match) {
      out += text.slice(copied, s) + `[${match.label}](${match.target})`;
      copied = match.end;
      s = match.end - 1;
      p = href.next(match.end);
    }
  }
  return out + text.slice(copied);
}

/** /<[^>]+>/g removed. */
function stripTags(text: string): string {
  let out = "";
  let copied = 0;
  for (let s = text.indexOf("<"); s !== -1;) {
    if (text.charAt(s + 1) === ">" || s + 1 >= text.length) {
      s = text.indexOf("<", s + 1);
      continue;
    }
    const g = text.indexOf(">", s + 2);
    if (g === -1) break;
    out += text.slice(copied, s);
    copied = g + 1;
    s = text.indexOf("<", copied);
  }
  return out + text.slice(copied);
}

export const htmlToMarkdown = (text: string): string => {
  let md = replaceElements(text, ["h1"], (t) => "# " + t);
  md = replaceElements(md, ["h2"], (t) => "## " + t);
  md = replaceElements(md, ["h3"], (t) => "### " + t);
  md = replaceElements(md, ["strong", "b"], (t) => "**" + t + "**");
  md = replaceElements(md, ["em", "i"], (t) => "*" + t + "*");
  md = replaceElements(md, ["code"], (t) => "`" + t + "`");
  return stripTags(replaceAnchors(md).replace(/<br\s*\/?>/gi, "\n"));
};
