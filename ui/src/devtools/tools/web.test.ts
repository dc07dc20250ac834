// @vitest-environment node
import { describe, expect, it } from "vitest";
import { base64UrlEncode } from "./encoding";
import { jwtDecode, urlParse } from "./web";

const jwt = (header: object, payload: string) =>
  base64UrlEncode(JSON.stringify(header)) + "." + base64UrlEncode(payload) + ".sig";

describe("URL and JWT tools", () => {
  it("breaks a web address into its parts and decoded parameters", () => {
    expect(JSON.parse(urlParse("https://ex.com:8443/a/b?q=a%20b&x=1&q=2#top"))).toEqual({
      protocol: "https:",
      host: "ex.com:8443",
      hostname: "ex.com",
      port: "8443",
      pathname: "/a/b",
      search: "?q=a%20b&x=1&q=2",
      hash: "#top",
      params: { q: "2", x: "1" },
    });
    const plain = urlParse("http://ex.com");
    expect(plain).toBe(
      '{\n  "protocol": "http:",\n  "host": "ex.com",\n  "hostname": "ex.com",\n' +
        '  "port": "(default)",\n  "pathname": "/",\n  "search": "",\n  "hash": ""\n}',
    );
  });

  it.each(["", "ex.com/path", "http://"])("fails on %j with Invalid URL", (text) => {
    expect(() => urlParse(text)).toThrow(new Error("Invalid URL"));
  });

  it("decodes a JWT and reads its time claims", () => {
    const token = jwt({ alg: "HS256" }, '{"sub":"1","exp":1704067200,"iat":0}');
    expect(JSON.parse(jwtDecode(` ${token} `))).toEqual({
      header: { alg: "HS256" },
      payload: { sub: "1", exp: 1704067200, iat: 0, exp_readable: "2024-01-01T00:00:00.000Z" },
    });
  });

  it.each([
    ["a.b", "Invalid JWT: Invalid JWT format"],
    ["a.b.c.d", "Invalid JWT: Invalid JWT format"],
    ["*.e30.x", "Invalid JWT: Invalid Base64"],
    [base64UrlEncode("{x") + ".e30.x", "Invalid JWT: Invalid JSON"],
  ])("fails on %j with %s", (text, message) => {
    expect(() => jwtDecode(text)).toThrow(new Error(message));
  });
});
