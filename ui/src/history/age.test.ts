import { describe, expect, it } from "vitest";
import { formatAge } from "./age";

const NOW = new Date("2024-05-10T12:00:00Z");
const ago = (ms: number) => new Date(NOW.getTime() - ms);
const S = 1000,
  M = 60 * S,
  H = 60 * M,
  D = 24 * H;

describe("formatAge", () => {
  it.each([
    [0, "just now"],
    [59 * S, "just now"],
    [60 * S, "1m ago"],
    [90 * S, "1m ago"],
    [59 * M + 59 * S, "59m ago"],
    [H, "1h ago"],
    [23 * H + 59 * M, "23h ago"],
    [D, "1d ago"],
    [6 * D + 23 * H, "6d ago"],
    [-5 * S, "just now"],
  ])("%i ms ago reads %s", (ms, expected) => {
    expect(formatAge(ago(ms), NOW)).toBe(expected);
  });

  it("shows the date in the short format from 7 days on", () => {
    expect(formatAge(ago(8 * D), NOW, "en-US")).toBe("5/2/24");
  });
});
