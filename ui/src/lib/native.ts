// The UI's only door to the desktop: commands of the native core and the shell's
// services both travel as {cmd, args} over WebKit's script message handler, whose
// reply settles the returned promise. Nothing else in the UI touches window.webkit.

export type JsonValue =
  null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };
export type JsonObject = { [key: string]: JsonValue };

export interface BridgeMessage {
  cmd: string;
  args: JsonObject;
}

/** Delivers one message and settles with the native answer. */
export type Transport = (message: BridgeMessage) => Promise<unknown>;

interface WebKitHandler {
  postMessage(message: unknown): Promise<unknown>;
}
interface WebKitWindow {
  webkit?: { messageHandlers?: { quillory?: WebKitHandler } };
}

export const NOT_AVAILABLE = "not available";

const webkitTransport: Transport = (message) => {
  const handler = (window as unknown as WebKitWindow).webkit?.messageHandlers?.quillory;
  if (!handler) return Promise.reject(new Error(NOT_AVAILABLE));
  return handler.postMessage(message);
};

let transport: Transport = webkitTransport;

/** Replaces the transport (tests, a browser preview); no argument restores WebKit's. */
export function setTransport(next?: Transport): void {
  transport = next ?? webkitTransport;
}

/** Error text of a rejected call: the shell rejects with an Error carrying the string. */
export function reasonText(reason: unknown): string {
  if (typeof reason === "string") return reason;
  if (reason instanceof Error) return reason.message;
  if (reason && typeof reason === "object" && "message" in reason) {
    const message = (reason as { message: unknown }).message;
    if (typeof message === "string") return message;
  }
  return String(reason);
}

/**
 * A message holding a function or a DOM node never settles on the native side,
 * so arguments pass through a JSON round trip: undefined members and functions
 * drop out, dates become ISO text.
 */
function toPlainJson(args: object): JsonObject {
  const text = JSON.stringify(args);
  const value: unknown = text === undefined ? {} : JSON.parse(text);
  if (value === null || typeof value !== "object" || Array.isArray(value)) {
    throw new Error("arguments must be a JSON object");
  }
  return value as JsonObject;
}

/**
 * Calls a native command or shell service. Resolves with its JSON value; rejects
 * with the error string (always a string, never an Error).
 */
export async function invoke<T = JsonValue>(command: string, args: object = {}): Promise<T> {
  let message: BridgeMessage;
  try {
    message = { cmd: command, args: toPlainJson(args) };
  } catch (e) {
    throw reasonText(e);
  }
  try {
    const value = await transport(message);
    // A reply released unanswered arrives as undefined; JSON has no such value.
    return (value === undefined ? null : value) as T;
  } catch (e) {
    throw reasonText(e);
  }
}

// ---------------------------------------------------------------------------
// Records of the core's commands

export type ContentType =
  | "jwt"
  | "json"
  | "url"
  | "uuid"
  | "timestamp"
  | "color"
  | "ip"
  | "hash"
  | "base64"
  | "cron"
  | "text"
  | "secret";

export interface DetectionResult {
  contentType: ContentType;
  preview: string;
  metadata: Record<string, unknown> | null;
  isSecret: boolean;
  secretType?: string;
  maskedContent?: string;
}

/** Candidate record of ai_search; its keys are snake_case on the wire. */
export interface SearchEntry {
  id: string;
  preview: string;
  content_type: string;
}

export interface ParsedUrl {
  protocol: string;
  host: string | null;
  port: number | null;
  path: string;
  query: string | null;
  fragment: string | null;
  params: [string, string][];
  hasTrackingParams: boolean;
  trackingParams: string[];
  cleanUrl: string;
}

export interface JwtInfo {
  header: JsonValue;
  payload: JsonValue;
  isExpired: boolean;
  isNotYetValid: boolean;
  expiresAt: string | null;
  issuedAt: string | null;
  subject: JsonValue;
  issuer: JsonValue;
  audience: JsonValue;
}

export interface TimestampInfo {
  iso: string;
  unix: number;
  unixMs: number;
  human: string;
  relative: string;
  date: string;
  time: string;
}

export interface ColorInfo {
  hex: string;
  rgb: { r: number; g: number; b: number; a: number };
  hsl: { h: number; s: number; l: number };
  rgba: string;
  hsla: string;
  tailwind: string | null;
}

/** The model server address and model the core's AI commands use. */
export interface ModelServerInUse {
  baseUrl: string;
  model: string;
}

export interface ModelServerStatus extends ModelServerInUse {
  /** The server answered with its list of models. */
  available: boolean;
  /** The model is in that list. */
  modelInstalled: boolean;
}

