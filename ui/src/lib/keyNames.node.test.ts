// @vitest-environment node
import { describe, expect, it } from "vitest";
import fs from "node:fs";
import path from "node:path";
import {
  defaultShortcut,
  detectKeyPlatform,
  formatAccelerator,
  hasPrimaryModifier,
  primaryKeyLabel,
  recordShortcut,
  storedShortcut,
  type KeyPlatform,
  type RecordedPress,
} from "./keyNames";

interface Row {
  platform: KeyPlatform;
  press: Omit<RecordedPress, never>;
  accelerator: string;
  gtk: string;
  label: string;
}
// Shared with the shell's converter test, which turns `accelerator` into `gtk`.
const ROWS: Row[] = JSON.parse(
  fs.readFileSync(
    path.resolve(
      path.dirname(new URL(import.meta.url).pathname),
      "../../../tests/data/shortcuts/accelerators.json",
    ),
    "utf8",
  ),
);

const press = (over: Partial<RecordedPress>): RecordedPress => ({
  key: "v",
  code: "KeyV",
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  metaKey: false,
  ...over,
});

describe("the shortcut recorder", () => {
  it.each(ROWS.map((r) => [r.accelerator, r] as const))(
    "records %s and labels it as the platform does",
    (_, row) => {
      expect(recordShortcut(row.press, row.platform)).toEqual({
        kind: "done",
        accelerator: row.accelerator,
      });
      expect(formatAccelerator(row.accelerator, { platform: row.platform })).toBe(row.label);
    },
  );

  it.each<[string, Partial<RecordedPress>, unknown]>([
    ["Escape cancels", { key: "Escape", code: "Escape", ctrlKey: true }, { kind: "cancel" }],
    [
      "a lone Ctrl waits for the key",
      { key: "Control", code: "ControlLeft", ctrlKey: true },
      { kind: "waiting" },
    ],
    [
      "a lone Shift waits too",
      { key: "Shift", code: "ShiftLeft", shiftKey: true },
      { kind: "waiting" },
    ],
    [
      "a key without Ctrl, Alt or Super is refused",
      { key: "V", shiftKey: true },
      { kind: "refused", reason: "Hold Ctrl, Alt or Super with a key" },
    ],
    [
      "a key the shell cannot grab is refused",
      { key: "5", code: "Numpad5", ctrlKey: true },
      { kind: "refused", reason: "This key cannot be part of a shortcut" },
    ],
  ])("%s", (_, over, expected) => {
    expect(recordShortcut(press(over), "pc")).toEqual(expected);
  });
});

describe("key names of the platform", () => {
  it.each<[string, KeyPlatform, boolean, string]>([
    ["CommandOrControl+Shift+V", "pc", false, "Ctrl+Shift+V"],
    ["CommandOrControl+Shift+V", "mac", false, "⌘⇧V"],
    ["CommandOrControl+Shift+V", "mac", true, "⌘ + ⇧ + V"],
    ["Ctrl+Alt+V", "pc", true, "Ctrl + Alt + V"],
    ["Control+Option+KeyK", "mac", false, "⌃⌥K"],
    ["Super+Digit1", "pc", false, "Super+1"],
    ["Ctrl+Plus", "pc", false, "Ctrl++"],
    ["Ctrl+ArrowUp", "pc", false, "Ctrl+Up"],
  ])("%s on %s (spaced %s) reads %s", (accelerator, platform, spaced, label) => {
    expect(formatAccelerator(accelerator, { platform, spaced })).toBe(label);
  });

  it("names the primary modifier's window keys", () => {
    expect(primaryKeyLabel("T", "pc")).toBe("Ctrl+T");
    expect(primaryKeyLabel("T", "mac")).toBe("⌘T");
    expect(hasPrimaryModifier({ ctrlKey: true, metaKey: false }, "pc")).toBe(true);
    expect(hasPrimaryModifier({ ctrlKey: true, metaKey: false }, "mac")).toBe(false);
    expect(hasPrimaryModifier({ ctrlKey: false, metaKey: true }, "mac")).toBe(true);
  });

  it.each<[string, { platform?: string; userAgentData?: { platform?: string } }, KeyPlatform]>([
    ["Linux", { platform: "Linux x86_64" }, "pc"],
    ["macOS", { platform: "MacIntel" }, "mac"],
    ["client hints", { platform: "", userAgentData: { platform: "macOS" } }, "mac"],
    ["nothing known", {}, "pc"],
  ])("tells the platform from %s", (_, nav, platform) => {
    expect(detectKeyPlatform(nav)).toBe(platform);
  });
});

describe("the default shortcut", () => {
  it.each<[KeyPlatform, unknown, string]>([
    ["pc", undefined, "Ctrl+Alt+V"],
    ["pc", "CommandOrControl+Shift+V", "Ctrl+Alt+V"],
    ["pc", "Ctrl+Shift+K", "Ctrl+Shift+K"],
    ["pc", "", "Ctrl+Alt+V"],
    ["mac", "CommandOrControl+Shift+V", "CommandOrControl+Shift+V"],
    ["mac", 42, "CommandOrControl+Shift+V"],
  ])("on %s a stored %j reads as %s", (platform, stored, expected) => {
    expect(storedShortcut(stored, platform)).toBe(expected);
    expect(defaultShortcut(platform)).toBe(platform === "mac" ? EARLIER : "Ctrl+Alt+V");
  });
});
const EARLIER = "CommandOrControl+Shift+V";
