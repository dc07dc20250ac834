// One app per session, driven from the command line: a second start shows the
// first window, and `quillory show|hide|toggle|quit|history|paste` reach the
// running app over its session bus. The real app under Xvfb and openbox, the
// real X clipboard (xclip), the real command line.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { APP_BINARY, isAlive, launchApp, run } from "../support/app.mjs";
import { readClipboard, waitForClipboard } from "../support/clipboard.mjs";
import { LeakWarning, MainWindow } from "../support/pages.mjs";
import { startOtherApp } from "../support/otherApps.mjs";
import { windowGeometry } from "../support/x11.mjs";
import { waitFor } from "../support/wait.mjs";

// A GitHub personal access token of the documented shape (not a real one).
const TOKEN = "ghp_" + "Zq3xY7wV1uT5sR9pO2nM6lK4jH8gF0eD3cB1";

// Runs the command line; resolves to {code, stdout, stderr, ms}.
function quillory(args, env) {
  const started = performance.now();
  return new Promise((resolve) => {
    execFile(APP_BINARY, args, { env, timeout: 10_000 }, (error, stdout, stderr) => {
      resolve({
        code: error ? (typeof error.code === "number" ? error.code : -1) : 0,
        stdout,
        stderr,
        ms: performance.now() - started,
      });
    });
  });
}

async function busNames(env) {
  const out = await run(
    "gdbus",
    [
      "call",
      "--session",
      "--dest",
      "org.freedesktop.DBus",
      "--object-path",
      "/org/freedesktop/DBus",
      "--method",
      "org.freedesktop.DBus.ListNames",
    ],
    { env },
  );
  return [...out.matchAll(/'([^']+)'/g)].map((m) => m[1]);
}

const mapped = async (app) => (await windowGeometry(app, app.windowId)).mapped;

async function waitMapped(app, shown) {
  await waitFor(async () => (await mapped(app)) === shown, {
    message: `the window to be ${shown ? "shown" : "hidden"}`,
  });
}