/** How ai_configure refuses an address off this machine that the user has not confirmed. */
export const REMOTE_NOT_CONFIRMED = "Remote model server not confirmed: ";

// Commands of the core, argument keys as the command table names them.
export const commands = {
  detectContent: (content: string) => invoke<DetectionResult>("detect_content", { content }),
  transformContent: (content: string, transformation: string) =>
    invoke<string>("transform_content", { content, transformation }),
  getJwtInfo: (token: string) => invoke<JwtInfo>("get_jwt_info", { token }),
  formatJson: (content: string) => invoke<string>("format_json", { content }),
  minifyJson: (content: string) => invoke<string>("minify_json", { content }),
  decodeBase64: (content: string) => invoke<string>("decode_base64", { content }),
  encodeBase64: (content: string) => invoke<string>("encode_base64", { content }),
  parseTimestamp: (timestamp: string) => invoke<TimestampInfo>("parse_timestamp", { timestamp }),
  parseColor: (color: string) => invoke<ColorInfo>("parse_color", { color }),
  parseUrl: (urlStr: string) => invoke<ParsedUrl>("parse_url", { urlStr }),
  checkRiskyApp: (appName: string) => invoke<boolean>("check_risky_app", { appName }),
  getFrontmostApp: () => invoke<string | null>("get_frontmost_app"),
  generateId: () => invoke<string>("generate_id"),
  aiSearch: (query: string, entries: SearchEntry[]) =>
    invoke<string[]>("ai_search", { query, entries }),
  aiGenerateLabel: (content: string, contentType: string) =>
    invoke<string>("ai_generate_label", { content, contentType }),
  aiSuggestTransform: (content: string, contentType: string) =>
    invoke<string[]>("ai_suggest_transform", { content, contentType }),
  aiSummarize: (content: string, contentType: string) =>
    invoke<string>("ai_summarize", { content, contentType }),
  aiProcess: (prompt: string) => invoke<string>("ai_process", { prompt }),
  aiCheckAvailable: () => invoke<boolean>("ai_check_available"),
  aiConfigure: (baseUrl: string, model: string, allowRemote: boolean) =>
    invoke<ModelServerInUse>("ai_configure", { baseUrl, model, allowRemote }),
  aiStatus: () => invoke<ModelServerStatus>("ai_status"),
};

// ---------------------------------------------------------------------------
// Shell services

/** Why the shell did not hand a copied text over (the page's size limit, or NUL bytes in it). */
export type ClipboardRefusal =
  { reason: "too-large"; size: number; limit: number } | { reason: "nul" };

/**
 * One read of the clipboard, as the shell reports it (`quillory:clipboard-changed`
 * and `shell:clipboard.readText` share the shape): the text and who copied it,
 * or only `concealed` for a password manager's copy, or only `refused`; neither
 * text nor flag when it holds no text.
 */
export interface ClipboardChange {
  text?: string;
  /** The application that copied it; absent when unknown or when the app wrote it itself. */
  source?: string;
  concealed?: boolean;
  refused?: ClipboardRefusal;
}

export interface ClipboardText {
  text: string;
  /** The owner marked the text as not to be kept (a password manager's copy). */
  concealed: boolean;
  source?: string;
  refused?: ClipboardRefusal;
}

function toRefusal(value: unknown, size: unknown, limit: unknown): ClipboardRefusal | undefined {
  if (value === "nul") return { reason: "nul" };
  if (value === "too-large" && typeof size === "number" && typeof limit === "number")
    return { reason: "too-large", size, limit };
  return undefined;
}

function toClipboardChange(value: unknown): ClipboardChange {
  if (typeof value === "string") return { text: value };
  if (!value || typeof value !== "object") return {};
  const { text, concealed, source, refused, size, limit } = value as Record<string, unknown>;
  const refusal = toRefusal(refused, size, limit);
  if (refusal) return { refused: refusal };
  if (concealed === true) return { concealed: true };
  if (typeof text !== "string") return {};
  return typeof source === "string" && source !== "" ? { text, source } : { text };
}

function toClipboardText(value: unknown): ClipboardText {
  // A read on request carries a concealed text too (the user asked for it).
  if (value && typeof value === "object") {
    const { text, concealed } = value as Record<string, unknown>;
    if (concealed === true && typeof text === "string") return { text, concealed: true };
  }
  const { text, concealed, ...rest } = toClipboardChange(value);
  return { text: text ?? "", concealed: concealed === true, ...rest };
}

export const CLIPBOARD_CHANGED_EVENT = "quillory:clipboard-changed";

