import { useEffect, useRef } from "react";

/**
 * Calls `tick` at once and then every `periodMs`, but only while the window is
 * shown: a hidden window keeps no timer, and showing it again ticks at once.
 * A null period keeps no timer at all.
 */
export function useShownInterval(tick: () => void, periodMs: number | null): void {
  const tickRef = useRef(tick);
  tickRef.current = tick;
  useEffect(() => {
    if (periodMs === null) return;
    let timer: number | undefined;
    const update = () => {
      window.clearInterval(timer);
      timer = undefined;
      if (document.visibilityState !== "visible") return;
      tickRef.current();
      timer = window.setInterval(() => tickRef.current(), periodMs);
    };
    update();
    document.addEventListener("visibilitychange", update);
    return () => {
      document.removeEventListener("visibilitychange", update);
      window.clearInterval(timer);
    };
  }, [periodMs]);
}
