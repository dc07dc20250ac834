// The clipboard monitor's handling of one text: a changed text is recorded as
// seen before any further call (so overlapping polls and later failures never
// handle it twice), then described by the core and handed to the history store.
// Texts are described one after another, so the history keeps the order of the
// copies even when they come faster than the core answers.
import { clipboard, commands, type ClipboardChange } from "../lib/native";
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

export function createClipboardPoller(
  addEntry: (entry: ClipboardEntry) => void,
  now: () => Date = () => new Date(),
): Poller {
  // null: the clipboard holds a concealed text the page was not told.
  let lastSeen: string | null = "";
  let described: Promise<void> = Promise.resolve();

  async function describe(text: string): Promise<void> {
    let sourceApp: string | null = null;
    try {
      sourceApp = await commands.getFrontmostApp();
    } catch {
      sourceApp = null;
    }
    try {
      const detection = await commands.detectContent(text);
      const id = await commands.generateId();
      const entry = capturedEntry(
        detection,
        { id, content: text, sourceApp: typeof sourceApp === "string" ? sourceApp : undefined },
        now(),
      );
      addEntry(entry);
    } catch {
      // The text stays seen; it is picked up again only after another text.
    }
  }

  /** Takes a read text if it is new; true when it goes on to the history. */
  function take(text: string, concealed: boolean): boolean {
    if (text === "" || text === lastSeen) return false;
    lastSeen = text;
    // A password manager's copy is remembered as seen and goes no further.
    if (concealed) return false;
    described = described.then(() => describe(text));
    return true;
  }

  async function poll(): Promise<boolean> {
    try {
      const { text, concealed } = await clipboard.readText();
      return take(text, concealed);
    } catch {
      return false;
    }
  }

  async function processClipboard(): Promise<void> {
    if (await poll()) await described;
  }

  async function handleChange(change: ClipboardChange): Promise<void> {
    if (change.concealed) lastSeen = null;
    else if (change.text !== undefined && take(change.text, false)) await described;
  }

  return { poll, processClipboard, handleChange };
}
