// Paste latency: from Enter pressed on an entry in the main window to the text
// in a GTK text view of another client, over N rounds (default 30), beside
// CopyQ's own paste on Enter when it is installed.
//
//   node bench/paste/measure.mjs [--rounds N]
//
// Targets: median ≤ 100 ms, max ≤ 250 ms. Each round: the text view is
// emptied and brought to the front, the window is summoned with the shortcut
// from there and the entry selected, then the key goes out through XTest
// (tests/support's quillory_x_probe) and the clock runs until the view's
// buffer holds the text (the view stamps each change on the same monotonic
// clock). Runs on private Xvfb displays through the end-to-end harness and
// stops everything it started by pid. Writes bench/results/paste-latency.json.
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchApp } from "../../e2e/support/app.mjs";
import { startTextView } from "../../e2e/support/otherApps.mjs";
import { MainWindow } from "../../e2e/support/pages.mjs";
import { waitFor } from "../../e2e/support/wait.mjs";
import { numberFlag } from "../support/args.mjs";
import { copyqName, measurePeer, startCopyq } from "../support/peer.mjs";
import { startProbe, summary } from "../support/xprobe.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const RESULTS_DIR = path.resolve(here, "..", "results");
const MEDIAN_MS = 100;
const MAX_MS = 250;
const rounds = numberFlag("--rounds", 30);
const TEXT = `pasted by the benchmark ${Math.random().toString(36).slice(2, 10)}`;

async function pastedWithin(view, sentUs) {
  await view.waitForText(TEXT, { timeout: 5000 });
  return (view.changes().at(-1).at - sentUs) / 1000;
}

async function quillory() {
  const app = await launchApp();
  try {
    const window = new MainWindow(app);
    await window.waitUntilReady();
    await window.waitForShortcut();
    const entry = await window.copyAndWaitForEntry(TEXT);
    const view = await startTextView(app, "Gedit");
    const probe = startProbe(app);
    const samples = [];
    for (let i = 0; i < rounds; i++) {
      await view.clear();
      await window.summonFrom(view);
      await window.selectRow(entry.id);
      const sent = await probe.key("Return");
      samples.push(await pastedWithin(view, sent));
    }
    return samples;
  } finally {
    await app.stop();
  }
}

// CopyQ pastes its current item on Enter into the window that was active
// before its own ("activate_pastes"); its window is brought up by its command
// line here, as its toggle shortcut would.
async function copyq() {
  const { peer, cli } = await startCopyq();
  try {
    await cli("config", "activate_closes", "true");
    await cli("config", "activate_focuses", "true");
    await cli("config", "activate_pastes", "true");
    await cli("add", TEXT);
    const view = await startTextView(peer, "Gedit");
    const probe = startProbe(peer);
    const copyqActive = async () => {
      const active = await peer.x("xdotool", "getactivewindow").catch(() => "");
      if (!active) return false;
      return /copyq/i.test(await peer.x("xprop", "-id", active, "WM_CLASS").catch(() => ""));
    };
    const samples = [];
    for (let i = 0; i < rounds; i++) {
      await view.clear();
      await cli("hide");
      await view.activate();
      await cli("show");
      await waitFor(copyqActive, { message: "CopyQ's window to have the focus" });
      await cli("eval", "selectItems(0)");
      const sent = await probe.key("Return");
      samples.push(await pastedWithin(view, sent));
    }
    return { name: copyqName(await cli("version")), samples };
  } finally {
    await peer.stop();
  }
}

const ours = await quillory();
const { peer, note: peerNote } = await measurePeer(copyq);

const result = {
  rounds,
  budget: { medianMs: MEDIAN_MS, maxMs: MAX_MS },
  quillory: { ...summary(ours), samplesMs: ours.map((ms) => Math.round(ms * 10) / 10) },
  ...(peer ? { [peer.name]: { ...summary(peer.samples), samplesMs: peer.samples.map((ms) => Math.round(ms * 10) / 10) } } : {}),
};
const ourSummary = summary(ours);
result.withinBudget = ourSummary.median <= MEDIAN_MS && ourSummary.max <= MAX_MS;
mkdirSync(RESULTS_DIR, { recursive: true });
const file = path.join(RESULTS_DIR, "paste-latency.json");
writeFileSync(file, `${JSON.stringify(result, null, 2)}\n`);

console.log(`paste latency over ${rounds} rounds, Enter in the window → text in a GTK text view; budget median ≤ ${MEDIAN_MS} ms, max ≤ ${MAX_MS} ms`);
console.log(`  Quillory: median ${ourSummary.median} ms, max ${ourSummary.max} ms, min ${ourSummary.min} ms`);
if (peer) {
  const theirs = summary(peer.samples);
  console.log(`  ${peer.name}: median ${theirs.median} ms, max ${theirs.max} ms, min ${theirs.min} ms`);
} else {
  console.log(`  ${peerNote}`);
}
console.log(`  ${result.withinBudget ? "within" : "OVER"} budget; details in ${path.relative(process.cwd(), file)}`);
process.exitCode = result.withinBudget ? 0 : 1;
