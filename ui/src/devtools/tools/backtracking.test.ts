// The extractors and Markdown rules that scan instead of backtracking give exactly
// what their regular expressions give: random short texts made of the characters
// those expressions trip over, compared with the expressions themselves.
import { describe, expect, it } from "vitest";
import { emailMatches } from "./extract";
import { htmlToMarkdown, markdownHeadingsAndEmphasis, markdownToHtml } from "./markdown";

const EMAIL = /[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}/g;

const markdownByRegex = (text: string): string =>
  markdownHeadingsAndEmphasis(text)
    .replace(/\[(.+?)\]\((.+?)\)/g, '<a href="$2">$1</a>')
    .replace(/\n/g, "<br>");

const htmlByRegex = (text: string): string =>
  text
    .replace(/<h1>(.*?)<\/h1>/gi, "# $1")
    .replace(/<h2>(.*?)<\/h2>/gi, "## $1")
    .replace(/<h3>(.*?)<\/h3>/gi, "### $1")
    .replace(/<(strong|b)>(.*?)<\/\1>/gi, "**$2**")
    .replace(/<(em|i)>(.*?)<\/\1>/gi, "*$2*")
    .replace(/<code>(.*?)<\/code>/gi, "`$1`")
    .replace(/<a\s[^>]*?href="([^"]*)"[^>]*>(.*?)<\/a>/gi, "[$2]($1)")
    .replace(/<br\s*\/?>/gi, "\n")
    .replace(/<[^>]+>/g, "");

/** Texts of up to `length` pieces drawn from `pieces`, from a fixed seed. */
function* texts(pieces: string[], count: number, length: number): Generator<string> {
  let seed = 20240101;
  const random = () => (seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x80000000;
  for (let n = 0; n < count; n++) {
    let text = "";
    const size = Math.floor(random() * (length + 1));
    for (let i = 0; i < size; i++) text += pieces[Math.floor(random() * pieces.length)];
    yield text;
  }
}

describe("scans in place of backtracking expressions", () => {
  it.each([
    [
      "e-mail addresses",
      "a1.@-_%Z ".split(""),
      (t: string) => [...emailMatches(t)],
      (t: string) => Array.from(t.matchAll(EMAIL), (m) => m[0]),
    ],
    [
      "Markdown links",
      ["[", "]", "(", ")", "](", "a", "\n", "\r", "*", "_"],
      markdownToHtml,
      markdownByRegex,
    ],
    [
      "HTML elements",
      [
        "<h1>",
        "</H1>",
        "<b>",
        "</b>",
        "<STRONG>",
        "</strong>",
        "<i>",
        "</em>",
        "<em>",
        "<code>",
        "</code>",
        "<a ",
        "<A\n",
        'href="',
        '"',
        ">",
        "</a>",
        "<",
        "x",
        "\n",
        "\u2028",
        "<br/>",
      ],
      htmlToMarkdown,
      htmlByRegex,
    ],
  ])("%s match the expression's matches", (_, pieces, scan, expression) => {
    for (const text of texts(pieces as string[], 20_000, 14)) {
      expect(scan(text), JSON.stringify(text)).toEqual(expression(text));
    }
  });

  it.each([
    ["extracts the address after a run without one", "x".repeat(50) + " a.b@c.de", ["a.b@c.de"]],
    ["takes the last dot followed by letters", "u@a.b1.cd.e", ["u@a.b1.cd"]],
    ["starts where the last match ended", "a@b.cc1x@y.zz", ["a@b.cc", "1x@y.zz"]],
  ])("e-mail %s", (_, text, expected) => {
    expect([...emailMatches(text)]).toEqual(expected);
  });

  it.each([
    ["[".repeat(30) + "a](b)", '<a href="b">' + "[".repeat(29) + "a</a>"],
    ["[a](".repeat(5) + "x)", '<a href="[a]([a]([a]([a](x">a</a>'],
    ["[a]\n(b)", "[a]<br>(b)"],
  ])("Markdown link %j", (text, html) => {
    expect(markdownToHtml(text)).toBe(html);
  });

  it.each([
    ["<<<<a>b", "b"],
    ['<a x href="u" y>t</a><a href="v">w</A>', "[t](u)[w](v)"],
    ["<b><b>x</b>", "**x**"],
    ["<h1>a\n</h1>", "a\n"],
  ])("HTML %j", (html, md) => {
    expect(htmlToMarkdown(html)).toBe(md);
  });
});
