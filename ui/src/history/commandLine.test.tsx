// The command line's questions, answered by the whole window against the fake
// shell: what `quillory history` lists (secrets only masked) and what
// `quillory paste N` copies.
import { afterEach, describe, expect, it } from "vitest";
import { act, cleanup } from "@testing-library/react";
import { PAGE_REQUEST_EVENT, type JsonObject } from "../lib/native";
import { renderApp, stopHarness, type Harness } from "../test/appHarness";
import { makeEntry } from "../test/entries";
import { LEAK_CHECK_WAIT_MS, listEntries } from "./commandLine";

afterEach(() => {
  cleanup();
  stopHarness();
});

const TOKEN = "ghp_abcdefghijklmnopqrstuvwxyz0123456789";
let nextId = 0;

async function ask(h: Harness, method: string, params: JsonObject) {
  const id = String(++nextId);
  act(() => {
    window.dispatchEvent(new CustomEvent(PAGE_REQUEST_EVENT, { detail: { id, method, params } }));
  });
  await h.tick(0);
  const answer = h.native.callsOf("shell:request.answer").find((a) => a.id === id);
  const failure = h.native.callsOf("shell:request.fail").find((a) => a.id === id);
  return {
    answer: answer ? JSON.parse(String(answer.json)) : undefined,
    failure: failure?.message,
    id,
  };
}

async function appWithHistory(handlers = {}) {
  const h = await renderApp({
    "shell:request.answer": () => null,
    "shell:request.fail": () => null,
    "shell:window.show": () => null,
    "shell:window.setFocus": () => null,
    ...handlers,
  });
  for (const text of ["first text", TOKEN, "https://example.com/x"]) await h.copy(text);
  return h;
}

describe("the command line's history", () => {
  it("lists the newest entries as the rows show them, a secret masked and never whole", async () => {
    const h = await appWithHistory();
    const { answer } = await ask(h, "history", { count: 2 });
    expect(answer).toEqual([
      { index: 1, type: "url", age: "just now", text: "https://example.com/x" },
      { index: 2, type: "secret", age: "just now", text: h.rowTexts()[1] },
    ]);
    expect(h.rowTexts()[1]).toBe("ghp_********6789");
    const everything = await ask(h, "history", { count: 100 });
    expect(everything.answer).toHaveLength(3);
    // detect_content saw the text itself; the answers leaving the page never do.
    const answers = JSON.stringify(h.native.callsOf("shell:request.answer"));
    expect(answers).not.toContain(TOKEN.slice(4, 30));
  });

  it("orders as the unfiltered list does: pinned first, then newest", () => {
    const now = new Date("2024-05-01T12:00:00Z");
    const entries = [
      makeEntry("a", { minutesAgo: 1 }),
      makeEntry("b", { minutesAgo: 90, isPinned: true }),
      makeEntry("c", { minutesAgo: 3 }),
    ];
    expect(listEntries(entries, 10, now).map((e) => [e.index, e.text, e.age])).toEqual([
      [1, "preview b", "1h ago"],
      [2, "preview a", "1m ago"],
      [3, "preview c", "3m ago"],
    ]);
    expect(listEntries(entries, 1, now)).toHaveLength(1);
  });
});

describe("the command line's paste", () => {
  it("copies the N-th entry and hides the window, as Enter does", async () => {
    const h = await appWithHistory();
    const { answer } = await ask(h, "paste", { index: 3 });
    expect(answer).toEqual({ copied: true });
    expect(h.native.clipboard?.text).toBe("first text");
    expect(h.native.names()).toContain("shell:window.hide");
  });

  it.each([
    [{ index: 9 }, "No entry 9: the history holds 3 entries"],
    [{ index: 0 }, "The index must be a whole number from 1"],
    [{}, "The index must be a whole number from 1"],
  ])("refuses %j with %s and leaves the clipboard alone", async (params, message) => {
    const h = await appWithHistory();
    const before = h.native.clipboard?.text;
    expect((await ask(h, "paste", params)).failure).toBe(message);
    expect(h.native.clipboard?.text).toBe(before);
  });

  it("a secret the leak check holds back is not copied; the window shows the question", async () => {
    const h = await appWithHistory();
    h.frontmost.app = "Slack";
    const id = String(++nextId);
    act(() => {
      window.dispatchEvent(
        new CustomEvent(PAGE_REQUEST_EVENT, {
          detail: { id, method: "paste", params: { index: 2 } },
        }),
      );
    });
    await h.tick(LEAK_CHECK_WAIT_MS + 10);
    const answer = h.native.callsOf("shell:request.answer").find((a) => a.id === id);
    expect(JSON.parse(String(answer?.json))).toEqual({ copied: false, asking: true });
    expect(h.native.clipboard?.text).not.toBe(TOKEN);
    expect(h.native.names()).toContain("shell:window.show");
  });

  it("an unknown question is refused", async () => {
    const h = await appWithHistory();
    expect((await ask(h, "frobnicate", {})).failure).toBe("Unknown question frobnicate");
  });
});