export const clipboard = {
  readText: async (): Promise<ClipboardText> =>
    toClipboardText(await invoke<unknown>("shell:clipboard.readText")),
  writeText: async (text: string): Promise<void> => {
    await invoke("shell:clipboard.writeText", { text });
  },
  /** Whether the shell reports changes (`onChanged`); without it the page must poll. */
  watching: async (): Promise<boolean> =>
    (await invoke<unknown>("shell:clipboard.watching")) === true,
  /** The largest text the shell hands over, in whole megabytes (1 to 100). */
  setLimit: async (megabytes: number): Promise<void> => {
    await invoke("shell:clipboard.setLimit", { megabytes });
  },
  /** Calls handler with each change, in order; returns the unsubscribe. */
  onChanged: (handler: (change: ClipboardChange) => void): (() => void) => {
    const listener = (event: Event) => handler(toClipboardChange((event as CustomEvent).detail));
    window.addEventListener(CLIPBOARD_CHANGED_EVENT, listener);
    return () => window.removeEventListener(CLIPBOARD_CHANGED_EVENT, listener);
  },
};

export const SESSION_LOCK_EVENT = "quillory:session-lock";

/** The desktop session's lock, as the desktop reports it (never locked where it cannot tell). */
export const session = {
  /** Whether the session is locked now; the shell starts following the lock on the first ask. */
  locked: async (): Promise<boolean> => (await invoke<unknown>("shell:session.locked")) === true,
  /** Calls handler with each change of the lock; returns the unsubscribe. */
  onLockChanged: (handler: (locked: boolean) => void): (() => void) => {
    const listener = (event: Event) => {
      const detail = (event as CustomEvent).detail as { locked?: unknown } | null;
      handler(detail?.locked === true);
    };
    window.addEventListener(SESSION_LOCK_EVENT, listener);
    return () => window.removeEventListener(SESSION_LOCK_EVENT, listener);
  },
};

export const appWindow = {
  show: async (): Promise<void> => {
    await invoke("shell:window.show");
  },
  hide: async (): Promise<void> => {
    await invoke("shell:window.hide");
  },
  setFocus: async (): Promise<void> => {
    await invoke("shell:window.setFocus");
  },
  center: async (): Promise<void> => {
    await invoke("shell:window.center");
  },
  isVisible: async (): Promise<boolean> =>
    (await invoke<boolean>("shell:window.isVisible")) === true,
  /**
   * The application a paste will land in: while our window is in front, the
   * one that was active just before it; otherwise the frontmost one.
   */
  pasteTarget: async (): Promise<string | null> => {
    const name = await invoke<unknown>("shell:window.pasteTarget");
    return typeof name === "string" && name !== "" ? name : null;
  },
  /**
   * Hides the window and pastes the clipboard into the paste target with
   * `key` ("auto", "ctrl+v", "ctrl+shift+v", "shift+insert"); with no target
   * the window only hides. Rejects, with nothing pasted, when the target
   * does not take the focus.
   */
  pasteInto: async (key: string): Promise<PasteResult> => {
    const answer = await invoke<unknown>("shell:window.pasteInto", { key });
    const record = (answer ?? {}) as Partial<PasteResult>;
    return {
      pasted: record.pasted === true,
      ...(typeof record.key === "string" ? { key: record.key } : {}),
      ...(typeof record.target === "string" ? { target: record.target } : {}),
    };
  },
  /** On, closing the window hides it and the app keeps running. */
  setCloseToTray: async (enabled: boolean): Promise<void> => {
    await invoke("shell:window.closeToTray", { enabled });
  },
};

export interface PasteResult {
  /** False when there was no window to paste into; ours is hidden either way. */
  pasted: boolean;
  /** The key sent. */
  key?: string;
  /** The application pasted into. */
  target?: string;
}

export const SHORTCUT_EVENT = "quillory:shortcut";

export interface ShortcutEventDetail {
  accelerator: string;
  state: "Pressed" | "Released";
}

export const shortcut = {
  register: async (accelerator: string): Promise<void> => {
    await invoke("shell:shortcut.register", { accelerator });
  },
  unregister: async (accelerator: string): Promise<void> => {
    await invoke("shell:shortcut.unregister", { accelerator });
  },
  /** Calls handler on each press (not release) of accelerator; returns the unsubscribe. */
  onPressed: (accelerator: string, handler: () => void): (() => void) => {
    const listener = (event: Event) => {
      const detail = (event as CustomEvent<Partial<ShortcutEventDetail> | undefined>).detail;
      if (detail?.accelerator === accelerator && detail.state === "Pressed") handler();
    };
    window.addEventListener(SHORTCUT_EVENT, listener);
    return () => window.removeEventListener(SHORTCUT_EVENT, listener);
  },
};

/**
 * How the app meets the desktop: its own Wayland backend, X11 inside a Wayland
 * session (XWayland), or X11. Null when the shell does not tell (a browser, tests).
 */
