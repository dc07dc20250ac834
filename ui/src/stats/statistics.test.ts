// Figures over a fixed clock in New York, in the week the clocks went forward
// (Sunday 10 March 2024): local days differ from UTC days, and 24-hour steps
// back from "now" would skip the Sunday.
import { beforeAll, afterAll, describe, expect, it, vi } from "vitest";
import { barHeight, computeStatistics, mostCopiedText, typeLabel, typeStyle } from "./statistics";
import type { StatsEntry } from "./statistics";

beforeAll(() => {
  vi.stubEnv("TZ", "America/New_York");
});
afterAll(() => {
  vi.unstubAllEnvs();
});

// Wednesday 13 March 2024, 00:30 local (04:30 UTC).
const NOW = new Date("2024-03-13T00:30:00-04:00");

function entry(
  id: string,
  createdAt: string,
  extra: Partial<Omit<StatsEntry, "createdAt">> = {},
): StatsEntry {
  const content = extra.content ?? `content ${id}`;
  return {
    id,
    content,
    rawContent: extra.rawContent ?? content,
    contentType: "text",
    accessCount: 1,
    ...extra,
    createdAt: new Date(createdAt),
  };
}

describe("statistics", () => {
  it("gives zeros and seven empty days for an empty history", () => {
    const s = computeStatistics([], NOW);
    expect(s).toMatchObject({
      totalItems: 0,
      today: 0,
      thisWeek: 0,
      totalCopies: 0,
      totalCharacters: 0,
      averageLength: 0,
      productivityScore: 0,
      contentTypes: [],
      mostCopied: [],
    });
    expect(s.lastSevenDays.map((d) => d.count)).toEqual([0, 0, 0, 0, 0, 0, 0]);
  });

  it.each([
    // [label, createdAt, counts as today, counts in this week]
    ["just after local midnight", "2024-03-13T00:05:00-04:00", true, true],
    [
      "a minute before local midnight (same UTC day as now)",
      "2024-03-12T23:59:00-04:00",
      false,
      true,
    ],
    ["exactly seven 24-hour periods ago", "2024-03-06T04:30:00Z", false, true],
    ["a millisecond more than seven days ago", "2024-03-06T04:29:59.999Z", false, false],
    ["later than now (a clock put back)", "2024-03-13T10:00:00-04:00", true, true],
  ])("%s", (_label, createdAt, today, week) => {
    const s = computeStatistics([entry("a", createdAt)], NOW);
    expect(s.today).toBe(today ? 1 : 0);
    expect(s.thisWeek).toBe(week ? 1 : 0);
  });

  it("counts the last seven local calendar days, across the clock change", () => {
    const entries = [
      entry("wed-now", "2024-03-13T00:10:00-04:00"),
      entry("tue-late", "2024-03-12T23:59:00-04:00"),
      entry("tue", "2024-03-12T08:00:00-04:00"),
      entry("sun", "2024-03-10T12:00:00-04:00"),
      entry("sat-late", "2024-03-09T23:30:00-05:00"),
      entry("thu", "2024-03-07T00:00:00-05:00"),
      entry("wed-before", "2024-03-06T23:59:00-05:00"),
    ];
    const s = computeStatistics(entries, NOW);
    expect(s.lastSevenDays).toEqual([
      { label: "Thu", count: 1 },
      { label: "Fri", count: 0 },
      { label: "Sat", count: 1 },
      { label: "Sun", count: 1 },
      { label: "Mon", count: 0 },
      { label: "Tue", count: 2 },
      { label: "Wed", count: 1 },
    ]);
  });

  it("scores three entries of today copied five times as 4", () => {
    const entries = [
      entry("a", "2024-03-13T00:10:00-04:00", { accessCount: 3 }),
      entry("b", "2024-03-13T00:20:00-04:00", { accessCount: 1 }),
      entry("c", "2024-03-13T00:29:00-04:00", { accessCount: 1 }),
    ];
    const s = computeStatistics(entries, NOW);
    expect([s.today, s.thisWeek, s.totalCopies, s.productivityScore]).toEqual([3, 3, 5, 4]);
  });

  it("caps the score at 100", () => {
    const entries = Array.from({ length: 80 }, (_, i) =>
      entry(`e${i}`, "2024-03-13T00:10:00-04:00", { accessCount: 5 }),
    );
    expect(computeStatistics(entries, NOW).productivityScore).toBe(100);
  });

  it("sums and averages lengths of the text itself, secrets included", () => {
    const entries = [
      entry("a", "2024-03-01T00:00:00Z", { content: "12345" }),
      entry("s", "2024-03-01T00:00:00Z", { content: "••••••••", rawContent: "sk-123456789012" }),
      entry("é", "2024-03-01T00:00:00Z", { content: "é€" }),
    ];
    const s = computeStatistics(entries, NOW);
    expect(s.totalCharacters).toBe(5 + 15 + 2);
    expect(s.averageLength).toBe(7); // 22 / 3 = 7.33
  });

  it("orders types by count, ties in order of first appearance, five at most", () => {
    const types = ["url", "json", "text", "json", "url", "color", "uuid", "ip", "hash", "json"];
    const entries = types.map((t, i) =>
      entry(`e${i}`, "2024-03-12T10:00:00-04:00", { contentType: t }),
    );
    expect(computeStatistics(entries, NOW).contentTypes).toEqual([
      { type: "json", count: 3, share: 30 },
      { type: "url", count: 2, share: 20 },
      { type: "text", count: 1, share: 10 },
      { type: "color", count: 1, share: 10 },
      { type: "uuid", count: 1, share: 10 },
    ]);
  });

  it("rounds shares to whole percents", () => {
    const entries = ["a", "a", "b"].map((t, i) =>
      entry(`e${i}`, "2024-03-12T10:00:00-04:00", { contentType: t }),
    );
    expect(computeStatistics(entries, NOW).contentTypes.map((t) => t.share)).toEqual([67, 33]);
  });

  it("lists the five most copied, ties in recency order, with the shown text", () => {
    const counts = [2, 7, 2, 1, 7, 3, 2];
    const entries = counts.map((n, i) =>
      entry(`e${i}`, "2024-03-12T10:00:00-04:00", { accessCount: n }),
    );
    expect(computeStatistics(entries, NOW).mostCopied.map((e) => e.id)).toEqual([
      "e1",
      "e4",
      "e5",
      "e0",
      "e2",
    ]);
  });
});

describe("statistics presentation", () => {
  it.each([
    [0, 10, 0],
    [1, 100, 4],
    [5, 10, 32],
    [10, 10, 64],
  ])("a bar of %i out of %i is %i pixels", (count, largest, px) => {
    expect(barHeight(count, largest)).toBe(px);
  });

  it("cuts a most-copied text at 40 characters and always adds the ellipsis", () => {
    expect(mostCopiedText("short")).toBe("short...");
    expect(mostCopiedText("x".repeat(50))).toBe(`${"x".repeat(40)}...`);
  });

  it.each([
    ["json", "Json", "{ }"],
    ["url", "Url", "🔗"],
    ["text", "Text", "Aa"],
    ["secret", "Secret", "📝"],
    ["constructor", "Constructor", "📝"],
  ])("type %s is listed as %s with %s", (type, label, glyph) => {
    expect(typeLabel(type)).toBe(label);
    expect(typeStyle(type).glyph).toBe(glyph);
  });
});
