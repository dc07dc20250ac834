import type { KeyboardEvent } from "react";

/**
 * Keys typed inside an overlay stay there: Enter on a button or in a text field,
 * arrows and digits would otherwise also reach the main window's key handler,
 * which copies the selected entry and hides the window. Escape and Command or
 * Control+T still go through, since they close the overlays.
 */
export function keepKeysInside(event: KeyboardEvent): void {
  if (event.key === "Escape") return;
  if ((event.metaKey || event.ctrlKey) && (event.key === "t" || event.key === "T")) return;
  event.stopPropagation();
}
