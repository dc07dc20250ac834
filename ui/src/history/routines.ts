// The main window's routines that put text back on the clipboard or turn a
// transformation result into a new history entry. Plain functions over the
// bridge and the store's actions, so they can be tested without a window.
import { appWindow, clipboard, commands } from "../lib/native";
import type { ClipboardEntry } from "../stores/history";
import type { PasteKey } from "../stores/settings";
import { detectedEntry, importedEntry, secretTypeOf, type ImportItem } from "../stores/entries";
import type { CheckPaste } from "../privacy";

/** How many imported items are described by the core at once. */
export const IMPORT_SLICE = 200;

export interface CopyOptions {
  showConfirmation?: boolean;
  /** Called once the text is on the clipboard (never for a cancelled or failed copy). */
  onCopied?: () => void | Promise<void>;
  isSecret?: boolean;
  secretType?: string;
}

export interface PasteChoice {
  paste: boolean;
  key: PasteKey;
}

export interface RoutineDeps {
  addEntry(entry: ClipboardEntry): void;
  /** The leak check every secret passes before it is written. */
  checkPaste: CheckPaste;
  /** Shows the "Copied!" overlay. */
  showCopied(): void;
  /**
   * Read at each copy and hide: whether to paste into the window the user came
   * from, and with which key. Without it the window only hides.
   */
  pasteChoice?: () => PasteChoice;
  now?: () => Date;
}

export interface Routines {
  copy(text: string, options?: CopyOptions): Promise<void>;
  copyEntry(
    entry: ClipboardEntry,
    showConfirmation?: boolean,
    onCopied?: () => void | Promise<void>,
  ): Promise<void>;
  copyAndHide(entry: ClipboardEntry): Promise<void>;
  transform(content: string, transformation: string): Promise<void>;
  /** Rejects with the error text when the core cannot describe an item; nothing is added then. */
  importEntries(items: readonly ImportItem[]): Promise<void>;
}

export function createRoutines(deps: RoutineDeps): Routines {
  const now = deps.now ?? (() => new Date());

  async function write(
    text: string,
    showConfirmation: boolean,
    onCopied?: () => void | Promise<void>,
  ): Promise<void> {
    try {
      await clipboard.writeText(text);
    } catch {
      // Ignored, and no "Copied!" for a text that did not land.
      return;
    }
    if (showConfirmation) deps.showCopied();
    await onCopied?.();
  }

  /**
   * Resolves once a plain text is written, or once the leak check of a secret
   * has started: the copy of a secret waits for the user, not for its caller.
   */
  async function copy(text: string, options: CopyOptions = {}): Promise<void> {
    const { showConfirmation = true, isSecret = false, secretType = "Secret", onCopied } = options;
    if (isSecret) {
      deps
        .checkPaste(text, true, secretType, () => write(text, showConfirmation, onCopied))
        .catch(() => {});
      return;
    }
    await write(text, showConfirmation, onCopied);
  }

  const copyEntry = (
    entry: ClipboardEntry,
    showConfirmation = true,
    onCopied?: () => void | Promise<void>,
  ) =>
    copy(entry.content, {
      showConfirmation,
      onCopied,
      isSecret: entry.isSecret,
      secretType: secretTypeOf(entry),
    });

  // Once the text is on the clipboard: the shell hides the window and pastes
  // into the one the user came from, or the window only hides.
  async function putAway(): Promise<void> {
    const choice = deps.pasteChoice?.();
    if (choice?.paste) {
      try {
        await appWindow.pasteInto(choice.key);
        return;
      } catch {
        // Nothing was pasted; the text stays on the clipboard and the window goes.
      }
    }
    await appWindow.hide().catch(() => {});
  }

  // The window stays up while a leak warning asks, so that the user sees it;
  // it goes once the text is on the clipboard.
  async function copyAndHide(entry: ClipboardEntry): Promise<void> {
    await copyEntry(entry, false, putAway);
  }

  async function transform(content: string, transformation: string): Promise<void> {
    try {
      const result = await commands.transformContent(content, transformation);
      const detection = await commands.detectContent(result);
      const id = await commands.generateId();
      deps.addEntry(detectedEntry(detection, { id, content: result }, now()));
      await clipboard.writeText(result);
    } catch {
      // What was done stays done; nothing is reported.
    }
  }

  async function importEntries(items: readonly ImportItem[]): Promise<void> {
    // Described a slice at a time: the window keeps answering through a large
    // backup, and the history changes only once every item is known.
    const entries: ClipboardEntry[] = [];
    for (let start = 0; start < items.length; start += IMPORT_SLICE) {
      const slice = items.slice(start, start + IMPORT_SLICE);
      const detections = await Promise.all(
        slice.map((item) => commands.detectContent(item.content)),
      );
      slice.forEach((item, i) => entries.push(importedEntry(item, detections[i])));
    }
    for (const entry of entries) deps.addEntry(entry);
  }

  return { copy, copyEntry, copyAndHide, transform, importEntries };
}
