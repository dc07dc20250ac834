// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  base64Decode,
  base64Encode,
  base64UrlDecode,
  base64UrlEncode,
  htmlDecode,
  htmlEncode,
  urlDecode,
  urlEncode,
} from "./encoding";

describe("encoding tools", () => {
  it.each([
    // RFC 4648 section 10 vectors.
    [base64Encode, "", ""],
    [base64Encode, "f", "Zg=="],
    [base64Encode, "fo", "Zm8="],
    [base64Encode, "foo", "Zm9v"],
    [base64Encode, "foob", "Zm9vYg=="],
    [base64Encode, "fooba", "Zm9vYmE="],
    [base64Encode, "foobar", "Zm9vYmFy"],
    [base64Encode, "café", "Y2Fmw6k="],
    [base64Decode, " Y2Fm w6k= \n", "café"],
    [base64Decode, "Zm9vYg", "foob"],
    [base64UrlEncode, "??>", "Pz8-"],
    [base64UrlEncode, "\u00ff\u00fe", "w7_Dvg"],
    [base64UrlDecode, "Y2Fmw6k", "café"],
    [base64UrlDecode, "w7_Dvg", "\u00ff\u00fe"],
    [urlEncode, "a b&c=d/é", "a%20b%26c%3Dd%2F%C3%A9"],
    [urlEncode, "-_.!~*'()", "-_.!~*'()"],
    [urlEncode, "x\uD800y", "x%EF%BF%BDy"],
    [urlDecode, "a%20b%2F%C3%A9+", "a b/é+"],
    [htmlEncode, `<a href="x">'&'</a>`, "&lt;a href=&quot;x&quot;&gt;&#039;&amp;&#039;&lt;/a&gt;"],
    [htmlDecode, "&amp;lt;", "<"],
    [htmlDecode, "&lt;b&gt;", "<b>"],
    [htmlDecode, "&#x27;&#x2F;&copy;", "'/&copy;"],
  ])("%o of %j", (f, input, output) => {
    expect(f(input)).toBe(output);
  });

  it.each([
    [base64Decode, "abc$", "Invalid Base64"],
    [base64Decode, "Zg===", "Invalid Base64"],
    [base64Decode, "/w==", "Invalid Base64"], // the byte FF is not UTF-8
    [base64UrlDecode, "a", "Invalid Base64"],
    [urlDecode, "%zz", "Invalid URL encoding"],
    [urlDecode, "%", "Invalid URL encoding"],
    [urlDecode, "%C3", "Invalid URL encoding"],
  ])("%o of %j fails with %s", (f, input, message) => {
    expect(() => f(input)).toThrow(new Error(message));
  });

  it.each(["", "plain", "café ☕ 😀", "a+b/c=d\n\t<&>\"'", "%41 already encoded"])(
    "round trips %j",
    (text) => {
      expect(base64Decode(base64Encode(text))).toBe(text);
      expect(base64UrlDecode(base64UrlEncode(text))).toBe(text);
      expect(urlDecode(urlEncode(text))).toBe(text);
      expect(htmlDecode(htmlEncode(text))).toBe(text);
    },
  );
});
