import { useEffect, useRef } from "react";
import type { ClipboardEntry } from "../stores/history";
import { createClipboardPoller, type Poller } from "./clipboardMonitor";

export const DEFAULT_POLL_PERIOD = 500;

/**
 * The period comes unchecked from stored settings; a value that is not a
 * positive number would make the timer fire as fast as the engine allows.
 */
export function usablePeriod(periodMs: unknown): number {
  const n = typeof periodMs === "number" ? periodMs : Number(periodMs);
  return Number.isFinite(n) && n > 0 ? n : DEFAULT_POLL_PERIOD;
}

/**
 * Polls the clipboard every `periodMs` while mounted: once at once, then on the
 * timer; a new period restarts both. The last-seen text lives as long as the hook.
 */
export function useClipboardMonitor(
  periodMs: number,
  addEntry: (entry: ClipboardEntry) => void,
): Poller {
  const addRef = useRef(addEntry);
  addRef.current = addEntry;
  const pollerRef = useRef<Poller | null>(null);
  if (pollerRef.current === null) {
    pollerRef.current = createClipboardPoller((entry) => addRef.current(entry));
  }
  const poller = pollerRef.current;
  const period = usablePeriod(periodMs);

  useEffect(() => {
    void poller.processClipboard();
    const timer = window.setInterval(() => void poller.processClipboard(), period);
    return () => window.clearInterval(timer);
  }, [poller, period]);

  return poller;
}
