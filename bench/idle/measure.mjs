// What the app costs while nobody touches it, what a burst of copies keeps and
// what the history costs in memory, beside CopyQ when it is installed.
//
//   node bench/idle/measure.mjs [--seconds 60] [--entries 500] [--rounds 5] [--no-peer]
//
// Each app runs on its own Xvfb + openbox with its own session bus and home
// (the end-to-end harness), and everything started is stopped by pid.
// - Idle: over `--seconds`, with nothing copied, the CPU time (user + system)
//   and the context switches of every thread of the app's process tree (for
//   Quillory the app and its WebKit processes): a voluntary switch is a thread
//   that slept and woke, so those are the wake-ups. Six windows: shown and
//   hidden, with an empty history and with `--entries` entries. Shown twice:
//   with the search field focused (as the window opens) and with nothing
//   focused. A window is measured once it is at rest: its animations over and,
//   after the last input, GTK's caret blink timeout (10 s by default) past.
// - Memory: PSS of the process tree (its lowest over 10 s) with an empty
//   history and again after `--entries` copies of ~300 characters each
//   (copied with xclip, as another application would).
//   Then again: cleared, and filled with as many other texts (the growth of
//   the entries alone, once the first copies' one-time set-up is paid).
// - Burst: `--rounds` rounds of 20 distinct copies 50 ms apart; the entries
//   each round adds.
// Prints a table and writes bench/results/idle.json.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchApp, run, startApp } from "../../e2e/support/app.mjs";
import { MainWindow } from "../../e2e/support/pages.mjs";
import { waitFor } from "../../e2e/support/wait.mjs";
import { numberFlag } from "../support/args.mjs";
import { fillHistory, settledCount } from "../support/fill.mjs";
import { entryText, processTree, pssKb, readOr, statFields } from "../support/proc.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const RESULTS_DIR = path.resolve(here, "..", "results");
const BURST_COPIES = 20;
const BURST_GAP_MS = 50;

const seconds = numberFlag("--seconds", 60);
const entryCount = numberFlag("--entries", 500);
const rounds = numberFlag("--rounds", 5);
const withPeer = !process.argv.includes("--no-peer");
const CLOCK_TICKS = Number(execFileSync("getconf", ["CLK_TCK"]).toString().trim());
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// GTK's default gtk-cursor-blink-timeout, and a margin: a caret blinks that long after the last input.
const CARET_REST_MS = 12_000;

// ---------------------------------------------------------------------------
// /proc

/** CPU ticks and context switches of every thread of the processes, by thread. */
function usage(pids) {
  const threads = new Map();
  for (const pid of pids) {
    for (const task of readdirSync(`/proc/${pid}/task`, {
      throwIfNoEntry: false,
    }) ?? []) {
      const fields = statFields(`${pid}/task/${task}`);
      const status = readOr(`/proc/${pid}/task/${task}/status`, "");
      if (!fields || !status) continue;
      threads.set(`${pid}/${task}`, {
        name: `${readOr(`/proc/${pid}/comm`, "?").trim()}/${/^Name:\s+(.*)$/m.exec(status)?.[1] ?? "?"}`,
        // utime and stime, fields 14 and 15 of stat (counted from 1, the pid).
        ticks: Number(fields[11]) + Number(fields[12]),
        voluntary: Number(/^voluntary_ctxt_switches:\s+(\d+)/m.exec(status)?.[1] ?? 0),
        involuntary: Number(/^nonvoluntary_ctxt_switches:\s+(\d+)/m.exec(status)?.[1] ?? 0),
      });
    }
  }
  return threads;
}

