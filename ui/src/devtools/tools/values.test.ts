// @vitest-environment node
// Time, colour, number and Markdown tools, generators and extractors.
import { describe, expect, it } from "vitest";
import * as t from "./time";
import * as col from "./color";
import * as n from "./number";
import * as md from "./markdown";
import * as g from "./generate";
import * as x from "./extract";

const NOW = Date.UTC(2024, 0, 1);

describe("time tools", () => {
  it.each([
    ["1700000000", 1700000000, false, "2023-11-14T22:13:20.000Z", "Tue, 14 Nov 2023 22:13:20 GMT"],
    [
      "1700000000000",
      1700000000000,
      true,
      "2023-11-14T22:13:20.000Z",
      "Tue, 14 Nov 2023 22:13:20 GMT",
    ],
    [
      " 9999999999 s",
      9999999999,
      false,
      "2286-11-20T17:46:39.000Z",
      "Sat, 20 Nov 2286 17:46:39 GMT",
    ],
    ["10000000000", 10000000000, true, "1970-04-26T17:46:40.000Z", "Sun, 26 Apr 1970 17:46:40 GMT"],
    ["-60", -60, false, "1969-12-31T23:59:00.000Z", "Wed, 31 Dec 1969 23:59:00 GMT"],
  ])("Timestamp → Date of %j", (input, original, isMilliseconds, iso, utc) => {
    const out = JSON.parse(t.timestampToDate(input, NOW));
    expect(Object.keys(out)).toEqual([
      "iso",
      "utc",
      "local",
      "relative",
      "original",
      "isMilliseconds",
    ]);
    expect(out).toMatchObject({ iso, utc, original, isMilliseconds });
  });

  it.each([
    [NOW - 59_000, "59 seconds ago"],
    [NOW - 60_000, "1 minutes ago"],
    [NOW - 3_600_000, "1 hours ago"],
    [NOW - 29 * 86_400_000, "29 days ago"],
    [NOW + 120_000, "in 2 minutes"],
  ])("relative time of %d", (moment, text) => {
    expect(t.getRelativeTime(new Date(moment), NOW)).toBe(text);
  });

  it("reads dates into seconds and milliseconds", () => {
    expect(JSON.parse(t.dateToTimestamp(" 2024-01-01T00:00:01.500Z "))).toEqual({
      seconds: 1704067201,
      milliseconds: 1704067201500,
      iso: "2024-01-01T00:00:01.500Z",
    });
    expect(Object.keys(JSON.parse(t.getCurrentTimestamp(new Date(NOW))))).toEqual([
      "seconds",
      "milliseconds",
      "iso",
      "utc",
      "local",
    ]);
  });

  it.each([
    [t.timestampToDate, "abc", "Invalid timestamp"],
    [t.timestampToDate, "99999999999999999999", "Invalid timestamp"],
    [t.dateToTimestamp, "not a date", "Invalid date"],
    [t.dateToTimestamp, "", "Invalid date"],
  ])("%o of %j fails with %s", (f, input, message) => {
    expect(() => f(input)).toThrow(new Error(message));
  });
});

describe("colour tools", () => {
  it.each([
    [col.hexToRgb, "#abc", "rgb(170, 187, 204)"],
    [col.hexToRgb, " #FF8000 ", "rgb(255, 128, 0)"],
    [col.rgbToHex, "color: RGB( 255 ,128, 0 );", "#ff8000"],
    [col.rgbToHex, "rgb(300, 0, 1)", "#12c0001"],
    [col.rgbToHsl, "rgb(255, 0, 0)", "hsl(0, 100%, 50%)"],
    [col.rgbToHsl, "rgb(128, 128, 128)", "hsl(0, 0%, 50%)"],
    [col.hexToHsl, "#3b82f6", "hsl(217, 91%, 60%)"],
  ])("%o of %j", (f, input, output) => {
    expect(f(input)).toBe(output);
  });

  it.each([
    ["#ff0000", "#ff0000", "rgb(255, 0, 0)", "hsl(0, 100%, 50%)"],
    ["rgb(0, 255, 0)", "#00ff00", "rgb(0, 255, 0)", "hsl(120, 100%, 50%)"],
    ["00f", "#00f", "rgb(0, 0, 255)", "hsl(240, 100%, 50%)"],
  ])("Color Info of %j", (input, hex, rgb, hsl) => {
    expect(JSON.parse(col.colorInfo(input))).toEqual({
      hex,
      rgb,
      hsl,
      cssVariable: `--color-custom: ${hex};`,
      tailwind: `bg-[${hex}]`,
    });
  });

  it.each([
    [col.hexToRgb, "#abcd", "Invalid hex color"],
    [col.hexToRgb, "#ggg", "Invalid hex color"],
    [col.rgbToHex, "rgb(1,2)", "Invalid RGB format"],
    [col.hexToHsl, "", "Invalid hex color"],
    [col.colorInfo, "blue", "Invalid hex color"],
  ])("%o of %j fails with %s", (f, input, message) => {
    expect(() => f(input)).toThrow(new Error(message));
  });
});

