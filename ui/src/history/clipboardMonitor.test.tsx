import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { createClipboardPoller, megabytes } from "./clipboardMonitor";
import { MASK_GLYPHS } from "../stores/entries";
import {
  FALLBACK_POLL_MAX_MS,
  nextPollDelay,
  usableLimit,
  usablePeriod,
  useClipboardMonitor,
} from "./useClipboardMonitor";
import { CLIPBOARD_CHANGED_EVENT, SESSION_LOCK_EVENT, type ClipboardChange } from "../lib/native";
import { HistoryProvider, useHistory } from "../stores/HistoryProvider";
import type { ClipboardEntry } from "../stores/history";
import {
  deferred,
  fakeNative,
  flushPromises,
  textDetection,
  type FakeNative,
} from "../test/fakeNative";

const AT = new Date("2024-05-01T12:00:00Z");

function setup() {
  const native = fakeNative({
    detect_content: (args) => textDetection(String(args.content)),
  });
  const added: ClipboardEntry[] = [];
  const notices: (string | null)[] = [];
  const poller = createClipboardPoller(
    (e) => added.push(e),
    () => AT,
    (notice) => notices.push(notice),
  );
  return { native, added, notices, poller };
}

/** Copies `text` (or clears the clipboard with null) and runs one poll; the shell names "Editor". */
async function copyAndPoll(native: FakeNative, poll: () => Promise<void>, text: string | null) {
  native.clipboard = text === null ? null : { text, concealed: false, source: "Editor" };
  await poll();
}

describe("one poll", () => {
  it("builds the entry from the core's answers", async () => {
    const { native, added, poller } = setup();
    await copyAndPoll(native, poller.processClipboard, "hello world");
    // The shell names the source with the read: nobody else is asked.
    expect(native.names()).toEqual(["shell:clipboard.readText", "detect_content", "generate_id"]);
    expect(native.callsOf("detect_content")).toEqual([{ content: "hello world" }]);
    expect(added).toEqual([
      {
        id: "id-1",
        content: "hello world",
        contentType: "text",
        preview: "hello world",
        metadata: { charCount: 11, wordCount: 2 },
        isSecret: false,
        isPinned: false,
        isFavorite: false,
        sourceApp: "Editor",
        createdAt: AT,
        accessedAt: AT,
        accessCount: 1,
      },
    ]);
  });

  it.each<[string, (string | null)[], string[]]>([
    ["repeat text: nothing new", ["A", "A"], ["A"]],
    ["A-B-A hands A over again (the store counts it)", ["A", "B", "A"], ["A", "B", "A"]],
    ["A, an image, A: the second A goes unnoticed", ["A", null, "A"], ["A"]],
    ["A, empty text, A: the second A goes unnoticed", ["A", "", "A"], ["A"]],
    ["empty clipboard at start adds nothing", [""], []],
  ])("%s", async (_label, copies, expected) => {
    const { native, added, poller } = setup();
    for (const text of copies) await copyAndPoll(native, poller.processClipboard, text);
    expect(added.map((e) => e.content)).toEqual(expected);
  });

  it("calls nothing but the read while the clipboard is unchanged", async () => {
    const { native, poller } = setup();
    await copyAndPoll(native, poller.processClipboard, "A");
    native.calls.length = 0;
    await poller.processClipboard();
    await poller.processClipboard();
    expect(native.names()).toEqual(["shell:clipboard.readText", "shell:clipboard.readText"]);
  });

  it.each<[string, string, string[]]>([
    ["detect_content fails", "detect_content", ["detect_content"]],
    ["generate_id fails", "generate_id", ["detect_content", "generate_id"]],
  ])("%s: the text is skipped and stays seen", async (_label, failing, expectedCalls) => {
    const { native, added, poller } = setup();
    native.handlers[failing] = () => {
      throw new Error("boom");
    };
    await copyAndPoll(native, poller.processClipboard, "A");
    expect(native.names().slice(1)).toEqual(expectedCalls);
    await poller.processClipboard();
    expect(added).toEqual([]);
    expect(native.names().filter((n) => n === "detect_content")).toHaveLength(1);
  });

  it.each<[string, Record<string, unknown>]>([
    ["names none", { text: "A" }],
    ["names an empty one", { text: "A", source: "" }],
    ["answers a bare string", { text: "A", source: 42 }],
  ])("records no source app when the shell %s", async (_label, answer) => {
    const { native, added, poller } = setup();
    native.handlers["shell:clipboard.readText"] = () => answer;
    await poller.processClipboard();
    await poller.handleChange(answer as ClipboardChange);
    expect(added).toHaveLength(1);
    expect("sourceApp" in added[0]).toBe(false);
  });

  it("a failed read ends the poll quietly and keeps the last-seen text", async () => {
    const { native, added, poller } = setup();
    native.handlers["shell:clipboard.readText"] = () => {
      throw new Error("not available");
    };
    await expect(poller.processClipboard()).resolves.toBeUndefined();
    expect(added).toEqual([]);
  });

  it.each<[string, string | undefined, string]>([
    ["the detector's masked text", "ghp_****abcd", "ghp_****abcd"],
    ["the bullets when the detector gave none", "", MASK_GLYPHS],
    ["the bullets when the member is absent", undefined, MASK_GLYPHS],
  ])("a secret carries metadata.secret with %s", async (_l, masked, expected) => {
    const { native, added, poller } = setup();
    native.handlers.detect_content = () => ({
      contentType: "secret",
      preview: masked ?? "",
      metadata: { maskedContent: masked ?? "", secretType: "GitHub Token" },
      isSecret: true,
      secretType: "GitHub Token",
      ...(masked === undefined ? {} : { maskedContent: masked }),
    });
    await copyAndPoll(native, poller.processClipboard, "ghp_secretsecret");
    expect(added[0].isSecret).toBe(true);
    expect(added[0].metadata).toEqual({
      maskedContent: masked ?? "",
      secretType: "GitHub Token",
      secret: { type: "GitHub Token", maskedContent: expected },
    });
  });

  it("a concealed text becomes the last-seen text and goes nowhere else", async () => {
    const { native, added, poller } = setup();
    native.clipboard = { text: "hunter2", concealed: true };
    await poller.processClipboard();
    native.clipboard = { text: "hunter2", concealed: false };
    await poller.processClipboard();
    expect(added).toEqual([]);
    expect(native.names()).toEqual(["shell:clipboard.readText", "shell:clipboard.readText"]);
  });

  it("overlapping polls never handle the same text twice", async () => {
    const { native, added, poller } = setup();
    const slow = deferred<unknown>();
    native.handlers.detect_content = () => slow.promise;
    native.clipboard = { text: "A", concealed: false };
    const first = poller.processClipboard();
    const second = poller.processClipboard();
    await second;
    slow.resolve(textDetection("A"));
    await first;
    expect(added.map((e) => e.content)).toEqual(["A"]);
  });

  it("texts land in the order they were read, even when the core answers the first one last", async () => {
    const { native, added, poller } = setup();
    const slow = deferred<unknown>();
    native.handlers.detect_content = (args) =>
      native.calls.filter((c) => c.cmd === "detect_content").length === 1
        ? slow.promise
        : textDetection(String(args.content));
    native.clipboard = { text: "A", concealed: false };
    const first = poller.processClipboard();
    await flushPromises();
    native.clipboard = { text: "B", concealed: false };
    const second = poller.processClipboard();
    await flushPromises();
    slow.resolve(textDetection("A"));
    await Promise.all([first, second]);
    expect(added.map((e) => e.content)).toEqual(["A", "B"]);
  });
});

