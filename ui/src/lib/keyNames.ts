// Key names as the platform writes them: "Ctrl", "Shift", "Alt" on Linux, the
// ⌘ ⇧ ⌥ ⌃ glyphs on macOS. Every label, tooltip and key cap that names a key
// comes from here, and so do the recorder of shortcuts and the window keys'
// idea of the primary modifier.

export type KeyPlatform = "mac" | "pc";

interface NavigatorLike {
  platform?: string;
  userAgentData?: { platform?: string };
}

export function detectKeyPlatform(
  nav: NavigatorLike | undefined = globalThis.navigator,
): KeyPlatform {
  const name = nav?.userAgentData?.platform || nav?.platform || "";
  return /^(mac|iphone|ipad)/i.test(name) ? "mac" : "pc";
}

/** The platform this page runs on, read once. */
export const KEY_PLATFORM: KeyPlatform = detectKeyPlatform();

/** The shortcut that shows and hides the window until the user picks another. */
export function defaultShortcut(platform: KeyPlatform = KEY_PLATFORM): string {
  // Ctrl+Shift+V is the paste key of Linux terminals and "paste as plain text"
  // elsewhere; Ctrl+Alt+V is what clipboard managers there take.
  return platform === "mac" ? "CommandOrControl+Shift+V" : "Ctrl+Alt+V";
}

/** The default of earlier versions, stored by them on every platform. */
export const EARLIER_DEFAULT_SHORTCUT = "CommandOrControl+Shift+V";

/** A stored shortcut as this version reads it: the earlier default becomes today's. */
export function storedShortcut(value: unknown, platform: KeyPlatform = KEY_PLATFORM): string {
  if (typeof value !== "string" || value.trim() === "") return defaultShortcut(platform);
  return value === EARLIER_DEFAULT_SHORTCUT ? defaultShortcut(platform) : value;
}

type Modifier = "primary" | "ctrl" | "alt" | "shift" | "super";

const MODIFIERS: Record<string, Modifier> = {
  commandorcontrol: "primary",
  commandorctrl: "primary",
  cmdorctrl: "primary",
  cmdorcontrol: "primary",
  control: "ctrl",
  ctrl: "ctrl",
  shift: "shift",
  alt: "alt",
  option: "alt",
  super: "super",
  meta: "super",
  command: "super",
  cmd: "super",
  win: "super",
};

const LABELS: Record<KeyPlatform, Record<Modifier, string>> = {
  mac: { primary: "⌘", ctrl: "⌃", alt: "⌥", shift: "⇧", super: "⌘" },
  pc: { primary: "Ctrl", ctrl: "Ctrl", alt: "Alt", shift: "Shift", super: "Super" },
};

const KEY_LABELS: Record<string, string> = {
  arrowup: "Up",
  arrowdown: "Down",
  arrowleft: "Left",
  arrowright: "Right",
  esc: "Escape",
  del: "Delete",
  return: "Enter",
  plus: "+",
};

function keyLabel(key: string): string {
  const lowered = key.toLowerCase();
  if (/^key[a-z]$/.test(lowered)) return lowered.slice(3).toUpperCase();
  if (/^digit[0-9]$/.test(lowered)) return lowered.slice(5);
  if (key.length === 1) return key.toUpperCase();
  if (KEY_LABELS[lowered]) return KEY_LABELS[lowered];
  return key.charAt(0).toUpperCase() + key.slice(1);
}

/**
 * An accelerator in the page's notation ("CommandOrControl+Shift+V") as the
 * platform names it: "Ctrl+Shift+V" or "⌘⇧V"; `spaced` puts " + " between the
 * parts ("Ctrl + Shift + V", "⌘ + ⇧ + V"), as a key cap shows them.
 */
export function formatAccelerator(
  accelerator: string,
  { spaced = false, platform = KEY_PLATFORM }: { spaced?: boolean; platform?: KeyPlatform } = {},
): string {
  const parts = accelerator
    .split("+")
    .map((p) => p.trim())
    .filter((p) => p !== "");
  // A trailing "+" names the plus key itself ("Ctrl++").
  if (accelerator.trim().endsWith("+") && parts.length > 0) parts.push("+");
  const names = parts.map((part) => {
    const modifier = MODIFIERS[part.toLowerCase()];
    return modifier ? LABELS[platform][modifier] : keyLabel(part);
  });
  if (spaced) return names.join(" + ");
  return names.join(platform === "mac" ? "" : "+");
}

