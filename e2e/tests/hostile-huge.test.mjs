// Messages of 100 MB from the page: refused with a short reason that echoes
// only the first 64 bytes of what was sent, and the app keeps answering.
// Apart from the other hostile messages: on a busy machine the page and
// WebKit take a while to hand 100 MB over.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { isAlive, launchApp } from "../support/app.mjs";
import { installPoster, refused, refusals, sendAll } from "../support/hostile.mjs";

const CASES = [
  [
    "a 100 MB command name",
    `{ cmd: "x".repeat(h.HUGE), args: {} }`,
    `Command ${"x".repeat(64)}… not found`,
  ],
  [
    "a 100 MB address for the opener",
    `{ cmd: "shell:opener.open", args: { url: "file:///" + "a".repeat(h.HUGE) } }`,
    refused(`"file:///${"a".repeat(56)}…"`),
  ],
];
let app;
before(async () => {
  app = await launchApp();
  await installPoster(app);
});
after(async () => {
  await app?.stop();
});

test("100 MB names and addresses are refused, echoing only their first 64 bytes", async () => {
  const seen = await sendAll(app, CASES);
  assert.deepEqual(seen, refusals(CASES, seen));
  assert.deepEqual(app.openedUris(), [], "nothing reached the desktop's browser");
  assert.ok(isAlive(app.pid), "the app keeps running");
});
