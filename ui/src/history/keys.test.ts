import { describe, expect, it } from "vitest";
import { decideKey, type KeyContext, type KeyPress } from "./keys";

const ctx = (over: Partial<KeyContext> = {}): KeyContext => ({
  drawerOpen: false,
  settingsOpen: false,
  rowCount: 3,
  selectedIndex: -1,
  hasSelection: false,
  ...over,
});
const press = (key: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key,
  metaKey: false,
  ctrlKey: false,
  ...mods,
});

describe("decideKey", () => {
  it.each<[string, KeyPress, Partial<KeyContext>, unknown]>([
    [
      "Escape with drawer and settings open closes the drawer",
      press("Escape"),
      { drawerOpen: true, settingsOpen: true },
      { command: { kind: "closeDrawer" }, preventDefault: false },
    ],
    [
      "Escape with only settings open closes it",
      press("Escape"),
      { settingsOpen: true },
      { command: { kind: "closeSettings" }, preventDefault: false },
    ],
    [
      "Escape otherwise hides the window",
      press("Escape"),
      {},
      { command: { kind: "hideWindow" }, preventDefault: false },
    ],
    [
      "Control+T toggles the drawer",
      press("t", { ctrlKey: true }),
      {},
      { command: { kind: "toggleDrawer" }, preventDefault: true },
    ],
    [
      "Command+T toggles the drawer",
      press("t", { metaKey: true }),
      {},
      { command: { kind: "toggleDrawer" }, preventDefault: true },
    ],
    [
      "a capital T with Control toggles it too",
      press("T", { ctrlKey: true }),
      {},
      { command: { kind: "toggleDrawer" }, preventDefault: true },
    ],
    ["a plain t in the search field is the field's", press("t", { inTextField: true }), {}, null],
    [
      "Down with no selection selects the first",
      press("ArrowDown"),
      {},
      { command: { kind: "select", index: 0 }, preventDefault: true },
    ],
    [
      "Down moves on",
      press("ArrowDown"),
      { selectedIndex: 1, hasSelection: true },
      { command: { kind: "select", index: 2 }, preventDefault: true },
    ],
    [
      "Down from the last wraps to the first",
      press("ArrowDown"),
      { selectedIndex: 2, hasSelection: true },
      { command: { kind: "select", index: 0 }, preventDefault: true },
    ],
    [
      "Up with no selection selects the last",
      press("ArrowUp"),
      {},
      { command: { kind: "select", index: 2 }, preventDefault: true },
    ],
    [
      "Up from the first wraps to the last",
      press("ArrowUp"),
      { selectedIndex: 0, hasSelection: true },
      { command: { kind: "select", index: 2 }, preventDefault: true },
    ],
    [
      "Up moves back",
      press("ArrowUp"),
      { selectedIndex: 2, hasSelection: true },
      { command: { kind: "select", index: 1 }, preventDefault: true },
    ],
    ["Down on an empty list does nothing", press("ArrowDown"), { rowCount: 0 }, null],
    ["Enter with no selection does nothing", press("Enter"), {}, null],
    [
      "Enter copies and hides the selection",
      press("Enter"),
      { hasSelection: true },
      { command: { kind: "copyAndHideSelected" }, preventDefault: false },
    ],
    [
      "Control+Backspace deletes the selection",
      press("Backspace", { ctrlKey: true }),
      { hasSelection: true },
      { command: { kind: "deleteSelected" }, preventDefault: true },
    ],
    [
      "Delete deletes the selection",
      press("Delete"),
      { hasSelection: true },
      { command: { kind: "deleteSelected" }, preventDefault: true },
    ],
    [
      "Control+Delete deletes the selection",
      press("Delete", { ctrlKey: true }),
      { hasSelection: true },
      { command: { kind: "deleteSelected" }, preventDefault: true },
    ],
    ["Delete without selection does nothing", press("Delete"), {}, null],
    [
      "Delete in a search field holding text edits the text",
      press("Delete", { editingText: true }),
      { hasSelection: true },
      null,
    ],
    [
      "Control+Backspace in a search field holding text edits the text",
      press("Backspace", { ctrlKey: true, editingText: true }),
      { hasSelection: true },
      null,
    ],
    [
      "Shift+Delete is not a delete of the entry",
      press("Delete", { shiftKey: true }),
      { hasSelection: true },
      null,
    ],
    [
      "Super+Backspace is not the primary modifier here",
      press("Backspace", { metaKey: true }),
      { hasSelection: true },
      null,
    ],
    ["a plain Backspace is the field's", press("Backspace"), { hasSelection: true }, null],
    [
      "Control+1 copies and hides row 1",
      press("1", { ctrlKey: true }),
      {},
      { command: { kind: "copyAndHideRow", index: 0 }, preventDefault: true },
    ],
    [
      "Command+2 copies and hides row 2",
      press("2", { metaKey: true }),
      {},
      { command: { kind: "copyAndHideRow", index: 1 }, preventDefault: true },
    ],
    ["Command+3 with two rows does nothing", press("3", { metaKey: true }), { rowCount: 2 }, null],
    ["Control+0 is no row", press("0", { ctrlKey: true }), {}, null],
    ["a plain digit in a field is typing", press("1", { inTextField: true }), {}, null],
  ])("%s", (_label, p, c, expected) => {
    expect(decideKey(p, ctx(c), "pc")).toEqual(expected);
  });

  it.each<[string, KeyPress, unknown]>([
    ["Command+Backspace deletes", press("Backspace", { metaKey: true }), "deleteSelected"],
    ["Command+Delete deletes", press("Delete", { metaKey: true }), "deleteSelected"],
    ["Control+Backspace is the field's", press("Backspace", { ctrlKey: true }), undefined],
  ])("on macOS %s", (_label, p, kind) => {
    expect(decideKey(p, ctx({ hasSelection: true }), "mac")?.command.kind).toBe(kind);
  });
});

