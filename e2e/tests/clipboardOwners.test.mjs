// Who is on the other end of a copy: real X clients own the clipboard (xclip,
// a GTK application, owners that stall or never answer), and the history must
// take each copy from its own owner, within bounds, named after who copied it.
import { after, afterEach, before, beforeEach, describe, test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { APP_BINARY, launchApp } from "../support/app.mjs";
import { copyText } from "../support/clipboard.mjs";
import { isAlive } from "../support/processes.mjs";
import { startOtherApp } from "../support/otherApps.mjs";
import { Key, MainWindow } from "../support/pages.mjs";
import { waitFor } from "../support/wait.mjs";

const SUPPORT = path.join(path.dirname(APP_BINARY), "tests", "support");
const CLIPBOARD_OWNER = path.join(SUPPORT, "quillory_clipboard_owner");
const GTK_OWNER = path.join(SUPPORT, "quillory_gtk_owner");
const MB = 1024 * 1024;

let app;
let window;

before(async () => {
  for (const program of [CLIPBOARD_OWNER, GTK_OWNER]) {
    if (!existsSync(program))
      throw new Error(`${program} is missing: build the test support programs`);
  }
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
  // The page's own clock: the largest gap between two ticks of a 20 ms timer,
  // from now until the last test reads it.
  await app.evaluate(`
    const gaps = { largest: 0, sinceMark: 0, last: performance.now() };
    window.__gaps = gaps;
    window.setInterval(() => {
      const now = performance.now();
      gaps.largest = Math.max(gaps.largest, now - gaps.last);
      gaps.sinceMark = Math.max(gaps.sinceMark, now - gaps.last);
      gaps.last = now;
    }, 20);`);
});
after(async () => {
  await app?.stop();
});

// Each test's largest gap, for finding what held the window.
const gapsByTest = [];
beforeEach(async () => {
  await app.evaluate("window.__gaps.sinceMark = 0;");
});
afterEach(async (t) => {
  gapsByTest.push(
    `${t.name}: ${Math.round(await app.evaluate("return window.__gaps.sinceMark;"))} ms`,
  );
});

// Copies raw bytes with xclip, as a terminal user would (`… | xclip -i`); the
// child ends by itself once another owner takes the clipboard over.
function xclipCopy(bytes) {
  const child = app.group.spawn("xclip", ["-selection", "clipboard", "-quiet", "-i"], {
    env: app.env,
    stdio: ["pipe", "pipe", "pipe"],
  });
  child.stdin.end(bytes);
  return child;
}

// A program of tests/support that prints `ready` once it holds the clipboard.
async function startOwner(program, args, ready) {
  const child = app.group.spawn(program, args, { env: app.env, stdio: ["pipe", "pipe", "pipe"] });
  await waitFor(() => ready.test(child.output), {
    message: `${path.basename(program)} to own the clipboard`,
  });
  return {
    async stop() {
      child.stdin.end();
      await child.exited;
    },
  };
}

const notice = () => window.textOf("footer-notice");
const previews = async () => (await window.rows()).map((row) => row.preview);

async function waitForNotice(text) {
  let last;
  try {
    await waitFor(async () => (last = await notice()) === text, { timeout: 15_000 });
  } catch {
    throw new Error(`the footer says ${JSON.stringify(last)}, not ${JSON.stringify(text)}`);
  }
}

function peakRssKb(pid) {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  return Number(status.match(/^VmHWM:\s+(\d+)/m)[1]);
}

// The keyboard's way to the slider (a click would land on its middle).
const focusLimitSlider = () =>
  app.evaluate(`document.querySelector('[data-testid="setting-max-entry-size-slider"]').focus();`);

describe("copies that are not kept", () => {
  test("a 50 MB copy is refused while it is read, and the footer says so once", async (t) => {
    const before = await window.count();
    const peakBefore = peakRssKb(app.pid);
    const xclip = xclipCopy(Buffer.alloc(50 * MB, "x"));
    await waitForNotice("A 50 MB copy was not kept (over the 10 MB limit)");
    const peakAfter = peakRssKb(app.pid);
    t.diagnostic(`app peak RSS ${peakBefore} kB before, ${peakAfter} kB after the 50 MB copy`);
    // At most the limit's worth is read (xclip announces no size), never the whole text.
    assert.ok(peakAfter - peakBefore < 30 * 1024, `the peak grew by ${peakAfter - peakBefore} kB`);
    assert.equal(await window.count(), before);

    // The next copy is kept and clears the notice; xclip, which lost the
    // clipboard after its transfer was drained, ends.
    await window.copyAndWaitForEntry("after the large copy");
    assert.equal(await notice(), null);
    await waitFor(() => !isAlive(xclip.pid), { message: "the 50 MB xclip to end" });
  });

  test("a text holding NUL bytes is refused with its notice, not cut short", async () => {
    const before = await window.count();
    await copyText(app, "before the NUL\0after the NUL");
    await waitForNotice("A copy holding NUL bytes was not kept");
    assert.equal(await window.count(), before);
    assert.ok(!(await previews()).includes("before the NUL"));
  });

  test("the limit follows the Settings slider", async () => {
    const dialog = await window.openSettings();
    await focusLimitSlider();
    await dialog.press(Key.HOME);
    assert.equal(await dialog.sliderValue("setting-max-entry-size-slider"), 1);
    assert.equal(await dialog.description("setting-max-entry-size"), "Keep copies of up to 1 MB");
    await dialog.close();
    try {
      const before = await window.count();
      xclipCopy(Buffer.alloc(2 * MB, "y"));
      await waitForNotice("A 2 MB copy was not kept (over the 1 MB limit)");
      assert.equal(await window.count(), before);
      // Under the limit, kept as ever.
      await window.copyAndWaitForEntry("a short text under a 1 MB limit");
    } finally {
      const again = await window.openSettings();
      await focusLimitSlider();
      await again.press(Key.HOME);
      for (let i = 0; i < 9; i++) await again.press(Key.ARROW_RIGHT);
      assert.equal(await again.sliderValue("setting-max-entry-size-slider"), 10);
      await again.close();
    }
  });
});

describe("an owner still feeding an old transfer", () => {
  // After a 50 MB copy in chunks (INCR), two bytes that are not UTF-8 are
  // copied: exactly one row comes of them, and no slice of the old text.
  for (const run of [1, 2, 3]) {
    test(`adds no row the user did not copy (run ${run} of 3)`, async () => {
      const before = await previews();
      const large = xclipCopy(Buffer.alloc(50 * MB, String(run)));
      await waitForNotice("A 50 MB copy was not kept (over the 10 MB limit)");
      xclipCopy(Buffer.from([0xff, 0xfe]));
      await window.waitForRow((row) => row.preview === "\uFFFD\uFFFD", "the two bytes' row");
      // Once the old owner has ended, nothing of it can arrive any more.
      await waitFor(() => !isAlive(large.pid), { message: "the 50 MB xclip to end" });
      const marker = `marker after run ${run}`;
      await window.copyAndWaitForEntry(marker);
      const now = await previews();
      const added = now.filter((p) => !before.includes(p));
      assert.deepEqual(added.sort(), (run === 1 ? [marker, "\uFFFD\uFFFD"] : [marker]).sort());
      assert.equal(now.length, before.length + added.length);
    });
  }
});

describe("owners that never answer", () => {
  for (const [label, flag] of [
    ["an owner that never answers", "--silent"],
    ["an owner that lists its targets and stalls its transfer", "--stall-incr"],
  ]) {
    test(`${label} delays the next copies by at most 2.5 s, and each is kept`, async (t) => {
      const owner = await startOwner(CLIPBOARD_OWNER, [flag], /^owned \d+$/m);
      try {
        for (const text of [`first after ${flag}`, `second after ${flag}`]) {
          // Not copyText: its check with `xclip -o` could reach the silent owner
          // before xclip owns the clipboard, and wait for ever.
          const startedAt = Date.now();
          xclipCopy(text);
          await window.waitForRow((row) => row.preview === text, JSON.stringify(text));
          const delay = Date.now() - startedAt;
          t.diagnostic(`${text}: listed ${delay} ms after the copy began`);
          assert.ok(delay <= 2500, `listed after ${delay} ms`);
        }
      } finally {
        await owner.stop();
      }
    });
  }
});

describe("the source of an entry", () => {
  test("a GTK application that copies is named", async () => {
    const text = "copied in a GTK editor";
    const gedit = await startOwner(GTK_OWNER, ["--class", "Gedit", text], /^owned$/m);
    try {
      const row = await window.waitForRow((r) => r.preview === text, "the GTK owner's row");
      assert.equal(row.source, "from Gedit");
    } finally {
      await gedit.stop();
    }
  });

  test("xclip in a terminal: the terminal; with our window in front: the window before it, never Quillory", async () => {
    const xterm = await startOtherApp(app, "XTerm");
    try {
      await xterm.activate();
      const fromTerminal = await window.copyAndWaitForEntry("copied in a terminal");
      assert.equal(fromTerminal.source, "from XTerm");

      await window.show();
      await app.x("xdotool", "windowactivate", "--sync", app.windowId);
      await waitFor(async () => (await app.x("xdotool", "getactivewindow")) === app.windowId, {
        message: "our window to have the focus",
      });
      const whileOurs = await window.copyAndWaitForEntry("copied while Quillory is in front");
      assert.equal(whileOurs.source, "from XTerm");
    } finally {
      await xterm.stop();
    }
  });

  test("a text the app wrote itself has no source", async () => {
    const before = await window.count();
    const answer = await app.bridge({
      cmd: "shell:clipboard.writeText",
      args: { text: "written by Quillory" },
    });
    assert.equal(answer.ok, true, answer.error);
    await window.waitForCount(before + 1);
    const [row] = await window.rows();
    assert.equal(row.preview, "written by Quillory");
    assert.equal(row.source, null);
  });
});

describe("a copy in chunks under the limit", () => {
  test("a 3 MB text sent by INCR is kept whole, byte for byte", async () => {
    const lines = [];
    for (let i = 0; lines.length * 12 < 3 * MB; i++)
      lines.push(`line ${String(i).padStart(6, "0")}`);
    const text = lines.join("\n");
    const before = await window.count();
    xclipCopy(Buffer.from(text));
    await window.waitForRow((r) => r.preview?.startsWith("line 000000"), "the 3 MB row");
    // Copied back with Ctrl+1 (no selection, so no preview of 3 MB to lay out),
    // then read back from the clipboard by another client.
    await window.pressWith(Key.CONTROL, "1");
    const digest = createHash("sha256").update(text).digest("hex");
    await waitFor(
      async () =>
        (await app.x("sh", "-c", "xclip -selection clipboard -o | sha256sum")).startsWith(digest),
      { message: "the 3 MB text to come back whole" },
    );
    assert.equal(await window.count(), before + 1);
    await window.show();
  });
});

describe("throughout", () => {
  test("the window never stopped answering for more than 250 ms", async (t) => {
    const largest = await app.evaluate("return window.__gaps.largest;");
    t.diagnostic(`largest gap of the page's 20 ms timer: ${Math.round(largest)} ms`);
    for (const line of gapsByTest) t.diagnostic(line);
    assert.ok(largest <= 250, `the page's timer stalled for ${Math.round(largest)} ms`);
  });
});
