// The settings window, the "Power Tools" drawer and the AI panel as a user
// meets them, with the model-server stand-in on the port the app always uses.
import { after, afterEach, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { launchApp } from "../support/app.mjs";
import { Key, MainWindow } from "../support/pages.mjs";
import { startStandIn, stopAndHoldPort } from "../support/modelServer.mjs";
import { waitFor } from "../support/wait.mjs";

const IMPROVE_INSTRUCTION =
  "Improve the following text to be clearer, more professional, and better written. " +
  "Keep the same meaning and tone. Only return the improved text, no explanations:";
const DRAFT = "we should maybe meet tomorow about the the budget";

let app;
let server;
// While the model server is "stopped", its port is held shut.
let shutPort = null;
let window;

async function stopModelServer() {
  if (!server) return;
  shutPort = await stopAndHoldPort(server);
  server = null;
}

async function restartModelServer() {
  await shutPort?.close();
  shutPort = null;
  server = await startStandIn();
}

// The settings record is stored just after the change is drawn: wait for it.
async function waitForStoredSetting(key, value) {
  let stored;
  await waitFor(
    async () => {
      stored = JSON.parse(await app.evaluate(`return localStorage.getItem("quillory-settings")`));
      return stored?.[key] === value;
    },
    { message: `the stored ${key} to be ${JSON.stringify(value)}` },
  ).catch(() =>
    assert.fail(
      `the stored ${key} is ${JSON.stringify(stored?.[key])}, not ${JSON.stringify(value)}`,
    ),
  );
}

before(async () => {
  server = await startStandIn();
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
});
after(async () => {
  await app?.stop();
  await server?.stop();
  await shutPort?.close();
});
// A story that fails half-way leaves no overlay over the next one.
afterEach(async () => {
  if (!window) return;
  if (await window.exists("settings-dialog")) await window.settingsDialog().close();
  if (await window.exists("tool-drawer")) await window.toolDrawer().close();
});

describe("the settings dialog", () => {
  test("the Settings button opens it on the General page with the current values", async () => {
    const settings = await window.openSettings();
    assert.equal(await settings.currentPage(), "general");
    assert.equal(await settings.description("setting-history-size"), "Keep up to 500 items");
    assert.equal(await settings.sliderValue("setting-history-size-slider"), 500);
    assert.equal(
      await settings.description("setting-polling-interval"),
      "Check clipboard every 500ms",
    );
    assert.deepEqual(await settings.switchState("setting-show-preview-switch"), {
      checked: true,
      disabled: false,
    });
    await app.screenshot("settings-general");
    await settings.close();
  });

  test("Escape closes it and leaves the main window shown", async () => {
    const settings = await window.openSettings();
    await settings.press(Key.ESCAPE);
    await settings.waitFor("settings-dialog", { shown: false });
    assert.equal(await window.isShown(), true);
    assert.deepEqual(await app.bridge({ cmd: "shell:window.isVisible", args: {} }), {
      ok: true,
      value: true,
    });
  });

  test("it opens again on the page last shown, and a click on the veil closes it", async () => {
    let settings = await window.openSettings();
    await settings.goTo("appearance");
    await settings.close();
    settings = await window.openSettings();
    assert.equal(await settings.currentPage(), "appearance");
    await settings.clickVeil();
    await settings.waitFor("settings-dialog", { shown: false });
  });

  test("the Polling Interval slider writes through at once", async () => {
    const settings = await window.openSettings();
    await settings.goTo("general");
    await settings.slideTo("setting-polling-interval-slider", 250);
    assert.equal(
      await settings.description("setting-polling-interval"),
      "Check clipboard every 250ms",
    );
    await waitForStoredSetting("clipboardPollingInterval", 250);
    await settings.close();
  });

  test("Launch at Login adds and removes the desktop's autostart entry", async () => {
    const entry = path.join(app.env.XDG_CONFIG_HOME, "autostart", "quillory.desktop");
    const settings = await window.openSettings();
    await settings.goTo("general");
    const toggle = "setting-launch-at-login-switch";
    assert.equal((await settings.switchState(toggle)).checked, false);

    await settings.click(toggle);
    await waitFor(() => existsSync(entry), { message: `${entry} to be written` });
    assert.match(readFileSync(entry, "utf8"), /^\[Desktop Entry\]\n(.*\n)*Exec=.+\n/);
    await waitFor(async () => (await settings.switchState(toggle)).checked, {
      message: "the switch to be on",
    });
    await waitForStoredSetting("launchAtLogin", true);

    await settings.click(toggle);
    await waitFor(() => !existsSync(entry), { message: `${entry} to be removed` });
    await waitFor(async () => !(await settings.switchState(toggle)).checked, {
      message: "the switch to be off",
    });
    await waitForStoredSetting("launchAtLogin", false);
    await settings.close();
  });

  test("History Size at 100 trims a longer history at once", async () => {
    const notes = Array.from({ length: 105 }, (_, i) => `note ${String(i + 1).padStart(3, "0")}`);
    for (const note of notes) await window.copyAndWaitForEntry(note);
    assert.equal(await window.footerCount(), "105 items");

    const settings = await window.openSettings();
    await settings.goTo("general");
    await settings.slideTo("setting-history-size-slider", 100);
    assert.equal(await settings.description("setting-history-size"), "Keep up to 100 items");
    await window.waitForCount(100);
    await settings.press(Key.ESCAPE);
    await settings.waitFor("settings-dialog", { shown: false });

    assert.equal(await window.footerCount(), "100 items");
    assert.equal((await window.rows())[0].preview, "note 105");
    await window.search("note 005");
    await window.waitFor("history-empty");
    await window.search("note 006");
    await window.waitForCount(1);
    await window.clearSearch();
    await window.waitForCount(100);
  });

  test("Clear All History on the Privacy page empties the history", async () => {
    if ((await window.count()) === 0) await window.copyAndWaitForEntry("something to clear");
    const settings = await window.openSettings();
    await settings.goTo("privacy");
    await settings.click("settings-clear-history");
    await window.waitForCount(0);
    await settings.close();
    await window.waitFor("history-empty");
  });

  test("View on GitHub opens the project's page in the desktop's browser", async () => {
    const settings = await window.openSettings();
    await settings.goTo("about");
    await settings.click("about-source");
    await waitFor(() => app.openedUris().some((uri) => uri.startsWith("https://github.com/")), {
      message: "the browser to receive the project's page",
    });
    await settings.close();
  });
});

describe("the Power Tools drawer and the AI panel", () => {
  before(async () => {
    await window.copyAndWaitForEntry(DRAFT);
    const [row] = await window.rows();
    await window.selectRow(row.id);
  });

  test("Control+T opens the drawer, and the AI Assistant improves the selected entry", async () => {
    server.setRules([
      { path: "/api/generate", response: "We should meet tomorrow about the budget." },
    ]);
    await window.toggleToolDrawerByKeys();
    const drawer = window.toolDrawer();
    await drawer.waitFor("tool-drawer");
    await drawer.choose("ai");
    assert.equal(await drawer.title(), "AI Assistant");

    const panel = drawer.aiPanel();
    await panel.waitUntilAvailable();
    const before = server.requests.length;
    await panel.run("improve");
    assert.deepEqual(await panel.waitForOutcome(), {
      label: "Result",
      text: "We should meet tomorrow about the budget.",
    });
    const sent = server.requests
      .slice(before)
      .filter((r) => r.path === "/api/generate")
      .map((r) => JSON.parse(r.body).prompt);
    assert.deepEqual(sent, [`${IMPROVE_INSTRUCTION}\n\n${DRAFT}`]);
    await app.screenshot("ai-result");
  });

  test("the drawer opens again on the AI Assistant, and Escape closes it", async () => {
    const drawer = window.toolDrawer();
    await window.toggleToolDrawerByKeys();
    await drawer.waitFor("tool-panel-ai");
    assert.equal(await drawer.title(), "AI Assistant");
    await drawer.press(Key.ESCAPE);
    await drawer.waitFor("tool-drawer", { shown: false });
    assert.equal(await window.isShown(), true);
  });

  test("with the model server stopped, the request fails under Error", async () => {
    const drawer = window.toolDrawer();
    await window.toggleToolDrawerByKeys();
    await drawer.waitFor("tool-panel-ai");
    const panel = drawer.aiPanel();
    await panel.waitUntilAvailable();
    await stopModelServer();
    await panel.run("improve");
    assert.deepEqual(await panel.waitForOutcome(), {
      label: "Error",
      text: "Failed to process with AI",
    });
    await drawer.close();
  });
});

describe("the AI settings page", () => {
  test("shows the model server stopped after a re-check, with an install line that follows the model", async () => {
    await stopModelServer();
    const settings = await window.openSettings();
    await settings.goTo("ai");
    await settings.click("ai-status-refresh");
    await waitFor(async () => (await settings.textOf("ai-status-title")) === "Ollama Not Running", {
      message: "the page to find the model server stopped",
    });
    assert.equal(
      await settings.textOf("ai-install-line"),
      "curl -fsSL https://ollama.com/install.sh | sh && ollama pull llama3.2:1b",
    );

    await settings.typeInto("setting-ollama-model-input", "qwen2.5:0.5b");
    await waitFor(
      async () =>
        (await settings.textOf("ai-install-line")) ===
        "curl -fsSL https://ollama.com/install.sh | sh && ollama pull qwen2.5:0.5b",
      { message: "the install line to follow the model name" },
    );
    await waitForStoredSetting("ollamaModel", "qwen2.5:0.5b");
  });

  test("finds the model server again once it is back, naming the model and address", async () => {
    await restartModelServer();
    const settings = await window.openSettings();
    assert.equal(await settings.currentPage(), "ai");
    await settings.click("ai-status-refresh");
    await waitFor(async () => (await settings.textOf("ai-status-title")) === "Ollama Connected", {
      message: "the page to find the model server running",
    });
    // The card names what the core reports in use, which its own check fetches.
    await waitFor(async () => (await settings.textOf("ai-status-model")) === "qwen2.5:0.5b", {
      message: "the card to name the model in use",
    });
    assert.equal(await settings.textOf("ai-status-url"), "127.0.0.1:11434");
    await settings.close();
  });
});