describe("typing always searches", () => {
  const typed = (text: string) => ({
    command: { kind: "typeIntoSearch", text },
    preventDefault: true,
  });
  it.each<[string, KeyPress, Partial<KeyContext>, unknown]>([
    ["a letter typed on a row goes to the search", press("s"), {}, typed("s")],
    ["a capital letter keeps its case", press("S", { shiftKey: true }), {}, typed("S")],
    ["a digit goes to the search", press("7"), {}, typed("7")],
    ["a letter beyond ASCII", press("é"), {}, typed("é")],
    ["Space on a row searches", press(" "), {}, typed(" ")],
    ["Space on a button presses it", press(" ", { onControl: true }), {}, null],
    ["a letter in a text field is the field's", press("s", { inTextField: true }), {}, null],
    ["a letter with the drawer open is the drawer's", press("s"), { drawerOpen: true }, null],
    ["a letter with settings open is theirs", press("s"), { settingsOpen: true }, null],
    ["a letter with Compare open is its", press("s"), { otherOverlayOpen: true }, null],
    ["Alt with a letter is a mnemonic, not text", press("s", { altKey: true }), {}, null],
    ["Tab moves the focus", press("Tab"), {}, null],
    ["a dead key waits for the next", press("Dead"), {}, null],
    [
      "Control+F focuses the search",
      press("f", { ctrlKey: true }),
      {},
      { command: { kind: "focusSearch" }, preventDefault: true },
    ],
    [
      "Control+F from inside the search field selects it again",
      press("f", { ctrlKey: true, inTextField: true }),
      {},
      { command: { kind: "focusSearch" }, preventDefault: true },
    ],
    [
      "Control+A outside a text field selects nothing",
      press("a", { ctrlKey: true }),
      {},
      { command: { kind: "ignore" }, preventDefault: true },
    ],
    [
      "Control+A in a text field selects its text",
      press("a", { ctrlKey: true, inTextField: true }),
      {},
      null,
    ],
  ])("%s", (_label, key, context, expected) => {
    expect(decideKey(key, ctx(context), "pc")).toEqual(expected);
  });
});
