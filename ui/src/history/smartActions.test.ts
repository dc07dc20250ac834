import { describe, expect, it } from "vitest";
import { smartActionsFor, stripActionsFor } from "./smartActions";

const kinds = (content: string, type = "text") => smartActionsFor(content, type).map((a) => a.kind);
const target = (content: string, kind: string, type = "text") =>
  smartActionsFor(content, type).find((a) => a.kind === kind)?.target;

describe("smart actions", () => {
  it.each<[string, string, string[]]>([
    ["plain prose", "just some words", ["copy"]],
    ["https text of another type", "https://example.com/x", ["copy", "open"]],
    ["http text", "http://example.com", ["copy", "open"]],
    ["a url-typed text", "example.com", ["copy", "open"]],
    ["a phone number with country code", "+1 (555) 123-4567", ["copy", "call"]],
    ["a phone number with dots", "555.123.4567", ["copy", "call"]],
    ["too few digits", "123-456", ["copy"]],
    ["too many digits", "1234567890123456", ["copy"]],
    ["a bare run of digits", "5551234567", ["copy"]],
    ["a plus and digits", "+4915112345678", ["copy", "call"]],
    ["an e-mail address", "jane.doe+x@mail.example.org", ["copy", "email"]],
    ["an e-mail with a one-letter TLD", "a@b.c", ["copy"]],
    ["a street address", "221 Baker Street, London", ["copy", "maps"]],
    ["a street name without a number", "Baker Street", ["copy"]],
    ["an abbreviation", "10 Main St. Springfield", ["copy", "maps"]],
  ])("%s", (_label, content, expected) => {
    const type = content === "example.com" ? "url" : "text";
    expect(kinds(content, type)).toEqual(expected);
  });

  it("works on the trimmed text", () => {
    expect(target("  https://a.example/ \n", "open")).toBe("https://a.example/");
    expect(target("  hi  ", "copy")).toBe("hi");
  });

  it("calls the plus sign and digits only", () => {
    expect(target("+44 (20) 7946-0958", "call")).toBe("tel:+442079460958");
  });

  it("mails and maps with the text", () => {
    expect(target("a@b.example", "email")).toBe("mailto:a@b.example");
    const maps = new URL(target("221B Baker Street & Co", "maps")!);
    expect(maps.searchParams.get("q")).toBe("221B Baker Street & Co");
  });

  it("never offers a call for a Unix time", () => {
    expect(kinds("1718000000", "timestamp")).toEqual(["copy"]);
    expect(kinds("1718 000 000", "timestamp")).toEqual(["copy"]);
  });
});

describe("the strip under the preview's own Copy and Open", () => {
  it.each<[string, string, string, string[]]>([
    ["a web address typed url", "https://example.com/a", "url", []],
    ["https text of another type", "https://example.com/a", "text", ["open"]],
    ["a Unix time", "1718000000", "timestamp", []],
    ["a phone number", "+1 (555) 123-4567", "text", ["call"]],
    ["plain prose", "just some words", "text", []],
  ])("%s", (_label, content, type, expected) => {
    expect(stripActionsFor(content, type).map((a) => a.kind)).toEqual(expected);
  });
});
