import { useCallback, useEffect, useRef, useState } from "react";
import { autostart, reasonText } from "../lib/native";

export interface LaunchAtLogin {
  /** A change is being written. */
  busy: boolean;
  /** Why the last change did not take, or "" after a good one. */
  error: string;
  set(enabled: boolean): Promise<void>;
}

/**
 * Launch at login lives in the desktop's autostart entry, which the shell writes.
 * The stored setting follows that entry: it is read once at start, and a change
 * is recorded only after the shell has made it, so the switch never claims a
 * state the desktop does not have.
 */
export function useLaunchAtLogin(
  stored: boolean,
  record: (enabled: boolean) => void,
): LaunchAtLogin {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const latest = useRef({ stored, record });
  latest.current = { stored, record };
  // A change by the user outdates the answer of the start-up read.
  const changed = useRef(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    autostart.get().then(
      (enabled) => {
        if (!mounted.current || changed.current) return;
        if (enabled !== latest.current.stored) latest.current.record(enabled);
      },
      () => {
        // Unknown: the stored setting stays as it is until the user changes it.
      },
    );
    return () => {
      mounted.current = false;
    };
  }, []);

  const set = useCallback(async (enabled: boolean) => {
    changed.current = true;
    setBusy(true);
    try {
      await autostart.set(enabled);
      if (!mounted.current) return;
      setError("");
      latest.current.record(enabled);
    } catch (e) {
      if (mounted.current) setError(reasonText(e));
    } finally {
      if (mounted.current) setBusy(false);
    }
  }, []);

  return { busy, error, set };
}
