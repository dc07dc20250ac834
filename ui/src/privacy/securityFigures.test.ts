import { describe, expect, it } from "vitest";
import { rateScore, securityFigures, OLD_SECRET_MS } from "./securityFigures";
import { makeEntry } from "../test/entries";

const NOW = new Date("2024-05-01T12:00:00Z").getTime();

/** n secrets captured `minutesAgo` before NOW. */
const secrets = (n: number, minutesAgo: number, prefix = "s") =>
  Array.from({ length: n }, (_, i) =>
    makeEntry(`${prefix}${i}`, { isSecret: true, contentType: "secret", minutesAgo }),
  );
const plain = (n: number) => Array.from({ length: n }, (_, i) => makeEntry(`p${i}`));

describe("security figures", () => {
  it.each([
    ["an empty history", [], { totalEntries: 0, totalSecrets: 0, oldSecrets: 0, score: 100 }],
    [
      "plain entries only",
      plain(3),
      { totalEntries: 3, totalSecrets: 0, oldSecrets: 0, score: 100 },
    ],
    [
      "one secret copied just now",
      secrets(1, 0),
      { totalEntries: 1, totalSecrets: 1, oldSecrets: 0, score: 95 },
    ],
    [
      "one old secret costs 15",
      secrets(1, 61),
      { totalEntries: 1, totalSecrets: 1, oldSecrets: 1, score: 85 },
    ],
    [
      "four secrets, two older than an hour",
      [...secrets(2, 5), ...secrets(2, 120, "o"), ...plain(1)],
      { totalEntries: 5, totalSecrets: 4, oldSecrets: 2, score: 60 },
    ],
    [
      "twenty secrets",
      secrets(20, 0),
      { totalEntries: 20, totalSecrets: 20, oldSecrets: 0, score: 0 },
    ],
    [
      "the score never drops below 0",
      secrets(30, 90),
      { totalEntries: 30, totalSecrets: 30, oldSecrets: 30, score: 0 },
    ],
    [
      "exactly one hour is not yet old",
      secrets(1, OLD_SECRET_MS / 60_000),
      { totalEntries: 1, totalSecrets: 1, oldSecrets: 0, score: 95 },
    ],
  ])("%s", (_label, entries, expected) => {
    const figures = securityFigures(entries, NOW);
    expect(figures).toMatchObject(expected);
    expect(figures.secrets.map((e) => e.id)).toEqual(
      entries.filter((e) => e.isSecret).map((e) => e.id),
    );
  });

  it("an entry a millisecond past the hour is old", () => {
    const [entry] = secrets(1, 60);
    expect(securityFigures([entry], NOW + 1).oldSecrets).toBe(1);
  });
});

describe("score rating", () => {
  it.each([
    [100, "Excellent", "green"],
    [95, "Excellent", "green"],
    [80, "Excellent", "green"],
    [79, "Good", "yellow"],
    [60, "Good", "yellow"],
    [50, "Good", "yellow"],
    [49, "Fair", "red"],
    [30, "Fair", "red"],
    [29, "At Risk", "red"],
    [0, "At Risk", "red"],
  ])("%i reads %s in %s", (score, word, tone) => {
    expect(rateScore(score)).toEqual({ word, tone });
  });
});
