// One poll of the system clipboard: a changed text is recorded as seen before any
// further call (so overlapping polls and later failures never handle it twice),
// then described by the core and handed to the history store.
import { clipboard, commands } from "../lib/native";
import type { ClipboardEntry } from "../stores/history";
import { capturedEntry } from "../stores/entries";

export interface Poller {
  /** One poll; never rejects. */
  processClipboard(): Promise<void>;
}

export function createClipboardPoller(
  addEntry: (entry: ClipboardEntry) => void,
  now: () => Date = () => new Date(),
): Poller {
  let lastSeen = "";

  async function processClipboard(): Promise<void> {
    let text: string;
    let concealed: boolean;
    try {
      ({ text, concealed } = await clipboard.readText());
    } catch {
      return;
    }
    if (text === "" || text === lastSeen) return;
    lastSeen = text;
    // A password manager's copy is remembered as seen and goes no further.
    if (concealed) return;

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

  return { processClipboard };
}
