import { describe, expect, it } from "vitest";
import { mergeImport, unusedId, type Mergeable } from "./importMerge";
import { historyReducer, initialHistoryState } from "./history";
import { makeEntry } from "../test/entries";

const NOW = new Date("2024-06-01T00:00:00Z");
const day = (n: number) => new Date(Date.UTC(2024, 0, 1 + n));

/** An entry first captured on day `n` (and last used then). */
const at = (id: string, n: number, content = id): Mergeable => ({
  id,
  content,
  createdAt: day(n),
  accessedAt: day(n),
  accessCount: 1,
});

const ids = (list: readonly Mergeable[]) => list.map((e) => e.id);

describe("mergeImport", () => {
  it("keeps the newest by first capture across the history and the file, and counts the rest", () => {
    // A full history of 500 (days 0-499, newest first as the store holds it) and
    // a backup of 600 newer ones (days 1000-1599, newest first as an export writes it).
    const history = Array.from({ length: 500 }, (_, i) => at(`h${499 - i}`, 499 - i));
    const file = Array.from({ length: 600 }, (_, i) => at(`f${1599 - i}`, 1599 - i));
    const merged = mergeImport(history, file, 500, NOW);
    expect(merged.entries).toHaveLength(500);
    expect(ids(merged.entries)).toEqual(ids(file.slice(0, 500)));
    expect(merged).toMatchObject({ duplicates: 0, older: 100, dropped: 500 });
    expect(ids(merged.added)).toEqual(ids(file.slice(0, 500)));
  });

  it.each([
    {
      name: "older items of the file make way for the history",
      history: [at("h2", 20), at("h1", 10)],
      file: [at("f3", 30), at("f0", 0)],
      limit: 3,
      entries: ["f3", "h2", "h1"],
      counts: { duplicates: 0, older: 1, dropped: 0 },
    },
    {
      name: "imported entries go in among the history by when they were used",
      history: [at("h3", 30), at("h1", 10)],
      file: [at("f4", 40), at("f2", 20), at("f0", 0)],
      limit: 10,
      entries: ["f4", "h3", "f2", "h1", "f0"],
      counts: { duplicates: 0, older: 0, dropped: 0 },
    },
    {
      name: "a known text only raises its entry's count, once, and moves it first",
      history: [at("h2", 20), at("h1", 10)],
      file: [at("x", 5, "h1"), at("y", 6, "h1"), at("f3", 3)],
      limit: 10,
      entries: ["h1", "h2", "f3"],
      counts: { duplicates: 2, older: 0, dropped: 0 },
    },
    {
      name: "a text given twice in the file goes in once",
      history: [],
      file: [at("a", 2, "same"), at("b", 1, "same")],
      limit: 10,
      entries: ["a"],
      counts: { duplicates: 1, older: 0, dropped: 0 },
    },
    {
      name: "ties of time keep the history's entry",
      history: [at("h", 5)],
      file: [at("f", 5)],
      limit: 1,
      entries: ["h"],
      counts: { duplicates: 0, older: 1, dropped: 0 },
    },
  ])("$name", ({ history, file, limit, entries, counts }) => {
    const merged = mergeImport(history, file, limit, NOW);
    expect(ids(merged.entries)).toEqual(entries);
    expect(merged).toMatchObject(counts);
  });

  it("raises a repeated text's count and renews its use; the other entries stay as they were", () => {
    const history = [at("h2", 20), at("h1", 10)];
    const merged = mergeImport(history, [at("x", 1, "h1")], 10, NOW);
    expect(merged.entries[0]).toEqual({ ...history[1], accessCount: 2, accessedAt: NOW });
    expect(merged.entries[1]).toBe(history[0]);
    expect(ids(merged.repeated)).toEqual(["x"]);
  });

  it("never leaves two entries with one id", () => {
    const history = [at("a", 3), at("a~2", 2)];
    const file = [at("a", 9, "edited"), at("b", 8), at("b", 7, "other")];
    const merged = mergeImport(history, file, 10, NOW);
    expect(ids(merged.entries).sort()).toEqual(["a", "a~2", "a~3", "b", "b~2"]);
  });
});

describe("unusedId", () => {
  it.each([
    ["x", [], "x"],
    ["x", ["x"], "x~2"],
    ["x", ["x", "x~2", "x~3"], "x~4"],
  ])("%s among %j is %s", (id, taken, expected) => {
    expect(unusedId(id, new Set(taken))).toBe(expected);
  });
});

describe("history reducer with colliding ids", () => {
  const entry = (id: string, content: string, createdAt = day(1)) =>
    makeEntry(id, { content, createdAt, accessedAt: createdAt });

  it("adds, imports and updates without ever giving two rows one id", () => {
    let state = historyReducer(initialHistoryState, {
      type: "ADD_ENTRY",
      entry: entry("a", "one"),
      now: NOW,
    });
    state = historyReducer(state, { type: "ADD_ENTRY", entry: entry("a", "two"), now: NOW });
    state = historyReducer(state, {
      type: "IMPORT_ENTRIES",
      entries: [entry("a", "three", day(2)), entry("b", "four")],
      now: NOW,
    });
    state = historyReducer(state, { type: "UPDATE_ENTRY", id: "b", updates: { id: "a" } });
    const list = state.entries.map((e) => e.id);
    expect(new Set(list).size).toBe(4);
    expect(state.entries.map((e) => e.content).sort()).toEqual(["four", "one", "three", "two"]);

    // Deleting one of them removes that row alone, and a clearing leaves none.
    const deleted = historyReducer(state, { type: "DELETE_ENTRY", id: "a" });
    expect(deleted.entries).toHaveLength(3);
    expect(historyReducer(deleted, { type: "CLEAR_ALL" }).entries).toEqual([]);
  });

  it("trims an import to the limit in force", () => {
    const small = { ...initialHistoryState, maxHistorySize: 2 };
    const state = historyReducer(small, {
      type: "IMPORT_ENTRIES",
      entries: [entry("c", "c", day(3)), entry("b", "b", day(2)), entry("a", "a", day(1))],
      now: NOW,
    });
    expect(state.entries.map((e) => e.id)).toEqual(["c", "b"]);
  });
});
