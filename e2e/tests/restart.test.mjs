// Settings outlive a restart: the web view keeps its local storage under the
// app's own data folder, and the next start reads it back.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchApp } from "../support/app.mjs";
import { Key, MainWindow } from "../support/pages.mjs";
import { waitFor } from "../support/wait.mjs";

let app;
let window;
before(async () => {
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
});
after(async () => {
  await app?.stop();
});

test("theme, history size, polling interval and shortcut are kept after quitting and starting again", async () => {
  let dialog = await window.openSettings();
  await dialog.slideTo("setting-history-size-slider", 300);
  await dialog.slideTo("setting-polling-interval-slider", 1000);
  await dialog.click("setting-global-shortcut-keys");
  await app.driver
    .actions()
    .keyDown(Key.CONTROL)
    .keyDown(Key.ALT)
    .sendKeys("j")
    .keyUp(Key.ALT)
    .keyUp(Key.CONTROL)
    .perform();
  await waitFor(async () => (await window.textOf("footer-shortcut")) === "Ctrl+Alt+J toggle", {
    message: "the footer to name Ctrl+Alt+J",
  });
  await dialog.goTo("appearance");
  await dialog.click("theme-dark");
  await waitFor(async () => (await window.drawnTheme()).dark, { message: "the dark theme" });
  await dialog.close();

  await app.relaunch();
  window = new MainWindow(app);
  await window.waitUntilReady();
  assert.equal((await window.drawnTheme()).dark, true);
  assert.equal(await window.textOf("footer-shortcut"), "Ctrl+Alt+J toggle");
  dialog = await window.openSettings();
  await dialog.goTo("general");
  assert.equal(await dialog.sliderValue("setting-history-size-slider"), 300);
  assert.equal(await dialog.sliderValue("setting-polling-interval-slider"), 1000);
  assert.equal(await dialog.textOf("setting-global-shortcut-keys"), "Ctrl + Alt + J");
  await dialog.close();
  // The shortcut is registered again, not just shown.
  await app.x("xdotool", "key", "--clearmodifiers", "ctrl+alt+j");
  await window.waitUntilShown(false);
  await app.x("xdotool", "key", "--clearmodifiers", "ctrl+alt+j");
  await window.waitUntilShown(true);
});
