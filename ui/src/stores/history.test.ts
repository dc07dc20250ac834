import { describe, expect, it } from "vitest";
import {
  filterEntries,
  findSelected,
  historyReducer,
  initialHistoryState,
  type ClipboardEntry,
  type HistoryAction,
  type HistoryState,
} from "./history";
import { makeEntry } from "../test/entries";

function stateWith(entries: ClipboardEntry[], extra: Partial<HistoryState> = {}): HistoryState {
  return { ...initialHistoryState, entries, ...extra };
}

function apply(state: HistoryState, ...actions: HistoryAction[]): HistoryState {
  return actions.reduce(historyReducer, state);
}

const now = new Date("2024-05-01T12:00:00Z");
const add = (entry: ClipboardEntry): HistoryAction => ({ type: "ADD_ENTRY", entry, now });
const ids = (s: HistoryState | ClipboardEntry[]) =>
  (Array.isArray(s) ? s : s.entries).map((e) => e.id);

describe("historyReducer: ADD_ENTRY", () => {
  it("puts a new entry first", () => {
    const s = apply(initialHistoryState, add(makeEntry("a")), add(makeEntry("b")));
    expect(ids(s)).toEqual(["b", "a"]);
  });

  it("captures an existing content again: count, accessedAt, front of recency; nothing else changes", () => {
    const a = makeEntry("a", {
      content: "same",
      sourceApp: "Editor",
      isPinned: true,
      minutesAgo: 30,
    });
    const s0 = stateWith([makeEntry("c"), makeEntry("b"), a]);
    const incoming = makeEntry("new-id", {
      content: "same",
      sourceApp: "Other",
      contentType: "json",
    });
    const s = apply(s0, add(incoming));
    expect(ids(s)).toEqual(["a", "c", "b"]);
    expect(s.entries[0]).toEqual({ ...a, accessCount: 2, accessedAt: now });
    expect(s0.entries[2].accessCount).toBe(1); // old state untouched
  });

  it("deduplicates by exact, case-sensitive content", () => {
    const s = apply(
      stateWith([makeEntry("a", { content: "Hello" })]),
      add(makeEntry("b", { content: "hello" })),
    );
    expect(ids(s)).toEqual(["b", "a"]);
  });

  it.each([
    ["drops the last in recency order, even when pinned", { isPinned: true }],
    ["drops the last in recency order, even when favourite", { isFavorite: true }],
  ])("at the limit a new entry %s", (_label, flags) => {
    const entries = Array.from({ length: 5 }, (_, i) => makeEntry(`e${i}`, i === 4 ? flags : {}));
    const s = apply(stateWith(entries, { maxHistorySize: 5 }), add(makeEntry("new")));
    expect(ids(s)).toEqual(["new", "e0", "e1", "e2", "e3"]);
  });

  it("keeps the selection when the selected entry falls off", () => {
    const s = apply(
      stateWith([makeEntry("a"), makeEntry("b")], { maxHistorySize: 2, selectedId: "b" }),
      add(makeEntry("c")),
    );
    expect(ids(s)).toEqual(["c", "a"]);
    expect(s.selectedId).toBe("b");
    expect(findSelected(s)).toBeNull();
  });

  it("does not trim on a repeat capture", () => {
    const entries = [makeEntry("a"), makeEntry("b"), makeEntry("c")];
    const s = apply(
      stateWith(entries, { maxHistorySize: 3 }),
      add(makeEntry("x", { content: "content c" })),
    );
    expect(ids(s)).toEqual(["c", "a", "b"]);
  });
});

describe("historyReducer: other actions", () => {
  const base = stateWith([makeEntry("a"), makeEntry("b"), makeEntry("c")], { selectedId: "b" });

  it.each<[string, HistoryAction, (s: HistoryState) => unknown, unknown]>([
    [
      "UPDATE_ENTRY overlays members in place",
      { type: "UPDATE_ENTRY", id: "b", updates: { isPinned: true } },
      (s) => [ids(s), s.entries[1].isPinned, s.entries[1].content],
      [["a", "b", "c"], true, "content b"],
    ],
    [
      "DELETE_ENTRY of the selected clears the selection",
      { type: "DELETE_ENTRY", id: "b" },
      (s) => [ids(s), s.selectedId],
      [["a", "c"], null],
    ],
    [
      "DELETE_ENTRY of another keeps it",
      { type: "DELETE_ENTRY", id: "c" },
      (s) => [ids(s), s.selectedId],
      [["a", "b"], "b"],
    ],
    [
      "SELECT_ENTRY takes any id",
      { type: "SELECT_ENTRY", id: "nope" },
      (s) => s.selectedId,
      "nope",
    ],
    ["SELECT_ENTRY takes none", { type: "SELECT_ENTRY", id: null }, (s) => s.selectedId, null],
    [
      "SET_SEARCH keeps the text untrimmed",
      { type: "SET_SEARCH", query: "  x " },
      (s) => s.searchQuery,
      "  x ",
    ],
    ["SET_FILTER", { type: "SET_FILTER", filter: "json" }, (s) => s.filter, "json"],
    [
      "SET_MAX_HISTORY_SIZE cuts the end of recency order",
      { type: "SET_MAX_HISTORY_SIZE", size: 2 },
      (s) => [ids(s), s.maxHistorySize],
      [["a", "b"], 2],
    ],
    [
      "SET_MAX_HISTORY_SIZE refuses NaN",
      { type: "SET_MAX_HISTORY_SIZE", size: Number.NaN },
      (s) => [ids(s), s.maxHistorySize],
      [["a", "b", "c"], 500],
    ],
    [
      "SET_MAX_HISTORY_SIZE refuses a negative",
      { type: "SET_MAX_HISTORY_SIZE", size: -1 },
      (s) => [ids(s), s.maxHistorySize],
      [["a", "b", "c"], 500],
    ],
    [
      "CLEAR_ALL empties, keeps search and filter",
      { type: "CLEAR_ALL" },
      (s) => [ids(s), s.selectedId, s.searchQuery, s.filter],
      [[], null, "q", "text"],
    ],
  ])("%s", (_label, action, read, expected) => {
    const s0 = {
      ...base,
      searchQuery: action.type === "CLEAR_ALL" ? "q" : "",
      filter: action.type === "CLEAR_ALL" ? "text" : "all",
    };
    expect(read(historyReducer(s0, action))).toEqual(expected);
  });

  it.each<HistoryAction>([
    { type: "UPDATE_ENTRY", id: "unknown", updates: { isFavorite: true } },
    { type: "DELETE_ENTRY", id: "unknown" },
    { type: "NOT_AN_ACTION" } as unknown as HistoryAction,
  ])("$type on an unknown id or an unknown action leaves the state as it is", (action) => {
    expect(historyReducer(base, action)).toBe(base);
  });

  it("clearing all removes pinned and favourite entries", () => {
    const s = apply(
      stateWith([makeEntry("p", { isPinned: true }), makeEntry("f", { isFavorite: true })]),
      { type: "CLEAR_ALL" },
    );
    expect(s.entries).toEqual([]);
  });

  it("lowering the limit from 500 to 100 with 300 entries keeps the first 100", () => {
    const entries = Array.from({ length: 300 }, (_, i) => makeEntry(`e${i}`));
    const s = apply(stateWith(entries), { type: "SET_MAX_HISTORY_SIZE", size: 100 });
    expect(ids(s)).toEqual(entries.slice(0, 100).map((e) => e.id));
  });
});

