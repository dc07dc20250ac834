import { describe, expect, it } from "vitest";
import { colorDetails, jwtDetails, timestampDetails, urlDetails } from "./details";

const entry = (contentType: string, metadata?: Record<string, unknown>) => ({
  contentType,
  metadata,
});

describe("per-type details from detection metadata", () => {
  it.each([
    [
      "expired token",
      entry("jwt", { isExpired: true, expiresAt: "2024-01-01T00:00:00+00:00" }),
      { isExpired: true, expiresAt: "2024-01-01T00:00:00+00:00" },
    ],
    [
      "token without expiry",
      entry("jwt", { isExpired: false, expiresAt: null }),
      { isExpired: false, expiresAt: null },
    ],
    ["no metadata", entry("jwt"), null],
    ["another type", entry("json", { isExpired: true }), null],
  ])("jwt: %s", (_l, e, expected) => expect(jwtDetails(e)).toEqual(expected));

  it.each([
    ["with tracking", entry("url", { hasTrackingParams: true }), { hasTrackingParams: true }],
    ["without", entry("url", { hasTrackingParams: false }), { hasTrackingParams: false }],
    ["malformed", entry("url", { hasTrackingParams: "yes" }), null],
  ])("url: %s", (_l, e, expected) => expect(urlDetails(e)).toEqual(expected));

  it.each([
    [
      "readings",
      entry("timestamp", { relative: "5 minutes ago", human: "November 14, 2023 at 10:13 PM" }),
      { relative: "5 minutes ago", human: "November 14, 2023 at 10:13 PM" },
    ],
    ["missing human", entry("timestamp", { relative: "x" }), null],
  ])("timestamp: %s", (_l, e, expected) => expect(timestampDetails(e)).toEqual(expected));

  it.each([
    [
      "full record",
      entry("color", {
        hex: "#ef4444",
        rgb: { r: 239, g: 68, b: 68, a: 255 },
        hsl: { h: 0, s: 84, l: 60 },
        tailwind: "red-500",
      }),
      {
        hex: "#ef4444",
        rgb: { r: 239, g: 68, b: 68 },
        hsl: { h: 0, s: 84, l: 60 },
        tailwind: "red-500",
      },
    ],
    [
      "no palette name",
      entry("color", {
        hex: "#ff0000",
        rgb: { r: 255, g: 0, b: 0, a: 255 },
        hsl: { h: 0, s: 100, l: 50 },
        tailwind: null,
      }),
      { hex: "#ff0000", rgb: { r: 255, g: 0, b: 0 }, hsl: { h: 0, s: 100, l: 50 }, tailwind: null },
    ],
    ["nested the other way", entry("color", { color: { hex: "#fff" } }), null],
  ])("color: %s", (_l, e, expected) => expect(colorDetails(e)).toEqual(expected));
});