/** What each thread did between two samples; threads started since count from zero. */
function usageSince(start, end) {
  const total = { ticks: 0, voluntary: 0, involuntary: 0, busiest: [] };
  for (const [id, after] of end) {
    const before = start.get(id) ?? { ticks: 0, voluntary: 0, involuntary: 0 };
    const delta = {
      name: after.name,
      ticks: after.ticks - before.ticks,
      voluntary: after.voluntary - before.voluntary,
      involuntary: after.involuntary - before.involuntary,
    };
    total.ticks += delta.ticks;
    total.voluntary += delta.voluntary;
    total.involuntary += delta.involuntary;
    total.busiest.push(delta);
  }
  total.busiest = total.busiest
    .filter((t) => t.voluntary + t.involuntary > 0)
    .sort((x, y) => y.voluntary + y.involuntary - (x.voluntary + x.involuntary))
    .slice(0, 5)
    .map((t) => `${t.name} ${t.voluntary + t.involuntary}`);
  return total;
}

/**
 * The lowest PSS of the tree over ten one-second samples: the web process's
 * garbage comes and goes with its collector, and the floor is what stays.
 */
async function pssFloorKb(root) {
  let floor = null;
  for (let i = 0; i < 10; i++) {
    const sample = pssKb(processTree(root));
    if (floor === null || sample.total < floor.total) floor = sample;
    await sleep(1000);
  }
  return floor;
}

/** CPU share of one core and switches per second of the tree over `seconds`. */
async function idleWindow(root) {
  const start = usage(processTree(root));
  await sleep(seconds * 1000);
  const used = usageSince(start, usage(processTree(root)));
  return {
    cpuPercent: (used.ticks / CLOCK_TICKS / seconds) * 100,
    wakeupsPerSecond: used.voluntary / seconds,
    involuntaryPerSecond: used.involuntary / seconds,
    busiestThreads: used.busiest,
  };
}

// ---------------------------------------------------------------------------
// Texts and copies

/** Copies the texts 50 ms apart without waiting for anyone to read them. */
async function burst(env, group, label) {
  const texts = Array.from({ length: BURST_COPIES }, (_, i) => `${label} copy ${i + 1}`);
  for (const text of texts) {
    const child = group.spawn("xclip", ["-selection", "clipboard", "-quiet", "-i"], {
      env,
      stdio: ["pipe", "pipe", "pipe"],
    });
    child.stdin.end(text);
    await sleep(BURST_GAP_MS);
  }
  return texts;
}

// ---------------------------------------------------------------------------
// The two apps behind one interface

async function quillory() {
  const app = await launchApp();
  const window = new MainWindow(app);
  await window.waitUntilReady();
  // Decorative animations play a few cycles when something appears; the window
  // is measured once they are over.
  const quiet = () =>
    waitFor(
      () => window.read("return document.getAnimations().every((a) => a.playState !== 'running');"),
      { timeout: 30_000, interval: 250, message: "the animations to end" },
    );
  return {
    name: "Quillory",
    root: app.pid,
    group: app.group,
    env: app.env,
    count: () => window.count(),
    async show() {
      if (!(await window.isShown())) await window.show();
      await quiet();
    },
    async focusSearch() {
      await window.read(
        `document.querySelector('[data-testid="search-input"]').focus(); return 1;`,
      );
      await sleep(CARET_REST_MS);
    },
    async blurSearch() {
      await window.read("document.activeElement?.blur(); return 1;");
      await sleep(CARET_REST_MS);
    },
    async hide() {
      const answer = await app.bridge({ cmd: "shell:window.hide", args: {} });
      if (!answer.ok) throw new Error(`hiding the window failed: ${answer.error}`);
      await window.waitUntilShown(false);
      await sleep(3000);
    },
    async clear() {
      await window.clearAll();
    },
    fill: (texts) => fillHistory(app, window, texts),
    stop: () => app.stop(),
  };
}

