// Building a date formatter costs far more than using one; keep one per locale.
const shortDates = new Map<string, Intl.DateTimeFormat>();

function shortDate(date: Date, locale?: string): string {
  const key = locale ?? "";
  let format = shortDates.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(locale, { dateStyle: "short" });
    shortDates.set(key, format);
  }
  return format.format(date);
}

/** Age of an entry as the list shows it; whole units, truncated. */
export function formatAge(createdAt: Date, now: Date, locale?: string): string {
  const seconds = Math.trunc((now.getTime() - createdAt.getTime()) / 1000);
  if (seconds < 60) return "just now";
  const minutes = Math.trunc(seconds / 60);
  if (minutes < 60) return `${minutes}m ago`;
  const hours = Math.trunc(minutes / 60);
  if (hours < 24) return `${hours}h ago`;
  const days = Math.trunc(hours / 24);
  if (days < 7) return `${days}d ago`;
  return shortDate(createdAt, locale);
}
