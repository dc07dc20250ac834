// Web address and JWT tools.
import { isObject, parseJson, pretty, setMember } from "./common";
import { base64UrlDecode } from "./encoding";

export function urlParse(text: string): string {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    throw new Error("Invalid URL");
  }
  const parts: Record<string, unknown> = {
    protocol: url.protocol,
    host: url.host,
    hostname: url.hostname,
    port: url.port || "(default)",
    pathname: url.pathname,
    search: url.search,
    hash: url.hash,
  };
  const entries = [...url.searchParams];
  if (entries.length > 0) {
    const params: Record<string, string> = {};
    for (const [name, value] of entries) setMember(params, name, value);
    parts.params = params;
  }
  return pretty(parts);
}

const TIME_CLAIMS = ["exp", "iat", "nbf"] as const;

/** A claim's second as ISO 8601 UTC, or null when it names no representable time. */
function readableSecond(value: unknown): string | null {
  if (typeof value !== "number" || value === 0) return null;
  const date = new Date(value * 1000);
  return Number.isNaN(date.getTime()) ? null : date.toISOString();
}

export function jwtDecode(text: string): string {
  try {
    const parts = text.trim().split(".");
    if (parts.length !== 3) throw new Error("Invalid JWT format");
    const header = parseJson(base64UrlDecode(parts[0]));
    const payload = parseJson(base64UrlDecode(parts[1]));
    if (isObject(payload)) {
      for (const claim of TIME_CLAIMS) {
        const readable = readableSecond(payload[claim]);
        if (readable !== null) setMember(payload, claim + "_readable", readable);
      }
    }
    return pretty({ header, payload });
  } catch (e) {
    throw new Error("Invalid JWT: " + (e instanceof Error ? e.message : String(e)), { cause: e });
  }
}
