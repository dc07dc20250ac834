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
