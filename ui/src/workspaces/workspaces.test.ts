import { describe, expect, it } from "vitest";
import {
  addToWorkspace,
  createWorkspace,
  deleteWorkspace,
  loadWorkspaces,
  removeFromWorkspace,
  renameWorkspace,
  saveWorkspaces,
  WORKSPACE_COLORS,
  WORKSPACES_STORAGE_KEY,
  type Workspace,
} from "./workspaces";
import { keptText } from "../stores/entries";
import { memoryStorage as memory } from "../test/tools";

const T0 = new Date("2025-01-01T00:00:00.000Z");
const T1 = new Date("2025-01-02T00:00:00.000Z");
const form = { name: "Work", icon: "folder", color: WORKSPACE_COLORS[0] };

const memoryStorage = (initial?: string) => memory(WORKSPACES_STORAGE_KEY, initial);

const one = () => createWorkspace([], form, "w", T0)!;

describe("operations", () => {
  it.each([
    ["only spaces", "   ", null],
    ["spaces around", "  Project X ", "Project X"],
  ])("creating with a name of %s", (_, name, expected) => {
    const list = createWorkspace([], { ...form, name }, "w", T0);
    expect(list?.[0].name ?? null).toBe(expected);
  });

  it("creates with the chosen icon and colour, empty, created and used now", () => {
    expect(one()).toEqual([
      {
        id: "w",
        name: "Work",
        icon: "folder",
        color: "#6366f1",
        entries: [],
        createdAt: T0,
        lastUsed: T0,
      },
    ]);
  });

  it("adds texts newest first, the same text twice too, and marks the workspace used", () => {
    const a = keptText("a", { isSecret: false });
    let list = addToWorkspace(one(), "w", a, "i1", T0);
    list = addToWorkspace(list, "w", a, "i2", T1);
    expect(list[0].entries.map((e) => [e.id, e.content])).toEqual([
      ["i2", "a"],
      ["i1", "a"],
    ]);
    expect(list[0].lastUsed).toEqual(T1);
    expect(removeFromWorkspace(list, "w", "i2")[0].entries.map((e) => e.id)).toEqual(["i1"]);
  });

  it.each([
    ["a new name, trimmed", " Home ", "Home"],
    ["an empty text keeps the old name", "  ", "Work"],
  ])("renaming to %s", (_, text, expected) => {
    expect(renameWorkspace(one(), "w", text)[0].name).toBe(expected);
  });

  it("deletes a workspace with its items", () => {
    expect(deleteWorkspace(one(), "w")).toEqual([]);
  });
});

describe("storage", () => {
  it("reads back what it wrote, dates as dates and a secret still a secret", () => {
    const storage = memoryStorage();
    let list: Workspace[] = createWorkspace(
      [],
      { ...form, icon: "code", color: "#22c55e" },
      "w",
      T0,
    )!;
    list = addToWorkspace(list, "w", keptText("x".repeat(101), { isSecret: false }), "i1", T0);
    list = addToWorkspace(
      list,
      "w",
      keptText("ghp_token", {
        isSecret: true,
        secretType: "GitHub Token",
        maskedContent: "ghp_****",
      }),
      "i2",
      T1,
    );
    saveWorkspaces(storage, list);
    const text = storage.map.get(WORKSPACES_STORAGE_KEY)!;
    expect(JSON.parse(text)[0]).toMatchObject({
      createdAt: T0.toISOString(),
      lastUsed: T1.toISOString(),
    });
    const loaded = loadWorkspaces(storage);
    expect(loaded).toEqual(list);
    expect(loaded[0].entries[1].preview).toBe(`${"x".repeat(100)}...`);
    expect(loaded[0].entries[0]).toMatchObject({
      isSecret: true,
      metadata: { secret: { type: "GitHub Token" } },
    });
  });

  it.each([
    ["nothing stored", undefined, []],
    ["text that is not JSON", "[{", []],
    ["JSON that is not a list", '"w"', []],
    [
      "broken workspaces are dropped and the rest kept",
      JSON.stringify([
        {
          id: "a",
          name: "A",
          icon: "book",
          color: "#ec4899",
          entries: [],
          createdAt: T0,
          lastUsed: T0,
        },
        { id: "b", name: "   " },
        { name: "no id" },
        7,
        { id: "c", name: "C" },
      ]),
      ["A", "C"],
    ],
  ])("%s", (_, stored, names) => {
    expect(loadWorkspaces(memoryStorage(stored)).map((w) => w.name)).toEqual(names);
  });

  it("a workspace out of shape keeps its items and takes defaults for the rest", () => {
    const [w] = loadWorkspaces(
      memoryStorage(
        JSON.stringify([
          {
            id: "c",
            name: "C",
            icon: "rocket",
            color: "red",
            createdAt: "yesterday",
            entries: [
              { id: "i", content: "kept", addedAt: "2025-01-01T00:00:00.000Z" },
              { id: "j" },
              null,
            ],
          },
        ]),
      ),
    );
    expect(w).toMatchObject({ icon: "rocket", color: "#6366f1" });
    expect(w.entries.map((e) => [e.content, e.preview, e.isSecret, e.addedAt])).toEqual([
      ["kept", "kept", false, T0],
    ]);
    expect(w.lastUsed).toEqual(w.createdAt);
  });
});
