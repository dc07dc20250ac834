import { afterEach, describe, expect, it } from "vitest";
import { cleanup } from "@testing-library/react";
import { renderApp, stopHarness } from "../test/appHarness";
import { deferred } from "../test/fakeNative";
import { SETTINGS_STORAGE_KEY } from "./settings";

afterEach(() => {
  cleanup();
  stopHarness();
  localStorage.clear();
});

const kept = (id: string, content: string, extra: Record<string, unknown> = {}) => ({
  id,
  content,
  contentType: "text",
  preview: content,
  isSecret: false,
  isPinned: false,
  isFavorite: false,
  createdAt: "2024-05-01T10:00:00.000Z",
  accessedAt: "2024-05-01T10:00:00.000Z",
  accessCount: 1,
  ...extra,
});

function keepAll() {
  localStorage.setItem(SETTINGS_STORAGE_KEY, JSON.stringify({ keepHistory: "all" }));
}

describe("the kept history in the window", () => {
  it("asks nothing of the shell while the setting is off", async () => {
    const app = await renderApp();
    await app.copy("a text");
    expect(app.rows()).toHaveLength(1);
    expect(app.native.names().filter((n) => n.startsWith("shell:history"))).toEqual([]);
  });

  it("holds copies back until the kept entries are in, so the text at start raises its kept entry", async () => {
    keepAll();
    const answer = deferred<unknown>();
    const writes: unknown[] = [];
    const app = await renderApp({
      "shell:history.open": () => answer.promise,
      "shell:history.write": (args) => void writes.push(JSON.parse(String(args.changes))),
    });
    await app.copy("alpha");
    expect(app.rows()).toHaveLength(0);
    answer.resolve({
      kept: true,
      entriesJson: JSON.stringify([
        kept("k2", "beta", { seq: 2 }),
        kept("k1", "alpha", { seq: 1, isPinned: true, accessCount: 3 }),
      ]),
      unreadable: 0,
      location: "/home/u/.local/share/history.db",
    });
    await app.tick(0);
    expect(app.rowTexts()).toEqual(["alpha", "beta"]);
    // Captured again, not added: the kept entry with its pin and a count of 4 is written first.
    expect(writes).toHaveLength(1);
    expect(writes[0]).toEqual([
      expect.objectContaining({
        op: "put",
        seq: 3,
        entry: expect.objectContaining({ id: "k1", isPinned: true, accessCount: 4 }),
      }),
    ]);
  });

  it("keeps nothing and writes nothing when the keyring is not there", async () => {
    keepAll();
    const app = await renderApp({
      "shell:history.open": () => ({ kept: false, reason: "Not kept: no unlocked keyring" }),
    });
    await app.copy("gamma");
    expect(app.rowTexts()).toEqual(["gamma"]);
    expect(app.native.names().filter((n) => n.startsWith("shell:history"))).toEqual([
      "shell:history.open",
    ]);
  });
});
