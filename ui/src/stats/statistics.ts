// The usage figures of the statistics tool, computed from the history and a
// clock. Days are the user's local calendar days.
import type { PanelEntry } from "../stores/entries";

/** What the figures read of an entry. `content` is what the panel may show (masked for a secret). */
export type StatsEntry = Pick<
  PanelEntry,
  "id" | "content" | "rawContent" | "contentType" | "createdAt" | "accessCount"
>;

export interface DayCount {
  label: string;
  count: number;
}

export interface TypeShare {
  type: string;
  count: number;
  /** Whole percent of all entries. */
  share: number;
}

export interface Statistics {
  totalItems: number;
  today: number;
  thisWeek: number;
  totalCopies: number;
  totalCharacters: number;
  averageLength: number;
  productivityScore: number;
  /** Six days ago first, today last. */
  lastSevenDays: DayCount[];
  /** Largest count first, ties in order of first appearance; at most five. */
  contentTypes: TypeShare[];
  /** Highest count first, ties in recency order; at most five. */
  mostCopied: StatsEntry[];
}

const DAY_MS = 24 * 60 * 60 * 1000;
export const SHOWN_TYPES = 5;
export const SHOWN_MOST_COPIED = 5;

function sameLocalDay(a: Date, b: Date): boolean {
  return (
    a.getFullYear() === b.getFullYear() &&
    a.getMonth() === b.getMonth() &&
    a.getDate() === b.getDate()
  );
}

const weekday = new Intl.DateTimeFormat("en-US", { weekday: "short" });

export function computeStatistics(entries: readonly StatsEntry[], now: Date): Statistics {
  const totalItems = entries.length;
  const today = entries.filter((e) => sameLocalDay(e.createdAt, now)).length;
  const weekStart = now.getTime() - 7 * DAY_MS;
  const thisWeek = entries.filter((e) => e.createdAt.getTime() >= weekStart).length;
  const totalCopies = entries.reduce((sum, e) => sum + e.accessCount, 0);
  // The length of the text itself; a secret's mask says nothing about it.
  const totalCharacters = entries.reduce((sum, e) => sum + e.rawContent.length, 0);
  const averageLength = totalItems === 0 ? 0 : Math.round(totalCharacters / totalItems);
  const productivityScore = Math.min(
    100,
    Math.round((today * 10 + thisWeek * 2 + totalCopies) / 10),
  );

  // Calendar days, not 24-hour steps: across a daylight-saving change the steps
  // would skip a day or show one twice.
  const lastSevenDays: DayCount[] = [];
  for (let back = 6; back >= 0; back--) {
    const day = new Date(now.getFullYear(), now.getMonth(), now.getDate() - back, 12);
    lastSevenDays.push({
      label: weekday.format(day),
      count: entries.filter((e) => sameLocalDay(e.createdAt, day)).length,
    });
  }

  // A Map keeps its keys in insertion order, and the sort is stable: ties stay
  // in order of first appearance.
  const byType = new Map<string, number>();
  for (const e of entries) byType.set(e.contentType, (byType.get(e.contentType) ?? 0) + 1);
  const contentTypes = [...byType]
    .map(([type, count]) => ({ type, count, share: Math.round((count / totalItems) * 100) }))
    .sort((a, b) => b.count - a.count)
    .slice(0, SHOWN_TYPES);

  const mostCopied = [...entries]
    .sort((a, b) => b.accessCount - a.accessCount)
    .slice(0, SHOWN_MOST_COPIED);

  return {
    totalItems,
    today,
    thisWeek,
    totalCopies,
    totalCharacters,
    averageLength,
    productivityScore,
    lastSevenDays,
    contentTypes,
    mostCopied,
  };
}

/** A bar's height in pixels: relative to the largest count, at least 4 when not empty. */
export function barHeight(count: number, largest: number, full = 64): number {
  if (count === 0) return 0;
  return Math.max(4, Math.round((count / Math.max(largest, 1)) * full));
}

/** The text of a "Most Copied" row. */
export function mostCopiedText(content: string): string {
  return `${content.slice(0, 40)}...`;
}

/** A type's name as listed: first letter in capitals. */
export function typeLabel(type: string): string {
  return type.charAt(0).toUpperCase() + type.slice(1);
}

export interface TypeStyle {
  glyph: string;
  /** Tailwind background of the small square. */
  color: string;
}

const TYPE_STYLES: Record<string, TypeStyle> = {
  json: { glyph: "{ }", color: "bg-green-500" },
  url: { glyph: "🔗", color: "bg-blue-500" },
  email: { glyph: "📧", color: "bg-purple-500" },
  code: { glyph: "</>", color: "bg-orange-500" },
  text: { glyph: "Aa", color: "bg-gray-500" },
  number: { glyph: "#", color: "bg-cyan-500" },
  date: { glyph: "📅", color: "bg-pink-500" },
};
const OTHER_TYPE: TypeStyle = { glyph: "📝", color: "bg-gray-500" };

export function typeStyle(type: string): TypeStyle {
  return Object.hasOwn(TYPE_STYLES, type) ? TYPE_STYLES[type] : OTHER_TYPE;
}
