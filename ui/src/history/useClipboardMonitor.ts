import { useEffect, useRef, useState } from "react";
import { clipboard, session } from "../lib/native";
import type { ClipboardEntry } from "../stores/history";
import { defaultSettings } from "../stores/settings";
import { createClipboardPoller, type Poller } from "./clipboardMonitor";

export const DEFAULT_POLL_PERIOD = 500;
/** The slowest the poll gets while the shell reports every change. */
export const FALLBACK_POLL_MAX_MS = 30_000;

/**
 * The period comes unchecked from stored settings; a value that is not a
 * positive number would make the timer fire as fast as the engine allows.
 */
export function usablePeriod(periodMs: unknown): number {
  const n = typeof periodMs === "number" ? periodMs : Number(periodMs);
  return Number.isFinite(n) && n > 0 ? n : DEFAULT_POLL_PERIOD;
}

/**
 * The wait before the next poll. Without change reports the poll is the only
 * source and keeps the period. With them it is a safety net: it doubles after
 * each poll that finds nothing the reports missed, up to FALLBACK_POLL_MAX_MS,
 * and falls back to the period as soon as it finds a text they missed.
 */
export function nextPollDelay(
  current: number,
  period: number,
  watching: boolean,
  foundNew: boolean,
): number {
  if (!watching || foundNew) return period;
  return Math.min(Math.max(current, period) * 2, Math.max(FALLBACK_POLL_MAX_MS, period));
}

/** The `maxEntrySize` setting (MB) as the shell takes it: a whole number from 1 to 100. */
export function usableLimit(megabytes: unknown): number {
  const n = typeof megabytes === "number" ? megabytes : Number(megabytes);
  if (!Number.isFinite(n)) return DEFAULT_ENTRY_LIMIT_MB;
  return Math.min(MAX_ENTRY_LIMIT_MB, Math.max(MIN_ENTRY_LIMIT_MB, Math.round(n)));
}

export const DEFAULT_ENTRY_LIMIT_MB = defaultSettings.maxEntrySize;
export const MIN_ENTRY_LIMIT_MB = 1;
export const MAX_ENTRY_LIMIT_MB = 100;

export interface ClipboardMonitor extends Poller {
  /** What the footer says about the latest copy that was not kept, if any. */
  notice: string | null;
}

/**
 * Watches the clipboard while mounted: every change the shell reports is handled
 * at once, in order; a poll runs at once and then on a timer (every period, or
 * backing off while the shell reports changes). A new period restarts the poll.
 * While the session is locked nobody can copy, so the poll rests; unlocking
 * polls at once and restarts it. The last-seen text lives as long as the hook.
 * The shell is told the size limit (`maxEntrySize`, MB) at once and on each change.
 */
export function useClipboardMonitor(
  periodMs: number,
  addEntry: (entry: ClipboardEntry) => void,
  maxEntrySizeMb: number = DEFAULT_ENTRY_LIMIT_MB,
): ClipboardMonitor {
  const addRef = useRef(addEntry);
  addRef.current = addEntry;
  const [notice, setNotice] = useState<string | null>(null);
  const pollerRef = useRef<Poller | null>(null);
  if (pollerRef.current === null) {
    pollerRef.current = createClipboardPoller(
      (entry) => addRef.current(entry),
      undefined,
      setNotice,
    );
  }
  const poller = pollerRef.current;
  const period = usablePeriod(periodMs);
  const watching = useRef(false);
  const [locked, setLocked] = useState(false);
  const limit = usableLimit(maxEntrySizeMb);

  useEffect(() => {
    clipboard.setLimit(limit).catch(() => {});
  }, [limit]);

  useEffect(() => {
    let live = true;
    const stopListening = session.onLockChanged((now) => {
      if (live) setLocked(now);
    });
    session.locked().then(
      (now) => {
        if (live) setLocked(now);
      },
      () => {},
    );
    return () => {
      live = false;
      stopListening();
    };
  }, []);

  useEffect(() => {
    const stopListening = clipboard.onChanged((change) => void poller.handleChange(change));
    let live = true;
    clipboard.watching().then(
      (on) => {
        if (live) watching.current = on;
      },
      () => {},
    );
    return () => {
      live = false;
      stopListening();
    };
  }, [poller]);

  useEffect(() => {
    if (locked) return;
    let stopped = false;
    let timer: number | undefined;
    let delay = period;
    const tick = async () => {
      const foundNew = await poller.poll();
      if (stopped) return;
      delay = nextPollDelay(delay, period, watching.current, foundNew);
      timer = window.setTimeout(() => void tick(), delay);
    };
    void tick();
    return () => {
      stopped = true;
      window.clearTimeout(timer);
    };
  }, [poller, period, locked]);

  return { ...poller, notice };
}
