import { useEffect } from "react";
import { appWindow } from "../lib/native";

/**
 * The shell carries out a close request itself (the close button, Alt+F4):
 * it is told the setting at start and at each change. Until it hears "on",
 * closing quits, as it does without a page.
 */
export function useCloseToTray(enabled: boolean): void {
  useEffect(() => {
    appWindow.setCloseToTray(enabled).catch(() => {});
  }, [enabled]);
}
