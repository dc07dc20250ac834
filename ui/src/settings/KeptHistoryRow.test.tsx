// "Keep History" in Settings → Privacy, inside the whole UI, against the fake shell.
import { afterEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, screen } from "@testing-library/react";
import { renderApp, stopHarness, type Harness } from "../test/appHarness";
import { SETTINGS_STORAGE_KEY } from "../stores/settings";
import { CLEAR_ON_QUIT_KEPT_DESCRIPTION } from "./pages";

afterEach(() => {
  cleanup();
  stopHarness();
  localStorage.clear();
});

const record = (id: string, content: string, seq: number, isPinned = false) => ({
  id,
  content,
  contentType: "text",
  preview: content,
  isSecret: false,
  isPinned,
  isFavorite: false,
  createdAt: "2024-05-01T10:00:00.000Z",
  accessedAt: "2024-05-01T10:00:00.000Z",
  accessCount: 1,
  seq,
});

async function privacyPage(h: Harness) {
  await h.user.click(screen.getByTitle("Settings"));
  await h.tick(0);
  await h.user.click(screen.getByTestId("settings-nav-privacy"));
}

async function keptApp() {
  localStorage.setItem(SETTINGS_STORAGE_KEY, JSON.stringify({ keepHistory: "all" }));
  const writes: unknown[][] = [];
  const h = await renderApp({
    "shell:history.open": () => ({
      kept: true,
      entriesJson: JSON.stringify([record("k2", "two", 2), record("k1", "one", 1, true)]),
      unreadable: 0,
      location: "/home/u/data/history.db",
    }),
    "shell:history.write": (args) => void writes.push(JSON.parse(String(args.changes))),
    "shell:history.forget": () => null,
  });
  return { h, writes };
}

const choose = (value: string) =>
  fireEvent.change(screen.getByTestId("setting-keep-history-select"), { target: { value } });

describe("Keep History", () => {
  it("names what is kept and where, and Clear on Quit no longer claims the history goes", async () => {
    const { h } = await keptApp();
    await privacyPage(h);
    expect(screen.getByTestId("setting-keep-history-summary")).toHaveTextContent(
      "Every entry but secrets is kept encrypted in /home/u/data/history.db, under a key in your keyring.",
    );
    expect(screen.getByTestId("setting-clear-on-quit-description")).toHaveTextContent(
      CLEAR_ON_QUIT_KEPT_DESCRIPTION,
    );
    expect(screen.getByTestId("setting-clear-on-quit-switch")).toHaveAttribute(
      "aria-checked",
      "false",
    );
  });

  it("pinned only removes the other rows from the store", async () => {
    const { h, writes } = await keptApp();
    await privacyPage(h);
    choose("pinned");
    await h.tick(0);
    expect(writes.at(-1)).toEqual([{ op: "remove", ids: ["k2"] }]);
  });

  it("off asks first, naming the count; Cancel keeps it, Delete deletes the store", async () => {
    const { h } = await keptApp();
    await privacyPage(h);
    choose("off");
    await h.tick(0);
    expect(screen.getByTestId("keep-history-off-text")).toHaveTextContent(
      "Turning this off deletes the 2 kept entries from this device now.",
    );
    await h.user.click(screen.getByTestId("keep-history-off-cancel"));
    expect(h.native.names()).not.toContain("shell:history.forget");
    expect(screen.getByTestId("setting-keep-history-select")).toHaveValue("all");

    choose("off");
    await h.tick(0);
    await h.user.click(screen.getByTestId("keep-history-off-confirm"));
    await h.tick(0);
    expect(h.native.names().filter((n) => n === "shell:history.forget")).toHaveLength(1);
    expect(screen.getByTestId("setting-keep-history-select")).toHaveValue("off");
    expect(h.rowTexts()).toEqual(["one", "two"]);
  });
});
