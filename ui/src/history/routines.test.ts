import { describe, expect, it, vi } from "vitest";
import { act, renderHook } from "@testing-library/react";
import { createRoutines, IMPORT_SLICE, type PasteChoice } from "./routines";
import type { ImportItem } from "../stores/entries";
import { useLeakPrevention } from "../privacy";
import { historyReducer, initialHistoryState, type HistoryState } from "../stores/history";
import { makeEntry } from "../test/entries";
import type { JsonObject } from "../lib/native";
import { fakeNative, flushPromises, textDetection } from "../test/fakeNative";

const AT = new Date("2024-05-01T12:00:00Z");

function setup(
  frontmost: string | null = null,
  risky: string[] = ["Slack"],
  pasteChoice?: PasteChoice,
) {
  const native = fakeNative({
    "shell:window.pasteTarget": () => frontmost,
    check_risky_app: (args) =>
      risky.some((r) => String(args.appName).toLowerCase().includes(r.toLowerCase())),
    detect_content: (args) => textDetection(String(args.content)),
    transform_content: (args) => `${args.transformation}(${args.content})`,
    "shell:window.hide": () => null,
    "shell:window.pasteInto": () => ({ pasted: true, key: "ctrl+v", target: "Gedit" }),
  });
  const leak = renderHook(() => useLeakPrevention());
  let state: HistoryState = initialHistoryState;
  const showCopied = vi.fn();
  const routines = createRoutines({
    addEntry: (entry) => {
      state = historyReducer(state, { type: "ADD_ENTRY", entry, now: AT });
    },
    checkPaste: (...args) => leak.result.current.checkPaste(...args),
    showCopied,
    now: () => AT,
    ...(pasteChoice ? { pasteChoice: () => pasteChoice } : {}),
  });
  return { native, leak, routines, showCopied, entries: () => state.entries };
}

const secret = makeEntry("s", {
  content: "ghp_realtokenvalue",
  contentType: "secret",
  isSecret: true,
  metadata: { secret: { type: "GitHub Token", maskedContent: "ghp_****" } },
});

