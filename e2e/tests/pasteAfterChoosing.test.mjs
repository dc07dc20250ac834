// The daily loop: the user is in another application, brings Quillory up
// with the shortcut, chooses an entry, and the text lands where the user came
// from. Real windows under Xvfb and openbox: a GTK text view whose buffer is
// read back, an X client of class XTerm that records the keys it receives,
// and the tray host for the way out once closing only hides.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { isAlive, launchApp } from "../support/app.mjs";
import { copyText, readClipboard, waitForClipboard } from "../support/clipboard.mjs";
import { startTrayHost } from "../support/helpers.mjs";
import { startOtherApp, startTextView } from "../support/otherApps.mjs";
import { MainWindow, TOGGLE_KEYS } from "../support/pages.mjs";
import { PasteQueuePanel } from "../support/productivity.mjs";
import { waitFor } from "../support/wait.mjs";

const TOKEN = "ghp_" + "Qx7Rm2Kp9Lw4Tz8Vb3Nc6Hd1Fs5Gj0Ya2Uef";
const TEXTS = ["the first text to paste", "a second one, with a comma", "and the third"];

async function setSwitch(window, testId, on) {
  const dialog = await window.openSettings();
  if ((await dialog.switchState(testId)).checked !== on) await dialog.click(testId);
  await waitFor(async () => (await dialog.switchState(testId)).checked === on, {
    message: `${testId} to be ${on ? "on" : "off"}`,
  });
  await dialog.close();
}

async function setPasteKey(window, key) {
  const dialog = await window.openSettings();
  await dialog.choose("setting-paste-key-select", key);
  await dialog.close();
}

