// Messages of 100 MB from the page: refused with a short reason that echoes
// only the first 64 bytes of what was sent, and the app keeps answering.
// Apart from the other hostile messages: on a busy machine the page and
// WebKit take a while to hand 100 MB over.
import { test } from "node:test";
import { assertAllRefused, hostileApp, refused } from "../support/hostile.mjs";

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

const session = hostileApp();

test("100 MB names and addresses are refused, echoing only their first 64 bytes", async () => {
  await assertAllRefused(session.app, CASES);
});
