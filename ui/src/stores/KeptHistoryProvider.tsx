import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";
import {
  commands,
  invoke,
  keptHistory,
  reasonText,
  type KeptHistoryOpen,
  type KeptRecord,
} from "../lib/native";
import { HistoryContext, useHistory, type HistoryStore } from "./HistoryProvider";
import { useSettings } from "./SettingsProvider";
import { browserStorage, loadSettings } from "./settings";
import { keptType, restoredEntry } from "./entries";
import type { ClipboardEntry } from "./history";
import { assignSeqs, planChanges, unreadableNotice, type Mirror } from "./keptHistory";

/** The longest the window waits for the kept entries before recording copies anyway. */
export const RESTORE_WAIT_MS = 10_000;

export type KeptStatus = "off" | "opening" | "kept" | "unavailable";

export interface KeptHistoryState {
  status: KeptStatus;
  /** Why nothing is kept ("Not kept: no unlocked keyring"), while unavailable. */
  reason: string | null;
  /** The store's file, while kept. */
  location: string | null;
  /** Entries the store holds now. */
  keptCount: number;
  /** "2 entries could not be read and were removed", until dismissed. */
  notice: string | null;
  dismissNotice(): void;
  /** Deletes the store at once (the caller has confirmed). */
  forget(): Promise<void>;
}

const KeptHistoryContext = createContext<KeptHistoryState | null>(null);

async function openKept(): Promise<KeptHistoryOpen> {
  try {
    return await keptHistory.open();
  } catch (e) {
    return { kept: false, reason: reasonText(e) };
  }
}

// The answer asked for before React's first render, until the provider takes it.
let askedEarly: Promise<KeptHistoryOpen> | null = null;

/**
 * Asks for the kept entries while the page's script starts, before React has
 * rendered anything, when the stored settings keep the history.
 */
export function askKeptHistoryEarly(): void {
  if (loadSettings(browserStorage()).keepHistory !== "off") askedEarly = openKept();
}

function takeEarlyAnswer(): Promise<KeptHistoryOpen> | null {
  const answer = askedEarly;
  askedEarly = null;
  return answer;
}

async function revive(records: KeptRecord[]): Promise<ClipboardEntry[]> {
  const entries = await Promise.all(
    records.map(async (record) => {
      if (keptType(record) !== null || typeof record.content !== "string") {
        return restoredEntry(record);
      }
      const detection = await commands.detectContent(record.content).catch(() => undefined);
      return restoredEntry(record, detection);
    }),
  );
  return entries.filter((e): e is ClipboardEntry => e !== null);
}

/**
 * Keeps the history across restarts when the `keepHistory` setting asks for it:
 * at start it restores the kept entries (copies recorded meanwhile wait, so they
 * land after them), and from then on it mirrors every change of the history into
 * the shell's encrypted store. With the setting off it does nothing at all.
 */