describe("filterEntries", () => {
  const entries = [
    makeEntry("json1", {
      content: '{"a":1}',
      preview: "JSON Object • 1 keys",
      contentType: "json",
    }),
    makeEntry("abc", { content: "abcdef", preview: "abcdef", sourceApp: "Terminal" }),
    makeEntry("upper", { content: "ABC upper", preview: "ABC upper" }),
    makeEntry("slash", { content: "a/b path", preview: "a/b path" }),
    makeEntry("bracket", { content: "x /[/ y", preview: "x /[/ y" }),
    makeEntry("secret", {
      content: "ghp_x",
      preview: "ghp_****",
      contentType: "secret",
      isSecret: true,
    }),
    makeEntry("fromabc", { content: "zzz", preview: "zzz", sourceApp: "abc Editor" }),
    makeEntry("global", { content: "ABC ABC", preview: "ABC ABC" }),
  ];

  it.each<[string, string, string, string[]]>([
    [
      "no search, all",
      "all",
      "",
      ["json1", "abc", "upper", "slash", "bracket", "secret", "fromabc", "global"],
    ],
    ["filter secret", "secret", "", ["secret"]],
    ["filter is exact", "jso", "", []],
    ["text mode, case-insensitive", "all", "abc", ["abc", "upper", "fromabc", "global"]],
    ["text mode searches the type name", "all", "json", ["json1"]],
    ["text mode searches the source app", "all", "terminal", ["abc"]],
    ["pattern with default flags i", "all", "/^abc/", ["abc", "upper", "fromabc", "global"]],
    ["explicit flags replace i", "all", "/ABC/g", ["upper", "global"]],
    ["invalid pattern falls back to text", "all", "/[/", ["bracket"]],
    ["a lone slash is text", "all", "/", ["slash", "bracket"]],
    ["pattern over the preview", "all", "/\\*{4}/", ["secret"]],
    ["filter and search together", "json", "abc", []],
  ])("%s", (_label, filter, query, expected) => {
    expect(ids(filterEntries(entries, filter, query))).toEqual(expected);
  });

  it("a /g/ expression starts afresh on every entry", () => {
    const list = [
      makeEntry("first", { content: "ABC x", preview: "" }),
      makeEntry("second", { content: "ABC", preview: "" }),
    ];
    expect(ids(filterEntries(list, "all", "/ABC/g"))).toEqual(["first", "second"]);
  });

  it("orders pinned first, then newest first capture, stable on ties", () => {
    const list = [
      makeEntry("recent", { minutesAgo: 1 }),
      makeEntry("tieA", { minutesAgo: 5 }),
      makeEntry("oldPinned", { minutesAgo: 600, isPinned: true }),
      makeEntry("tieB", { minutesAgo: 5 }),
      makeEntry("newPinned", { minutesAgo: 2, isPinned: true }),
      makeEntry("oldest", { minutesAgo: 900 }),
    ];
    expect(ids(filterEntries(list, "all", ""))).toEqual([
      "newPinned",
      "oldPinned",
      "recent",
      "tieA",
      "tieB",
      "oldest",
    ]);
  });

  it("shows a re-captured old entry at its first-capture place", () => {
    const older = makeEntry("older", { content: "same", minutesAgo: 60 });
    const s = apply(
      stateWith([makeEntry("newer", { minutesAgo: 1 }), older]),
      add(makeEntry("x", { content: "same" })),
    );
    expect(ids(s)).toEqual(["older", "newer"]);
    expect(ids(filterEntries(s.entries, "all", ""))).toEqual(["newer", "older"]);
  });

  it("selectedEntry is looked up among all entries, not only the filtered", () => {
    const s = stateWith(entries, { selectedId: "secret", filter: "json" });
    expect(findSelected(s)?.id).toBe("secret");
  });
});