describe("choosing an entry pastes it where the user came from", () => {
  let app;
  let window;
  const ids = new Map();
  before(async () => {
    app = await launchApp();
    window = new MainWindow(app);
    await window.waitUntilReady();
    for (const text of [TOKEN, ...TEXTS])
      ids.set(text, (await window.copyAndWaitForEntry(text)).id);
  });
  after(async () => {
    await app?.stop();
  });

  const keys = (...names) => app.x("xdotool", "key", "--clearmodifiers", ...names);
  const rowIndex = async (text) =>
    (await window.rows()).findIndex((row) => row.id === ids.get(text));

  // Each way of choosing, each with its own text: Enter on the selected row,
  // Ctrl with the row's number, a double click on the row.
  const WAYS = [
    [
      "Enter",
      TEXTS[0],
      async (text) => {
        await window.selectRow(ids.get(text));
        await keys("Return");
      },
    ],
    ["Ctrl+digit", TEXTS[1], async (text) => keys(`ctrl+${(await rowIndex(text)) + 1}`)],
    [
      "a double click",
      TEXTS[2],
      async (text) => {
        const row = await window.rowElement(ids.get(text));
        await app.driver.actions().doubleClick(row).perform();
      },
    ],
  ];

  test("into the GTK text view that was active before the summon, by every way of choosing", async () => {
    const view = await startTextView(app, "Gedit");
    try {
      for (const [way, text, choose] of WAYS) {
        await view.clear();
        await window.summonFrom(view);
        await choose(text);
        await view.waitForText(text);
        assert.equal(view.text(), text, way);
        assert.equal(await readClipboard(app), text, way);
        await window.waitUntilShown(false);
      }
    } finally {
      await view.stop();
    }
  });

  test("a window of class XTerm receives Ctrl+Shift+V, or the key set, whatever the user still holds", async () => {
    const xterm = await startOtherApp(app, "XTerm", { keys: true });
    try {
      await window.summonFrom(xterm);
      await window.selectRow(ids.get(TEXTS[0]));
      await keys("Return");
      await waitFor(() => xterm.keysReceived().length === 1, { message: "XTerm to receive a key" });
      assert.deepEqual(xterm.keysReceived(), ["ctrl+shift+v"]);
      await window.waitUntilShown(false);

      // Ctrl from Ctrl+digit is still down when the key goes out: it must not
      // turn Shift+Insert into Ctrl+Shift+Insert.
      await window.show();
      await setPasteKey(window, "shift+insert");
      await window.summonFrom(xterm);
      await app.x("xdotool", "keydown", "ctrl");
      try {
        await app.x("xdotool", "key", String((await rowIndex(TEXTS[1])) + 1));
        await waitFor(() => xterm.keysReceived().length === 2, {
          message: "XTerm to receive the second key",
        });
      } finally {
        await app.x("xdotool", "keyup", "ctrl");
      }
      assert.deepEqual(xterm.keysReceived(), ["ctrl+shift+v", "shift+Insert"]);
      await waitForClipboard(app, TEXTS[1]);
    } finally {
      await xterm.stop();
      await window.show();
      await setPasteKey(window, "auto");
    }
  });

  test("Paste Anyway pastes the secret into the Slack window after the warning", async () => {
    const slack = await startTextView(app, "Slack");
    try {
      await window.summonFrom(slack);
      await window.selectRow(ids.get(TOKEN));
      await keys("Return");
      const warning = window.leakWarning();
      assert.equal(
        (await warning.waitUntilOpen()).message,
        "You're about to paste a GitHub Personal Access Token into Slack.",
      );
      assert.equal(slack.text(), "", "nothing is pasted while the warning asks");
      await warning.pasteAnyway();
      await slack.waitForText(TOKEN);
      await window.waitUntilShown(false);
    } finally {
      await slack.stop();
    }
  });

  test("the paste queue's paste next, asked in the window, pastes each item into the text view", async () => {
    const view = await startTextView(app, "Gedit");
    const items = TEXTS.slice(0, 2);
    try {
      await window.summonFrom(view);
      await window.toggleToolDrawerByKeys();
      await window.waitFor("tool-drawer");
      await window.toolDrawer().choose("queue");
      const queue = new PasteQueuePanel(app);
      for (const text of items) {
        await copyText(app, text);
        await queue.add();
      }
      await queue.click("queue-start");
      for (const text of items) {
        await view.clear();
        await window.summonFrom(view);
        await queue.pasteNext();
        await view.waitForText(text);
        await window.waitUntilShown(false);
      }
    } finally {
      await view.stop();
      await window.show();
      if (await window.exists("tool-drawer")) await window.toolDrawer().close();
    }
  });

  test("with the setting off, choosing sets the clipboard and pastes nothing", async () => {
    const view = await startTextView(app, "Gedit");
    try {
      await window.show();
      await setSwitch(window, "setting-paste-after-choosing-switch", false);
      await window.summonFrom(view);
      await window.selectRow(ids.get(TEXTS[2]));
      await keys("Return");
      await waitForClipboard(app, TEXTS[2]);
      await window.waitUntilShown(false);
      // A key typed into the view after the window hid arrives after any paste
      // would have: the buffer holding only it shows that none came.
      await view.activate();
      await app.x("xdotool", "type", "x");
      await view.waitForText("x");
      assert.deepEqual(
        view.changes().map((change) => change.text),
        ["x"],
      );
    } finally {
      await view.stop();
      await window.show();
      await setSwitch(window, "setting-paste-after-choosing-switch", true);
    }
  });
});

describe("closing the window with Keep running in the tray on", () => {
  test("the close hides the window like Escape, and the tray's Quit Quillory still quits", async () => {
    const app = await launchApp();
    try {
      const window = new MainWindow(app);
      await window.waitUntilReady();
      const host = await startTrayHost(app);
      await copyText(app, "kept while hidden");
      await window.waitForCount(1);
      await setSwitch(window, "setting-close-to-tray-switch", true);

      await app.x("xdotool", "windowactivate", "--sync", app.windowId);
      await app.x("xdotool", "key", "--clearmodifiers", "alt+F4"); // openbox's close binding
      await window.waitUntilShown(false);
      assert.ok(isAlive(app.pid), "the app keeps running");
      await app.x("xdotool", "key", "--clearmodifiers", TOGGLE_KEYS);
      await window.waitUntilShown(true);
      assert.equal(await window.count(), 1, "the history is still there");

      await host.ask("click Quit Quillory");
      await waitFor(() => !isAlive(app.pid), { timeout: 15_000, message: "the app to exit" });
    } finally {
      await app.stop();
    }
  });
});
