// The window-wide keys: which command a key press means in the current state.
import { hasPrimaryModifier, KEY_PLATFORM, type KeyPlatform } from "../lib/keyNames";

export interface KeyPress {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey?: boolean;
  shiftKey?: boolean;
  /** The key goes to a text field that holds text, whose editing keys it may be. */
  editingText?: boolean;
  /** The key goes to a text field (empty or not), which types it itself. */
  inTextField?: boolean;
  /** The key goes to a button or link, which Space and Enter activate. */
  onControl?: boolean;
}

export interface KeyContext {
  drawerOpen: boolean;
  settingsOpen: boolean;
  /** Number of rows shown. */
  rowCount: number;
  /** Index of the selected entry among the rows shown, -1 when none of them. */
  selectedIndex: number;
  /** Some entry is selected (shown or not). */
  hasSelection: boolean;
  /** A dialog other than the drawer and the settings is open (Compare, the dashboard, a warning). */
  otherOverlayOpen?: boolean;
}

export type KeyCommand =
  | { kind: "closeDrawer" }
  | { kind: "closeSettings" }
  | { kind: "hideWindow" }
  | { kind: "toggleDrawer" }
  | { kind: "select"; index: number }
  | { kind: "copyAndHideSelected" }
  | { kind: "deleteSelected" }
  | { kind: "copyAndHideRow"; index: number }
  | { kind: "focusSearch" }
  | { kind: "typeIntoSearch"; text: string }
  /** Keeps the browser's own handling away (Ctrl+A selecting the whole window's text). */
  | { kind: "ignore" };

export interface KeyDecision {
  command: KeyCommand;
  preventDefault: boolean;
}

export function decideKey(
  press: KeyPress,
  ctx: KeyContext,
  platform: KeyPlatform = KEY_PLATFORM,
): KeyDecision | null {
  const { key, metaKey, ctrlKey } = press;
  const primary = hasPrimaryModifier(press, platform);
  const decide = (command: KeyCommand, preventDefault = false): KeyDecision => ({
    command,
    preventDefault,
  });

  if (key === "Escape") {
    if (ctx.drawerOpen) return decide({ kind: "closeDrawer" });
    if (ctx.settingsOpen) return decide({ kind: "closeSettings" });
    return decide({ kind: "hideWindow" });
  }
  if ((metaKey || ctrlKey) && (key === "t" || key === "T")) {
    return decide({ kind: "toggleDrawer" }, true);
  }
  if (key === "ArrowDown" && ctx.rowCount > 0) {
    const next = ctx.selectedIndex < 0 ? 0 : (ctx.selectedIndex + 1) % ctx.rowCount;
    return decide({ kind: "select", index: next }, true);
  }
  if (key === "ArrowUp" && ctx.rowCount > 0) {
    const prev = ctx.selectedIndex <= 0 ? ctx.rowCount - 1 : ctx.selectedIndex - 1;
    return decide({ kind: "select", index: prev }, true);
  }
  if (key === "Enter") {
    return ctx.hasSelection ? decide({ kind: "copyAndHideSelected" }) : null;
  }
  // Delete alone or with the primary modifier, and the primary modifier with
  // Backspace, delete the selected entry; in a search field holding text they
  // stay the field's editing keys.
  const plain = !metaKey && !ctrlKey && !press.altKey && !press.shiftKey;
  if ((key === "Delete" && (plain || primary)) || (key === "Backspace" && primary)) {
    if (!ctx.hasSelection || press.editingText) return null;
    return decide({ kind: "deleteSelected" }, true);
  }
  if ((metaKey || ctrlKey) && /^[1-9]$/.test(key)) {
    const index = Number(key) - 1;
    return index < ctx.rowCount ? decide({ kind: "copyAndHideRow", index }, true) : null;
  }
  // The keys of the main window itself: with a dialog open they belong to it.
  if (ctx.drawerOpen || ctx.settingsOpen || ctx.otherOverlayOpen) return null;
  if (primary && !press.altKey && (key === "f" || key === "F")) {
    return decide({ kind: "focusSearch" }, true);
  }
  if (press.inTextField) return null;
  if (primary && !press.altKey && (key === "a" || key === "A")) {
    return decide({ kind: "ignore" }, true);
  }
  // A printable key typed anywhere else in the window searches.
  if (!metaKey && !ctrlKey && !press.altKey && isPrintable(key)) {
    if (key === " " && press.onControl) return null;
    return decide({ kind: "typeIntoSearch", text: key }, true);
  }
  return null;
}

/** One character (a key name such as "Tab" or "Dead" is longer). */
function isPrintable(key: string): boolean {
  return [...key].length === 1 && !/\p{Cc}/u.test(key);
}
