import { describe, expect, it } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { PasteQueue } from "./PasteQueue";
import { SettingsProvider } from "../stores/SettingsProvider";
import type { AppSettings } from "../stores/settings";
import { flushPromises, type FakeNative } from "../test/fakeNative";
import { nativeWithSecret, TOOL_SECRET, TOOL_SECRET_MASKED } from "../test/tools";

const SECRET = TOOL_SECRET;

function setUp(settings?: Partial<AppSettings>) {
  const native = nativeWithSecret();
  native.handlers["shell:window.pasteInto"] = () => ({ pasted: true, key: "ctrl+v" });
  if (!settings) {
    render(<PasteQueue />);
    return native;
  }
  const storage = new Map([["quillory-settings", JSON.stringify(settings)]]);
  render(
    <SettingsProvider
      storage={{
        getItem: (key) => storage.get(key) ?? null,
        setItem: (key, value) => void storage.set(key, value),
      }}
    >
      <PasteQueue />
    </SettingsProvider>,
  );
  return native;
}

async function act_(fn: () => void) {
  await act(async () => {
    fn();
    await flushPromises(20);
  });
}

async function addFromClipboard(native: FakeNative, ...texts: string[]) {
  for (const text of texts) {
    native.clipboard = { text, concealed: false };
    await act_(() => fireEvent.click(screen.getByTestId("queue-add")));
  }
}

const previews = () => screen.queryAllByTestId("queue-row-preview").map((p) => p.textContent);

/** Dispatches a key on the window as a press anywhere in it would; true when not suppressed. */
function pressOnWindow(key: string, init: KeyboardEventInit = { ctrlKey: true }) {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  window.dispatchEvent(event);
  return !event.defaultPrevented;
}

describe("PasteQueue", () => {
  it("pastes the collected texts in order with Control+V, then stops", async () => {
    const native = setUp();
    await addFromClipboard(native, "one", "two", "three", "two");
    expect(previews()).toEqual(["one", "two", "three"]);

    // Stopped, Control+V is the page's own.
    expect(pressOnWindow("v")).toBe(true);
    await act_(() => fireEvent.click(screen.getByTestId("queue-start")));
    expect(screen.getByTestId("queue-position")).toHaveTextContent("Ready to paste: 1 of 3");

    const written: string[] = [];
    for (let i = 0; i < 3; i++) {
      let passed = true;
      await act_(() => (passed = pressOnWindow("v")));
      expect(passed).toBe(false);
      written.push(native.clipboard!.text);
    }
    expect(written).toEqual(["one", "two", "three"]);
    expect(screen.getAllByText("Pasted")).toHaveLength(3);
    expect(screen.getByTestId("queue-start")).toHaveAttribute("data-running", "false");
    expect(pressOnWindow("v")).toBe(true);
  });

  it.each<[string, Partial<AppSettings> | undefined, string | null, { key: string }[]]>([
    [
      "paste after choosing on: each goes into the paste target",
      { pasteKey: "ctrl+shift+v" },
      "XTerm",
      [{ key: "ctrl+shift+v" }, { key: "ctrl+shift+v" }],
    ],
    ["paste after choosing on, no paste target: the clipboard only", {}, null, []],
    ["paste after choosing off: the clipboard only", { pasteAfterChoosing: false }, "XTerm", []],
    ["outside the main window: the clipboard only", undefined, "XTerm", []],
  ])("paste next, %s", async (_label, settings, target, pastes) => {
    const native = setUp(settings);
    native.handlers["shell:window.pasteTarget"] = () => target;
    await addFromClipboard(native, "one", "two");
    await act_(() => fireEvent.click(screen.getByTestId("queue-start")));
    const written: string[] = [];
    for (let i = 0; i < 2; i++) {
      await act_(() => pressOnWindow("v"));
      written.push(native.clipboard!.text);
    }
    expect(written).toEqual(["one", "two"]);
    expect(native.callsOf("shell:window.pasteInto")).toEqual(pastes);
    // Each paste follows its own write.
    if (pastes.length > 0) {
      expect(
        native.names().filter((n) => n === "shell:window.pasteInto" || n.endsWith("writeText")),
      ).toEqual([
        "shell:clipboard.writeText",
        "shell:window.pasteInto",
        "shell:clipboard.writeText",
        "shell:window.pasteInto",
      ]);
    }
  });

  it("skips with Control+S and leaves the clipboard alone when a write fails", async () => {
    const native = setUp();
    await addFromClipboard(native, "a", "b");
    await act_(() => fireEvent.click(screen.getByTestId("queue-start")));
    await act_(() => pressOnWindow("s"));
    expect(screen.getByTestId("queue-position")).toHaveTextContent("Ready to paste: 2 of 2");
    native.handlers["shell:clipboard.writeText"] = () => {
      throw new Error("no display");
    };
    await act_(() => pressOnWindow("v"));
    expect(screen.queryAllByText("Pasted")).toHaveLength(0);
    expect(screen.getByTestId("queue-position")).toHaveTextContent("Ready to paste: 2 of 2");
  });

  it("adds nothing from an empty clipboard or one holding no text", async () => {
    const native = setUp();
    await addFromClipboard(native, "");
    native.clipboard = null;
    await act_(() => fireEvent.click(screen.getByTestId("queue-add")));
    expect(screen.getByTestId("queue-empty")).toHaveTextContent("Queue is empty");
    expect(screen.getByTestId("queue-start")).toBeDisabled();
  });

  it("moves a row with Alt+Up and Alt+Down and keeps it focused", async () => {
    const native = setUp();
    await addFromClipboard(native, "a", "b", "c");
    const row = () => screen.getAllByTestId("queue-row")[2];
    await act_(() => fireEvent.keyDown(row(), { key: "ArrowUp", altKey: true }));
    expect(previews()).toEqual(["a", "c", "b"]);
    expect(document.activeElement).toBe(screen.getAllByTestId("queue-row")[1]);
    await act_(() => fireEvent.keyDown(document.activeElement!, { key: "ArrowUp", altKey: true }));
    expect(previews()).toEqual(["c", "a", "b"]);
    await act_(() => fireEvent.keyDown(document.activeElement!, { key: "ArrowDown" }));
    expect(previews()).toEqual(["c", "a", "b"]);
  });

  it("moves a row dropped on another", async () => {
    const native = setUp();
    await addFromClipboard(native, "a", "b", "c");
    const rows = screen.getAllByTestId("queue-row");
    const dataTransfer = { setData: () => {}, effectAllowed: "" };
    await act_(() => fireEvent.dragStart(rows[0], { dataTransfer }));
    await act_(() => fireEvent.dragOver(rows[2], { dataTransfer }));
    await act_(() => fireEvent.drop(rows[2], { dataTransfer }));
    expect(previews()).toEqual(["b", "c", "a"]);
  });

  it("shows a secret only masked and still pastes the text itself", async () => {
    const native = setUp();
    await addFromClipboard(native, SECRET);
    expect(previews()).toEqual([TOOL_SECRET_MASKED]);
    expect(document.body.innerHTML).not.toContain(SECRET);
    native.clipboard = { text: "other", concealed: false };
    await act_(() => fireEvent.click(screen.getByTestId("queue-start")));
    await act_(() => pressOnWindow("v"));
    expect(native.clipboard!.text).toBe(SECRET);
  });
});
