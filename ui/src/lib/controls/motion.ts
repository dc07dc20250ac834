import { useEffect } from "react";
import "./motion.css";

export const MOTION_OFF_CLASS = "motion-off";

/** Puts the window's animations and transitions on or off (the stylesheet does the rest). */
export function useMotionSetting(enabled: boolean): void {
  useEffect(() => {
    const root = document.documentElement;
    root.classList.toggle(MOTION_OFF_CLASS, !enabled);
    return () => root.classList.remove(MOTION_OFF_CLASS);
  }, [enabled]);
}

export const MOTION_PAUSED_CLASS = "motion-paused";

/** Whether the user can be looking at the window: shown and in front. */
export function windowAttended(doc: Document = document): boolean {
  return doc.visibilityState === "visible" && doc.hasFocus();
}

/** Holds every animation still while the window is hidden or in the background. */
export function useMotionPause(): void {
  useEffect(() => {
    const root = document.documentElement;
    const update = () => root.classList.toggle(MOTION_PAUSED_CLASS, !windowAttended());
    update();
    const events = ["focus", "blur"] as const;
    for (const name of events) window.addEventListener(name, update);
    document.addEventListener("visibilitychange", update);
    return () => {
      for (const name of events) window.removeEventListener(name, update);
      document.removeEventListener("visibilitychange", update);
      root.classList.remove(MOTION_PAUSED_CLASS);
    };
  }, []);
}