describe("copy routine", () => {
  it("writes a plain text at once, with the confirmation, and asks nothing", async () => {
    const { native, routines, showCopied } = setup("Slack");
    await routines.copy("hello");
    expect(native.clipboard?.text).toBe("hello");
    expect(showCopied).toHaveBeenCalledTimes(1);
    expect(native.names()).toEqual(["shell:clipboard.writeText"]);
  });

  it("shows no confirmation when not asked, nor when the write fails", async () => {
    const { native, routines, showCopied } = setup();
    await routines.copy("a", { showConfirmation: false });
    native.handlers["shell:clipboard.writeText"] = () => {
      throw new Error("not available");
    };
    await expect(routines.copy("b")).resolves.toBeUndefined();
    expect(showCopied).not.toHaveBeenCalled();
  });

  it.each<[string, string | null, boolean]>([
    ["a risky app in front opens the warning", "Google Chrome", true],
    ["a safe app in front copies at once", "Terminal", false],
    ["an unknown frontmost app copies at once (fails open)", null, false],
  ])("secret: %s", async (_label, frontmost, warns) => {
    const { native, leak, routines, showCopied } = setup(frontmost, ["Chrome"]);
    await act(async () => {
      await routines.copyEntry(secret);
      await flushPromises();
    });
    if (warns) {
      expect(leak.result.current.warning).toMatchObject({
        isOpen: true,
        secretType: "GitHub Token",
        targetApp: "Google Chrome",
      });
      expect(native.clipboard?.text).toBe("");
    } else {
      expect(leak.result.current.warning).toBeNull();
      expect(native.clipboard?.text).toBe("ghp_realtokenvalue");
      expect(showCopied).toHaveBeenCalledTimes(1);
    }
  });

  it("fails open when the frontmost query or the risk check fails", async () => {
    const { native, leak, routines } = setup("Slack");
    native.handlers.check_risky_app = () => {
      throw new Error("boom");
    };
    await act(async () => {
      await routines.copyEntry(secret);
      await flushPromises();
    });
    expect(leak.result.current.warning).toBeNull();
    expect(native.clipboard?.text).toBe("ghp_realtokenvalue");
  });

  it("'Paste Anyway' writes the secret; 'Cancel' leaves the clipboard as it was", async () => {
    const { native, leak, routines, showCopied } = setup("Slack");
    native.clipboard = { text: "before", concealed: false };
    await act(async () => {
      await routines.copyEntry(secret);
      await flushPromises();
    });
    act(() => leak.result.current.closeWarning());
    expect(leak.result.current.warning).toBeNull();
    expect(native.clipboard?.text).toBe("before");

    await act(async () => {
      await routines.copyEntry(secret);
      await flushPromises();
    });
    await act(async () => {
      leak.result.current.warning!.onConfirm();
      await flushPromises();
    });
    expect(leak.result.current.warning).toBeNull();
    expect(native.clipboard?.text).toBe("ghp_realtokenvalue");
    expect(showCopied).toHaveBeenCalledTimes(1);
  });

  it("tells the caller the text was copied only once it is on the clipboard", async () => {
    const { native, leak, routines } = setup("Slack");
    const copied = vi.fn();
    // A secret with the warning open, then cancelled: never.
    await act(async () => {
      await routines.copyEntry(secret, true, copied);
      await flushPromises();
    });
    expect(copied).not.toHaveBeenCalled();
    act(() => leak.result.current.closeWarning());
    expect(copied).not.toHaveBeenCalled();
    // Paste Anyway: once written.
    await act(async () => {
      await routines.copyEntry(secret, true, copied);
      await flushPromises();
    });
    await act(async () => {
      leak.result.current.warning!.onConfirm();
      await flushPromises();
    });
    expect(copied).toHaveBeenCalledTimes(1);
    // A failed write: never.
    native.handlers["shell:clipboard.writeText"] = () => {
      throw new Error("no clipboard");
    };
    await routines.copy("plain", { onCopied: copied });
    expect(copied).toHaveBeenCalledTimes(1);
  });

  it("a text not marked secret never asks for the paste target", async () => {
    const { native, routines } = setup("Slack");
    await routines.copyEntry(makeEntry("t", { content: "ghp_lookalike" }));
    expect(native.names()).not.toContain("shell:window.pasteTarget");
  });

  it("a second warning replaces the first, whose copy is dropped", async () => {
    const { native, leak, routines } = setup("Slack");
    const other = { ...secret, id: "s2", content: "second-secret", metadata: undefined };
    await act(async () => {
      await routines.copyEntry(secret);
      await routines.copyEntry(other);
      await flushPromises();
    });
    expect(leak.result.current.warning?.secretType).toBe("Secret");
    await act(async () => {
      leak.result.current.warning!.onConfirm();
      await flushPromises();
    });
    expect(native.clipboard?.text).toBe("second-secret");
  });

  it("copy and hide writes without confirmation, then hides", async () => {
    const { native, routines, showCopied } = setup();
    await routines.copyAndHide(makeEntry("a", { content: "A" }));
    expect(native.names()).toEqual(["shell:clipboard.writeText", "shell:window.hide"]);
    expect(showCopied).not.toHaveBeenCalled();
  });

  // The shell hides the window itself when it pastes; only a refused paste
  // falls back to hiding it from here.
  it.each<[string, PasteChoice | undefined, boolean, string[], JsonObject[]]>([
    ["no choice given: hides", undefined, true, ["shell:window.hide"], []],
    [
      "paste after choosing off: hides",
      { paste: false, key: "auto" },
      true,
      ["shell:window.hide"],
      [],
    ],
    [
      "paste on: pastes with the key set",
      { paste: true, key: "shift+insert" },
      true,
      ["shell:window.pasteInto"],
      [{ key: "shift+insert" }],
    ],
    [
      "paste refused by the shell: hides",
      { paste: true, key: "auto" },
      false,
      ["shell:window.pasteInto", "shell:window.hide"],
      [{ key: "auto" }],
    ],
  ])("copy and hide, %s", async (_label, choice, accepted, after, pasteArgs) => {
    const { native, routines } = setup(null, [], choice);
    if (!accepted) {
      native.handlers["shell:window.pasteInto"] = () => {
        throw new Error("The window to paste into did not take the focus: nothing was pasted");
      };
    }
    await routines.copyAndHide(makeEntry("a", { content: "A" }));
    expect(native.clipboard?.text).toBe("A");
    expect(native.names()).toEqual(["shell:clipboard.writeText", ...after]);
    expect(native.callsOf("shell:window.pasteInto")).toEqual(pasteArgs);
  });

  it("a secret sent to a risky target pastes only after Paste Anyway", async () => {
    const { native, leak, routines } = setup("Slack", ["Slack"], { paste: true, key: "auto" });
    await act(async () => {
      await routines.copyAndHide(secret);
      await flushPromises();
    });
    expect(native.names()).not.toContain("shell:window.pasteInto");
    await act(async () => {
      leak.result.current.warning!.onConfirm();
      await flushPromises();
    });
    expect(native.clipboard?.text).toBe("ghp_realtokenvalue");
    expect(native.names().slice(-2)).toEqual([
      "shell:clipboard.writeText",
      "shell:window.pasteInto",
    ]);
  });

  it.each<[string, string | null, boolean, string[]]>([
    [
      "a safe target: writes, then hides",
      "Terminal",
      false,
      ["shell:clipboard.writeText", "shell:window.hide"],
    ],
    ["a risky target: stays up while the warning asks", "Slack", true, []],
  ])("copy and hide of a secret, %s", async (_label, target, warns, after) => {
    const { native, leak, routines } = setup(target);
    await act(async () => {
      await routines.copyAndHide(secret);
      await flushPromises();
    });
    expect(native.names()).toEqual(["shell:window.pasteTarget", "check_risky_app", ...after]);
    expect(leak.result.current.warning?.targetApp).toBe(warns ? "Slack" : undefined);
    if (!warns) return;
    native.calls.length = 0;
    await act(async () => {
      leak.result.current.warning!.onConfirm();
      await flushPromises();
    });
    expect(native.names()).toEqual(["shell:clipboard.writeText", "shell:window.hide"]);
  });
});