async function copyq() {
  const peer = await startApp({ binary: "copyq", waitForWindow: false });
  const cli = (...args) => run("copyq", args, { env: peer.env });
  await waitFor(async () => (await cli("count")) !== undefined, {
    timeout: 20_000,
    message: "CopyQ's server to answer",
  });
  // CopyQ keeps 200 items unless told otherwise.
  await cli("config", "maxitems", String(Math.max(entryCount, 1000)));
  const count = async () => Number(await cli("count"));
  return {
    name: `CopyQ ${await cli("version").then((v) => /CopyQ Clipboard Manager v?(\S+)/.exec(v)?.[1] ?? "")}`.trim(),
    root: peer.process.pid,
    group: peer.group,
    env: peer.env,
    count,
    async show() {
      await cli("show");
      await sleep(2000);
    },
    // Its window opens on the item list: no text field to focus.
    async focusSearch() {},
    async blurSearch() {},
    async hide() {
      await cli("hide");
      await sleep(2000);
    },
    async clear() {
      await cli("eval", "remove.apply(this, Array.from({length: size()}, (_, i) => i))");
      await waitFor(async () => (await count()) === 0, {
        message: "CopyQ to empty",
      });
    },
    // Filled by its own command: its command line starts a program per call,
    // far too slow to watch 500 copies one by one.
    async fill(texts) {
      // In slices: one argument may not exceed 128 KiB.
      for (let i = 0; i < texts.length; i += 100) {
        const script = `for (const text of ${JSON.stringify(texts.slice(i, i + 100))}) add(text);`;
        await run("copyq", ["eval", script], {
          env: peer.env,
          timeout: 120_000,
        });
      }
      await waitFor(async () => (await count()) >= texts.length, {
        message: "CopyQ to fill",
      });
    },
    stop: () => peer.stop(),
  };
}

async function measure(start) {
  const app = await start();
  try {
    const result = { name: app.name, idle: {}, burst: [] };
    const note = (what, value) => console.error(`${app.name}: ${what} ${JSON.stringify(value)}`);
    // Shown with the search field focused and with nothing focused, then hidden.
    const idleRound = async (label) => {
      await app.show();
      await app.focusSearch();
      result.idle[`shown, ${label}, search focused`] = await idleWindow(app.root);
      note(`shown, ${label}, search focused`, result.idle[`shown, ${label}, search focused`]);
      await app.blurSearch();
      result.idle[`shown, ${label}`] = await idleWindow(app.root);
      note(`shown, ${label}`, result.idle[`shown, ${label}`]);
      await app.hide();
      result.idle[`hidden, ${label}`] = await idleWindow(app.root);
      note(`hidden, ${label}`, result.idle[`hidden, ${label}`]);
    };
    await idleRound("empty");
    await app.show();
    const before = await pssFloorKb(app.root);
    await app.fill(Array.from({ length: entryCount }, (_, i) => entryText(i + 1)));
    await app.show();
    const after = await pssFloorKb(app.root);
    result.pss = {
      emptyKb: before.total,
      fullKb: after.total,
      growthKb: after.total - before.total,
      anonymousGrowthKb: after.anonymous - before.anonymous,
      growthByProcessKb: Object.fromEntries(
        Object.keys(after.byProcess).map((name) => [
          name,
          after.byProcess[name] - (before.byProcess[name] ?? 0),
        ]),
      ),
    };
    note("PSS", result.pss);
    await idleRound(`${entryCount} entries`);
    // Again from an emptied history that has already handled copies: what the
    // entries themselves cost, apart from what the first copies after start
    // set up once (code compiled, fonts and caches filled, allocator pools).
    await app.show();
    await app.clear();
    const emptied = await pssFloorKb(app.root);
    await app.fill(Array.from({ length: entryCount }, (_, i) => `${entryText(i + 1)} again`));
    await app.show();
    const refilled = await pssFloorKb(app.root);
    result.pss.emptiedKb = emptied.total;
    result.pss.refillGrowthKb = refilled.total - emptied.total;
    result.pss.refillAnonymousGrowthKb = refilled.anonymous - emptied.anonymous;
    note("PSS refill", {
      emptiedKb: emptied.total,
      refilledKb: refilled.total,
    });
    await app.clear();
    for (let r = 1; r <= rounds; r++) {
      const startCount = await app.count();
      await burst(app.env, app.group, `round ${r}`);
      result.burst.push((await settledCount(app.count)) - startCount);
    }
    return result;
  } finally {
    await app.stop();
  }
}

