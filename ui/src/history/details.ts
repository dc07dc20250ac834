// Per-type details of an entry, read from the flat metadata that detection
// records (JWT expiry, URL tracking flag, timestamp readings, colour values).
import type { ClipboardEntry } from "../stores/history";

export interface JwtDetails {
  isExpired: boolean;
  expiresAt: string | null;
}
export interface UrlDetails {
  hasTrackingParams: boolean;
}
export interface TimestampDetails {
  relative: string;
  human: string;
}
export interface ColorDetails {
  hex: string;
  rgb: { r: number; g: number; b: number };
  hsl: { h: number; s: number; l: number };
  tailwind: string | null;
}

type Meta = Record<string, unknown>;

const isObject = (v: unknown): v is Meta =>
  typeof v === "object" && v !== null && !Array.isArray(v);
const str = (v: unknown) => (typeof v === "string" ? v : null);
const num = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : null);

function metaOf(
  entry: Pick<ClipboardEntry, "contentType" | "metadata">,
  type: string,
): Meta | null {
  return entry.contentType === type && isObject(entry.metadata) ? entry.metadata : null;
}

export function jwtDetails(
  entry: Pick<ClipboardEntry, "contentType" | "metadata">,
): JwtDetails | null {
  const m = metaOf(entry, "jwt");
  if (!m || typeof m.isExpired !== "boolean") return null;
  return { isExpired: m.isExpired, expiresAt: str(m.expiresAt) };
}

export function urlDetails(
  entry: Pick<ClipboardEntry, "contentType" | "metadata">,
): UrlDetails | null {
  const m = metaOf(entry, "url");
  if (!m || typeof m.hasTrackingParams !== "boolean") return null;
  return { hasTrackingParams: m.hasTrackingParams };
}

export function timestampDetails(
  entry: Pick<ClipboardEntry, "contentType" | "metadata">,
): TimestampDetails | null {
  const m = metaOf(entry, "timestamp");
  const relative = m && str(m.relative);
  const human = m && str(m.human);
  return relative !== null && human !== null ? { relative, human } : null;
}

export function colorDetails(
  entry: Pick<ClipboardEntry, "contentType" | "metadata">,
): ColorDetails | null {
  const m = metaOf(entry, "color");
  if (!m) return null;
  const hex = str(m.hex);
  const rgb = isObject(m.rgb) ? m.rgb : null;
  const hsl = isObject(m.hsl) ? m.hsl : null;
  if (hex === null || !rgb || !hsl) return null;
  const [r, g, b, h, s, l] = [rgb.r, rgb.g, rgb.b, hsl.h, hsl.s, hsl.l].map(num);
  if (r === null || g === null || b === null || h === null || s === null || l === null) return null;
  return { hex, rgb: { r, g, b }, hsl: { h, s, l }, tailwind: str(m.tailwind) };
}
