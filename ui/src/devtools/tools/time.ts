// Unix time and dates. Local forms follow the user's locale and time zone.
import { pretty } from "./common";

/** Above this a timestamp counts as milliseconds. */
const LARGEST_SECONDS = 9_999_999_999;

const UNITS = [
  [60, "seconds"],
  [60, "minutes"],
  [24, "hours"],
  [30, "days"],
] as const;

/**
 * How long ago a moment was: seconds, minutes, hours or days (plural for every
 * count), or its date beyond 30 days. A moment ahead reads "in …" likewise.
 */
export function getRelativeTime(moment: Date, now: number = Date.now()): string {
  const elapsed = now - moment.getTime();
  let count = Math.floor(Math.abs(elapsed) / 1000);
  for (const [limit, unit] of UNITS) {
    if (count < limit) return elapsed >= 0 ? `${count} ${unit} ago` : `in ${count} ${unit}`;
    count = Math.floor(count / limit);
  }
  return moment.toLocaleDateString();
}

export function timestampToDate(text: string, now: number = Date.now()): string {
  const match = /^[+-]?\d+/.exec(text.trim());
  if (!match) throw new Error("Invalid timestamp");
  const n = parseInt(match[0], 10);
  const isMilliseconds = n > LARGEST_SECONDS;
  const date = new Date(isMilliseconds ? n : n * 1000);
  // Beyond the years a date can hold there is nothing to show.
  if (Number.isNaN(date.getTime())) throw new Error("Invalid timestamp");
  return pretty({
    iso: date.toISOString(),
    utc: date.toUTCString(),
    local: date.toLocaleString(),
    relative: getRelativeTime(date, now),
    original: n,
    isMilliseconds,
  });
}

export function dateToTimestamp(text: string): string {
  const date = new Date(text.trim());
  const ms = date.getTime();
  if (Number.isNaN(ms)) throw new Error("Invalid date");
  return pretty({ seconds: Math.floor(ms / 1000), milliseconds: ms, iso: date.toISOString() });
}

export function getCurrentTimestamp(now: Date = new Date()): string {
  const ms = now.getTime();
  return pretty({
    seconds: Math.floor(ms / 1000),
    milliseconds: ms,
    iso: now.toISOString(),
    utc: now.toUTCString(),
    local: now.toLocaleString(),
  });
}