// ---------------------------------------------------------------------------

const peerInstalled = withPeer && existsSync("/usr/bin/copyq");
const results = [];
if (peerInstalled) results.push(await measure(copyq));
results.push(await measure(quillory));

const fmt = (n, digits) => (n === undefined ? "—" : n.toFixed(digits));
const lines = [];
const width = 66;
lines.push(`${"".padEnd(width)}${results.map((r) => r.name.padStart(22)).join("")}`);
for (const scenario of Object.keys(results[0].idle)) {
  const cell = (key, digits) =>
    results.map((r) => fmt(r.idle[scenario]?.[key], digits).padStart(22)).join("");
  lines.push(`${`idle ${scenario}: CPU % of a core`.padEnd(width)}${cell("cpuPercent", 3)}`);
  lines.push(`${`idle ${scenario}: wake-ups/s`.padEnd(width)}${cell("wakeupsPerSecond", 2)}`);
  lines.push(
    `${`idle ${scenario}: involuntary switches/s`.padEnd(width)}${cell("involuntaryPerSecond", 2)}`,
  );
}
lines.push(
  `${`burst ${BURST_COPIES} at ${BURST_GAP_MS} ms: kept per round`.padEnd(width)}${results.map((r) => r.burst.join(" ").padStart(22)).join("")}`,
);
lines.push(
  `${`PSS growth 0 -> ${entryCount} entries (MB)`.padEnd(width)}${results.map((r) => (r.pss.growthKb / 1024).toFixed(1).padStart(22)).join("")}`,
);
lines.push(
  `${`PSS growth refilling ${entryCount} after clearing (MB)`.padEnd(width)}${results.map((r) => (r.pss.refillGrowthKb / 1024).toFixed(1).padStart(22)).join("")}`,
);
lines.push(
  `${`anonymous memory growth 0 -> ${entryCount} (MB)`.padEnd(width)}${results.map((r) => (r.pss.anonymousGrowthKb / 1024).toFixed(1).padStart(22)).join("")}`,
);
console.log(`idle over ${seconds} s windows; ${entryCount} entries of ~300 characters`);
console.log(lines.join("\n"));
for (const r of results) {
  const parts = Object.entries(r.pss.growthByProcessKb)
    .filter(([, kb]) => Math.abs(kb) >= 256)
    .map(([name, kb]) => `${name} ${(kb / 1024).toFixed(1)}`);
  console.log(`  ${r.name} PSS growth by process (MB): ${parts.join(", ") || "none over 0.25"}`);
}
// The targets hold for the full run only.
const ours = results.at(-1);
if (seconds >= 60 && entryCount === 500 && rounds >= 5) {
  const misses = [];
  for (const [scenario, figures] of Object.entries(ours.idle)) {
    const cpuLimit = scenario.startsWith("hidden") ? 0.2 : 0.5;
    if (figures.cpuPercent > cpuLimit) misses.push(`${scenario}: CPU over ${cpuLimit} %`);
    if (figures.wakeupsPerSecond > 5) misses.push(`${scenario}: over 5 wake-ups/s`);
  }
  if (ours.burst.some((kept) => kept < BURST_COPIES - 1)) misses.push("a burst kept fewer than 19");
  if (ours.pss.growthKb > 6 * 1024) misses.push("PSS growth over 6 MB");
  console.log(misses.length === 0 ? "  within targets" : `  OVER targets: ${misses.join("; ")}`);
  process.exitCode = misses.length === 0 ? 0 : 1;
} else {
  console.log("  (targets are judged at --seconds 60 --entries 500 --rounds 5)");
}
if (!peerInstalled && withPeer)
  console.log("  (CopyQ is not installed: apt-get install copyq for the comparison)");
mkdirSync(RESULTS_DIR, { recursive: true });
const file = path.join(RESULTS_DIR, "idle.json");
writeFileSync(file, `${JSON.stringify({ seconds, entryCount, rounds, results }, null, 2)}\n`);
console.log(`details in ${path.relative(process.cwd(), file)}`);
