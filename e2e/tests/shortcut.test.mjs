// The global shortcut as a Linux user meets it: Ctrl+Alt+V toggles the window,
// Ctrl+Shift+V stays the terminal's paste key, and Settings → General changes
// the shortcut at once; the choice outlives a restart.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";
import { createInterface } from "node:readline";
import { APP_BINARY, launchApp } from "../support/app.mjs";
import { Key, MainWindow } from "../support/pages.mjs";
import { windowGeometry } from "../support/x11.mjs";
import { waitFor } from "../support/wait.mjs";

const X_CLIENT = path.join(path.dirname(APP_BINARY), "tests", "support", "quillory_x_client");

// Another X client; its lines ("window ID", "key ...", "pressed") are kept in order.
async function otherClient(app, args) {
  if (!existsSync(X_CLIENT)) throw new Error(`${X_CLIENT} is missing: build quillory_x_client`);
  const child = app.group.spawn(X_CLIENT, args, { env: app.env, stdio: ["pipe", "pipe", "pipe"] });
  const lines = [];
  createInterface({ input: child.stdout }).on("line", (line) => lines.push(line));
  const line = (prefix) =>
    waitFor(() => lines.find((l) => l.startsWith(prefix)), { message: `a "${prefix}" line` });
  const windowId = (await line("window ")).split(" ")[1];
  return {
    windowId,
    lines,
    line,
    async end() {
      child.stdin.end();
      await child.exited;
    },
  };
}

let app;
let window;
const mapped = async () => (await windowGeometry(app, app.windowId)).mapped;
const keys = (combo) => app.x("xdotool", "key", "--clearmodifiers", combo);

async function toggles(combo) {
  const shown = await mapped();
  await keys(combo);
  await window.waitUntilShown(!shown);
  await keys(combo);
  await window.waitUntilShown(shown);
}

// The window stays as it is, checked after the app has seen the key: a press
// of a shortcut it does hold shows that the keys before it were handled.
async function leavesWindowAlone(combo, control) {
  const shown = await mapped();
  await keys(combo);
  await toggles(control);
  assert.equal(await mapped(), shown, `${combo} changed the window`);
}

async function openGeneralSettings() {
  const dialog = await window.openSettings();
  await dialog.goTo("general");
  return dialog;
}

async function record(dialog, modifiers, key) {
  await dialog.click("setting-global-shortcut-keys");
  let actions = app.driver.actions();
  for (const m of modifiers) actions = actions.keyDown(m);
  actions = actions.sendKeys(key);
  for (const m of [...modifiers].reverse()) actions = actions.keyUp(m);
  await actions.perform();
}

async function keyCap(dialog) {
  return dialog.textOf("setting-global-shortcut-keys");
}

before(async () => {
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
  await window.waitForShortcut();
});
after(async () => {
  await app?.stop();
});

describe("the global shortcut on Linux", () => {
  test("Ctrl+Alt+V toggles the window, and Ctrl+Shift+V reaches the terminal in front", async () => {
    assert.equal(await window.textOf("footer-shortcut"), "Ctrl+Alt+V toggle");
    await toggles("ctrl+alt+v");
    const terminal = await otherClient(app, ["--class", "XTerm", "--keys"]);
    try {
      await app.x("xdotool", "windowactivate", "--sync", terminal.windowId);
      await keys("ctrl+shift+v");
      // The modifiers arrive as presses of their own first.
      await terminal.line("key ctrl+shift+v");
      await leavesWindowAlone("ctrl+shift+v", "ctrl+alt+v");
    } finally {
      await terminal.end();
      if (!(await mapped())) await window.show();
    }
  });

  test("a combination recorded in Settings toggles at once and the old one does nothing", async () => {
    const dialog = await openGeneralSettings();
    assert.equal(await keyCap(dialog), "Ctrl + Alt + V");
    await record(dialog, [Key.CONTROL, Key.SHIFT], "k");
    await waitFor(async () => (await keyCap(dialog)) === "Ctrl + Shift + K", {
      message: "the key cap to show Ctrl + Shift + K",
    });
    assert.equal(await window.textOf("footer-shortcut"), "Ctrl+Shift+K toggle");
    await dialog.close();
    await toggles("ctrl+shift+k");
    // Ctrl+Alt+V is free again: another client can take it.
    const taker = await otherClient(app, ["--class", "Taker", "--grab", "ctrl+alt+v"]);
    try {
      await keys("ctrl+alt+v");
      await taker.line("pressed");
      assert.equal(await mapped(), true);
    } finally {
      await taker.end();
    }
  });

  test("keys another client holds are refused with the registration's message", async () => {
    const holder = await otherClient(app, ["--class", "Holder", "--grab", "ctrl+alt+j"]);
    try {
      const dialog = await openGeneralSettings();
      // The page's keys are typed through WebDriver: the holder's grab would
      // keep a real press from ever reaching the recorder.
      await record(dialog, [Key.CONTROL, Key.ALT], "j");
      await dialog.waitFor("setting-global-shortcut-error");
      assert.equal(
        await dialog.textOf("setting-global-shortcut-error"),
        'Shortcut "Ctrl+Alt+J" could not be registered: another application holds these keys',
      );
      assert.equal(await keyCap(dialog), "Ctrl + Shift + K");
      await dialog.close();
      await toggles("ctrl+shift+k");
    } finally {
      await holder.end();
    }
  });

  test("the choice survives a restart", async () => {
    await app.relaunch();
    window = new MainWindow(app);
    await window.waitUntilReady();
    await window.waitForShortcut();
    assert.equal(await window.textOf("footer-shortcut"), "Ctrl+Shift+K toggle");
    await toggles("ctrl+shift+k");
  });
});

test("a setting stored by an earlier version as Ctrl+Shift+V is read as Ctrl+Alt+V", async () => {
  await app.evaluate(`
    const settings = JSON.parse(localStorage.getItem("quillory-settings"));
    localStorage.setItem("quillory-settings",
      JSON.stringify({ ...settings, globalShortcut: "CommandOrControl+Shift+V" }));`);
  await app.relaunch();
  window = new MainWindow(app);
  await window.waitUntilReady();
  await window.waitForShortcut();
  assert.equal(await window.textOf("footer-shortcut"), "Ctrl+Alt+V toggle");
  await toggles("ctrl+alt+v");
  await leavesWindowAlone("ctrl+shift+v", "ctrl+alt+v");
});
