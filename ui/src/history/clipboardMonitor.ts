// The clipboard monitor's handling of one text: a changed text is recorded as
// seen before any further call (so overlapping polls and later failures never
// handle it twice), then described by the core and handed to the history store.
// Texts are described one after another, so the history keeps the order of the
// copies even when they come faster than the core answers. The shell names who
// copied each text (`source`), so the monitor asks nobody; a copy the shell
// refused (over the size limit, or holding NUL bytes) becomes a notice instead.
import { clipboard, commands, type ClipboardChange, type ClipboardRefusal } from "../lib/native";
import type { ClipboardEntry } from "../stores/history";
import { capturedEntry } from "../stores/entries";

export interface Poller {
  /** Reads the clipboard; resolves once the read is handled (true: a new text was taken). Never rejects. */
  poll(): Promise<boolean>;
  /** One poll, resolving once its text (if new) is in the history. Never rejects. */
  processClipboard(): Promise<void>;
  /** A change the shell read as it happened; resolves once handled. Never rejects. */
  handleChange(change: ClipboardChange): Promise<void>;
}

const MEGABYTE = 1024 * 1024;

/** Megabytes as the footer writes them: whole when exact, else rounded up to a tenth. */
export function megabytes(bytes: number): string {
  const mb = bytes / MEGABYTE;
  if (Number.isInteger(mb)) return String(mb);
  return mb >= 100 ? String(Math.ceil(mb)) : (Math.ceil(mb * 10) / 10).toFixed(1);
}

/** What the footer says about a copy the shell did not hand over. */
export function refusalNotice(refused: ClipboardRefusal): string {
  if (refused.reason === "nul") return "A copy holding NUL bytes was not kept";
  return `A ${megabytes(refused.size)} MB copy was not kept (over the ${megabytes(refused.limit)} MB limit)`;
}

// What the latest read that saw a change held.
type Seen = { text: string } | { concealed: true } | { refused: string };

function seenOf(change: ClipboardChange): Seen | null {
  if (change.refused) return { refused: JSON.stringify(change.refused) };
  if (change.text) return { text: change.text };
  return change.concealed ? { concealed: true } : null;
}

function sameSeen(a: Seen, b: Seen): boolean {
  if ("text" in a) return "text" in b && a.text === b.text;
  if ("refused" in a) return "refused" in b && a.refused === b.refused;
  return "concealed" in b;
}

export function createClipboardPoller(
  addEntry: (entry: ClipboardEntry) => void,
  now: () => Date = () => new Date(),
  /** Called with a notice for each refused copy, and with null once a later text is taken. */
  onNotice: (notice: string | null) => void = () => {},
): Poller {
  let lastSeen: Seen = { text: "" };
  let described: Promise<void> = Promise.resolve();

  async function describe(text: string, source: string | undefined): Promise<void> {
    try {
      const detection = await commands.detectContent(text);
      const id = await commands.generateId();
      const entry = capturedEntry(detection, { id, content: text, sourceApp: source }, now());
      addEntry(entry);
    } catch {
      // The text stays seen; it is picked up again only after another text.
    }
  }

  /** Takes a read if it is new; true when a text goes on to the history. */
  function take(change: ClipboardChange): boolean {
    const seen = seenOf(change);
    if (seen === null || sameSeen(seen, lastSeen)) return false;
    lastSeen = seen;
    if (change.refused) {
      onNotice(refusalNotice(change.refused));
      return false;
    }
    // A password manager's copy is remembered as seen and goes no further.
    if (change.concealed || !("text" in seen)) return false;
    onNotice(null);
    const { text } = seen;
    described = described.then(() => describe(text, change.source));
    return true;
  }

  async function poll(): Promise<boolean> {
    try {
      return take(await clipboard.readText());
    } catch {
      return false;
    }
  }

  async function processClipboard(): Promise<void> {
    if (await poll()) await described;
  }

  async function handleChange(change: ClipboardChange): Promise<void> {
    if (take(change)) await described;
  }

  return { poll, processClipboard, handleChange };
}
