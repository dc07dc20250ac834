// Entries of megabytes in the real window: comparing two 5 MB texts, selecting a
// 10 MB text or 2 MB of deeply nested JSON leave the page answering throughout (a
// page timer never waits 250 ms), and each shows its result. The texts are made here.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { launchApp } from "../support/app.mjs";
import { MainWindow } from "../support/pages.mjs";
import { largestGap, startGapMeter, stopGapMeter } from "../support/responsiveness.mjs";
import { waitFor } from "../support/wait.mjs";

const MB = 1024 * 1024;
// The longest the page may go without answering.
const MAX_GAP_MS = 250;
// Big texts take the app a while to read, describe and list on a busy machine.
const BIG_TIMEOUT = 120_000;

let app;
let window;

// Numbered lines, `size` characters in all.
function numberedText(size) {
  const lines = [];
  let length = -1;
  for (let i = 0; length < size; i++) {
    const line = `${String(i).padStart(7, "0")} the quick brown fox jumps over the lazy dog`;
    lines.push(line);
    length += line.length + 1;
  }
  return lines.join("\n").slice(0, size);
}

// The same text with every `nth` line, from the first, changed.
const changeEvery = (text, nth) =>
  text
    .split("\n")
    .map((line, i) => (i % nth === 0 ? `${i} was changed here` : line))
    .join("\n");

// Copies as another application would and waits for the entry to be listed.
// xclip serves the text until the next copy takes the clipboard over; the app's
// process group stops it in any case.
async function copyBig(text) {
  const before = await window.count();
  const child = app.group.spawn("xclip", ["-selection", "clipboard", "-quiet", "-i"], {
    env: app.env,
    stdio: ["pipe", "pipe", "pipe"],
  });
  child.stdin.end(text);
  try {
    await window.waitForCount(before + 1, { timeout: BIG_TIMEOUT });
  } catch (e) {
    const rows = (await window.rows()).map((r) => r.preview.slice(0, 40));
    throw new Error(`${e.message}; rows: ${JSON.stringify(rows)}`, { cause: e });
  }
  return (await window.rows())[0];
}

// The clipboard's text, however large.
function clipboardText() {
  return new Promise((resolve) => {
    execFile(
      "xclip",
      ["-selection", "clipboard", "-o"],
      { env: app.env, timeout: 30_000, maxBuffer: 64 * MB },
      (error, stdout) => resolve(error ? null : stdout),
    );
  });
}

before(async () => {
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
});
after(async () => {
  await app?.stop();
});

describe("texts of megabytes", () => {
  test("Compare on two 5 MB texts, every 50th line changed, answers throughout and shows the result", async (t) => {
    const first = numberedText(5 * MB);
    const second = changeEvery(first, 50);
    const lines = first.split("\n").length;
    const changed = Math.ceil(lines / 50);
    const a = await copyBig(first);
    const b = await copyBig(second);

    await window.click("header-compare");
    await window.waitFor("diff-empty");
    await window.chooseToCompare("diff-first", a.id);
    await startGapMeter(window);
    const started = Date.now();
    await window.chooseToCompare("diff-second", b.id);
    await window.waitFor("diff-summary", { timeout: BIG_TIMEOUT });
    const resultAfter = Date.now() - started;
    assert.deepEqual(
      [
        await window.textOf("diff-added"),
        await window.textOf("diff-removed"),
        await window.textOf("diff-same"),
      ],
      [`+${changed} added`, `-${changed} removed`, `${lines - changed} unchanged`],
    );
    const gapToResult = await largestGap(window);

    // Only the lines in view are drawn, wherever the list is scrolled to.
    const drawn = () =>
      window.read(`
        const list = q('[data-testid="diff-lines"]');
        return { count: Number(list.dataset.count),
                 rows: [...list.querySelectorAll("[data-kind]")].map((r) => r.textContent) };`);
    const top = await drawn();
    assert.equal(top.count, lines + changed);
    assert.ok(top.rows.length < 100, `${top.rows.length} rows drawn`);
    assert.deepEqual(top.rows.slice(0, 3), [
      "-0000000 the quick brown fox jumps over the lazy dog",
      "+0 was changed here",
      " 0000001 the quick brown fox jumps over the lazy dog",
    ]);
    await window.read(`
      const list = q('[data-testid="diff-lines"]');
      list.scrollTop = list.scrollHeight / 2;`);
    const middle = await waitFor(
      async () => {
        const now = await drawn();
        return now.rows.includes(top.rows[0]) ? null : now;
      },
      { message: "the middle of the diff to be drawn" },
    );
    assert.ok(middle.rows.length < 100, `${middle.rows.length} rows drawn`);
    const gap = await stopGapMeter(window);
    t.diagnostic(
      `compare: result after ${resultAfter} ms, largest gap ${gapToResult} ms to the result, ${gap} ms with the scrolling`,
    );
    assert.ok(gap < MAX_GAP_MS, `the page went ${gap} ms without answering`);

    // Escape closes the view, not the window.
    await window.press("\uE00C");
    await window.waitFor("diff-view", { shown: false });
    assert.equal(await window.isShown(), true);
  });

  // JSON nested 126 levels deep (one below the core's limit), `size` characters in all.
  const deepJson = (size) => {
    const unit = `${"[".repeat(125)}${"]".repeat(125)}`;
    const body = Array(Math.floor(size / (unit.length + 1)))
      .fill(unit)
      .join(",");
    return `[${body}${" ".repeat(size - body.length - 2)}]`;
  };

  for (const [label, make, size, type] of [
    ["a 10 MB text", () => numberedText(10 * MB), "10 MB", "text"],
    ["2 MB of JSON nested 126 deep", () => deepJson(2 * MB), "2 MB", "json"],
  ]) {
    test(`selecting ${label} answers throughout, draws its first 256 KB and copies all of it`, async (t) => {
      const small = await copyBig(`a small entry before ${label}`);
      const text = make();
      const big = await copyBig(text);
      assert.equal(big.type, type);
      await window.selectRow(small.id);

      await startGapMeter(window);
      const started = Date.now();
      await window.selectRow(big.id);
      await waitFor(
        async () =>
          (await window.textOf("preview-cut-note")) ===
          `Showing the first 256 KB of ${size}; Copy takes all of it`,
        { timeout: BIG_TIMEOUT, message: "the preview's note of what it shows" },
      );
      const shownAfter = Date.now() - started;
      const drawn = await window.read(`return text('[data-testid="preview-content"]');`);
      // Drawn as copied: the start of the text, not re-indented.
      assert.equal(drawn, text.slice(0, 256 * 1024));
      const gap = await stopGapMeter(window);
      t.diagnostic(`selecting ${label}: shown after ${shownAfter} ms, largest gap ${gap} ms`);
      assert.ok(gap < MAX_GAP_MS, `the page went ${gap} ms without answering`);

      await window.click("preview-copy");
      await waitFor(async () => (await clipboardText()) === text, {
        timeout: BIG_TIMEOUT,
        message: "the whole entry on the clipboard",
      });
    });
  }
});
