// Memory at rest of the app and of a bare web view, each on its own private
// desktop (the end-to-end harness), everything stopped by pid afterwards:
//
//   node bench/startup/memory.mjs --bare BUILD/bench-startup/bare_view --dist ui/dist
//        [--seconds 20] [--entries 500]
//
// - bare view: PSS of its process tree `--seconds` after start (the baseline);
// - app, empty history: the same, the app started as a user starts it;
// - app driven: started through WebDriver, which reads the count of the
//   history; empty, `--seconds` after start, then fed `--entries` texts of ~300
//   characters copied with xclip, as another application would (fillHistory),
//   and measured `--seconds` after the last one was taken. WebDriver's
//   automation costs memory of its own: the growth from "driven, empty" is the
//   history's share.
// PSS counts every process (the app, WebKit's web and network processes, the
// sandbox's); anonymous memory (heaps, the JS heap) is printed beside it,
// since PSS also moves with other WebKit programs running on the machine.
import path from "node:path";
import { launchApp, startApp } from "../../e2e/support/app.mjs";
import { MainWindow } from "../../e2e/support/pages.mjs";
import { numberFlag } from "../support/args.mjs";
import { fillHistory } from "../support/fill.mjs";
import { entryText, processTree, pssKb } from "../support/proc.mjs";

const seconds = numberFlag("--seconds", 20);
const entryCount = numberFlag("--entries", 500);
const textFlag = (name) => {
  const at = process.argv.indexOf(name);
  return at < 0 ? undefined : process.argv[at + 1];
};
const bare = textFlag("--bare");
const dist = path.resolve(textFlag("--dist") ?? "ui/dist");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** PSS and anonymous memory of the tree, in KB, with PSS by process name. */
function memoryOf(root) {
  const { total, anonymous, byProcess } = pssKb(processTree(root));
  return { pss: total, anonymous, byProcess };
}

/** Memory of a program started directly, `seconds` after its start. */
async function atRest(options) {
  const startedAt = Date.now();
  const app = await startApp(options);
  try {
    await sleep(Math.max(0, startedAt + seconds * 1000 - Date.now()));
    return memoryOf(app.process.pid);
  } finally {
    await app.stop();
  }
}

/**
 * Memory of the app started through WebDriver: empty, `seconds` after start,
 * then holding `entryCount` entries, `seconds` after the last was taken. The
 * empty figure tells what WebDriver's automation adds to the direct start.
 */
async function withEntries() {
  const startedAt = Date.now();
  const app = await launchApp();
  try {
    const window = new MainWindow(app);
    await window.waitUntilReady();
    await sleep(Math.max(0, startedAt + seconds * 1000 - Date.now()));
    const empty = memoryOf(app.pid);
    await fillHistory(
      app,
      window,
      Array.from({ length: entryCount }, (_, i) => entryText(i + 1)),
    );
    await sleep(seconds * 1000);
    return [empty, memoryOf(app.pid)];
  } finally {
    await app.stop();
  }
}

if (!bare) {
  console.error("memory: --bare PATH (the bare web view, built by measure.sh) is required");
  process.exit(2);
}
const results = [
  [
    "bare view",
    await atRest({
      binary: bare,
      args: [dist],
      waitForWindow: false,
      extraEnv: { GDK_GL: "disable", WEBKIT_DISABLE_DMABUF_RENDERER: "1" },
    }),
  ],
  ["app, empty history", await atRest({})],
];
const [drivenEmpty, drivenFull] = await withEntries();
results.push(["app driven, empty", drivenEmpty], [`app driven, ${entryCount} entries`, drivenFull]);
const mb = (kb) => (kb / 1024).toFixed(0);
const baseline = results[0][1].pss;
console.log(`== memory: PSS of all processes ${seconds} s after start (MB)`);
for (const [name, m] of results) {
  const parts = Object.entries(m.byProcess)
    .filter(([, kb]) => kb >= 1024)
    .map(([process, kb]) => `${process}=${mb(kb)}`)
    .join(" ");
  console.log(
    `  ${name.padEnd(22)} ${mb(m.pss).padStart(4)} MB  anonymous ${mb(m.anonymous).padStart(3)} MB` +
      `  ×${(m.pss / baseline).toFixed(2)} the bare view  (${parts})`,
  );
}
