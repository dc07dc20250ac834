// The app in a Wayland session: a headless sway (wlroots), run as a user the
// harness creates. The app opens GTK's Wayland backend there, hears every copy
// through data-control while its window is hidden and unfocused, writes the
// clipboard through a source of its own, and names the toplevel in front for
// the leak check. With GDK_BACKEND=x11 forced it runs through XWayland and
// says what that misses.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, statSync } from "node:fs";
import path from "node:path";
import { APP_BINARY, ARTIFACTS, launchApp, run } from "../support/app.mjs";
import { MainWindow } from "../support/pages.mjs";
import { ProcessGroup } from "../support/processes.mjs";
import { startSway, swayMissing } from "../support/sway.mjs";
import { GtkClient, pasteText, wlCopy } from "../support/wayland.mjs";
import { waitFor } from "../support/wait.mjs";

const missing = swayMissing();
if (missing) console.log(`# wayland.test.mjs skipped: ${missing}`);

const TOKEN = "ghp_" + "Wy7Rm2Kp9Lw4Tz8Vb3Nc6Hd1Fs5Gj0Ya2Uef";

// The page's record of the shell's clipboard reports, in arrival order.
const RECORD_CHANGES = `
  window.__changes = [];
  window.addEventListener("quillory:clipboard-changed", (event) => window.__changes.push(event.detail));
  return true;`;
const changes = (app) => app.evaluate("return window.__changes;");

async function ourWindow(session) {
  return (await session.windows()).find(
    (node) => node.app_id === "quillory" || node.window_properties?.instance === "quillory",
  );
}

async function hideAndWait(app, session) {
  await app.bridge({ cmd: "shell:window.hide", args: {} });
  await waitFor(async () => !(await ourWindow(session)), {
    message: "the window to leave the compositor's tree",
  });
}

async function showAndWait(app, session) {
  await app.bridge({ cmd: "shell:window.show", args: {} });
  await app.bridge({ cmd: "shell:window.setFocus", args: {} });
  return waitFor(async () => (await ourWindow(session))?.focused === true, {
    message: "the window to be shown with the focus",
  });
}

