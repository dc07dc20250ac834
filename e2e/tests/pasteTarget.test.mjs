// The leak check guards the paste about to happen: the user is in another
// application, brings Quillory up with the shortcut and picks a secret with
// the keyboard. Quillory is in front then, but the text will be pasted into
// the application that was active before, and that one decides.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchApp } from "../support/app.mjs";
import { copyText, readClipboard, waitForClipboard } from "../support/clipboard.mjs";
import { startOtherApp } from "../support/otherApps.mjs";
import { MainWindow, TOGGLE_KEYS } from "../support/pages.mjs";
import { waitFor } from "../support/wait.mjs";

const TOKEN = "ghp_" + "Qx7Rm2Kp9Lw4Tz8Vb3Nc6Hd1Fs5Gj0Ya2Uef";
const BEFORE = "the clipboard before the secret";

let app;
let window;
let secretId;

before(async () => {
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
  await copyText(app, TOKEN);
  await window.waitForCount(1);
  secretId = (await window.rows())[0].id;
  await copyText(app, BEFORE);
  await window.waitForCount(2);
});
after(async () => {
  await app?.stop();
});

const keys = (...names) => app.x("xdotool", "key", "--clearmodifiers", ...names);

// From the other application: the shortcut brings Quillory up with the focus,
// and the user picks the secret and presses Enter there.
async function pickSecretFrom(other) {
  if (await window.isShown()) {
    await keys(TOGGLE_KEYS);
    await window.waitUntilShown(false);
  }
  await other.activate();
  await keys(TOGGLE_KEYS);
  await window.waitUntilShown(true);
  await waitFor(async () => (await app.x("xdotool", "getactivewindow")) === app.windowId, {
    message: "the window to have the focus",
  });
  await window.selectRow(secretId);
  await keys("Return");
}

describe("a secret picked in Quillory's own window", () => {
  test("with Slack active before, the warning names Slack; Cancel keeps the clipboard, Paste Anyway writes", async () => {
    const slack = await startOtherApp(app, "Slack");
    try {
      await pickSecretFrom(slack);
      const warning = window.leakWarning();
      assert.deepEqual(await warning.waitUntilOpen(), {
        title: "Security Warning",
        message: "You're about to paste a GitHub Personal Access Token into Slack.",
      });
      assert.equal(await window.isShown(), true, "the window stays up while the warning asks");
      await warning.cancel();
      assert.equal(await readClipboard(app), BEFORE);

      await keys("Return");
      await warning.waitUntilOpen();
      await warning.pasteAnyway();
      await waitForClipboard(app, TOKEN);
      await window.waitUntilShown(false);
    } finally {
      await slack.stop();
    }
  });

  test("with XTerm active before, the secret is copied at once and the window hides", async () => {
    await copyText(app, BEFORE);
    const xterm = await startOtherApp(app, "XTerm");
    try {
      await pickSecretFrom(xterm);
      await waitForClipboard(app, TOKEN);
      await window.waitUntilShown(false);
      assert.equal(await window.exists("leak-warning"), false);
    } finally {
      await xterm.stop();
    }
  });

  test("the target follows the active window when the user clicks into the shown window", async () => {
    if (!(await window.isShown())) await window.show();
    const target = async () =>
      (await app.bridge({ cmd: "shell:window.pasteTarget", args: {} })).value;
    const discord = await startOtherApp(app, "discord");
    try {
      await discord.activate();
      assert.equal(await target(), "discord");
      // Not shown anew: only the change of _NET_ACTIVE_WINDOW tells what was active before.
      await app.x("xdotool", "windowactivate", "--sync", app.windowId);
      await waitFor(async () => (await app.x("xdotool", "getactivewindow")) === app.windowId, {
        message: "the window to have the focus",
      });
      assert.equal(await target(), "discord");
    } finally {
      await discord.stop();
    }
  });
});
