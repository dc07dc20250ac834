import { describe, expect, it } from "vitest";
import type { KeptChange } from "../lib/native";
import {
  historyReducer,
  initialHistoryState,
  type ClipboardEntry,
  type HistoryAction,
} from "./history";
import {
  assignSeqs,
  keepable,
  keptSummary,
  planChanges,
  unreadableNotice,
  type Mirror,
} from "./keptHistory";
import { restoredEntry } from "./entries";
import type { KeepHistory } from "./settings";
import { makeEntry } from "../test/entries";

const now = new Date("2024-05-01T12:00:00Z");

/** The shell's store as the changes leave it: rows by id, listed by descending seq. */
class StoreModel {
  rows = new Map<string, { entry: object; seq: number }>();
  apply(changes: KeptChange[]) {
    for (const change of changes) {
      if (change.op === "clear") this.rows.clear();
      else if (change.op === "remove") for (const id of change.ids) this.rows.delete(id);
      else
        this.rows.set((change.entry as ClipboardEntry).id, {
          entry: change.entry,
          seq: change.seq,
        });
    }
  }
  ids(): string[] {
    return [...this.rows.entries()].sort((a, b) => b[1].seq - a[1].seq).map(([id]) => id);
  }
}

/** Runs actions through the reducer and mirrors each resulting state, as the provider does. */
function session(mode: KeepHistory, actions: HistoryAction[]) {
  const store = new StoreModel();
  const mirror: Mirror = new Map();
  const seqs = new Map<string, number>();
  let highest = 0;
  let state = { ...initialHistoryState, maxHistorySize: 4 };
  const writes: KeptChange[][] = [];
  for (const action of actions) {
    state = historyReducer(state, action);
    highest = assignSeqs(state.entries, seqs, highest);
    const changes = planChanges(mirror, state.entries, seqs, mode);
    writes.push(changes);
    store.apply(changes);
    const expected = state.entries.filter((e) => keepable(e, mode)).map((e) => e.id);
    expect(store.ids(), `after ${action.type}`).toEqual(expected);
  }
  return { store, writes, state };
}

const add = (id: string, extra: Parameters<typeof makeEntry>[1] = {}): HistoryAction => ({
  type: "ADD_ENTRY",
  entry: makeEntry(id, { content: `text ${id}`, ...extra }),
  now,
});
const again = (id: string): HistoryAction => ({
  type: "ADD_ENTRY",
  entry: makeEntry(`${id}-again`, { content: `text ${id}` }),
  now,
});
const pin = (id: string, isPinned = true): HistoryAction => ({
  type: "UPDATE_ENTRY",
  id,
  updates: { isPinned },
});

