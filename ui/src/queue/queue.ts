// The paste queue as plain data: texts collected in paste order, a position of the
// next one to paste, and whether the queue is running. Each operation returns a
// new state; the panel only wires them to buttons and keys.
import type { KeptText } from "../stores/entries";

export interface QueueItem extends KeptText {
  id: string;
  /** Put on the clipboard by "paste next" since the last reset. */
  pasted: boolean;
}

export interface QueueState {
  /** In paste order. */
  items: QueueItem[];
  running: boolean;
  /** Position of the next item to paste. */
  index: number;
}

export const emptyQueue: QueueState = { items: [], running: false, index: 0 };

/** Appends a text unless the queue already holds exactly the same content. */
export function addItem(state: QueueState, text: KeptText, id: string): QueueState {
  if (!text.content || state.items.some((item) => item.content === text.content)) return state;
  return { ...state, items: [...state.items, { ...text, id, pasted: false }] };
}

export function removeItem(state: QueueState, id: string): QueueState {
  const at = state.items.findIndex((item) => item.id === id);
  if (at < 0) return state;
  const items = state.items.filter((item) => item.id !== id);
  // The next item stays the next one; past the end, the last item is next.
  let index = at < state.index ? state.index - 1 : state.index;
  if (index >= items.length) index = Math.max(items.length - 1, 0);
  return { ...state, items, index };
}

export function clearQueue(): QueueState {
  return emptyQueue;
}

/** The item "paste next" would put on the clipboard, or null. */
export function nextItem(state: QueueState): QueueItem | null {
  return state.items[state.index] ?? null;
}

/** After the next item's text reached the clipboard: mark it and move on, or stop after the last. */
export function markPasted(state: QueueState): QueueState {
  if (!nextItem(state)) return state;
  const items = state.items.map((item, i) =>
    i === state.index ? { ...item, pasted: true } : item,
  );
  const last = state.index === state.items.length - 1;
  return last ? { ...state, items, running: false } : { ...state, items, index: state.index + 1 };
}

export function skip(state: QueueState): QueueState {
  return state.index < state.items.length - 1 ? { ...state, index: state.index + 1 } : state;
}

export function resetQueue(state: QueueState): QueueState {
  return { ...state, items: state.items.map((item) => ({ ...item, pasted: false })), index: 0 };
}

/**
 * Start or pause. Starting goes on from the first item not pasted at or after the
 * next one; a queue pasted to its end starts over from the first item, its marks
 * cleared, rather than pasting the last item again.
 */
export function toggleRunning(state: QueueState): QueueState {
  if (state.items.length === 0) return state;
  if (state.running) return { ...state, running: false };
  const ahead = state.items.findIndex((item, i) => i >= state.index && !item.pasted);
  if (ahead >= 0) return { ...state, index: ahead, running: true };
  return { ...resetQueue(state), running: true };
}

/**
 * Moves the item at `from` to position `to`. The item marked next stays the
 * next one, wherever it lands, so a reorder never skips or repeats an item.
 */
export function moveItem(state: QueueState, from: number, to: number): QueueState {
  const n = state.items.length;
  if (from < 0 || from >= n || to < 0 || to >= n || from === to) return state;
  const next = state.items[state.index];
  const items = [...state.items];
  const [moved] = items.splice(from, 1);
  items.splice(to, 0, moved);
  return { ...state, items, index: next ? items.indexOf(next) : state.index };
}
