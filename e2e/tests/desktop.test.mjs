// The desktop around the window: the tray item, the global shortcut, the
// clipboard, the frontmost application and the opener, with the real app under
// Xvfb and openbox, a tray host of our own on the session bus, xdotool for the
// keyboard and xclip for the clipboard.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { APP_BINARY, By, launchApp, run, startApp } from "../support/app.mjs";
import { SCREEN } from "../support/display.mjs";
import { TOGGLE_KEYS } from "../support/pages.mjs";
import { frameGeometry, windowGeometry } from "../support/x11.mjs";
import { waitFor } from "../support/wait.mjs";
import { startHelper, startTrayHost } from "../support/helpers.mjs";

async function otherWindow(app, args) {
  const client = startHelper(app, "quillory_x_client", args);
  client.windowId = (await client.line("window ")).split(" ")[1];
  return client;
}

const mapped = async (app) => (await windowGeometry(app, app.windowId)).mapped;
const activeWindow = async (app) => app.x("xdotool", "getactivewindow").catch(() => "");

async function waitMapped(app, shown) {
  await waitFor(async () => (await mapped(app)) === shown, {
    message: `the window to be ${shown ? "shown" : "hidden"}`,
  });
}

async function waitFocused(app) {
  await waitFor(async () => (await activeWindow(app)) === app.windowId, {
    message: "the window to have the focus",
  });
}

// Escape hides the window once the page is up; until then the key goes nowhere,
// so it is pressed again until the window is gone.
async function hideWithEscape(app) {
  await waitFor(
    async () => {
      if (!(await mapped(app))) return true;
      await app.x("xdotool", "windowactivate", "--sync", app.windowId);
      await app.x("xdotool", "key", "--clearmodifiers", "Escape");
      return false;
    },
    { timeout: 20_000, interval: 300, message: "Escape to hide the window" },
  );
}

async function exitOf(app) {
  return Promise.race([
    app.process.exited,
    waitFor(() => false, { timeout: 15_000, message: "the app to exit" }),
  ]);
}

function assertCentred(frame) {
  assert.ok(Math.abs(frame.x + frame.width / 2 - SCREEN.width / 2) <= 1, JSON.stringify(frame));
  assert.ok(Math.abs(frame.y + frame.height / 2 - SCREEN.height / 2) <= 1, JSON.stringify(frame));
}

describe("the tray item and the window's lifecycle", () => {
  let app;
  let host;
  before(async () => {
    app = await startApp();
    host = await startTrayHost(app);
  });
  after(async () => {
    await app?.stop();
  });

  test("is titled Quillory, shows the app's own image and offers Show Window and Quit Quillory", async () => {
    const item = JSON.parse(await host.ask("props"));
    assert.equal(item.Title, "Quillory");
    assert.equal(item.ToolTip, "Quillory");
    assert.equal(item.Status, "Active");
    assert.equal(item.IconName, "quillory-tray-symbolic");
    assert.ok(
      existsSync(path.join(item.IconThemePath, `${item.IconName}.svg`)),
      item.IconThemePath,
    );
    assert.deepEqual(JSON.parse(await host.ask("menu")), ["Show Window", "Quit Quillory"]);
  });

  // Each way the tray brings the window up: a hidden one comes back where it
  // stood, and a shown one behind another application's window takes the focus.
  for (const [how, command] of [
    ["Show Window", "click Show Window"],
    ["a left click on the icon", "activate"],
    ["a middle click on the icon", "secondary"],
  ]) {
    test(`${how} shows the window where it was and focuses it`, async () => {
      await app.x("xdotool", "windowmove", "--sync", app.windowId, 100, 120);
      const before = await windowGeometry(app, app.windowId);
      await hideWithEscape(app);
      await host.ask(command);
      await waitMapped(app, true);
      await waitFocused(app);

      const other = await otherWindow(app, ["--class", "Editor"]);
      try {
        await app.x("xdotool", "windowactivate", "--sync", other.windowId);
        await host.ask(command);
        await waitFocused(app);
      } finally {
        await other.end();
      }
      const after = await windowGeometry(app, app.windowId);
      assert.deepEqual({ x: after.x, y: after.y }, { x: before.x, y: before.y });
    });
  }

  test("the shortcut hides the window, then brings it back focused and centred after the user moved it", async () => {
    await app.x("xdotool", "windowmove", "--sync", app.windowId, 30, 40);
    await app.x("xdotool", "key", "--clearmodifiers", TOGGLE_KEYS);
    await waitMapped(app, false);
    await app.x("xdotool", "key", "--clearmodifiers", TOGGLE_KEYS);
    await waitMapped(app, true);
    await waitFocused(app);
    await waitFor(
      async () => {
        const frame = await frameGeometry(app, app.windowId);
        assertCentred(frame);
        return true;
      },
      { message: "the window to be centred" },
    );
  });

  test("Quit Quillory ends the app with exit code 0 while the window is hidden", async () => {
    await hideWithEscape(app);
    await host.ask("click Quit Quillory");
    assert.deepEqual(await exitOf(app), { code: 0, signal: null });
  });
});

