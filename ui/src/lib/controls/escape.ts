// Escape closes the innermost overlay only. Overlays register in the order they
// open; one listener, ahead of every other (capture on the window), gives the key
// to the last one and keeps it from the window's own keys (closing the drawer,
// hiding the window). An overlay that leaves Escape its window-wide meaning
// registers without a handler, so nothing beneath it closes instead.
import { useEffect, useRef } from "react";

interface Layer {
  close: (() => void) | null;
}

const layers: Layer[] = [];

function onKeyDown(event: KeyboardEvent) {
  if (event.key !== "Escape" || event.isComposing) return;
  const top = layers[layers.length - 1];
  if (!top?.close) return;
  event.stopPropagation();
  event.preventDefault();
  top.close();
}

/**
 * While `open`, Escape calls `close` (null: the key passes on to the window) when
 * this is the innermost overlay.
 */
export function useEscapeLayer(close: (() => void) | null, open = true): void {
  const latest = useRef(close);
  latest.current = close;
  const passes = close === null;
  useEffect(() => {
    if (!open) return;
    const layer: Layer = { close: passes ? null : () => latest.current?.() };
    if (layers.length === 0) window.addEventListener("keydown", onKeyDown, true);
    layers.push(layer);
    return () => {
      layers.splice(layers.indexOf(layer), 1);
      if (layers.length === 0) window.removeEventListener("keydown", onKeyDown, true);
    };
  }, [open, passes]);
}
