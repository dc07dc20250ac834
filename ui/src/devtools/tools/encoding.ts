// Encoding tools: Base64 (RFC 4648) and its URL-safe form, percent-encoding, HTML entities.
import { wellFormed } from "./common";

const encoder = new TextEncoder();
const strictDecoder = new TextDecoder("utf-8", { fatal: true });

/** Bytes as a binary string for btoa, in slices small enough for an argument list. */
function binaryString(bytes: Uint8Array): string {
  const parts: string[] = [];
  for (let i = 0; i < bytes.length; i += 0x8000) {
    parts.push(String.fromCharCode(...bytes.subarray(i, i + 0x8000)));
  }
  return parts.join("");
}

export const bytesToBase64 = (bytes: Uint8Array): string => btoa(binaryString(bytes));

export const base64Encode = (text: string): string => bytesToBase64(encoder.encode(text));

export function base64Decode(text: string): string {
  try {
    // atob applies the forgiving-base64 rules: white space ignored, padding optional.
    const binary = atob(text.trim());
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return strictDecoder.decode(bytes);
  } catch {
    throw new Error("Invalid Base64");
  }
}

export const base64UrlEncode = (text: string): string =>
  base64Encode(text).replaceAll("+", "-").replaceAll("/", "_").replace(/=+$/, "");

export function base64UrlDecode(text: string): string {
  let standard = text.replaceAll("-", "+").replaceAll("_", "/");
  while (standard.length % 4 !== 0) standard += "=";
  return base64Decode(standard);
}

export const urlEncode = (text: string): string => encodeURIComponent(wellFormed(text));

export function urlDecode(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    throw new Error("Invalid URL encoding");
  }
}

export const htmlEncode = (text: string): string =>
  text
    .replaceAll("&", "&amp;")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;")
    .replaceAll('"', "&quot;")
    .replaceAll("'", "&#039;");

export const htmlDecode = (text: string): string =>
  text
    .replaceAll("&amp;", "&")
    .replaceAll("&lt;", "<")
    .replaceAll("&gt;", ">")
    .replaceAll("&quot;", '"')
    .replaceAll("&#039;", "'")
    .replaceAll("&#x27;", "'")
    .replaceAll("&#x2F;", "/");
