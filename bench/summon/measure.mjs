// Summon latency: from the toggle shortcut pressed in another application to
// the main window mapped and its content painted again as it was before it
// hid, over N rounds (default 30), beside CopyQ's own toggle shortcut on the
// same kind of display when it is installed.
//
//   node bench/summon/measure.mjs [--rounds N]
//
// Target: median ≤ 60 ms. The shortcut goes out through XTest
// (tests/support's quillory_x_probe), which then watches the window: mapped
// (the X server's map state) and painted (its pixels read back match, but
// for one in a thousand, those taken just before it hid). A GTK text
// view is the application the user summons from. Runs on private Xvfb
// displays through the end-to-end harness and stops everything it started by
// pid. Writes bench/results/summon-latency.json.
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchApp } from "../../e2e/support/app.mjs";
import { copyText } from "../../e2e/support/clipboard.mjs";
import { startTextView } from "../../e2e/support/otherApps.mjs";
import { MainWindow, TOGGLE_KEYS } from "../../e2e/support/pages.mjs";
import { windowGeometry } from "../../e2e/support/x11.mjs";
import { waitFor } from "../../e2e/support/wait.mjs";
import { numberFlag } from "../support/args.mjs";
import { copyqName, measurePeer, startCopyq } from "../support/peer.mjs";
import { startProbe, summary } from "../support/xprobe.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const RESULTS_DIR = path.resolve(here, "..", "results");
const MEDIAN_MS = 60;
const rounds = numberFlag("--rounds", 30);
const TEXTS = Array.from({ length: 8 }, (_, i) => `summon bench entry ${i + 1}`);

const mapped = async (app, windowId) => (await windowGeometry(app, windowId)).mapped;

// Each round: the window's pixels while it is up and still (what a summon
// must bring back: the ages in the rows change by the minute), then the
// shortcut hides it, the other application takes the focus, and the shortcut
// brings the window back, timed.
async function rounds_(app, windowId, probe, view, still) {
  const samples = [];
  for (let i = 0; i < rounds; i++) {
    await waitFor(still, { message: "the window to be still" });
    await probe.reference(windowId);
    await probe.key(TOGGLE_KEYS);
    await waitFor(async () => !(await mapped(app, windowId)), { message: "the window to hide" });
    await view.activate();
    const sample = await probe.summon(TOGGLE_KEYS, windowId);
    if (!sample) throw new Error(`round ${i + 1}: the window did not come back as it was`);
    samples.push(sample);
  }
  return samples;
}

async function quillory() {
  const app = await launchApp();
  try {
    const window = new MainWindow(app);
    await window.waitUntilReady();
    await window.waitForShortcut();
    for (const text of TEXTS) await window.copyAndWaitForEntry(text);
    const view = await startTextView(app, "Gedit");
    const probe = startProbe(app);
    await window.summonFrom(view);
    return await rounds_(app, app.windowId, probe, view, () => window.settled());
  } finally {
    await app.stop();
  }
}

// CopyQ's toggle on the same keys, set as its "Show/hide main window" command.
async function copyq() {
  const { peer, cli } = await startCopyq();
  try {
    await cli(
      "eval",
      `setCommands(commands().concat([{ name: "Show/hide main window", cmd: "copyq: toggle()",
        isGlobalShortcut: true, globalShortcuts: ["${TOGGLE_KEYS}"] }]))`,
    );
    for (const text of TEXTS) await cli("add", text);
    const view = await startTextView(peer, "Gedit");
    const probe = startProbe(peer);
    await cli("show");
    const windowId = await waitFor(
      async () => (await peer.x("xdotool", "search", "--onlyvisible", "--class", "copyq")).split("\n")[0],
      { message: "CopyQ's window" },
    );
    const samples = await rounds_(
      peer,
      windowId,
      probe,
      view,
      async () => (await peer.x("xdotool", "getactivewindow").catch(() => "")) === windowId,
    );
    return { name: copyqName(await cli("version")), samples };
  } finally {
    await peer.stop();
  }
}

const ours = await quillory();
const { peer, note: peerNote } = await measurePeer(copyq);

const describe = (samples) => ({
  mappedMs: summary(samples.map((s) => s.mappedMs)),
  paintedMs: summary(samples.map((s) => s.paintedMs)),
  samplesMs: samples.map((s) => ({ mapped: Math.round(s.mappedMs * 10) / 10, painted: Math.round(s.paintedMs * 10) / 10 })),
});
const result = { rounds, budget: { medianMs: MEDIAN_MS }, quillory: describe(ours) };
if (peer) result[peer.name] = describe(peer.samples);
result.withinBudget = result.quillory.paintedMs.median <= MEDIAN_MS;
mkdirSync(RESULTS_DIR, { recursive: true });
const file = path.join(RESULTS_DIR, "summon-latency.json");
writeFileSync(file, `${JSON.stringify(result, null, 2)}\n`);

const line = (name, r) =>
  `  ${name}: mapped median ${r.mappedMs.median} ms (max ${r.mappedMs.max}); painted median ${r.paintedMs.median} ms, max ${r.paintedMs.max} ms`;
console.log(`summon latency over ${rounds} rounds, ${TOGGLE_KEYS} in another application → window painted as before; budget median ≤ ${MEDIAN_MS} ms`);
console.log(line("Quillory", result.quillory));
console.log(peer ? line(peer.name, result[peer.name]) : `  ${peerNote}`);
console.log(`  ${result.withinBudget ? "within" : "OVER"} budget; details in ${path.relative(process.cwd(), file)}`);
process.exitCode = result.withinBudget ? 0 : 1;