describe("transform routine", () => {
  it("adds the result as a new entry and writes it to the clipboard", async () => {
    const { native, routines, entries, showCopied } = setup();
    await routines.transform("{}", "format_json");
    expect(native.names()).toEqual([
      "transform_content",
      "detect_content",
      "generate_id",
      "shell:clipboard.writeText",
    ]);
    expect(native.callsOf("transform_content")).toEqual([
      { content: "{}", transformation: "format_json" },
    ]);
    expect(entries()).toEqual([
      {
        id: "id-1",
        content: "format_json({})",
        contentType: "text",
        preview: "format_json({})",
        metadata: { charCount: 15, wordCount: 1 },
        isSecret: false,
        isPinned: false,
        isFavorite: false,
        createdAt: AT,
        accessedAt: AT,
        accessCount: 1,
      },
    ]);
    expect(native.clipboard?.text).toBe("format_json({})");
    expect(showCopied).not.toHaveBeenCalled();
  });

  it.each([
    ["transform_content", 0, []],
    ["detect_content", 0, ["transform_content"]],
    ["generate_id", 0, ["transform_content", "detect_content"]],
    ["shell:clipboard.writeText", 1, ["transform_content", "detect_content", "generate_id"]],
  ])("stops silently when %s fails, keeping what was done", async (failing, added, before) => {
    const { native, routines, entries } = setup();
    native.handlers[failing] = () => {
      throw new Error("Invalid JSON: x");
    };
    await expect(routines.transform("x", "format_json")).resolves.toBeUndefined();
    expect(entries()).toHaveLength(added);
    expect(native.names()).toEqual([...before, failing]);
  });
});

describe("import routine", () => {
  const item = (id: string, content: string, extra: Partial<ImportItem> = {}): ImportItem => ({
    id,
    content,
    preview: content,
    createdAt: "2024-01-02T03:04:05.000Z",
    accessCount: 3,
    isFavorite: true,
    isPinned: false,
    ...extra,
  });

  it("adds items in list order with the backup's fields", async () => {
    const { routines, entries } = setup();
    await routines.importEntries([item("a", "A", { contentType: "json" }), item("b", "B")]);
    const created = new Date("2024-01-02T03:04:05.000Z");
    expect(entries()).toEqual([
      {
        id: "b",
        content: "B",
        contentType: "text",
        preview: "B",
        isSecret: false,
        isPinned: false,
        isFavorite: true,
        createdAt: created,
        accessedAt: created,
        accessCount: 3,
      },
      {
        id: "a",
        content: "A",
        contentType: "json",
        preview: "A",
        isSecret: false,
        isPinned: false,
        isFavorite: true,
        createdAt: created,
        accessedAt: created,
        accessCount: 3,
      },
    ]);
  });

  it("an item already in the history only raises that entry's count", async () => {
    const { routines, entries } = setup();
    await routines.importEntries([item("a", "A")]);
    await routines.importEntries([item("z", "A", { accessCount: 9 })]);
    expect(entries().map((e) => [e.id, e.accessCount])).toEqual([["a", 4]]);
  });

  it("recognises a credential in a backup and keeps it masked", async () => {
    const { native, routines, entries } = setup();
    native.handlers.detect_content = (args) =>
      String(args.content).startsWith("ghp_")
        ? {
            contentType: "secret",
            preview: "ghp_****",
            metadata: null,
            isSecret: true,
            secretType: "GitHub Token",
            maskedContent: "ghp_****",
          }
        : textDetection(String(args.content));
    await routines.importEntries([
      item("s", "ghp_realtokenvalue", { contentType: "text", preview: "ghp_realtokenvalue" }),
      item("p", "plain"),
    ]);
    expect(entries()[1]).toMatchObject({
      id: "s",
      contentType: "secret",
      preview: "ghp_****",
      isSecret: true,
      isFavorite: true,
      accessCount: 3,
      metadata: { secret: { type: "GitHub Token", maskedContent: "ghp_****" } },
    });
    expect(entries()[0]).toMatchObject({ id: "p", isSecret: false, contentType: "text" });
  });

  it("adds nothing when an item cannot be described", async () => {
    const { native, routines, entries } = setup();
    let calls = 0;
    native.handlers.detect_content = (args) => {
      if (++calls === IMPORT_SLICE + 2) throw new Error("Command detect_content not found");
      return textDetection(String(args.content));
    };
    const many = Array.from({ length: IMPORT_SLICE + 5 }, (_, i) => item(`i${i}`, `text ${i}`));
    await expect(routines.importEntries(many)).rejects.toBe("Command detect_content not found");
    expect(entries()).toEqual([]);
  });
});
