// The search field as the keyboard's home: every summon returns to it, and text
// typed elsewhere in the window lands in it.
import { useEffect, useRef, type RefObject } from "react";

/** Focuses the field with its text selected, so that typing replaces the last query. */
export function focusWithTextSelected(input: HTMLInputElement | null): void {
  if (!input) return;
  input.focus();
  input.select();
}

/** Appends `text` to the query and puts the caret after it, in the field. */
export function typeIntoSearch(
  input: HTMLInputElement | null,
  text: string,
  onQueryChange: (query: string) => void,
): void {
  if (!input) return;
  const next = input.value + text;
  input.focus();
  onQueryChange(next);
  // The field shows the new query after the next render; the caret goes to its end then.
  requestAnimationFrame(() => input.setSelectionRange(next.length, next.length));
}

/**
 * Each time the window comes back on screen (the shortcut, the tray, "Show
 * Window"), the search field takes the focus with its text selected, unless a
 * dialog was left open over the list.
 */
export function useSummonFocus(input: RefObject<HTMLInputElement | null>, overlayOpen: boolean) {
  const overlay = useRef(overlayOpen);
  overlay.current = overlayOpen;
  useEffect(() => {
    const onVisibility = () => {
      if (document.visibilityState === "visible" && !overlay.current) {
        focusWithTextSelected(input.current);
      }
    };
    document.addEventListener("visibilitychange", onVisibility);
    return () => document.removeEventListener("visibilitychange", onVisibility);
  }, [input]);
}