test("Quit Quillory ends the app with exit code 0 while the window is shown", async () => {
  const app = await startApp();
  try {
    const host = await startTrayHost(app);
    assert.equal(await mapped(app), true);
    await host.ask("click Quit Quillory");
    assert.deepEqual(await exitOf(app), { code: 0, signal: null });
  } finally {
    await app.stop();
  }
});

test("in a Wayland session the app opens on X11 (XWayland) with its tray item", async () => {
  const app = await startApp({
    extraEnv: { GDK_BACKEND: "wayland", WAYLAND_DISPLAY: "quillory-no-compositor" },
  });
  try {
    const host = await startTrayHost(app);
    assert.equal(await mapped(app), true);
    assert.equal(JSON.parse(await host.ask("props")).Title, "Quillory");
  } finally {
    await app.stop();
  }
});

describe("the page's desktop services", () => {
  let app;
  let scratch;
  before(async () => {
    app = await launchApp();
    scratch = mkdtempSync(path.join(tmpdir(), "quillory-desktop-"));
    await app.driver.wait(
      async () => (await app.driver.findElements(By.css('[data-testid="app-root"]'))).length > 0,
      20_000,
    );
  });
  after(async () => {
    await app?.stop();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
  });

  // xclip in the foreground owns the clipboard until it is stopped.
  async function offerWithXclip(args, input) {
    const owner = app.group.spawn("xclip", ["-selection", "clipboard", "-quiet", ...args], {
      env: app.env,
      stdio: ["pipe", "pipe", "pipe"],
    });
    owner.stdin.end(input);
    await waitFor(
      async () =>
        (await app.x("xclip", "-selection", "clipboard", "-o", "-t", "TARGETS")).length > 0,
      {
        message: "xclip to own the clipboard",
      },
    );
    return owner;
  }
  const readText = () => app.bridge({ cmd: "shell:clipboard.readText", args: {} });

  test("the page reads what xclip put on the clipboard", async () => {
    const owner = await offerWithXclip(["-i"], "copied in a terminal ✓");
    try {
      assert.deepEqual(await readText(), {
        ok: true,
        value: { text: "copied in a terminal ✓", concealed: false },
      });
    } finally {
      owner.kill();
      await owner.exited;
    }
  });

  test("text the page writes is what xclip reads back", async () => {
    const text = "written by the page: naïve 🙂\nsecond line";
    assert.deepEqual(await app.bridge({ cmd: "shell:clipboard.writeText", args: { text } }), {
      ok: true,
      value: null,
    });
    assert.equal(await app.x("xclip", "-selection", "clipboard", "-o"), text);
  });

  test("an image on the clipboard is a read failure, not an empty text", async () => {
    const png = path.join(scratch, "pixel.png");
    writeFileSync(
      png,
      Buffer.from(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==",
        "base64",
      ),
    );
    const owner = app.group.spawn(
      "xclip",
      ["-selection", "clipboard", "-quiet", "-t", "image/png", "-i", png],
      {
        env: app.env,
      },
    );
    try {
      await waitFor(
        async () =>
          (await app.x("xclip", "-selection", "clipboard", "-o", "-t", "TARGETS")).includes(
            "image/png",
          ),
        {
          message: "xclip to offer the image",
        },
      );
      assert.deepEqual(await readText(), { ok: false, error: "The clipboard holds no text" });
    } finally {
      owner.kill();
      await owner.exited;
    }
  });

  test("text a password manager marks secret is reported concealed", async () => {
    for (const [hint, concealed] of [
      ["secret", true],
      ["public", false],
    ]) {
      const owner = await otherWindow(app, [
        "--class",
        "KeePassXC",
        "--own-clipboard",
        "hunter2",
        "--hint",
        hint,
      ]);
      try {
        assert.deepEqual(
          await readText(),
          { ok: true, value: { text: "hunter2", concealed } },
          hint,
        );
      } finally {
        await owner.end();
      }
    }
  });

  test("get_frontmost_app names the focused application, or null when nothing has the focus", async () => {
    const slack = await otherWindow(app, ["--class", "Slack"]);
    await app.x("xdotool", "windowactivate", "--sync", slack.windowId);
    assert.deepEqual(await app.bridge({ cmd: "get_frontmost_app", args: {} }), {
      ok: true,
      value: "Slack",
    });
    // The command line answers from the same display.
    assert.equal(await app.x(APP_BINARY, "call", "get_frontmost_app"), '"Slack"');

    // Nothing left to focus: our window hidden, the other one gone (openbox
    // leaves _NET_ACTIVE_WINDOW naming the destroyed window).
    assert.equal((await app.bridge({ cmd: "shell:window.hide", args: {} })).ok, true);
    await slack.end();
    await waitFor(
      async () => (await app.bridge({ cmd: "get_frontmost_app", args: {} })).value === null,
      {
        message: "get_frontmost_app to answer null",
      },
    );

    await app.bridge({ cmd: "shell:window.show", args: {} });
    await app.bridge({ cmd: "shell:window.setFocus", args: {} });
    await waitFocused(app);
    assert.deepEqual(await app.bridge({ cmd: "get_frontmost_app", args: {} }), {
      ok: true,
      value: "Quillory",
    });
  });

  test("a stale _NET_ACTIVE_WINDOW answers null and the app carries on", async () => {
    const gone = await otherWindow(app, ["--class", "Gone"]);
    await gone.end();
    // What a window manager can leave behind: the active window, already destroyed.
    await app.x(
      "xprop",
      "-root",
      "-f",
      "_NET_ACTIVE_WINDOW",
      "32x",
      "-set",
      "_NET_ACTIVE_WINDOW",
      gone.windowId,
    );
    assert.deepEqual(await app.bridge({ cmd: "get_frontmost_app", args: {} }), {
      ok: true,
      value: null,
    });
    assert.equal(await app.x(APP_BINARY, "call", "get_frontmost_app"), "null");
    assert.equal((await app.bridge({ cmd: "generate_id", args: {} })).ok, true);
    // And no active window at all.
    await app.x(
      "xprop",
      "-root",
      "-f",
      "_NET_ACTIVE_WINDOW",
      "32x",
      "-set",
      "_NET_ACTIVE_WINDOW",
      "0",
    );
    assert.deepEqual(await app.bridge({ cmd: "get_frontmost_app", args: {} }), {
      ok: true,
      value: null,
    });
  });

  test("the opener refuses file: and javascript: addresses from the page", async () => {
    for (const url of ["file:///etc/passwd", "javascript:alert(1)"]) {
      assert.deepEqual(await app.bridge({ cmd: "shell:opener.open", args: { url } }), {
        ok: false,
        error: `Refusing to open ${JSON.stringify(url)}: only http, https, mailto and tel addresses are opened`,
      });
    }
    assert.deepEqual(
      app.openedUris().filter((uri) => !/^(https?|mailto|tel):/.test(uri)),
      [],
    );
  });

  test("launch at login writes and removes the autostart entry for this executable", async () => {
    const entry = path.join(app.env.XDG_CONFIG_HOME, "autostart", "quillory.desktop");
    assert.deepEqual(await app.bridge({ cmd: "shell:autostart.get", args: {} }), {
      ok: true,
      value: false,
    });
    assert.deepEqual(await app.bridge({ cmd: "shell:autostart.set", args: { enabled: true } }), {
      ok: true,
      value: null,
    });
    const text = await run("cat", [entry]);
    assert.match(text, /^\[Desktop Entry\]\nType=Application\n/);
    const exec = text.match(/^Exec=(.*)$/m)[1];
    assert.equal(exec.replace(/^"(.*)"$/, "$1"), realpathSync(APP_BINARY));
    assert.deepEqual(await app.bridge({ cmd: "shell:autostart.get", args: {} }), {
      ok: true,
      value: true,
    });
    assert.deepEqual(await app.bridge({ cmd: "shell:autostart.set", args: { enabled: false } }), {
      ok: true,
      value: null,
    });
    assert.equal(existsSync(entry), false);
    assert.deepEqual(await app.bridge({ cmd: "shell:autostart.get", args: {} }), {
      ok: true,
      value: false,
    });
  });

  test("with the keys held by another client the UI still starts and the shortcut does nothing", async () => {
    const accelerator = { accelerator: "Ctrl+Alt+V" };
    // The page registered the shortcut at start; releasing it lets the other client take the keys.
    assert.deepEqual(await app.bridge({ cmd: "shell:shortcut.register", args: accelerator }), {
      ok: false,
      error: 'Shortcut "Ctrl+Alt+V" is already registered',
    });
    assert.deepEqual(await app.bridge({ cmd: "shell:shortcut.unregister", args: accelerator }), {
      ok: true,
      value: null,
    });
    const holder = await otherWindow(app, ["--class", "Holder", "--grab", TOGGLE_KEYS]);
    try {
      assert.deepEqual(await app.bridge({ cmd: "shell:shortcut.register", args: accelerator }), {
        ok: false,
        error:
          'Shortcut "Ctrl+Alt+V" could not be registered: another application holds these keys',
      });
      // The UI starts again (its registration fails the same way and is ignored).
      await app.driver.navigate().refresh();
      await app.driver.wait(
        async () => (await app.driver.findElements(By.css('[data-testid="app-root"]'))).length > 0,
        20_000,
      );
      await app.x("xdotool", "key", "--clearmodifiers", TOGGLE_KEYS);
      await holder.line("pressed");
      assert.equal(await mapped(app), true);
      assert.deepEqual(await app.bridge({ cmd: "shell:window.isVisible", args: {} }), {
        ok: true,
        value: true,
      });
    } finally {
      await holder.end();
    }
  });
});