describe("the kept history mirrors every change of the history", () => {
  const secret = add("s", { isSecret: true, contentType: "secret" });
  const cases: { name: string; mode: KeepHistory; actions: HistoryAction[] }[] = [
    { name: "adds in order", mode: "all", actions: [add("a"), add("b"), add("c")] },
    {
      name: "a text captured again moves first",
      mode: "all",
      actions: [add("a"), add("b"), again("a")],
    },
    {
      name: "the limit drops the oldest",
      mode: "all",
      actions: [add("a"), add("b"), add("c"), add("d"), add("e")],
    },
    {
      name: "a secret is never written",
      mode: "all",
      actions: [add("a"), secret, add("b"), pin("s")],
    },
    {
      name: "delete and clear",
      mode: "all",
      actions: [
        add("a"),
        add("b"),
        { type: "DELETE_ENTRY", id: "a" },
        { type: "CLEAR_ALL" },
        add("c"),
      ],
    },
    {
      name: "pinned only: pinning writes, unpinning removes, at its place in the order",
      mode: "pinned",
      actions: [
        add("a"),
        add("b"),
        add("c"),
        pin("a"),
        pin("c"),
        pin("a", false),
        again("b"),
        pin("b"),
      ],
    },
    {
      name: "a lower limit",
      mode: "all",
      actions: [add("a"), add("b"), add("c"), { type: "SET_MAX_HISTORY_SIZE", size: 1 }],
    },
    {
      name: "entries restored behind the current ones",
      mode: "all",
      actions: [
        add("a"),
        {
          type: "RESTORE_ENTRIES",
          entries: [makeEntry("k1", { content: "kept 1" }), makeEntry("k2", { content: "kept 2" })],
        },
      ],
    },
  ];
  it.each(cases)("$name", ({ mode, actions }) => {
    const { writes } = session(mode, actions);
    const written = writes.flat().filter((c) => c.op === "put");
    expect(written.some((c) => (c.entry as ClipboardEntry).isSecret)).toBe(false);
  });

  it("writes nothing when nothing kept changed, and only the changed entry otherwise", () => {
    const { writes } = session("all", [
      add("a"),
      add("b"),
      { type: "SET_SEARCH", query: "x" },
      { type: "SELECT_ENTRY", id: "a" },
      { type: "UPDATE_ENTRY", id: "a", updates: { isFavorite: true } },
    ]);
    expect(writes[2]).toEqual([]);
    expect(writes[3]).toEqual([]);
    expect(writes[4]).toHaveLength(1);
    expect(writes[4][0]).toMatchObject({ op: "put", entry: { id: "a", isFavorite: true } });
  });

  it("clears the store in one change when the last kept entry goes", () => {
    const { writes } = session("all", [add("a"), add("b"), { type: "CLEAR_ALL" }]);
    expect(writes[2]).toEqual([{ op: "clear" }]);
  });

  it("follows a change of the setting: pinned only drops the rest, all writes them", () => {
    const mirror: Mirror = new Map();
    const seqs = new Map<string, number>();
    const entries = [
      makeEntry("c", { content: "c" }),
      makeEntry("b", { content: "b", isFavorite: true }),
      makeEntry("a", { content: "a" }),
    ];
    const highest = assignSeqs(entries, seqs, 0);
    expect(highest).toBe(3);
    const store = new StoreModel();
    store.apply(planChanges(mirror, entries, seqs, "all"));
    expect(store.ids()).toEqual(["c", "b", "a"]);
    store.apply(planChanges(mirror, entries, seqs, "pinned"));
    expect(store.ids()).toEqual(["b"]);
    store.apply(planChanges(mirror, entries, seqs, "all"));
    expect(store.ids()).toEqual(["c", "b", "a"]);
  });
});

describe("restoredEntry", () => {
  const record = {
    id: "e1",
    content: "hello",
    contentType: "url",
    preview: "hello",
    metadata: { host: "x" },
    isSecret: false,
    isPinned: true,
    isFavorite: false,
    sourceApp: "Xterm",
    createdAt: "2024-05-01T10:00:00.000Z",
    accessedAt: "2024-05-01T11:00:00.000Z",
    accessCount: 3,
    seq: 9,
  };
  it("gives the entry back as it was kept", () => {
    expect(restoredEntry(record)).toEqual({
      id: "e1",
      content: "hello",
      contentType: "url",
      preview: "hello",
      metadata: { host: "x" },
      isSecret: false,
      isPinned: true,
      isFavorite: false,
      sourceApp: "Xterm",
      createdAt: new Date("2024-05-01T10:00:00.000Z"),
      accessedAt: new Date("2024-05-01T11:00:00.000Z"),
      accessCount: 3,
    });
  });
  it.each([
    ["no id", { ...record, id: undefined }],
    ["no content", { ...record, content: 5 }],
    ["no creation time", { ...record, createdAt: "yesterday" }],
    ["a secret type", { ...record, contentType: "secret" }],
  ])("refuses a record with %s", (_, bad) => {
    expect(restoredEntry(bad)).toBeNull();
  });
  it("takes the core's description only where the type is missing", () => {
    const detection = {
      contentType: "json" as const,
      preview: "{…}",
      metadata: { keys: 1 },
      isSecret: false,
    };
    const entry = restoredEntry(
      { ...record, contentType: undefined, metadata: undefined },
      detection,
    );
    expect(entry).toMatchObject({ contentType: "json", metadata: { keys: 1 }, preview: "hello" });
    expect(restoredEntry(record, detection)?.contentType).toBe("url");
  });
});

describe("unreadableNotice", () => {
  it.each([
    [0, null],
    [1, "1 entry could not be read and was removed"],
    [2, "2 entries could not be read and were removed"],
  ])("%i", (count, text) => expect(unreadableNotice(count)).toBe(text));
});

describe("keptSummary", () => {
  it.each([
    ["off", null, "Nothing is kept: the history ends when Quillory quits."],
    [
      "all",
      "/h/history.db",
      "Every entry but secrets is kept encrypted in /h/history.db, under a key in your keyring.",
    ],
    [
      "pinned",
      null,
      "Pinned and favorite entries are kept encrypted on this device, under a key in your keyring.",
    ],
  ] as const)("%s", (mode, location, text) => expect(keptSummary(mode, location)).toBe(text));
});
