// Capture latency: from a copy made with xclip in another application to the
// entry drawn in the main window's list, over N copies (default 50).
//
//   node bench/capture/measure.mjs [--copies N] [--period MS] [--wayland]
//
// --wayland runs the app on its Wayland backend in a headless sway (the
// harness of e2e/support/sway.mjs) and copies with wl-copy instead; the
// targets there are a median of at most 50 ms and a maximum of 150 ms.
//
// With the shell reporting clipboard changes the targets are a median under
// 60 ms and a maximum under 150 ms; without, a row within one poll period
// (plus 50 ms).
//
// Runs the built app (build/quillory, or $QUILLORY_BINARY) on a private Xvfb
// through the end-to-end harness, and stops everything it started by pid.
// The page notes when each text's row enters the list (a mutation observer)
// and when that row is next painted (the following animation frame); the
// clock is the same wall clock as the copy's, in milliseconds. The copy's
// moment is the start of xclip, so xclip's own start-up counts against us.
// Copies are spaced by a random pause within one poll period, so that they
// land at every phase of the poll timer rather than locking onto one.
// Prints a summary and writes bench/results/capture-latency-<period>ms.json.
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchApp } from "../../e2e/support/app.mjs";
import { copyText } from "../../e2e/support/clipboard.mjs";
import { MainWindow } from "../../e2e/support/pages.mjs";
import { waitFor } from "../../e2e/support/wait.mjs";
import { ProcessGroup } from "../../e2e/support/processes.mjs";
import { startSway, swayMissing } from "../../e2e/support/sway.mjs";
import { wlCopy } from "../../e2e/support/wayland.mjs";
import { numberFlag } from "../support/args.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const RESULTS_DIR = path.resolve(here, "..", "results");
const SLACK_MS = 50;
const WATCHED_MEDIAN_MS = 60;
const WATCHED_MAX_MS = 150;

const copies = numberFlag("--copies", 50);
const onWayland = process.argv.includes("--wayland");
const WAYLAND_MEDIAN_MS = 50;
const WAYLAND_MAX_MS = 150;
const periodFlag = numberFlag("--period", null);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const round = (ms) => Math.round(ms * 10) / 10;

// Installed once in the page: watches the list for the rows of the texts asked for.
const WATCH = `
  const wanted = new Map();
  window.__capture = { wanted, seen: {} };
  const check = () => {
    for (const node of document.querySelectorAll('[data-testid="row-preview"]')) {
      const text = node.textContent;
      if (!wanted.has(text) || window.__capture.seen[text]) continue;
      const inserted = performance.timeOrigin + performance.now();
      window.__capture.seen[text] = { inserted };
      requestAnimationFrame(() => {
        window.__capture.seen[text].painted = performance.timeOrigin + performance.now();
      });
    }
  };
  new MutationObserver(check).observe(document.body, { childList: true, subtree: true, characterData: true });
  return true;`;

if (onWayland && swayMissing()) {
  console.log(`capture latency on Wayland skipped: ${swayMissing()}`);
  process.exit(0);
}
const session = onWayland ? await startSway() : null;
if (session) await session.primeSeat();
const copiers = new ProcessGroup();
// The copy's moment is the start of the copying program, as with xclip.
const copy = async (text) => {
  if (!session) return copyText(app, text);
  const startedAt = Date.now();
  await wlCopy(session, copiers, text);
  return { startedAt };
};
const app = await launchApp({ wayland: session });
try {
  const window = new MainWindow(app);
  await window.waitUntilReady();
  if (periodFlag !== null) {
    await app.evaluate(`localStorage.setItem("quillory-settings", JSON.stringify({ clipboardPollingInterval: args[0] }));`, periodFlag);
    await app.driver.navigate().refresh();
    await window.waitUntilReady();
  }
  const period = await app.evaluate(
    `const s = JSON.parse(localStorage.getItem("quillory-settings") || "{}"); return s.clipboardPollingInterval ?? 500;`,
  );
  await app.evaluate(WATCH);
  const watched = (await app.bridge({ cmd: "shell:clipboard.watching", args: {} })).value === true;

  const samples = [];
  for (let i = 0; i < copies; i++) {
    const text = `capture sample ${i + 1} ${Math.random().toString(36).slice(2, 10)}`;
    await app.evaluate("window.__capture.wanted.set(args[0], true)", text);
    await new Promise((resolve) => setTimeout(resolve, Math.random() * period));
    const { startedAt } = await copy(text);
    const seen = await waitFor(
      async () => {
        const s = await app.evaluate("return window.__capture.seen[args[0]] ?? null", text);
        return s && s.painted ? s : null;
      },
      { timeout: 10_000, interval: 20, message: `the row of copy ${i + 1}` },
    );
    samples.push({ inserted: seen.inserted - startedAt, painted: seen.painted - startedAt });
  }

  const summary = (key) => {
    const values = samples.map((s) => s[key]);
    return { median: round(median(values)), max: round(Math.max(...values)), min: round(Math.min(...values)) };
  };
  const painted = summary("painted");
  const medianBudget = onWayland ? WAYLAND_MEDIAN_MS : WATCHED_MEDIAN_MS;
  const maxBudget = onWayland ? WAYLAND_MAX_MS : WATCHED_MAX_MS;
  const result = {
    copies,
    watched,
    wayland: onWayland,
    pollPeriodMs: period,
    budget: watched ? { medianMs: medianBudget, maxMs: maxBudget } : { maxMs: period + SLACK_MS },
    insertedMs: summary("inserted"),
    paintedMs: painted,
    samplesMs: samples.map((s) => ({ inserted: round(s.inserted), painted: round(s.painted) })),
    withinBudget: watched
      ? onWayland
        ? painted.median <= medianBudget && painted.max <= maxBudget
        : painted.median < medianBudget && painted.max < maxBudget
      : samples.every((s) => s.painted <= period + SLACK_MS),
  };
  const mode = onWayland ? "wayland" : watched ? "watched" : `${period}ms`;
  const file = path.join(RESULTS_DIR, `capture-latency-${mode}.json`);
  mkdirSync(RESULTS_DIR, { recursive: true });
  writeFileSync(file, `${JSON.stringify(result, null, 2)}\n`);
  const budget = watched
    ? `changes reported by the shell${onWayland ? " (Wayland, data-control)" : ""}; budget median ${onWayland ? "≤" : "<"} ${medianBudget} ms, max ${onWayland ? "≤" : "<"} ${maxBudget} ms`
    : `poll period ${period} ms; budget ${period + SLACK_MS} ms`;
  console.log(`capture latency over ${copies} copies, ${budget}`);
  console.log(`  row in the list: median ${result.insertedMs.median} ms, max ${result.insertedMs.max} ms`);
  console.log(`  row painted:     median ${result.paintedMs.median} ms, max ${result.paintedMs.max} ms`);
  console.log(`  ${result.withinBudget ? "within" : "OVER"} budget; details in ${path.relative(process.cwd(), file)}`);
  process.exitCode = result.withinBudget ? 0 : 1;
} finally {
  await copiers.stopAll();
  await app.stop();
  await session?.stop();
}
