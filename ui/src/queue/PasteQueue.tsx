import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
} from "react";
import {
  Check,
  GripVertical,
  Layers,
  List,
  Pause,
  Play,
  Plus,
  SkipForward,
  Trash2,
  X,
} from "lucide-react";
import { appWindow, clipboard } from "../lib/native";
import { useSettingsIfProvided } from "../stores/SettingsProvider";
import { displayPreview, readKeptClipboardText } from "../stores/entries";
import {
  addItem,
  clearQueue,
  emptyQueue,
  markPasted,
  moveItem,
  nextItem,
  removeItem,
  resetQueue,
  skip,
  toggleRunning,
  type QueueState,
} from "./queue";

/** Control+V or Command+V alone (no Shift or Alt), and the same with S. */
function queueKey(event: globalThis.KeyboardEvent): "paste" | "skip" | null {
  if (!(event.ctrlKey || event.metaKey) || event.altKey || event.shiftKey) return null;
  const key = event.key.toLowerCase();
  return key === "v" ? "paste" : key === "s" ? "skip" : null;
}

/** Texts collected from the clipboard and put back on it one after another, in order. */
export function PasteQueue() {
  const [state, setState] = useState<QueueState>(emptyQueue);
  // The latest state outside React's rendering, so that presses faster than the
  // redraw each paste the next item rather than the same one again.
  const latest = useRef(state);
  const apply = useCallback((op: (s: QueueState) => QueueState) => {
    latest.current = op(latest.current);
    setState(latest.current);
  }, []);

  // Read when a paste is asked for: with paste after choosing on, the text
  // also goes into the window the user came from, as a chosen entry does
  // (and the window hides).
  const settings = useSettingsIfProvided()?.settings;
  const pasteSettings = useRef(settings);
  pasteSettings.current = settings;

  // One write at a time: a press waits for the one before it.
  const pasting = useRef<Promise<void>>(Promise.resolve());
  const pasteNext = useCallback(() => {
    pasting.current = pasting.current.then(async () => {
      const item = nextItem(latest.current);
      if (!item) return;
      try {
        await clipboard.writeText(item.content);
      } catch {
        return;
      }
      // Only if the item is still the next one (not removed meanwhile).
      apply((s) => (nextItem(s)?.id === item.id ? markPasted(s) : s));
      // With no window to paste into, the window stays up for the next item.
      const choice = pasteSettings.current;
      if (!choice?.pasteAfterChoosing) return;
      const target = await appWindow.pasteTarget().catch(() => null);
      if (target !== null) await appWindow.pasteInto(choice.pasteKey).catch(() => {});
    });
  }, [apply]);

  const addCurrent = useCallback(async () => {
    const text = await readKeptClipboardText();
    if (text) apply((s) => addItem(s, text, crypto.randomUUID()));
  }, [apply]);

  // The keys listen on the whole window, ahead of the drawer, which keeps keys inside it.
  useEffect(() => {
    if (!state.running) return;
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      const key = queueKey(event);
      if (!key) return;
      event.preventDefault();
      if (key === "paste") pasteNext();
      else apply(skip);
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, [state.running, pasteNext, apply]);

  // A row moved from the keyboard keeps the focus.
  const rows = useRef(new Map<string, HTMLLIElement>());
  const [focusId, setFocusId] = useState<string | null>(null);
  useLayoutEffect(() => {
    if (focusId) rows.current.get(focusId)?.focus();
  }, [focusId, state.items]);

  const onRowKeyDown = (event: KeyboardEvent<HTMLLIElement>, at: number, id: string) => {
    if (!event.altKey || (event.key !== "ArrowUp" && event.key !== "ArrowDown")) return;
    event.preventDefault();
    apply((s) => moveItem(s, at, event.key === "ArrowUp" ? at - 1 : at + 1));
    setFocusId(id);
  };

  const [dragFrom, setDragFrom] = useState<number | null>(null);
  const [dragOver, setDragOver] = useState<number | null>(null);
  const endDrag = () => {
    setDragFrom(null);
    setDragOver(null);
  };

  const { items, running, index } = state;
  const empty = items.length === 0;

  return (
    <div data-testid="paste-queue" className="flex h-full flex-col">
      <div className="flex shrink-0 items-center gap-2.5 border-b px-4 py-3">
        <div className="flex size-8 items-center justify-center rounded-lg bg-gradient-to-br from-blue-500 to-purple-600">
          <Layers className="size-4 text-white" aria-hidden />
        </div>
        <div>
          <h3 className="text-sm font-semibold">Smart Paste Queue</h3>
          <p className="text-xs text-muted-foreground">Copy multiple items, paste sequentially</p>
        </div>
      </div>

      <div className="flex shrink-0 items-center gap-2 px-4 py-2">
        <button
          type="button"
          data-testid="queue-start"
          data-running={running ? "true" : "false"}
          disabled={empty}
          onClick={() => apply(toggleRunning)}
          className={`flex items-center gap-1 rounded-md px-2.5 py-1.5 text-xs font-medium disabled:opacity-50 ${
            running ? "bg-primary text-primary-foreground" : "border hover:bg-accent"
          }`}
        >
          {running ? (
            <>
              <Pause className="size-3.5" aria-hidden />
              {" Pause"}
            </>
          ) : (
            <>
              <Play className="size-3.5" aria-hidden />
              {" Start"}
            </>
          )}
        </button>
        <button
          type="button"
          data-testid="queue-add"
          onClick={() => void addCurrent()}
          className="flex items-center gap-1 rounded-md border px-2.5 py-1.5 text-xs font-medium hover:bg-accent"
        >
          <Plus className="size-3.5" aria-hidden />
          {" Add Current"}
        </button>
        <div className="flex-1" />
        <button
          type="button"
          data-testid="queue-reset"
          disabled={empty}
          onClick={() => apply(resetQueue)}
          className="rounded-md border px-2.5 py-1.5 text-xs hover:bg-accent disabled:opacity-50"
        >
          Reset
        </button>
        <button
          type="button"
          data-testid="queue-clear"
          aria-label="Clear queue"
          disabled={empty}
          onClick={() => apply(clearQueue)}
          className="rounded-md border p-1.5 text-muted-foreground hover:bg-accent hover:text-red-500 disabled:opacity-50"
        >
          <Trash2 className="size-3.5" aria-hidden />
        </button>
      </div>

      {running && !empty && (
        <div
          data-testid="queue-banner"
          className="mx-4 mb-2 flex shrink-0 items-center justify-between rounded-md bg-primary/10 px-3 py-2 text-xs"
        >
          <span data-testid="queue-position">
            {"Ready to paste: "}
            {index + 1}
            {" of "}
            {items.length}
          </span>
          <span className="flex items-center gap-1.5 text-muted-foreground">
            <kbd className="rounded border bg-muted px-1.5 py-0.5 font-mono text-[10px]">
              Ctrl+V
            </kbd>
            to paste next
          </span>
        </div>
      )}

      <div className="min-h-0 flex-1 overflow-y-auto px-4">
        {empty ? (
          <div
            data-testid="queue-empty"
            className="flex flex-col items-center gap-1 py-10 text-center text-sm text-muted-foreground"
          >
            <List className="mb-1 size-8 opacity-50" aria-hidden />
            <p className="font-medium">Queue is empty</p>
            <p className="text-xs">Copy items and click "Add Current"</p>
            <p className="text-xs">or use keyboard shortcuts</p>
          </div>
        ) : (
          <ol data-testid="queue-list" className="space-y-1.5 pb-2" aria-label="Paste queue">
            {items.map((item, at) => {
              const current = running && at === index;
              return (
                <li
                  key={item.id}
                  ref={(el) => {
                    if (el) rows.current.set(item.id, el);
                    else rows.current.delete(item.id);
                  }}
                  data-testid="queue-row"
                  data-current={current ? "true" : "false"}
                  data-pasted={item.pasted ? "true" : "false"}
                  tabIndex={0}
                  aria-label={`Item ${at + 1}; Alt+Up or Alt+Down moves it`}
                  draggable
                  onKeyDown={(e) => onRowKeyDown(e, at, item.id)}
                  onDragStart={(e) => {
                    e.dataTransfer.effectAllowed = "move";
                    e.dataTransfer.setData("text/plain", String(at));
                    setDragFrom(at);
                  }}
                  onDragOver={(e) => {
                    if (dragFrom === null) return;
                    e.preventDefault();
                    setDragOver(at);
                  }}
                  onDrop={(e) => {
                    e.preventDefault();
                    if (dragFrom !== null) apply((s) => moveItem(s, dragFrom, at));
                    endDrag();
                  }}
                  onDragEnd={endDrag}
                  className={`group flex items-start gap-2 rounded-lg border bg-card p-2 outline-none focus-visible:ring-2 focus-visible:ring-ring ${
                    current ? "border-primary ring-2 ring-primary/40" : ""
                  } ${item.pasted ? "opacity-50" : ""} ${
                    dragOver === at && dragFrom !== at ? "border-dashed border-primary" : ""
                  }`}
                >
                  <span className="flex cursor-grab items-center gap-0.5 pt-0.5 text-xs text-muted-foreground">
                    <GripVertical className="size-3.5" aria-hidden />
                    <span data-testid="queue-row-position">{at + 1}</span>
                  </span>
                  <div className="min-w-0 flex-1">
                    <p data-testid="queue-row-preview" className="truncate font-mono text-xs">
                      {displayPreview(item)}
                    </p>
                    <p className="flex items-center gap-2 text-[11px] text-muted-foreground">
                      <span>{`${item.content.length} chars`}</span>
                      {item.pasted && (
                        <span className="flex items-center text-green-600">
                          <Check className="size-3" aria-hidden />
                          {" Pasted"}
                        </span>
                      )}
                    </p>
                  </div>
                  {current && (
                    <button
                      type="button"
                      data-testid="queue-skip"
                      aria-label="Skip"
                      onClick={() => apply(skip)}
                      className="rounded-md p-1 text-muted-foreground hover:bg-accent"
                    >
                      <SkipForward className="size-3.5" aria-hidden />
                    </button>
                  )}
                  <button
                    type="button"
                    data-testid="queue-remove"
                    aria-label="Remove"
                    onClick={() => apply((s) => removeItem(s, item.id))}
                    className="rounded-md p-1 text-muted-foreground hover:bg-accent hover:text-red-500"
                  >
                    <X className="size-3.5" aria-hidden />
                  </button>
                </li>
              );
            })}
          </ol>
        )}
      </div>

      <p className="shrink-0 border-t px-4 py-2 text-[11px] text-muted-foreground">
        Tip: Copy items, add them here, then paste in order with Ctrl+V
      </p>
    </div>
  );
}
