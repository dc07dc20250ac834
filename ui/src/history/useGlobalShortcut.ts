import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { appWindow, shortcut } from "../lib/native";
import type { ShortcutControl } from "../settings";

/** One press: hide a visible window; show, focus and centre a hidden one. */
export async function toggleMainWindow(): Promise<void> {
  let visible: boolean;
  try {
    visible = await appWindow.isVisible();
  } catch {
    return;
  }
  if (visible) {
    await appWindow.hide().catch(() => {});
    return;
  }
  await appWindow.show().catch(() => {});
  await appWindow.setFocus().catch(() => {});
  await appWindow.center().catch(() => {});
}

function refusal(reason: unknown): string {
  return typeof reason === "string" && reason !== ""
    ? reason
    : "The shortcut could not be registered";
}

/**
 * Keeps the toggle shortcut registered for the life of the main window: at
 * start the stored one, then whatever the user chooses. A new combination is
 * registered before the old one is let go, so a combination another program
 * holds leaves the old one working and says why. A failure at start leaves the
 * tray as the way back.
 */
export function useGlobalShortcut(
  accelerator: string,
  store: (accelerator: string) => void,
): ShortcutControl {
  const [registered, setRegistered] = useState<string | null>(null);
  const [error, setError] = useState("");
  const current = useRef<string | null>(null);
  // Registrations run one after another, in the order they were asked for.
  const queue = useRef<Promise<unknown>>(Promise.resolve());
  const mounted = useRef(false);

  const switchTo = useCallback((next: string): Promise<string> => {
    const step = queue.current.then(async () => {
      if (!mounted.current || next === current.current) return "";
      try {
        await shortcut.register(next);
      } catch (reason) {
        const message = refusal(reason);
        if (mounted.current) setError(message);
        return message;
      }
      const old = current.current;
      current.current = next;
      if (old !== null) await shortcut.unregister(old).catch(() => {});
      setRegistered(next);
      setError("");
      return "";
    });
    queue.current = step;
    return step;
  }, []);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      queue.current = queue.current.then(async () => {
        const old = current.current;
        current.current = null;
        if (old !== null) await shortcut.unregister(old).catch(() => {});
      });
    };
  }, []);

  // The stored value at start, and any later change of it.
  useEffect(() => {
    void switchTo(accelerator);
  }, [accelerator, switchTo]);

  useEffect(() => {
    if (registered === null) return;
    return shortcut.onPressed(registered, () => void toggleMainWindow());
  }, [registered]);

  const storeRef = useRef(store);
  storeRef.current = store;
  const change = useCallback(
    async (next: string) => {
      const message = await switchTo(next);
      if (message === "") storeRef.current(next);
      return message;
    },
    [switchTo],
  );

  return useMemo(() => ({ registered, error, change }), [registered, error, change]);
}