export type DisplayMode = "wayland" | "xwayland" | "x11";

export const display = {
  mode: async (): Promise<DisplayMode | null> => {
    const mode = await invoke<unknown>("shell:display.mode");
    return mode === "wayland" || mode === "xwayland" || mode === "x11" ? mode : null;
  },
};

export const opener = {
  open: async (url: string): Promise<void> => {
    await invoke("shell:opener.open", { url });
  },
};

/** Starting at login: the shell keeps (or removes) the desktop's autostart entry. */
export const autostart = {
  set: async (enabled: boolean): Promise<void> => {
    await invoke("shell:autostart.set", { enabled });
  },
  /** Whether the autostart entry is in place. */
  get: async (): Promise<boolean> => (await invoke<boolean>("shell:autostart.get")) === true,
};

/** Files the user places: the shell asks where (a native save dialog) and writes the file whole. */
export const files = {
  /** The path written, or null when the user cancelled. */
  save: async (suggestedName: string, content: string): Promise<string | null> => {
    const path = await invoke<unknown>("shell:file.save", { suggestedName, content });
    return typeof path === "string" ? path : null;
  },
};

export const PAGE_REQUEST_EVENT = "quillory:request";

/** A question of the native side (the command line's history and paste), answered by the page. */
export interface PageRequest {
  id: string;
  method: string;
  params: JsonObject;
}

export type PageRequestHandler = (method: string, params: JsonObject) => Promise<JsonValue>;

export const pageRequests = {
  /**
   * Answers each question with the handler's value, or its failure as the
   * message; returns the unsubscribe.
   */
  serve: (handler: PageRequestHandler): (() => void) => {
    const listener = (event: Event) => {
      const detail = (event as CustomEvent).detail as Partial<PageRequest> | null;
      if (!detail || typeof detail.id !== "string" || typeof detail.method !== "string") return;
      const { id, method } = detail;
      const params =
        detail.params && typeof detail.params === "object" && !Array.isArray(detail.params)
          ? detail.params
          : {};
      handler(method, params)
        .then(
          (value) => invoke("shell:request.answer", { id, json: JSON.stringify(value ?? null) }),
          (reason: unknown) => invoke("shell:request.fail", { id, message: reasonText(reason) }),
        )
        .catch(() => {});
    };
    window.addEventListener(PAGE_REQUEST_EVENT, listener);
    return () => window.removeEventListener(PAGE_REQUEST_EVENT, listener);
  },
};

/** One kept entry as the shell's store gives it back: the entry's members, times as ISO text, and its recency. */
export type KeptRecord = Record<string, unknown> & { seq?: number };

/** What the shell keeps of the history: the entries, or why it keeps nothing. */
export type KeptHistoryOpen =
  | { kept: true; entries: KeptRecord[]; unreadable: number; location: string }
  | { kept: false; reason: string };

/** One change of the kept history, in the order the history made them. */
export type KeptChange =
  { op: "put"; entry: object; seq: number } | { op: "remove"; ids: string[] } | { op: "clear" };

function toKeptHistoryOpen(value: unknown): KeptHistoryOpen {
  const answer = (value ?? {}) as Partial<{
    kept: unknown;
    entriesJson: unknown;
    unreadable: unknown;
    location: unknown;
    reason: unknown;
  }>;
  if (answer.kept === true) {
    // One JSON text: the bridge hands a string over far faster than a tree of objects.
    let entries: unknown = [];
    try {
      entries = typeof answer.entriesJson === "string" ? JSON.parse(answer.entriesJson) : [];
    } catch {
      entries = [];
    }
    return {
      kept: true,
      entries: Array.isArray(entries) ? (entries as KeptRecord[]) : [],
      unreadable: typeof answer.unreadable === "number" ? answer.unreadable : 0,
      location: typeof answer.location === "string" ? answer.location : "",
    };
  }
  return { kept: false, reason: typeof answer.reason === "string" ? answer.reason : "" };
}

/** The history kept across restarts, encrypted by the shell under a key from the desktop's keyring. */
export const keptHistory = {
  /** Opens the store (making its key when there is none) and gives back what it holds. */
  open: async (): Promise<KeptHistoryOpen> =>
    toKeptHistoryOpen(await invoke<unknown>("shell:history.open")),
  /** Queues changes for the shell's writer; answers once they are queued, not written. */
  write: async (changes: KeptChange[]): Promise<void> => {
    await invoke("shell:history.write", { changes: JSON.stringify(changes) });
  },
  /** Deletes the store and everything in it. */
  forget: async (): Promise<void> => {
    await invoke("shell:history.forget");
  },
};