describe("changes the shell reports", () => {
  // Each step is a reported change, or "poll" for a poll of the fake clipboard.
  type Step = ClipboardChange | "poll";
  it.each<[string, string | null, Step[], string[]]>([
    [
      "a burst lands whole and in order",
      null,
      [{ text: "A" }, { text: "B" }, { text: "C" }],
      ["A", "B", "C"],
    ],
    ["a repeat adds nothing", null, [{ text: "A" }, { text: "A" }], ["A"]],
    [
      "A, a concealed copy, A: A again",
      null,
      [{ text: "A" }, { concealed: true }, { text: "A" }],
      ["A", "A"],
    ],
    ["A, no text, A: the second A goes unnoticed", null, [{ text: "A" }, {}, { text: "A" }], ["A"]],
    ["a poll after the report finds nothing new", "A", [{ text: "A" }, "poll"], ["A"]],
    [
      "a concealed copy the poll then reads stays out",
      "hunter2",
      [{ concealed: true }, "poll"],
      [],
    ],
  ])("%s", async (_label, onClipboard, steps, expected) => {
    const { native, added, poller } = setup();
    native.clipboard =
      onClipboard === null ? null : { text: onClipboard, concealed: onClipboard === "hunter2" };
    // Reported changes are not awaited one by one: they arrive faster than the core answers.
    const pending = steps.map((step) =>
      step === "poll" ? poller.processClipboard() : poller.handleChange(step),
    );
    await Promise.all(pending);
    expect(added.map((e) => e.content)).toEqual(expected);
  });
});

