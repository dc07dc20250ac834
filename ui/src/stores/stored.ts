// Lists the tools keep in the web view's local storage as JSON text. Reads never
// throw: an absent key, unreadable text or failing storage read as nothing stored
// (unreadable text is first kept aside under a key of its own), and a record that
// does not have the expected shape is dropped alone. Writes say when they fail,
// so that the user hears of it while the list in memory stays in force.
import type { StringStorage } from "./settings";

/** The JSON array stored under `key`, or null when there is none or it does not parse as one. */
export function readStoredArray(storage: StringStorage, key: string): unknown[] | null {
  return readStoredList(storage, key).list;
}

/** Where unreadable text stored under `key` is kept aside. */
export const unreadableKey = (key: string) => `${key}.unreadable`;

/** What a failed write or read of the storage reads as in a message. */
export function storageProblem(error: unknown): string {
  const name = error instanceof Error || error instanceof DOMException ? error.name : "";
  return name === "QuotaExceededError" || name === "NS_ERROR_DOM_QUOTA_REACHED"
    ? "storage is full"
    : "storage is unavailable";
}

export interface StoredList {
  /** The stored array; null when nothing usable is stored. */
  list: unknown[] | null;
  /**
   * Set when text was stored that does not read as a list: where it was kept
   * aside (null when that failed too: then nothing may be written over it).
   */
  unreadable?: { keptAs: string | null };
}

/**
 * Reads the array stored under `key`. Text that is there but is no JSON array is
 * copied under `unreadableKey(key)` first, so that the next write, of whatever
 * the store starts again with, does not lose it.
 */
export function readStoredList(storage: StringStorage, key: string): StoredList {
  let text: string | null;
  try {
    text = storage.getItem(key);
  } catch {
    return { list: null };
  }
  if (text === null) return { list: null };
  try {
    const value: unknown = JSON.parse(text);
    if (Array.isArray(value)) return { list: value };
  } catch {
    // kept aside below
  }
  return { list: null, unreadable: { keptAs: keepAside(storage, key, text) } };
}

/** Copies `text` under the key's backup key; the key written, or null when it could not be. */
export function keepAside(storage: StringStorage, key: string, text: string): string | null {
  const aside = unreadableKey(key);
  try {
    storage.setItem(aside, text);
    return aside;
  } catch {
    return null;
  }
}

/** Writes `value` as JSON under `key`: null when written, else the problem ("storage is full"). */
export function writeStored(storage: StringStorage, key: string, value: unknown): string | null {
  try {
    storage.setItem(key, JSON.stringify(value));
    return null;
  } catch (error) {
    return storageProblem(error);
  }
}

/**
 * Writes a tool's list under `key`: null when written, else the message to show,
 * `what` naming what was not saved ("Workspace not saved: storage is full").
 */
export function saveList(
  storage: StringStorage,
  key: string,
  what: string,
  list: readonly unknown[],
): string | null {
  const problem = writeStored(storage, key, list);
  return problem === null ? null : `${what} not saved: ${problem}`;
}

/** The message of a list that could not be read: `what` names it ("workspaces"). */
export function unreadableText(what: string, keptAs: string | null): string {
  return keptAs === null
    ? `Stored ${what} could not be read, nor kept aside: they are left as they are, and changes are not saved`
    : `Stored ${what} could not be read: the text is kept under "${keptAs}"`;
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

/** A list as a tool starts with it, and what the user must hear of its storage. */
export interface LoadedList<T> {
  list: T[];
  /** Stored text that could not be read, and where it went; null when all was well. */
  notice: string | null;
  /** False when unreadable text could not be kept aside: nothing is written over it then. */
  writable: boolean;
}

/**
 * Loads the list under `key` through `read` (which gets the stored array, or null
 * when nothing usable is stored); `what` names the list in the notice.
 */
export function loadList<T>(
  storage: StringStorage,
  key: string,
  what: string,
  read: (stored: unknown[] | null) => T[],
): LoadedList<T> {
  const { list, unreadable } = readStoredList(storage, key);
  return {
    list: read(list),
    notice: unreadable ? unreadableText(what, unreadable.keptAs) : null,
    writable: !unreadable || unreadable.keptAs !== null,
  };
}

/**
 * What a tool's panel holds, per storage, for the page's life: a list that
 * storage refused is not lost when the panel is shown again.
 */
export function heldLists<T>(load: (storage: StringStorage) => LoadedList<T>) {
  const held = new WeakMap<StringStorage, LoadedList<T>>();
  return {
    get(storage: StringStorage): LoadedList<T> {
      let loaded = held.get(storage);
      if (!loaded) {
        loaded = load(storage);
        held.set(storage, loaded);
      }
      return loaded;
    },
    set(storage: StringStorage, list: T[]): void {
      const loaded = held.get(storage);
      if (loaded) loaded.list = list;
    },
  };
}