export function KeptHistoryProvider({ children }: { children: ReactNode }) {
  const history = useHistory();
  const { settings } = useSettings();
  const mode = settings.keepHistory;
  const [status, setStatus] = useState<KeptStatus>(mode === "off" ? "off" : "opening");
  const [reason, setReason] = useState<string | null>(null);
  const [location, setLocation] = useState<string | null>(null);
  const [keptCount, setKeptCount] = useState(0);
  const [notice, setNotice] = useState<string | null>(null);

  const mirror = useRef<Mirror>(new Map());
  const seqs = useRef(new Map<string, number>());
  const highest = useRef(0);
  // Copies recorded while the kept entries are on their way; null once they arrived.
  const waiting = useRef<ClipboardEntry[] | null>(mode === "off" ? null : []);
  const latest = useRef(history);
  latest.current = history;
  // Asked before the first render (askKeptHistoryEarly) or during it, rather
  // than after the first paint: the kept entries then arrive that much sooner.
  // undefined until the first render, then the early answer until an open takes it.
  const early = useRef<Promise<KeptHistoryOpen> | null | undefined>(undefined);
  if (early.current === undefined) {
    const asked = takeEarlyAnswer();
    early.current = mode !== "off" ? (asked ?? openKept()) : null;
  }

  const release = useCallback(() => {
    const held = waiting.current;
    waiting.current = null;
    for (const entry of held ?? []) latest.current.addEntry(entry);
  }, []);

  const opening = status === "opening";
  useEffect(() => {
    if (!opening) return;
    let live = true;
    const timer = window.setTimeout(release, RESTORE_WAIT_MS);
    void (async () => {
      const asked = early.current ?? openKept();
      early.current = null;
      const answer = await asked;
      void invoke("shell:startup", { stage: "kept-answer" }).catch(() => {});
      if (!live) return;
      if (!answer.kept) {
        setReason(answer.reason);
        setStatus("unavailable");
        release();
        return;
      }
      const restored = await revive(answer.entries);
      if (!live) return;
      for (const record of answer.entries) {
        if (typeof record.id === "string" && typeof record.seq === "number") {
          seqs.current.set(record.id, record.seq);
          highest.current = Math.max(highest.current, record.seq);
        }
      }
      // What the store holds is what it gave back: these objects need no writing.
      for (const entry of restored) {
        mirror.current.set(entry.id, { entry, seq: seqs.current.get(entry.id) ?? 0 });
      }
      latest.current.restoreEntries(restored);
      setKeptCount(mirror.current.size);
      void invoke("shell:startup", { stage: "kept-restored" }).catch(() => {});
      setLocation(answer.location);
      setNotice(unreadableNotice(answer.unreadable));
      setStatus("kept");
      release();
    })();
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [opening, release]);

  // The setting turned on: open (and restore) now. Turned off elsewhere (a
  // reset of the settings): the store goes, as the setting says.
  useEffect(() => {
    if (mode !== "off" && (status === "off" || status === "unavailable")) {
      setReason(null);
      setStatus("opening");
    } else if (mode === "off" && status !== "off") {
      mirror.current.clear();
      setKeptCount(0);
      setStatus("off");
      setLocation(null);
      void keptHistory.forget().catch(() => {});
    }
    // status is read, not followed: a failed open stays unavailable until the setting changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [mode]);

  const { entries } = history.state;
  useEffect(() => {
    if (status !== "kept") return;
    highest.current = assignSeqs(entries, seqs.current, highest.current);
    const changes = planChanges(mirror.current, entries, seqs.current, mode);
    setKeptCount(mirror.current.size);
    if (changes.length === 0) return;
    void keptHistory.write(changes).catch(() => {});
  }, [entries, mode, status]);

  const forget = useCallback(async () => {
    mirror.current.clear();
    setKeptCount(0);
    setStatus("off");
    setLocation(null);
    await keptHistory.forget();
  }, []);
  const dismissNotice = useCallback(() => setNotice(null), []);

  const value = useMemo<KeptHistoryState>(
    () => ({ status, reason, location, keptCount, notice, dismissNotice, forget }),
    [status, reason, location, keptCount, notice, dismissNotice, forget],
  );

  // The window records copies through this store: while the kept entries are
  // on their way, additions wait behind them.
  const addEntry = useCallback((entry: ClipboardEntry) => {
    if (waiting.current) waiting.current.push(entry);
    else latest.current.addEntry(entry);
  }, []);
  const windowStore = useMemo<HistoryStore>(() => ({ ...history, addEntry }), [history, addEntry]);

  return (
    <KeptHistoryContext.Provider value={value}>
      <HistoryContext.Provider value={windowStore}>{children}</HistoryContext.Provider>
    </KeptHistoryContext.Provider>
  );
}

// Views rendered on their own (tests, a browser preview) see a history that keeps nothing.
const DETACHED: KeptHistoryState = {
  status: "off",
  reason: null,
  location: null,
  keptCount: 0,
  notice: null,
  dismissNotice: () => {},
  forget: async () => {},
};

export function useKeptHistory(): KeptHistoryState {
  return useContext(KeptHistoryContext) ?? DETACHED;
}