describe("on the Wayland backend under sway", { skip: missing ?? false }, () => {
  let session;
  let app;
  let window;
  const others = new ProcessGroup();

  before(async () => {
    session = await startSway();
    await session.primeSeat();
    app = await launchApp({ wayland: session });
    window = new MainWindow(app);
    await window.waitUntilReady();
    await app.evaluate(RECORD_CHANGES);
  });
  after(async () => {
    await others.stopAll();
    await app?.stop();
    await session?.stop();
  });

  test("the window is a native Wayland toplevel and the shell says so", async () => {
    const node = await waitFor(() => ourWindow(session), { message: "the window" });
    assert.equal(node.shell, "xdg_shell");
    assert.equal((await app.bridge({ cmd: "shell:display.mode", args: {} })).value, "wayland");
    assert.equal((await app.bridge({ cmd: "shell:clipboard.watching", args: {} })).value, true);
    const grab = await app.bridge({
      cmd: "shell:shortcut.register",
      args: { accelerator: "Ctrl+Alt+Q" },
    });
    assert.equal(grab.ok, false, "no key grab on Wayland");
    assert.match(grab.error, /quillory toggle/);
    mkdirSync(ARTIFACTS, { recursive: true });
    const file = await session.screenshot(path.join(ARTIFACTS, "wayland-window.png"));
    console.log(`# screenshot of the window under sway: ${file}`);
    // WebDriver drives the Wayland window as it does the X11 one, screenshots included.
    const page = await app.screenshot("wayland-webdriver");
    assert.ok(statSync(page).size > 1000, "the WebDriver screenshot holds the page");

    const settings = await window.openSettings();
    await settings.waitFor("setting-display-mode");
    assert.equal(await settings.textOf("setting-display-mode-value"), "Wayland");
    // No key grab here: the shortcut's row says where to bind the keys instead.
    await settings.waitFor("setting-global-shortcut-error");
    assert.match(await settings.textOf("setting-global-shortcut-error"), /quillory toggle/);
    await settings.press("\uE00C"); // Escape closes the settings
    await settings.waitFor("settings-dialog", { shown: false });
  });

  test("copies from wl-copy and a GTK client while the window is hidden and unfocused: 30 of 30, in order", async () => {
    await hideAndWait(app, session);
    const gtk = await GtkClient.start(session, others, "org.example.Copier");
    const before = await window.count();
    const texts = [];
    for (let i = 0; i < 30; i++) {
      const text = `wayland copy ${String(i).padStart(2, "0")} from ${i % 2 ? "gtk" : "wl-copy"}`;
      texts.push(text);
      if (i % 2) await gtk.copy(text);
      else await wlCopy(session, others, text);
    }
    await window.waitForCount(before + 30, { timeout: 15_000 });
    const reported = (await changes(app))
      .map((change) => change.text)
      .filter((text) => texts.includes(text));
    assert.deepEqual(reported, texts, "each copy reported once, in the order made");
    assert.equal(await ourWindow(session), undefined, "the window stayed hidden");

    await showAndWait(app, session);
    const rows = await window.rows();
    const newestFirst = [...texts].reverse();
    assert.deepEqual(
      rows.slice(0, 8).map((row) => row.preview),
      newestFirst.slice(0, 8),
    );
    // Wayland names no clipboard owner: the source is the toplevel in front, where the user copied.
    for (const row of rows.slice(0, 8)) assert.match(row.source ?? "", /org\.example\.Copier/);
    await gtk.child.kill();
  });

  test("a copy marked concealed by its owner never enters the history", async () => {
    await hideAndWait(app, session);
    const gtk = await GtkClient.start(session, others, "org.example.Vault");
    const before = await window.count();
    await gtk.copySecret("vault password 7Hq!x2");
    await gtk.copy("after the vault");
    await window.waitForCount(before + 1);
    const detail = await changes(app);
    assert.ok(detail.some((change) => change.concealed === true && change.text === undefined));
    assert.equal(
      detail.some((change) => change.text === "vault password 7Hq!x2"),
      false,
    );
    assert.equal((await window.everythingInThePage()).includes("vault password 7Hq!x2"), false);
    await gtk.child.kill();
  });

  test("a burst of 20 copies 50 ms apart keeps at least 19", async () => {
    const before = await window.count();
    const texts = Array.from(
      { length: 20 },
      (_, i) => `burst ${i} ${Math.random().toString(36).slice(2, 8)}`,
    );
    for (const text of texts) {
      await wlCopy(session, others, text, { wait: false });
      await new Promise((resolve) => setTimeout(resolve, 50)); // the burst's own pace, not a wait for the app
    }
    await waitFor(async () => (await pasteText(session)) === texts.at(-1), {
      message: "the last copy on offer",
    });
    let kept = 0;
    await waitFor(
      async () => {
        kept = (await changes(app)).filter((change) => texts.includes(change.text)).length;
        return kept >= 19 && (await window.count()) - before >= 19;
      },
      { timeout: 10_000, message: "19 of the burst's 20 copies" },
    ).catch(() => assert.fail(`the burst kept ${kept} of 20`));
    console.log(`# burst of 20 at 50 ms: ${kept} reported`);
  });

  test("offers over the size limit are refused without stalling the window", async () => {
    const MB = 1024 * 1024;
    // [limit set by the page (MB) or null for the default 10 MB, size of the offer]
    const cases = [
      [null, 50 * MB],
      [1, 2 * MB],
    ];
    for (const [limit, size] of cases) {
      if (limit !== null) {
        const set = await app.bridge({
          cmd: "shell:clipboard.setLimit",
          args: { megabytes: limit },
        });
        assert.equal(set.ok, true, set.error);
      }
      const before = await window.count();
      const reportsBefore = (await changes(app)).length;
      const copy = await wlCopy(session, others, "", { wait: false, input: "x".repeat(size) });
      // While the offer is read and refused, the page and the shell answer at once.
      let slowest = 0;
      await waitFor(
        async () => {
          const started = Date.now();
          await app.bridge({ cmd: "shell:window.isVisible", args: {} });
          slowest = Math.max(slowest, Date.now() - started);
          return (await changes(app)).length > reportsBefore;
        },
        { timeout: 15_000, message: "the shell's report of the refused offer" },
      );
      const report = (await changes(app)).at(-1);
      assert.equal(report.refused, "too-large", JSON.stringify(report));
      assert.equal(report.limit, (limit ?? 10) * MB);
      assert.ok(report.size > report.limit && report.size <= size, `size ${report.size}`);
      assert.equal(report.text, undefined, "the text is not handed to the page");
      assert.ok(slowest < 1000, `a bridge call took ${slowest} ms while the offer was refused`);
      await wlCopy(session, others, `after the offer of ${size} bytes`);
      await window.waitForCount(before + 1);
      copy.kill();
    }
    await app.bridge({ cmd: "shell:clipboard.setLimit", args: { megabytes: 10 } });
  });

  test("an owner that hangs holds the watch for the time bound only", async () => {
    await hideAndWait(app, session);
    const busy = await GtkClient.start(session, others, "org.example.Busy");
    await busy.copyStalled("never handed over");
    // The next copy waits behind the read that hangs, for its 2 s at most.
    const started = Date.now();
    const next = "after the owner that hangs";
    // Not waited for through wl-paste, which would hang on the busy owner too.
    await wlCopy(session, others, next, { wait: false });
    await waitFor(async () => (await changes(app)).some((c) => c.text === next), {
      timeout: 10_000,
      message: "the next copy",
    });
    const waited = Date.now() - started;
    assert.ok(waited < 4000, `the next copy was heard after ${waited} ms`);
    assert.equal(
      (await changes(app)).some((c) => c.text === "never handed over"),
      false,
      "the text that never came is not reported",
    );
    busy.child.kill();
  });

  test("writing the clipboard while the window is hidden reaches other clients", async () => {
    await hideAndWait(app, session);
    const answer = await app.bridge({
      cmd: "shell:clipboard.writeText",
      args: { text: "written by Quillory" },
    });
    assert.equal(answer.ok, true);
    await waitFor(async () => (await pasteText(session)) === "written by Quillory", {
      message: "the app's text on the clipboard",
    });
    // Read back as the page's poll reads it: ours, so without a source.
    const read = await app.bridge({ cmd: "shell:clipboard.readText", args: {} });
    assert.deepEqual(read.value, { text: "written by Quillory", concealed: false });
  });

  test("with Slack in front before the window, the leak warning names Slack", async () => {
    await hideAndWait(app, session);
    const slack = await GtkClient.start(session, others, "Slack");
    // The command line asks the compositor as well.
    const cli = await run(APP_BINARY, ["call", "get_frontmost_app"], { env: session.env });
    assert.equal(cli, '"Slack"');
    await waitFor(
      async () =>
        (await app.bridge({ cmd: "shell:window.pasteTarget", args: {} })).value === "Slack",
      {
        message: "Slack to be the paste target while it has the focus",
      },
    );
    await wlCopy(session, others, TOKEN);
    const secret = await window.waitForRow((row) => row.type === "secret", "the secret's row");
    await showAndWait(app, session);
    assert.equal((await app.bridge({ cmd: "shell:window.pasteTarget", args: {} })).value, "Slack");
    assert.equal(
      (await app.bridge({ cmd: "get_frontmost_app", args: {} })).value,
      "quillory",
      "the frontmost application is our own window now",
    );
    await window.selectRow(secret.id);
    await window.press("\uE007"); // Enter copies the selected entry
    const warning = window.leakWarning();
    const shown = await warning.waitUntilOpen();
    assert.match(shown.message, /into Slack\.$/);
    await warning.cancel();
    await slack.child.kill();
  });

  test("choosing an entry pastes it into the toplevel the user came from", async () => {
    await hideAndWait(app, session);
    const notes = await GtkClient.start(session, others, "org.example.Notes");
    const text = "pasted on Wayland through a virtual keyboard";
    await wlCopy(session, others, text);
    const row = await window.waitForRow((r) => r.preview === text, "the row to paste");
    await showAndWait(app, session);
    await window.selectRow(row.id);
    await window.press("\uE007"); // Enter chooses the selected entry
    await waitFor(async () => !(await ourWindow(session)), { message: "the window to hide" });
    let held = "";
    await waitFor(async () => (held = await notes.text()) === text, {
      message: "the text in the GTK client's text view",
    }).catch((error) => assert.fail(`${error.message}; it holds ${JSON.stringify(held)}`));
    const front = (await session.windows()).find((node) => node.focused);
    assert.equal(front?.app_id, "org.example.Notes", "the focus went back to the client");
    await notes.child.kill();
  });

  test("`quillory toggle` from a sway binding hides and shows the window", async () => {
    await hideAndWait(app, session);
    const bus = app.env.DBUS_SESSION_BUS_ADDRESS;
    await session.msg(
      `bindsym Ctrl+Alt+v exec env DBUS_SESSION_BUS_ADDRESS='${bus}' '${APP_BINARY}' toggle`,
    );
    const press = () =>
      run("wtype", ["-M", "ctrl", "-M", "alt", "-k", "v", "-m", "alt", "-m", "ctrl"], {
        env: session.env,
      });
    await press();
    await waitFor(async () => (await ourWindow(session))?.focused === true, {
      message: "the binding to show the window with the focus",
    });
    await press();
    await waitFor(async () => !(await ourWindow(session)), {
      message: "the binding to hide the window",
    });
  });
});

