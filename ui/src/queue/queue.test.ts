import { describe, expect, it } from "vitest";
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
import { keptText } from "../stores/entries";

const plain = (content: string) => keptText(content, { isSecret: false });

/** A queue of the texts given, pasted marks from `pasted`, next at `index`. */
function queue(texts: string[], index = 0, running = true, pasted: string[] = []): QueueState {
  return {
    items: texts.map((t) => ({ ...plain(t), id: t, pasted: pasted.includes(t) })),
    index,
    running,
  };
}

/** What a test compares: the order, the next item, running, and which are pasted. */
const shape = (s: QueueState) => ({
  order: s.items.map((i) => i.content).join(""),
  next: nextItem(s)?.content ?? null,
  running: s.running,
  pasted: s.items
    .filter((i) => i.pasted)
    .map((i) => i.content)
    .join(""),
});

describe("adding", () => {
  it.each([
    ["a new text goes last", ["a"], "b", "ab"],
    ["the same text again adds nothing", ["a", "b"], "a", "ab"],
    ["an empty text adds nothing", ["a"], "", "a"],
    ["a text differing only in case is another text", ["a"], "A", "aA"],
  ])("%s", (_, texts, added, order) => {
    expect(shape(addItem(queue(texts), plain(added), "new")).order).toBe(order);
  });

  it("keeps a preview of the first 100 characters", () => {
    const long = "x".repeat(101);
    const [item] = addItem(emptyQueue, plain(long), "1").items;
    expect(item).toMatchObject({ id: "1", content: long, preview: `${"x".repeat(100)}...` });
    expect(item.pasted).toBe(false);
  });
});

describe("the queue's operations", () => {
  it.each<[string, QueueState, (s: QueueState) => QueueState, ReturnType<typeof shape>]>([
    [
      "paste next marks the item and moves on",
      queue(["a", "b", "c"]),
      markPasted,
      { order: "abc", next: "b", running: true, pasted: "a" },
    ],
    [
      "pasting the last item stops the queue and stays on it",
      queue(["a", "b"], 1, true, ["a"]),
      markPasted,
      { order: "ab", next: "b", running: false, pasted: "ab" },
    ],
    [
      "paste next on an empty queue does nothing",
      queue([], 0, false),
      markPasted,
      { order: "", next: null, running: false, pasted: "" },
    ],
    [
      "skip moves on",
      queue(["a", "b"]),
      skip,
      { order: "ab", next: "b", running: true, pasted: "" },
    ],
    [
      "skip on the last item does nothing",
      queue(["a", "b"], 1),
      skip,
      { order: "ab", next: "b", running: true, pasted: "" },
    ],
    [
      "reset after a run clears the marks and points at the first item, still stopped",
      queue(["a", "b"], 1, false, ["a", "b"]),
      resetQueue,
      { order: "ab", next: "a", running: false, pasted: "" },
    ],
    [
      "removing the next item while it is the last moves to the new last item",
      queue(["a", "b", "c"], 2),
      (s) => removeItem(s, "c"),
      { order: "ab", next: "b", running: true, pasted: "" },
    ],
    [
      "removing an item before the next one keeps the next one",
      queue(["a", "b", "c", "d"], 2, true, ["a", "b"]),
      (s) => removeItem(s, "a"),
      { order: "bcd", next: "c", running: true, pasted: "b" },
    ],
    [
      "removing the only item leaves an empty queue at 0",
      queue(["a"]),
      (s) => removeItem(s, "a"),
      { order: "", next: null, running: true, pasted: "" },
    ],
    [
      "clear empties and stops",
      queue(["a", "b"], 1),
      clearQueue,
      { order: "", next: null, running: false, pasted: "" },
    ],
    [
      "start flips running",
      queue(["a"], 0, false),
      toggleRunning,
      { order: "a", next: "a", running: true, pasted: "" },
    ],
    [
      "start after a finished run starts over, marks cleared, not on the last item again",
      queue(["a", "b"], 1, false, ["a", "b"]),
      toggleRunning,
      { order: "ab", next: "a", running: true, pasted: "" },
    ],
    [
      "start goes on from the next item not yet pasted",
      queue(["a", "b", "c"], 0, false, ["a"]),
      toggleRunning,
      { order: "abc", next: "b", running: true, pasted: "a" },
    ],
    [
      "pause keeps the position",
      queue(["a", "b"], 1, true, ["a"]),
      toggleRunning,
      { order: "ab", next: "b", running: false, pasted: "a" },
    ],
    [
      "start on an empty queue does nothing",
      queue([], 0, false),
      toggleRunning,
      { order: "", next: null, running: false, pasted: "" },
    ],
  ])("%s", (_, state, op, expected) => {
    expect(shape(op(state))).toEqual(expected);
  });

  it("pastes three items in order and then stops", () => {
    let s = queue(["a", "b", "c"]);
    const written: string[] = [];
    for (let i = 0; i < 4; i++) {
      const item = nextItem(s);
      if (!s.running || !item) break;
      written.push(item.content);
      s = markPasted(s);
    }
    expect(written).toEqual(["a", "b", "c"]);
    expect(shape(s)).toEqual({ order: "abc", next: "c", running: false, pasted: "abc" });
  });
});

describe("reordering", () => {
  it.each([
    ["down one", 0, 1, 0, "bac", "a"],
    ["up one", 2, 1, 0, "acb", "a"],
    ["the next item carries its mark along", 1, 0, 1, "bac", "b"],
    ["moving another item over the next one keeps the next one", 2, 0, 1, "cab", "b"],
    ["past the end does nothing", 2, 3, 0, "abc", "a"],
    ["above the top does nothing", 0, -1, 0, "abc", "a"],
  ])("%s", (_, from, to, index, order, next) => {
    const moved = moveItem(queue(["a", "b", "c"], index), from, to);
    expect(shape(moved)).toMatchObject({ order, next });
  });
});
