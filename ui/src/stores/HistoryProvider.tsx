import { createContext, useContext, useMemo, useReducer, useRef, type ReactNode } from "react";
import {
  filterEntries,
  findSelected,
  historyReducer,
  initialHistoryState,
  type ClipboardEntry,
  type HistoryState,
} from "./history";

export interface HistoryActions {
  addEntry(entry: ClipboardEntry): void;
  /** Merges a backup's entries: the newest stay, known texts only raise their count. */
  importEntries(entries: readonly ClipboardEntry[]): void;
  updateEntry(id: string, updates: Partial<ClipboardEntry>): void;
  deleteEntry(id: string): void;
  selectEntry(id: string | null): void;
  setSearch(text: string): void;
  setFilter(name: string): void;
  setMaxHistorySize(n: number): void;
  toggleFavorite(id: string): void;
  togglePin(id: string): void;
  clearAll(): void;
  /** Puts the entries kept from an earlier run behind the current ones. */
  restoreEntries(entries: ClipboardEntry[]): void;
}

export interface HistoryStore extends HistoryActions {
  state: HistoryState;
  filteredEntries: ClipboardEntry[];
  selectedEntry: ClipboardEntry | null;
}

/** Exported for the kept history, which hands the window a store whose additions wait for it. */
export const HistoryContext = createContext<HistoryStore | null>(null);

export function HistoryProvider({
  children,
  initialState = initialHistoryState,
}: {
  children: ReactNode;
  initialState?: HistoryState;
}) {
  const [state, dispatch] = useReducer(historyReducer, initialState);
  const latest = useRef(state);
  latest.current = state;

  // Actions are stable for the store's life, so memoised rows do not re-render
  // merely because the store changed; the toggles read the latest state.
  const actions = useMemo<HistoryActions>(
    () => ({
      addEntry: (entry) => dispatch({ type: "ADD_ENTRY", entry, now: new Date() }),
      importEntries: (entries) => dispatch({ type: "IMPORT_ENTRIES", entries, now: new Date() }),
      updateEntry: (id, updates) => dispatch({ type: "UPDATE_ENTRY", id, updates }),
      deleteEntry: (id) => dispatch({ type: "DELETE_ENTRY", id }),
      selectEntry: (id) => dispatch({ type: "SELECT_ENTRY", id }),
      setSearch: (query) => dispatch({ type: "SET_SEARCH", query }),
      setFilter: (filter) => dispatch({ type: "SET_FILTER", filter }),
      setMaxHistorySize: (size) => dispatch({ type: "SET_MAX_HISTORY_SIZE", size }),
      toggleFavorite: (id) => {
        const entry = latest.current.entries.find((e) => e.id === id);
        if (entry)
          dispatch({ type: "UPDATE_ENTRY", id, updates: { isFavorite: !entry.isFavorite } });
      },
      togglePin: (id) => {
        const entry = latest.current.entries.find((e) => e.id === id);
        if (entry) dispatch({ type: "UPDATE_ENTRY", id, updates: { isPinned: !entry.isPinned } });
      },
      clearAll: () => dispatch({ type: "CLEAR_ALL" }),
      restoreEntries: (entries) => dispatch({ type: "RESTORE_ENTRIES", entries }),
    }),
    [],
  );

  const filteredEntries = useMemo(
    () => filterEntries(state.entries, state.filter, state.searchQuery),
    [state.entries, state.filter, state.searchQuery],
  );
  const selectedEntry = useMemo(() => findSelected(state), [state]);

  const store = useMemo<HistoryStore>(
    () => ({ ...actions, state, filteredEntries, selectedEntry }),
    [actions, state, filteredEntries, selectedEntry],
  );
  return <HistoryContext.Provider value={store}>{children}</HistoryContext.Provider>;
}

export function useHistory(): HistoryStore {
  const store = useContext(HistoryContext);
  if (!store) throw new Error("useHistory must be used within a HistoryProvider");
  return store;
}