describe("through XWayland under sway (GDK_BACKEND=x11)", { skip: missing ?? false }, () => {
  let session;
  let app;

  before(async () => {
    session = await startSway();
    const display = await session.allowX11Clients();
    app = await launchApp({ wayland: session, extraEnv: { DISPLAY: display, GDK_BACKEND: "x11" } });
  });
  after(async () => {
    await app?.stop();
    await session?.stop();
  });

  test("the app runs as an X11 client and the settings say what that misses", async () => {
    const node = await waitFor(() => ourWindow(session), { message: "the window" });
    assert.equal(node.shell, "xwayland");
    assert.equal((await app.bridge({ cmd: "shell:display.mode", args: {} })).value, "xwayland");
    // Without a desktop portal, keys are grabbed on XWayland's root window, as on X11.
    const grab = await app.bridge({
      cmd: "shell:shortcut.register",
      args: { accelerator: "Ctrl+Alt+Q" },
    });
    assert.equal(grab.ok, true, grab.error);
    const window = new MainWindow(app);
    await window.waitUntilReady();
    const settings = await window.openSettings();
    await settings.waitFor("setting-display-mode");
    assert.equal(await settings.textOf("setting-display-mode-value"), "XWayland");
    assert.match(
      await settings.textOf("setting-display-mode-description"),
      /copies made in Wayland apps are seen only while Quillory has the focus/,
    );
  });
});
