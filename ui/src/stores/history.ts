// The clipboard history as plain data: one reducer over named actions and the two
// derived values the main window shows. No React here, so every rule is testable
// as a table.
import { mergeImport, unusedId } from "./importMerge";

export interface SecretInfo {
  type: string;
  maskedContent: string;
}

export type EntryMetadata = Record<string, unknown> & { secret?: SecretInfo };

export interface ClipboardEntry {
  id: string;
  content: string;
  contentType: string;
  preview: string;
  metadata?: EntryMetadata;
  isSecret: boolean;
  isPinned: boolean;
  isFavorite: boolean;
  sourceApp?: string;
  /** The model's summary, made when "Auto-Summarize" is on. */
  summary?: string;
  createdAt: Date;
  accessedAt: Date;
  accessCount: number;
}

export interface HistoryState {
  /** Recency order: most recently added or captured again first. */
  entries: ClipboardEntry[];
  selectedId: string | null;
  searchQuery: string;
  filter: string;
  maxHistorySize: number;
}

export const initialHistoryState: HistoryState = {
  entries: [],
  selectedId: null,
  searchQuery: "",
  filter: "all",
  maxHistorySize: 500,
};

export type HistoryAction =
  | { type: "ADD_ENTRY"; entry: ClipboardEntry; now: Date }
  /** A backup's entries, merged as `mergeImport` says. */
  | { type: "IMPORT_ENTRIES"; entries: readonly ClipboardEntry[]; now: Date }
  | { type: "UPDATE_ENTRY"; id: string; updates: Partial<ClipboardEntry> }
  | { type: "DELETE_ENTRY"; id: string }
  | { type: "SELECT_ENTRY"; id: string | null }
  | { type: "SET_SEARCH"; query: string }
  | { type: "SET_FILTER"; filter: string }
  | { type: "SET_MAX_HISTORY_SIZE"; size: number }
  | { type: "CLEAR_ALL" }
  | { type: "RESTORE_ENTRIES"; entries: ClipboardEntry[] };

/**
 * Limits arrive unchecked from stored settings. A value that is not a number of
 * at least 1 (NaN, a negative) would otherwise empty or shrink the history on
 * every add, so it is refused.
 */
function usableLimit(size: unknown): number | null {
  const n = typeof size === "number" ? size : Number(size);
  if (!Number.isFinite(n) || n < 1) return null;
  return Math.floor(n);
}

export function historyReducer(state: HistoryState, action: HistoryAction): HistoryState {
  switch (action.type) {
    case "ADD_ENTRY": {
      const index = state.entries.findIndex((e) => e.content === action.entry.content);
      if (index >= 0) {
        const existing = state.entries[index];
        const renewed: ClipboardEntry = {
          ...existing,
          accessedAt: action.now,
          accessCount: existing.accessCount + 1,
        };
        const rest = state.entries.filter((_, i) => i !== index);
        return { ...state, entries: [renewed, ...rest] };
      }
      // Two rows with one id would be selected, deleted and drawn as one.
      const taken = new Set(state.entries.map((e) => e.id));
      const id = unusedId(action.entry.id, taken);
      const entry = id === action.entry.id ? action.entry : { ...action.entry, id };
      return {
        ...state,
        entries: [entry, ...state.entries].slice(0, state.maxHistorySize),
      };
    }
    case "IMPORT_ENTRIES": {
      const merged = mergeImport(state.entries, action.entries, state.maxHistorySize, action.now);
      return { ...state, entries: merged.entries };
    }
    case "UPDATE_ENTRY": {
      const index = state.entries.findIndex((e) => e.id === action.id);
      if (index < 0) return state;
      const updates = { ...action.updates };
      if (updates.id !== undefined && updates.id !== action.id) {
        if (state.entries.some((e) => e.id === updates.id)) delete updates.id;
      }
      const entries = state.entries.slice();
      entries[index] = { ...entries[index], ...updates };
      return { ...state, entries };
    }
    case "DELETE_ENTRY": {
      if (!state.entries.some((e) => e.id === action.id)) return state;
      return {
        ...state,
        entries: state.entries.filter((e) => e.id !== action.id),
        selectedId: state.selectedId === action.id ? null : state.selectedId,
      };
    }
    case "SELECT_ENTRY":
      return { ...state, selectedId: action.id };
    case "SET_SEARCH":
      return { ...state, searchQuery: action.query };
    case "SET_FILTER":
      return { ...state, filter: action.filter };
    case "SET_MAX_HISTORY_SIZE": {
      const size = usableLimit(action.size);
      if (size === null) return state;
      return { ...state, maxHistorySize: size, entries: state.entries.slice(0, size) };
    }
    case "CLEAR_ALL":
      return { ...state, entries: [], selectedId: null };
    case "RESTORE_ENTRIES": {
      // Kept entries come back behind whatever this start already recorded;
      // a text or id already present stays as it is.
      const contents = new Set(state.entries.map((e) => e.content));
      const ids = new Set(state.entries.map((e) => e.id));
      const restored = action.entries.filter((e) => {
        if (contents.has(e.content) || ids.has(e.id)) return false;
        contents.add(e.content);
        ids.add(e.id);
        return true;
      });
      if (restored.length === 0) return state;
      return {
        ...state,
        entries: [...state.entries, ...restored].slice(0, state.maxHistorySize),
      };
    }
    default:
      return state;
  }
}

/**
 * The search as a predicate. "/pattern/flags" is an ECMAScript expression (flags
 * default to "i"); an invalid expression, or any other text, is a case-insensitive
 * substring search.
 */
export function searchMatcher(query: string): (entry: ClipboardEntry) => boolean {
  const last = query.lastIndexOf("/");
  if (query.startsWith("/") && last > 0) {
    const pattern = query.slice(1, last);
    const flags = query.slice(last + 1) || "i";
    let re: RegExp | null = null;
    try {
      re = new RegExp(pattern, flags);
    } catch {
      re = null;
    }
    if (re) {
      const regex = re;
      // A "g" or "y" expression carries lastIndex from one test to the next;
      // each field is a fresh search.
      const test = (s: string) => {
        regex.lastIndex = 0;
        return regex.test(s);
      };
      return (e) =>
        test(e.content) ||
        test(e.preview) ||
        test(e.contentType) ||
        (e.sourceApp !== undefined && test(e.sourceApp));
    }
  }
  const needle = query.toLowerCase();
  return (e) =>
    e.content.toLowerCase().includes(needle) ||
    e.preview.toLowerCase().includes(needle) ||
    e.contentType.toLowerCase().includes(needle) ||
    (e.sourceApp !== undefined && e.sourceApp.toLowerCase().includes(needle));
}

/** Pinned first, then newest first capture; ties keep recency order. */
export function compareForDisplay(a: ClipboardEntry, b: ClipboardEntry): number {
  if (a.isPinned !== b.isPinned) return a.isPinned ? -1 : 1;
  return b.createdAt.getTime() - a.createdAt.getTime();
}

export function filterEntries(
  entries: readonly ClipboardEntry[],
  filter: string,
  searchQuery: string,
): ClipboardEntry[] {
  let list = filter === "all" ? entries.slice() : entries.filter((e) => e.contentType === filter);
  if (searchQuery !== "") list = list.filter(searchMatcher(searchQuery));
  return list.sort(compareForDisplay);
}

export function findSelected(state: HistoryState): ClipboardEntry | null {
  if (state.selectedId === null) return null;
  return state.entries.find((e) => e.id === state.selectedId) ?? null;
}