describe("the running app and the command line", () => {
  let app;
  let main;
  before(async () => {
    app = await launchApp();
    main = new MainWindow(app);
    await main.waitUntilReady();
  });
  after(async () => {
    await app?.stop();
  });

  test("a second start shows the first window and ends at once, leaving one tray item", async () => {
    assert.equal((await quillory(["hide"], app.env)).code, 0);
    await waitMapped(app, false);
    const second = await quillory([], app.env);
    assert.equal(second.code, 0, second.stderr);
    assert.ok(second.ms < 1000, `the second start took ${Math.round(second.ms)} ms`);
    await waitMapped(app, true);
    await waitFor(
      async () => (await app.x("xdotool", "getactivewindow").catch(() => "")) === app.windowId,
      {
        message: "the window to have the focus",
      },
    );
    const names = await waitFor(
      async () => {
        const all = await busNames(app.env);
        return all.some((n) => n.startsWith("org.kde.StatusNotifierItem-")) && all;
      },
      { message: "the tray item on the bus" },
    );
    assert.deepEqual(
      names.filter((n) => n.startsWith("org.kde.StatusNotifierItem-")),
      [`org.kde.StatusNotifierItem-${app.pid}-1`],
    );
    assert.ok(names.includes("com.quillory.Quillory"));
  });

  test("toggle hides a shown window and brings a hidden one back", async () => {
    await waitMapped(app, true);
    for (const shown of [false, true, false, true]) {
      const toggled = await quillory(["toggle"], app.env);
      assert.equal(toggled.code, 0, toggled.stderr);
      await waitMapped(app, shown);
    }
    assert.equal((await quillory(["hide"], app.env)).code, 0);
    await waitMapped(app, false);
    assert.equal((await quillory(["show"], app.env)).code, 0);
    await waitMapped(app, true);
  });

  test("history lists the newest entries as the window shows them, the token masked", async () => {
    for (const text of [
      "first entry",
      '{"user": "ada", "id": 7}',
      TOKEN,
      "https://example.com/a?b=1",
    ]) {
      await main.copyAndWaitForEntry(text);
    }
    const listed = await quillory(["history", "--json", "3"], app.env);
    assert.equal(listed.code, 0, listed.stderr);
    assert.ok(!listed.stdout.includes(TOKEN), listed.stdout);
    const entries = JSON.parse(listed.stdout);
    const rows = await main.rows();
    assert.deepEqual(
      entries.map(({ index, type, text }) => ({ index, type, text })),
      rows.slice(0, 3).map((row, i) => ({ index: i + 1, type: row.type, text: row.preview })),
    );
    assert.deepEqual(
      entries.map((e) => e.type),
      ["url", "secret", "json"],
    );
    assert.match(entries[1].text, /^ghp_.*•/);
    assert.ok(entries.every((e) => e.age === "just now"));

    const plain = await quillory(["history", "2"], app.env);
    assert.equal(plain.code, 0, plain.stderr);
    const lines = plain.stdout.trimEnd().split("\n");
    assert.equal(lines.length, 2);
    assert.equal(lines[0], `1  url     just now  ${rows[0].preview}`);
    assert.ok(!plain.stdout.includes(TOKEN));
  });

  test("paste N puts the N-th entry on the clipboard; a missing one is refused", async () => {
    const pasted = await quillory(["paste", "4"], app.env);
    assert.equal(pasted.code, 0, pasted.stderr);
    await waitForClipboard(app, "first entry");
    const secret = await quillory(["paste", "2"], app.env);
    assert.equal(secret.code, 0, secret.stderr);
    await waitForClipboard(app, TOKEN);

    const missing = await quillory(["paste", "40"], app.env);
    assert.deepEqual(
      [missing.code, missing.stderr],
      [1, "quillory: No entry 40: the history holds 4 entries\n"],
    );
    assert.equal(await readClipboard(app), TOKEN);
  });

  test("a secret asked for with a chat window in front waits for the leak warning, shown", async () => {
    assert.equal((await quillory(["paste", "4"], app.env)).code, 0);
    await waitForClipboard(app, "first entry");
    assert.equal((await quillory(["hide"], app.env)).code, 0);
    await waitMapped(app, false);
    const chat = await startOtherApp(app, "Slack");
    try {
      await chat.activate();
      const held = await quillory(["paste", "2"], app.env);
      assert.deepEqual(
        [held.code, held.stderr],
        [0, "quillory: Quillory asks in its window before it copies this secret\n"],
      );
      await waitMapped(app, true);
      const warning = new LeakWarning(app);
      await warning.waitUntilOpen();
      assert.equal(await readClipboard(app), "first entry");
      await warning.pasteAnyway();
      await waitForClipboard(app, TOKEN);
    } finally {
      await chat.stop();
    }
  });

  test("quit ends the app; then every verb says no app is running", async () => {
    const quit = await quillory(["quit"], app.env);
    assert.equal(quit.code, 0, quit.stderr);
    await waitFor(() => !isAlive(app.pid), { timeout: 15_000, message: "the app to exit" });

    const home = mkdtempSync(path.join(tmpdir(), "quillory-nobus-"));
    const noBus = {
      ...app.env,
      DBUS_SESSION_BUS_ADDRESS: `unix:path=${home}/none`,
      XDG_RUNTIME_DIR: home,
    };
    try {
      for (const env of [app.env, noBus]) {
        for (const args of [
          ["show"],
          ["hide"],
          ["toggle"],
          ["quit"],
          ["history"],
          ["history", "--json", "3"],
          ["paste", "2"],
        ]) {
          const outcome = await quillory(args, env);
          assert.deepEqual(
            [outcome.code, outcome.stdout, outcome.stderr],
            [1, "", "quillory: Quillory is not running\n"],
            args.join(" "),
          );
        }
      }
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });
});
