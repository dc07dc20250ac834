import { lazy, useEffect, useState, type ComponentType, type LazyExoticComponent } from "react";

/** A component whose module is fetched the first time it is drawn or preloaded. */
export type LazyView<P> = LazyExoticComponent<ComponentType<P>> & {
  /** Fetches the module now; the promise settles once it is loaded. */
  preload(): Promise<void>;
};

/**
 * Keeps a view out of the first screen's bundle: its module becomes a chunk of
 * its own, loaded on first use. `load` picks the component from the module.
 */
export function lazyView<P>(load: () => Promise<ComponentType<P>>): LazyView<P> {
  let pending: Promise<{ default: ComponentType<P> }> | undefined;
  const start = () => {
    pending ??= load().then(
      (component) => ({ default: component }),
      (error: unknown) => {
        // A later use tries again rather than keeping the failure.
        pending = undefined;
        throw error;
      },
    );
    return pending;
  };
  return Object.assign(lazy(start), { preload: () => start().then(() => undefined) });
}

/**
 * Calls `run` once the page has painted a frame and the main thread is idle
 * (or, where the engine has no idle callbacks, right after that frame).
 * Returns a function that cancels it.
 */
export function afterFirstPaint(run: () => void): () => void {
  let cancelled = false;
  let idle: number | undefined;
  let timer: number | undefined;
  const frame = window.requestAnimationFrame(() => {
    if (cancelled) return;
    if (typeof window.requestIdleCallback === "function") {
      idle = window.requestIdleCallback(run, { timeout: 1000 });
    } else {
      timer = window.setTimeout(run);
    }
  });
  return () => {
    cancelled = true;
    window.cancelAnimationFrame(frame);
    if (idle !== undefined) window.cancelIdleCallback(idle);
    window.clearTimeout(timer);
  };
}

/**
 * Whether views kept off the first screen may be mounted: true from the first
 * idle moment after the first paint, or as soon as `wanted` is (one of them
 * was opened before that), and true from then on.
 */
export function useMountAfterFirstPaint(wanted: boolean): boolean {
  const [mounted, setMounted] = useState(false);
  if (wanted && !mounted) setMounted(true);
  useEffect(() => {
    if (mounted) return;
    return afterFirstPaint(() => setMounted(true));
  }, [mounted]);
  return mounted;
}
