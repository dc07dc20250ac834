// Lists the tools keep in the web view's local storage as JSON text. Reads never
// throw: an absent key, unreadable text or failing storage read as nothing stored,
// and a record that does not have the expected shape is dropped alone.
import type { StringStorage } from "./settings";

/** The JSON array stored under `key`, or null when there is none or it does not parse as one. */
export function readStoredArray(storage: StringStorage, key: string): unknown[] | null {
  let text: string | null;
  try {
    text = storage.getItem(key);
  } catch {
    return null;
  }
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}

/** Writes `value` as JSON under `key`; a failed write leaves the list in memory in force. */
export function writeStored(storage: StringStorage, key: string, value: unknown): void {
  try {
    storage.setItem(key, JSON.stringify(value));
  } catch {
    // Nothing to do: the next change writes again.
  }
}

/** A stored object's members, or null for anything that is not a plain object. */
export function storedRecord(value: unknown): Record<string, unknown> | null {
  return value !== null && typeof value === "object" && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

/** A date-time stored as ISO text (or epoch milliseconds), or null when it is not a valid one. */
export function storedDate(value: unknown): Date | null {
  if (typeof value !== "string" && typeof value !== "number") return null;
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
}