/** The label of a window key held with the primary modifier: "Ctrl+T" or "⌘T". */
export function primaryKeyLabel(key: string, platform: KeyPlatform = KEY_PLATFORM): string {
  return formatAccelerator(`CommandOrControl+${key}`, { platform });
}

export interface ModifierState {
  ctrlKey: boolean;
  metaKey: boolean;
}

/** Whether the platform's command modifier is held: ⌘ on macOS, Ctrl elsewhere. */
export function hasPrimaryModifier(
  event: ModifierState,
  platform: KeyPlatform = KEY_PLATFORM,
): boolean {
  return platform === "mac" ? event.metaKey : event.ctrlKey;
}

// ---------------------------------------------------------------------------
// Recording a shortcut from a key press

export interface RecordedPress extends ModifierState {
  key: string;
  code: string;
  altKey: boolean;
  shiftKey: boolean;
}

export type Recording =
  | { kind: "done"; accelerator: string }
  | { kind: "cancel" }
  | { kind: "waiting" }
  | { kind: "refused"; reason: string };

const MODIFIER_KEYS = new Set([
  "Control",
  "Shift",
  "Alt",
  "AltGraph",
  "Meta",
  "Super",
  "Hyper",
  "OS",
  "CapsLock",
]);

// Physical keys by their `code`, so that the layout and Shift do not change
// what is recorded; punctuation is written as the character it carries.
const CODE_KEYS: Record<string, string> = {
  Space: "Space",
  Enter: "Enter",
  Tab: "Tab",
  Backspace: "Backspace",
  Delete: "Delete",
  Insert: "Insert",
  Home: "Home",
  End: "End",
  PageUp: "PageUp",
  PageDown: "PageDown",
  ArrowUp: "Up",
  ArrowDown: "Down",
  ArrowLeft: "Left",
  ArrowRight: "Right",
  Comma: ",",
  Period: ".",
  Slash: "/",
  Backslash: "\\",
  Semicolon: ";",
  Quote: "'",
  Backquote: "`",
  BracketLeft: "[",
  BracketRight: "]",
  Equal: "=",
  Minus: "-",
};

function recordedKey(code: string): string | null {
  let m = /^Key([A-Z])$/.exec(code);
  if (m) return m[1];
  m = /^Digit([0-9])$/.exec(code);
  if (m) return m[1];
  m = /^F([1-9]|1[0-9]|2[0-4])$/.exec(code);
  if (m) return code;
  return CODE_KEYS[code] ?? null;
}

export function shortcutRule(platform: KeyPlatform = KEY_PLATFORM): string {
  const l = LABELS[platform];
  return platform === "mac"
    ? `Hold ${l.primary}, ${l.ctrl} or ${l.alt} with a key`
    : `Hold ${l.ctrl}, ${l.alt} or ${l.super} with a key`;
}

/**
 * What one key press means to the shortcut recorder: Escape cancels, a lone
 * modifier waits for the key, and a key needs at least one of Ctrl, Alt or
 * Super (⌘, ⌃ or ⌥ on macOS). Shift may join them.
 */
export function recordShortcut(
  press: RecordedPress,
  platform: KeyPlatform = KEY_PLATFORM,
): Recording {
  if (press.key === "Escape" || press.code === "Escape") return { kind: "cancel" };
  if (MODIFIER_KEYS.has(press.key)) return { kind: "waiting" };
  if (!press.ctrlKey && !press.altKey && !press.metaKey) {
    return { kind: "refused", reason: shortcutRule(platform) };
  }
  const key = recordedKey(press.code);
  if (key === null) return { kind: "refused", reason: "This key cannot be part of a shortcut" };
  const parts =
    platform === "mac"
      ? [
          press.metaKey && "CommandOrControl",
          press.ctrlKey && "Control",
          press.altKey && "Alt",
          press.shiftKey && "Shift",
        ]
      : [
          press.ctrlKey && "Ctrl",
          press.altKey && "Alt",
          press.shiftKey && "Shift",
          press.metaKey && "Super",
        ];
  return { kind: "done", accelerator: [...parts.filter(Boolean), key].join("+") };
}
