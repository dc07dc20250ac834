// A model server that misbehaves on purpose, against the real app: answers
// and model lists of 500 MB, streamed a piece at a time, and replies that
// never end are cut at their bound, and the app's processes stay about the
// size they started at; requests the server holds forever never delay the
// availability probe.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { processTree, readOr } from "../../bench/support/proc.mjs";
import { appWithStandIn } from "../support/modelServer.mjs";
import { waitFor } from "../support/wait.mjs";

const TOO_LARGE = { ok: false, error: "Model response too large" };
const STATUS_WITHOUT_LIST = {
  ok: true,
  value: {
    baseUrl: "http://127.0.0.1:11434",
    model: "llama3.2:1b",
    available: false,
    modelInstalled: false,
  },
};

// [what, the stand-in's rules, the message, how it must settle]
const CASES = [
  [
    "a 500 MB answer",
    [{ path: "/api/generate", streamBytes: 500_000_000 }],
    { cmd: "ai_process", args: { prompt: "a very long answer" } },
    TOO_LARGE,
  ],
  [
    "an answer that never ends",
    [{ path: "/api/generate", endless: true }],
    { cmd: "ai_summarize", args: { content: "endless", contentType: "text" } },
    TOO_LARGE,
  ],
  [
    "a 500 MB model list",
    [{ path: "/api/tags", streamBytes: 500_000_000 }],
    { cmd: "ai_status", args: {} },
    STATUS_WITHOUT_LIST,
  ],
  [
    "a model list that never ends",
    [{ path: "/api/tags", endless: true }],
    { cmd: "ai_status", args: {} },
    STATUS_WITHOUT_LIST,
  ],
];

const MB = 1024;
const rssKb = (pid) => Number(/^VmRSS:\s+(\d+)/m.exec(readOr(`/proc/${pid}/status`, ""))?.[1] ?? 0);
const treeRssKb = (root) => processTree(root).reduce((sum, pid) => sum + rssKb(pid), 0);

// The tree's size once the page has rendered and stopped growing: two
// readings half a second apart within 2 MB of each other.
async function settledRssKb(root) {
  let last = -Infinity;
  return waitFor(
    () => {
      const now = treeRssKb(root);
      const settled = Math.abs(now - last) < 2 * MB;
      last = now;
      return settled && now;
    },
    { timeout: 60_000, interval: 500, message: "the app's memory to settle" },
  );
}

// The resident memory of the app and its WebKit processes, sampled while
// `work` runs; resolves to [work's result, the highest sum seen, in KB].
async function peakRssWhile(root, work) {
  let peak = 0;
  const sample = () => {
    const total = treeRssKb(root);
    peak = Math.max(peak, total);
    return total;
  };
  const timer = setInterval(sample, 25);
  try {
    const result = await work();
    sample();
    return [result, peak];
  } finally {
    clearInterval(timer);
  }
}

const session = appWithStandIn();

describe("replies past their bound", () => {
  test("are refused, and the app's processes stay within 50 MB of their start", async (t) => {
    const { app, server } = session;
    await waitFor(
      () => app.evaluate("return document.getElementById('root')?.firstChild !== null"),
      {
        message: "the page to render",
      },
    );
    const start = await settledRssKb(app.pid);
    const seen = [];
    const [, peak] = await peakRssWhile(app.pid, async () => {
      for (const [what, rules, message] of CASES) {
        server.setRules(rules);
        seen.push([what, await app.bridge(message)]);
      }
    });
    server.setRules([]);
    t.diagnostic(
      `app tree RSS: ${Math.round(start / MB)} MB settled, ${Math.round(peak / MB)} MB at the peak`,
    );
    assert.deepEqual(
      seen,
      CASES.map(([what, , , expected]) => [what, expected]),
    );
    assert.ok(
      peak - start <= 50 * MB,
      `the app's processes grew from ${Math.round(start / MB)} MB to a peak of ${Math.round(peak / MB)} MB`,
    );
    // The app still talks to a well-behaved server afterwards.
    assert.deepEqual(await app.bridge({ cmd: "ai_process", args: { prompt: "hello" } }), {
      ok: true,
      value: "Stand-in answer.",
    });
  });
});

describe("requests the server holds forever", () => {
  test("never delay the availability probe", async (t) => {
    const { app, server } = session;
    const HUNG = 40;
    const hungAtServer = () =>
      server.requests.filter((r) => r.path === "/api/generate" && r.body.includes("hung ")).length;
    server.setRules([{ path: "/api/generate", match: "hung ", hold: true, response: "let go" }]);
    await app.evaluate(`
      window.__hung = [];
      for (let i = 0; i < ${HUNG}; i += 1) {
        window.webkit.messageHandlers.quillory
          .postMessage({ cmd: "ai_process", args: { prompt: "hung " + i } })
          .then((value) => window.__hung.push(value), (error) => window.__hung.push("error: " + error.message));
      }`);
    try {
      // Every worker of the pool is inside a request the server holds.
      await waitFor(() => hungAtServer() >= 32, {
        timeout: 30_000,
        message: "32 held requests at the model server",
      });
      for (let round = 0; round < 3; round += 1) {
        const started = Date.now();
        const probe = await app.bridge({ cmd: "ai_check_available", args: {} });
        const took = Date.now() - started;
        t.diagnostic(`probe beside ${HUNG} held requests: ${took} ms`);
        assert.deepEqual(probe, { ok: true, value: true });
        assert.ok(took < 1000, `the probe took ${took} ms beside ${HUNG} held requests`);
      }
      assert.equal(await app.evaluate("return window.__hung.length"), 0);
    } finally {
      // Released as they arrive: those queued behind the pool come later.
      const answers = await waitFor(
        async () => {
          server.release();
          const hung = await app.evaluate("return window.__hung");
          return hung.length === HUNG ? hung : null;
        },
        { timeout: 60_000, message: `the ${HUNG} held requests to answer` },
      );
      assert.deepEqual(answers, Array(HUNG).fill("let go"));
    }
  });
});