describe("copies the shell refused", () => {
  const MB = 1024 * 1024;
  const tooLarge = (size: number, limit = 10 * MB): ClipboardChange => ({
    refused: { reason: "too-large", size, limit },
  });
  const nul: ClipboardChange = { refused: { reason: "nul" } };
  type Step = ClipboardChange | "poll";
  it.each<[string, Step[], (string | null)[], string[]]>([
    [
      "a 50 MB copy is told once, however often it is reported or polled",
      [tooLarge(50 * MB), tooLarge(50 * MB), "poll", "poll"],
      ["A 50 MB copy was not kept (over the 10 MB limit)"],
      [],
    ],
    [
      "a text after a refusal clears the notice and is kept",
      [tooLarge(50 * MB), { text: "B", source: "XTerm" }],
      ["A 50 MB copy was not kept (over the 10 MB limit)", null],
      ["B"],
    ],
    [
      "A, a refused copy, A: A is taken again",
      [{ text: "A" }, nul, { text: "A" }],
      [null, "A copy holding NUL bytes was not kept", null],
      ["A", "A"],
    ],
    [
      "two refusals in a row are each told",
      [tooLarge(12.25 * MB), nul],
      [
        "A 12.3 MB copy was not kept (over the 10 MB limit)",
        "A copy holding NUL bytes was not kept",
      ],
      [],
    ],
  ])("%s", async (_label, steps, expectedNotices, expectedTexts) => {
    const { native, added, notices, poller } = setup();
    native.handlers["shell:clipboard.readText"] = () => ({
      refused: "too-large",
      size: 50 * MB,
      limit: 10 * MB,
    });
    for (const step of steps) {
      if (step === "poll") await poller.processClipboard();
      else await poller.handleChange(step);
    }
    expect(notices).toEqual(expectedNotices);
    expect(added.map((e) => e.content)).toEqual(expectedTexts);
  });

  it("a reported text carries the source the shell named", async () => {
    const { added, poller } = setup();
    await poller.handleChange({ text: "from a terminal", source: "XTerm" });
    await poller.handleChange({ text: "written by the app" });
    expect(added.map((e) => [e.content, e.sourceApp])).toEqual([
      ["from a terminal", "XTerm"],
      ["written by the app", undefined],
    ]);
  });

  it.each<[number, string]>([
    [50 * MB, "50"],
    [10 * MB, "10"],
    [10 * MB + 1, "10.1"],
    [1.5 * MB, "1.5"],
    [0.01 * MB, "0.1"],
    [150.2 * MB, "151"],
  ])("%d bytes are written %s MB", (bytes, text) => {
    expect(megabytes(bytes)).toBe(text);
  });

  it.each<[unknown, number]>([
    [10, 10],
    [1, 1],
    [100, 100],
    [0, 1],
    [250, 100],
    [2.6, 3],
    ["7", 7],
    ["x", 10],
    [null, 1],
    [undefined, 10],
  ])("the stored limit %j is told to the shell as %d MB", (stored, expected) => {
    expect(usableLimit(stored)).toBe(expected);
  });
});

describe("nextPollDelay", () => {
  it.each<[string, number, boolean, boolean, number]>([
    ["no reports: the period", 500, false, false, 500],
    ["reports: doubles while nothing is missed", 500, true, false, 1000],
    ["reports: doubles from a longer wait", 8000, true, false, 16000],
    ["reports: capped", 20000, true, false, FALLBACK_POLL_MAX_MS],
    ["reports missed a text: back to the period", 16000, true, true, 500],
  ])("%s", (_label, current, watching, foundNew, expected) => {
    expect(nextPollDelay(current, 500, watching, foundNew)).toBe(expected);
  });
  it("a period above the cap is kept", () => {
    expect(nextPollDelay(60_000, 60_000, true, false)).toBe(60_000);
  });
});