describe("number tools", () => {
  it.each([
    [n.numberToWords, "1234", "one thousand two hundred thirty four"],
    [n.numberToWords, "-5", "negative five"],
    [n.numberToWords, "0", "zero"],
    [n.numberToWords, "-0", "zero"],
    [n.numberToWords, "19 apples", "nineteen"],
    [n.numberToWords, "100", "one hundred"],
    [n.numberToWords, "1000001", "one million one"],
    [n.numberToWords, "2000000000", "two billion"],
    [n.numberToWords, "1000000000000", "one thousand billion"],
    [n.numberToWords, "1000000000000000000", "one billion billion"],
    [n.hexToDec, "0xff", "255"],
    [n.hexToDec, "zz", "NaN"],
    [n.hexToDec, "ffffffffffffffffff", "4722366482869645213695"],
    [n.binaryToDec, "0b1012", "5"],
    [n.binaryToDec, "2", "NaN"],
    [n.decToHex, "255", "0xFF"],
    [n.decToHex, "-255", "0x-FF"],
    [n.decToBinary, "5", "0b101"],
    [n.decToBinary, "-2", "0b-10"],
    [(s: string) => n.formatNumber(s, "en-US"), "1234567.12345 units", "1,234,567.123"],
    [(s: string) => n.formatNumber(s, "de-DE"), "-1234.5", "-1.234,5"],
  ])("%o of %j", (f, input, output) => {
    expect(f(input)).toBe(output);
  });

  it.each(["12345", "255", "0", "1000000007"])("DEC → HEX → DEC and DEC → BIN → DEC of %s", (d) => {
    expect(n.hexToDec(n.decToHex(d))).toBe(d);
    expect(n.binaryToDec(n.decToBinary(d))).toBe(d);
  });

  it.each([
    [n.decToHex, "zz"],
    [n.decToBinary, ""],
    [n.numberToWords, "x1"],
    [n.formatNumber, "abc"],
    [n.formatNumber, "Infinity"],
  ])("%o of %j fails with Invalid number", (f, input) => {
    expect(() => f(input)).toThrow(new Error("Invalid number"));
  });
});

describe("Markdown tools", () => {
  it.each([
    [md.markdownToHtml, "# A\n## B\n### C", "<h1>A</h1><br><h2>B</h2><br><h3>C</h3>"],
    [
      md.markdownToHtml,
      "**b** __s__ *i* _e_ `c`",
      "<strong>b</strong> <strong>s</strong> <em>i</em> <em>e</em> <code>c</code>",
    ],
    [
      md.markdownToHtml,
      "[site](https://x.org) *a\nb*",
      '<a href="https://x.org">site</a> *a<br>b*',
    ],
    [md.htmlToMarkdown, "<h1>A</h1><h2>B</h2><h3>C</h3>", "# A## B### C"],
    [
      md.htmlToMarkdown,
      "<b>b</b><strong>s</strong><i>i</i><em>e</em><code>c</code>",
      "**b****s***i**e*`c`",
    ],
    [
      md.htmlToMarkdown,
      '<p><a class="l" href="https://x.org">site</a><br/>x<br />y<br></p>',
      "[site](https://x.org)\nx\ny\n",
    ],
  ])("%o of %j", (f, input, output) => {
    expect(f(input)).toBe(output);
  });
});

describe("generators", () => {
  it("makes lower-case version-4 UUIDs and NanoIDs from the 62-letter alphabet", () => {
    const uuids = g.generateMultipleUUIDs(10).split("\n");
    expect(uuids).toHaveLength(10);
    for (const id of uuids)
      expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(new Set(uuids).size).toBe(10);
    expect(g.generateNanoID()).toMatch(/^[0-9A-Za-z]{21}$/);
    expect(g.generateNanoID(5)).toHaveLength(5);
  });

  it("writes placeholder paragraphs of 4 to 7 sentences of 8 to 19 words", () => {
    expect(g.loremWords).toHaveLength(62);
    const low = g.generateLoremIpsum(2, () => 0);
    expect(low).toBe(
      Array(2)
        .fill(
          Array(4)
            .fill("Lorem" + " lorem".repeat(7) + ".")
            .join(" "),
        )
        .join("\n\n"),
    );
    const high = g.generateLoremIpsum(1, () => 0.999);
    expect(high.split(". ")).toHaveLength(7);
    expect(high.split(". ")[0].split(" ")).toHaveLength(19);
  });
});

describe("extractors", () => {
  it.each([
    [x.extractEmails, "mail a.b@ex.com, c@d.io and a.b@ex.com", "a.b@ex.com\nc@d.io"],
    [x.extractEmails, "nobody here", "(no emails found)"],
    [
      x.extractUrls,
      'see <https://a.org/x?y=1> and "http://b.io"',
      "https://a.org/x?y=1\nhttp://b.io",
    ],
    [x.extractUrls, "ftp://a.org", "(no URLs found)"],
    [x.extractPhoneNumbers, "call +1 (555) 123-4567 now", "+1 (555) 123-4567"],
    [x.extractPhoneNumbers, "none", "(no phone numbers found)"],
    [x.extractIPs, "10.0.0.1 and 999.1.1.1, 10.0.0.1", "10.0.0.1\n999.1.1.1"],
    [x.extractIPs, "1.2.3", "(no IP addresses found)"],
  ])("%o of %j", (f, input, output) => {
    expect(f(input)).toBe(output);
  });
});
