// The AI commands from the page of the real app, against the model-server
// stand-in on the loopback port the app always uses.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { startModelServer } from "../../tests/support/model-server.mjs";
import { launchApp } from "../support/app.mjs";
import { waitFor } from "../support/wait.mjs";

const MODEL_PORT = 11434;

let app;
let server;

// The port is the machine's: other apps on it (another test run's, say)
// probe it too, so a test counts only the generate requests it sent itself.
const generateRequestsWith = (marker) =>
  server.requests.filter((r) => r.path === "/api/generate" && r.body.includes(marker)).length;

// Another suite may hold the port for a moment; wait for it rather than fail at once.
async function startStandIn() {
  return waitFor(() => startModelServer({ port: MODEL_PORT }).catch(() => null), {
    timeout: 15_000,
    message: `port ${MODEL_PORT} to be free for the model-server stand-in`,
  });
}

before(async () => {
  server = await startStandIn();
  app = await launchApp();
});
after(async () => {
  await app?.stop();
  await server?.stop();
});

describe("the AI commands with the model server running", () => {
  test("the probe says available and a summary comes back trimmed", async () => {
    assert.deepEqual(await app.bridge({ cmd: "ai_check_available", args: {} }), {
      ok: true,
      value: true,
    });

    server.setRules([{ path: "/api/generate", response: "\n  A greeting in JSON.  \n" }]);
    const answer = await app.bridge({
      cmd: "ai_summarize",
      args: { content: '{"hello": "world"}', contentType: "json" },
    });
    assert.deepEqual(answer, { ok: true, value: "A greeting in JSON." });

    const sent = server.requests
      .filter((r) => r.path === "/api/generate" && r.body.includes("hello"))
      .map((r) => JSON.parse(r.body));
    assert.deepEqual(sent, [
      {
        model: "llama3.2:1b",
        prompt:
          'Summarize this JSON data in one brief sentence. Focus on what data it contains:\n\n{"hello": "world"}\n\nSummary:',
        stream: false,
        options: { temperature: 0.3, num_predict: 100 },
      },
    ]);
  });

  test("a search entry keyed contentType is refused before anything is sent", async () => {
    const query = "a search that must not reach the server";
    const answer = await app.bridge({
      cmd: "ai_search",
      args: { query, entries: [{ id: "a1", preview: "p", contentType: "text" }] },
    });
    assert.equal(answer.ok, false);
    assert.match(answer.error, /entries/);
    assert.match(answer.error, /ai_search/);
    assert.equal(generateRequestsWith(query), 0);
  });

  // Five summaries that the server holds; returns how many of them it had before.
  async function startFiveHeldSummaries() {
    server.setRules([{ path: "/api/generate", match: "slow", hold: true, response: "finally" }]);
    const before = generateRequestsWith("slow ");
    await app.evaluate(`
      window.__slow = [];
      for (let i = 0; i < 5; i += 1) {
        window.webkit.messageHandlers.quillory
          .postMessage({ cmd: "ai_summarize", args: { content: "slow " + i, contentType: "text" } })
          .then((value) => window.__slow.push(value), (error) => window.__slow.push("error: " + error.message));
      }`);
    return before;
  }

  // Releases held requests until the page has all five answers.
  async function finishHeldSummaries() {
    const answers = await waitFor(
      async () => {
        server.release();
        const slow = await app.evaluate("return window.__slow");
        return slow.length === 5 ? slow : null;
      },
      { message: "the five AI answers" },
    );
    assert.deepEqual(answers, Array(5).fill("finally"));
  }

  test("a sync command answers while five slow AI requests are in flight", async () => {
    const before = await startFiveHeldSummaries();
    await waitFor(() => generateRequestsWith("slow ") > before, {
      message: "the AI requests to reach the server",
    });

    const id = await app.bridge({ cmd: "generate_id", args: {} });
    assert.equal(id.ok, true);
    assert.match(id.value, /^[_\-0-9a-zA-Z]{21}$/);
    assert.equal(await app.evaluate("return window.__slow.length"), 0);

    await finishHeldSummaries();
  });

  test("five slow AI requests are at the model server at once", async () => {
    const before = await startFiveHeldSummaries();
    try {
      await waitFor(() => generateRequestsWith("slow ") === before + 5, {
        timeout: 5_000,
        message: "five AI requests to be in flight at the model server",
      });
    } finally {
      await finishHeldSummaries();
    }
  });
});

describe("the AI commands with the model server stopped", () => {
  before(async () => {
    await server.stop();
    server = null;
  });

  test("the probe says unavailable and a summary fails to connect", async () => {
    assert.deepEqual(await app.bridge({ cmd: "ai_check_available", args: {} }), {
      ok: true,
      value: false,
    });
    const answer = await app.bridge({
      cmd: "ai_summarize",
      args: { content: "text", contentType: "text" },
    });
    assert.equal(answer.ok, false);
    assert.match(answer.error, /^Failed to connect to Ollama: .+/);
  });
});