describe("useClipboardMonitor", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function renderMonitor(period: number, watching = false, lockedAtStart = false) {
    const native = fakeNative({ detect_content: (args) => textDetection(String(args.content)) });
    if (watching) native.handlers["shell:clipboard.watching"] = () => true;
    native.handlers["shell:session.locked"] = () => lockedAtStart;
    native.clipboard = { text: "at start", concealed: false };
    const wrapper = ({ children }: { children: ReactNode }) => (
      <HistoryProvider>{children}</HistoryProvider>
    );
    const hook = renderHook(
      ({ p }) => {
        const store = useHistory();
        useClipboardMonitor(p, store.addEntry);
        return store;
      },
      { wrapper, initialProps: { p: period } },
    );
    return { native, hook };
  }
  const reads = (n: FakeNative) => n.names().filter((c) => c === "shell:clipboard.readText").length;

  it("tells the shell the size limit before the first read and on each change; refusals become the notice", async () => {
    const native = fakeNative({ detect_content: (args) => textDetection(String(args.content)) });
    native.handlers["shell:session.locked"] = () => false;
    const hook = renderHook(({ mb }) => useClipboardMonitor(500, () => {}, mb), {
      initialProps: { mb: 10 },
    });
    await act(() => flushPromises());
    hook.rerender({ mb: 25 });
    hook.rerender({ mb: 25 });
    await act(() => flushPromises());
    expect(native.callsOf("shell:clipboard.setLimit")).toEqual([
      { megabytes: 10 },
      { megabytes: 25 },
    ]);
    expect(native.names().indexOf("shell:clipboard.setLimit")).toBeLessThan(
      native.names().indexOf("shell:clipboard.readText"),
    );
    expect(hook.result.current.notice).toBeNull();
    await act(async () => {
      window.dispatchEvent(
        new CustomEvent(CLIPBOARD_CHANGED_EVENT, {
          detail: { refused: "too-large", size: 50 * 1024 * 1024, limit: 25 * 1024 * 1024 },
        }),
      );
      await flushPromises();
    });
    expect(hook.result.current.notice).toBe("A 50 MB copy was not kept (over the 25 MB limit)");
    hook.unmount();
  });

  it("polls at once, then every period; the text at start becomes the first entry", async () => {
    const { native, hook } = renderMonitor(500);
    await act(() => flushPromises());
    expect(hook.result.current.state.entries.map((e) => e.content)).toEqual(["at start"]);
    const afterStart = reads(native);
    await act(() => vi.advanceTimersByTimeAsync(1500));
    expect(reads(native) - afterStart).toBe(3);
  });

  it("a new period polls at once and restarts the timer; unmounting stops it", async () => {
    const { native, hook } = renderMonitor(500);
    await act(() => flushPromises());
    const before = reads(native);
    hook.rerender({ p: 2000 });
    await act(() => flushPromises());
    expect(reads(native) - before).toBe(1);
    await act(() => vi.advanceTimersByTimeAsync(1999));
    expect(reads(native) - before).toBe(1);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(reads(native) - before).toBe(2);
    hook.unmount();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(reads(native) - before).toBe(2);
  });

  it("a copy while running enters the store; a repeat raises the count", async () => {
    const { native, hook } = renderMonitor(500);
    await act(() => flushPromises());
    native.clipboard = { text: "second", concealed: false };
    await act(() => vi.advanceTimersByTimeAsync(500));
    native.clipboard = { text: "at start", concealed: false };
    await act(() => vi.advanceTimersByTimeAsync(500));
    const entries = hook.result.current.state.entries;
    expect(entries.map((e) => [e.content, e.accessCount])).toEqual([
      ["at start", 2],
      ["second", 1],
    ]);
  });

  it("with reports, a reported copy enters at once and the poll backs off", async () => {
    const { native, hook } = renderMonitor(500, true);
    await act(() => flushPromises());
    const afterStart = reads(native);
    native.clipboard = { text: "reported", concealed: false };
    await act(async () => {
      window.dispatchEvent(
        new CustomEvent(CLIPBOARD_CHANGED_EVENT, { detail: { text: "reported" } }),
      );
      await flushPromises();
    });
    expect(hook.result.current.state.entries.map((e) => e.content)).toEqual([
      "reported",
      "at start",
    ]);
    // Waits of 500, 1000, 2000, 4000 and 8000 ms: five polls in 15.5 s, not 31.
    await act(() => vi.advanceTimersByTimeAsync(15_500));
    expect(reads(native) - afterStart).toBe(5);
    hook.unmount();
    window.dispatchEvent(new CustomEvent(CLIPBOARD_CHANGED_EVENT, { detail: { text: "after" } }));
    await flushPromises();
    expect(native.callsOf("detect_content").map((a) => a.content)).not.toContain("after");
  });

  // With reports the poll backs off: after the read on unlocking, the next comes 1000 ms later.
  it.each<[string, boolean, boolean, number]>([
    ["locked at start, as the shell answers", true, false, 2],
    ["locked later, as the shell reports", false, true, 1],
  ])(
    "%s: the poll rests while locked; unlocking reads at once and resumes",
    async (_, atStart, watching, readsIn1s) => {
      const { native } = renderMonitor(500, watching, atStart);
      const lock = (locked: boolean) =>
        act(async () => {
          window.dispatchEvent(new CustomEvent(SESSION_LOCK_EVENT, { detail: { locked } }));
          await flushPromises();
        });
      await act(() => flushPromises());
      if (!atStart) await lock(true);
      const whileLocked = reads(native);
      await act(() => vi.advanceTimersByTimeAsync(120_000));
      expect(reads(native)).toBe(whileLocked);
      await lock(false);
      expect(reads(native)).toBe(whileLocked + 1);
      await act(() => vi.advanceTimersByTimeAsync(1000));
      expect(reads(native)).toBe(whileLocked + 1 + readsIn1s);
    },
  );

  it.each([
    [500, 500],
    [250, 250],
    [Number.NaN, 500],
    [0, 500],
    [-250, 500],
    ["750" as unknown as number, 750],
  ])("period %s is used as %s", (given, used) => {
    expect(usablePeriod(given)).toBe(used);
  });
});
