import { useEffect } from "react";
import { appWindow, shortcut } from "../lib/native";

export const TOGGLE_ACCELERATOR = "CommandOrControl+Shift+V";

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

/**
 * Registers the fixed toggle shortcut for the life of the main window. A failed
 * registration (another program holds the keys) leaves the tray as the way back.
 */
export function useGlobalShortcut(): void {
  useEffect(() => {
    const stop = shortcut.onPressed(TOGGLE_ACCELERATOR, () => void toggleMainWindow());
    shortcut.register(TOGGLE_ACCELERATOR).catch(() => {});
    return () => {
      stop();
      shortcut.unregister(TOGGLE_ACCELERATOR).catch(() => {});
    };
  }, []);
}
