// Hostile messages from the page: a helper defined in the page builds each
// message there (so that 100 MB never crosses WebDriver) and posts it; the
// tests compare how each settled with the refusal expected.
import { after, before } from "node:test";
import assert from "node:assert/strict";
import { isAlive, launchApp } from "./app.mjs";

const ID_ALPHABET = /^[_\-0-9a-zA-Z]{21}$/;
export const NOT_AN_OBJECT = "Invalid bridge message: expected an object {cmd, args}";
export const refused = (quoted, reason = "only http, https, mailto and tel addresses are opened") =>
  `Refusing to open ${quoted}: ${reason}`;
// WebKit hands a message's members over in either order: the reader's fault
// lies at one column with "cmd" first and at another with "args" first.
export const atColumn = (fault, cmdFirst, argsFirst) =>
  [cmdFirst, argsFirst].map((column) => `${fault} at line 1 column ${column}`);

// Reports how a message settled, the reason cut to 300 bytes.
const POST = `
  window.__hostile = {
    HUGE: 100 * 1024 * 1024,
    nest(depth, wrap) { let v = "x"; for (let i = 0; i < depth; ++i) v = wrap(v); return v; },
    async post(message) {
      try {
        const value = await window.webkit.messageHandlers.quillory.postMessage(message);
        return { ok: true, value: JSON.stringify(value) };
      } catch (error) {
        const reason = String(error && error.message !== undefined ? error.message : error);
        return { ok: false, error: reason.length > 300 ? reason.slice(0, 300) + " (" + reason.length + ")" : reason };
      }
    },
  };`;

async function installPoster(app) {
  await app.driver.manage().setTimeouts({ script: 300_000 });
  await app.evaluate(POST);
}

// The suite's app, with the helper in its page: started before the tests,
// stopped after them. Read `.app` inside a test.
export function hostileApp() {
  const session = { app: null };
  before(async () => {
    session.app = await launchApp();
    await installPoster(session.app);
  });
  after(async () => {
    await session.app?.stop();
  });
  return session;
}

// Sends each case's message (h is the page's helper) and checks that the app
// still answers after it; returns [what, how it settled] for each.
export async function sendAll(app, cases) {
  const seen = [];
  for (const [what, message] of cases) {
    const answer = await app.evaluate(`const h = window.__hostile; return h.post(${message});`);
    seen.push([what, answer]);
    const id = await app.bridge({ cmd: "generate_id", args: {} });
    assert.match(id.value ?? "", ID_ALPHABET, `generate_id after ${what}: ${JSON.stringify(id)}`);
  }
  return seen;
}

// The refusals expected, [what, message, refusal or its alternatives], taking
// whichever alternative came.
const refusals = (cases, seen) =>
  cases.map(([what, , error], i) => [
    what,
    {
      ok: false,
      error: Array.isArray(error) && error.includes(seen[i][1].error) ? seen[i][1].error : error,
    },
  ]);

// Sends every case and expects its refusal; nothing may reach the desktop's
// browser, and the app keeps running.
export async function assertAllRefused(app, cases) {
  const seen = await sendAll(app, cases);
  assert.deepEqual(seen, refusals(cases, seen));
  assert.deepEqual(app.openedUris(), [], "nothing reached the desktop's browser");
  assert.ok(isAlive(app.pid), "the app keeps running");
}
