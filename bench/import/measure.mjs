// A large backup's import and the window meanwhile: a JSON backup of N items
// (default 50,000, about 58 MB), made here, is imported through the backup
// tool's file field while a page timer notes its own gaps; the target is no gap
// over 250 ms from the choice of the file to the import's status.
//
//   node bench/import/measure.mjs [--items N] [--size CHARS]
//
// Runs the built app (build/quillory, or $QUILLORY_BINARY) on a private Xvfb
// through the end-to-end harness and stops everything it started by pid.
// Prints a summary and writes bench/results/import-<N>.json.
import {
  mkdirSync,
  mkdtempSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { By, launchApp } from "../../e2e/support/app.mjs";
import { MainWindow, tid } from "../../e2e/support/pages.mjs";
import { waitFor } from "../../e2e/support/wait.mjs";
import { numberFlag } from "../support/args.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const RESULTS_DIR = path.resolve(here, "..", "results");
const GAP_BUDGET_MS = 250;

const items = numberFlag("--items", 50_000);
const size = numberFlag("--size", 1000);

// The page notes the largest pause between two runs of a 10 ms timer.
const WATCH = `
  const watch = { largest: 0, last: performance.now(), running: true };
  window.__gaps = watch;
  const tick = () => {
    const now = performance.now();
    watch.largest = Math.max(watch.largest, now - watch.last);
    watch.last = now;
    if (watch.running) setTimeout(tick, 10);
  };
  setTimeout(tick, 10);
  return true;`;

const folder = mkdtempSync(path.join(tmpdir(), "quillory-import-bench-"));
const file = path.join(folder, "big-backup.json");
const newest = Date.now();
const filler = "lorem ipsum dolor sit amet "
  .repeat(Math.ceil(size / 27))
  .slice(0, size);
writeFileSync(
  file,
  JSON.stringify(
    Array.from({ length: items }, (_, i) => ({
      id: `bench-${i}`,
      content: `item ${i}: ${filler}`,
      contentType: "text",
      preview: `item ${i}`,
      createdAt: new Date(newest - i * 1000).toISOString(),
      accessCount: 1,
      isFavorite: false,
      isPinned: false,
    })),
    null,
    2,
  ),
);
const bytes = statSync(file).size;

const app = await launchApp();
try {
  const window = new MainWindow(app);
  await window.waitUntilReady();
  await window.toggleToolDrawerByKeys();
  const drawer = window.toolDrawer();
  await drawer.choose("export");
  await drawer.waitFor("import-input");
  await app.evaluate(WATCH);
  const started = Date.now();
  await app.driver.findElement(By.css(tid("import-input"))).sendKeys(file);
  const status = await waitFor(
    async () => {
      const text = await drawer.textOf("backup-status");
      return text && text.startsWith("Imported") ? text : null;
    },
    { timeout: 300_000, interval: 200, message: "the import's status" },
  );
  const seconds = (Date.now() - started) / 1000;
  const largestGap = await app.evaluate(
    "window.__gaps.running = false; return window.__gaps.largest;",
  );
  const result = {
    items,
    megabytes: Math.round((bytes / 1024 / 1024) * 10) / 10,
    seconds: Math.round(seconds * 10) / 10,
    largestGapMs: Math.round(largestGap),
    budgetMs: GAP_BUDGET_MS,
    withinBudget: largestGap <= GAP_BUDGET_MS,
    status,
  };
  console.log(
    `import of ${items} items (${result.megabytes} MB): status after ${result.seconds} s, ` +
      `largest page gap ${result.largestGapMs} ms (budget ${GAP_BUDGET_MS} ms): "${status}"`,
  );
  mkdirSync(RESULTS_DIR, { recursive: true });
  writeFileSync(
    path.join(RESULTS_DIR, `import-${items}.json`),
    `${JSON.stringify(result, null, 2)}\n`,
  );
  process.exitCode = result.withinBudget ? 0 : 1;
} finally {
  await app.stop();
  rmSync(folder, { recursive: true, force: true });
}
