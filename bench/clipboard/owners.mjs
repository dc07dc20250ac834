// The clipboard's reads under owners that misbehave, over N rounds (default 10):
//
//   node bench/clipboard/owners.mjs [--rounds N]
//
// - the delay from a copy with xclip to its row, right after an owner that
//   never answers and after one that stalls an INCR transfer (budget: 2.5 s);
// - a 50 MB copy with xclip: the time to the footer's refusal and the app
//   process's peak RSS before and after (budget: less than 50 MB more, since the
//   text is never held whole);
// - the largest gap of a 20 ms timer in the page throughout (budget: 250 ms).
//
// Runs the built app (build/quillory, or $QUILLORY_BINARY) on a private Xvfb
// through the end-to-end harness, and stops everything it started by pid.
import { readFileSync } from "node:fs";
import path from "node:path";
import { APP_BINARY, launchApp } from "../../e2e/support/app.mjs";
import { MainWindow } from "../../e2e/support/pages.mjs";
import { waitFor } from "../../e2e/support/wait.mjs";
import { numberFlag } from "../support/args.mjs";

const rounds = numberFlag("--rounds", 10);
const OWNER = path.join(path.dirname(APP_BINARY), "tests", "support", "quillory_clipboard_owner");
const MB = 1024 * 1024;
const DELAY_BUDGET_MS = 2500;
const GAP_BUDGET_MS = 250;
const RSS_BUDGET_KB = 50 * 1024;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const peakRssKb = (pid) =>
  Number(readFileSync(`/proc/${pid}/status`, "utf8").match(/^VmHWM:\s+(\d+)/m)[1]);

const app = await launchApp();
let failed = false;
try {
  const window = new MainWindow(app);
  await window.waitUntilReady();
  await app.evaluate(`
    const gaps = { largest: 0, last: performance.now() };
    window.__gaps = gaps;
    window.setInterval(() => {
      const now = performance.now();
      gaps.largest = Math.max(gaps.largest, now - gaps.last);
      gaps.last = now;
    }, 20);`);

  for (const flag of ["--silent", "--stall-incr"]) {
    const delays = [];
    for (let round = 0; round < rounds; round++) {
      const owner = app.group.spawn(OWNER, [flag], { env: app.env, stdio: ["pipe", "pipe", "pipe"] });
      await waitFor(() => /^owned \d+$/m.test(owner.output), { message: "the owner to own the clipboard" });
      const text = `after ${flag} ${round}`;
      // xclip itself, unchecked: a check with `xclip -o` could reach the silent
      // owner before xclip owns the clipboard, and wait for ever.
      const startedAt = Date.now();
      app.group
        .spawn("xclip", ["-selection", "clipboard", "-quiet", "-i"], {
          env: app.env,
          stdio: ["pipe", "pipe", "pipe"],
        })
        .stdin.end(text);
      await window.waitForRow((row) => row.preview === text, JSON.stringify(text));
      delays.push(Date.now() - startedAt);
      owner.stdin.end();
      await owner.exited;
    }
    const max = Math.max(...delays);
    failed ||= max > DELAY_BUDGET_MS;
    console.log(
      `next copy after an owner ${flag === "--silent" ? "that never answers" : "that stalls INCR"}: ` +
        `median ${median(delays)} ms, max ${max} ms over ${rounds} (budget ${DELAY_BUDGET_MS} ms)`,
    );
  }

  const peakBefore = peakRssKb(app.pid);
  const startedAt = Date.now();
  const xclip = app.group.spawn("xclip", ["-selection", "clipboard", "-quiet", "-i"], {
    env: app.env,
    stdio: ["pipe", "pipe", "pipe"],
  });
  xclip.stdin.end(Buffer.alloc(50 * MB, "x"));
  await waitFor(
    async () => (await window.textOf("footer-notice")) === "A 50 MB copy was not kept (over the 10 MB limit)",
    { timeout: 30_000, message: "the refusal's notice" },
  );
  const noticeMs = Date.now() - startedAt;
  const peakAfter = peakRssKb(app.pid);
  failed ||= peakAfter - peakBefore > RSS_BUDGET_KB;
  console.log(
    `50 MB copy refused: notice after ${noticeMs} ms (from xclip's start, its 50 MB read included); ` +
      `app peak RSS ${Math.round(peakBefore / 1024)} → ${Math.round(peakAfter / 1024)} MB`,
  );

  const largest = Math.round(await app.evaluate("return window.__gaps.largest;"));
  failed ||= largest > GAP_BUDGET_MS;
  console.log(`largest gap of the page's 20 ms timer: ${largest} ms (budget ${GAP_BUDGET_MS} ms)`);
} finally {
  await app.stop();
}
if (failed) {
  console.log("over budget");
  process.exitCode = 1;
}
