// The user's preferences: one flat record, persisted whole as JSON in the web
// view's local storage. Loading overlays what is stored onto the defaults, which
// is the only compatibility rule between older stored records and newer defaults.
import type { ThemeChoice } from "./theme";
import { defaultShortcut, storedShortcut } from "../lib/keyNames";
import { keepAside, storageProblem, unreadableText } from "./stored";

export interface AppSettings {
  theme: ThemeChoice;
  launchAtLogin: boolean;
  globalShortcut: string;
  maxHistorySize: number;
  showPreview: boolean;
  compactMode: boolean;
  animationsEnabled: boolean;
  autoMaskSecrets: boolean;
  clearHistoryOnQuit: boolean;
  excludedApps: string[];
  aiEnabled: boolean;
  aiAutoSummarize: boolean;
  ollamaUrl: string;
  ollamaModel: string;
  /** The remote model server address the user agreed to send clipboard texts to, or "". */
  ollamaRemoteConfirmed: string;
  clipboardPollingInterval: number;
  /** Texts larger than this many MB (1–100) are not taken from the clipboard. */
  maxEntrySize: number;
  /** After Enter, Ctrl+digit, a double click or "Paste Anyway": paste into the window the user came from. */
  pasteAfterChoosing: boolean;
  /** The key sent to paste: "auto" follows the target (terminals take Ctrl+Shift+V). */
  pasteKey: PasteKey;
  listDensity: ListDensity;
  /** Closing the window hides it instead of quitting. */
  closeToTray: boolean;
  /** What outlives a restart, encrypted at rest: nothing, pinned and favourite entries, or every entry but secrets. */
  keepHistory: KeepHistory;
}

export type PasteKey = "auto" | "ctrl+v" | "ctrl+shift+v" | "shift+insert";
export type ListDensity = "comfortable" | "compact";
export type KeepHistory = "off" | "pinned" | "all";

export const SETTINGS_STORAGE_KEY = "quillory-settings";

export const defaultSettings: Readonly<AppSettings> = Object.freeze({
  theme: "system",
  launchAtLogin: false,
  globalShortcut: defaultShortcut(),
  maxHistorySize: 500,
  showPreview: true,
  compactMode: false,
  animationsEnabled: true,
  autoMaskSecrets: true,
  clearHistoryOnQuit: false,
  excludedApps: [],
  aiEnabled: true,
  aiAutoSummarize: false,
  ollamaUrl: "http://127.0.0.1:11434",
  ollamaModel: "llama3.2:1b",
  ollamaRemoteConfirmed: "",
  clipboardPollingInterval: 500,
  maxEntrySize: 10,
  pasteAfterChoosing: true,
  pasteKey: "auto",
  listDensity: "comfortable",
  closeToTray: false,
  keepHistory: "off",
});

/** Storage as the stores use it; a failing storage throws, and the stores carry on. */
export interface StringStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

/**
 * The web view's local storage. Reaching it can itself throw (storage disabled
 * for the origin); the stores then work from memory, as with a failed write.
 */
export function browserStorage(): StringStorage {
  try {
    const storage = window.localStorage;
    if (storage) return storage;
  } catch {
    // fall through
  }
  const memory = new Map<string, string>();
  return {
    getItem: (key) => memory.get(key) ?? null,
    setItem: (key, value) => void memory.set(key, value),
  };
}

/** The settings as loaded, and what the user must hear of their storage. */
export interface LoadedSettings {
  settings: AppSettings;
  /** Stored text that could not be read, and where it was kept; null when all was well. */
  notice: string | null;
  /** False when unreadable text could not be kept aside: nothing is written over it then. */
  writable: boolean;
}

/**
 * Loads the record. Stored text that is not a JSON object gives the defaults,
 * as nothing stored does, but it is first kept aside under a key of its own.
 */
export function readSettings(storage: StringStorage): LoadedSettings {
  const fresh = (): LoadedSettings => ({
    settings: { ...defaultSettings },
    notice: null,
    writable: true,
  });
  let text: string | null;
  try {
    text = storage.getItem(SETTINGS_STORAGE_KEY);
  } catch {
    return fresh();
  }
  if (!text) return fresh();
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    stored = undefined;
  }
  // Only an object has members to overlay; any other JSON value reads as nothing stored.
  if (stored === null || typeof stored !== "object" || Array.isArray(stored)) {
    const keptAs = keepAside(storage, SETTINGS_STORAGE_KEY, text);
    return {
      ...fresh(),
      notice: unreadableText("settings", keptAs),
      writable: keptAs !== null,
    };
  }
  const settings: AppSettings = { ...defaultSettings, ...(stored as Partial<AppSettings>) };
  // The shortcut earlier versions stored as their default is today's default.
  settings.globalShortcut = storedShortcut(settings.globalShortcut);
  return { settings, notice: null, writable: true };
}

export const loadSettings = (storage: StringStorage): AppSettings => readSettings(storage).settings;

/** Writes the record: null when written, else the message to show ("Settings not saved: storage is full"). */
export function saveSettings(storage: StringStorage, settings: AppSettings): string | null {
  try {
    storage.setItem(SETTINGS_STORAGE_KEY, JSON.stringify(settings));
    return null;
  } catch (error) {
    // The record in memory stays in force.
    return `Settings not saved: ${storageProblem(error)}`;
  }
}
