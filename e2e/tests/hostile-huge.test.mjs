// Messages of 100 MB from the page: refused with a short reason that echoes
// only the first 64 bytes of what was sent, and the app keeps answering; an
// output that would grow past its bound fails instead of being made.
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
    "a 100 MB transformation name",
    `{ cmd: "transform_content", args: { content: "x", transformation: "t".repeat(h.HUGE) } }`,
    `Unknown transformation: ${"t".repeat(64)}…`,
  ],
  [
    "a 10 MB host for the model server",
    `{ cmd: "ai_configure", args: { baseUrl: "http://" + "h".repeat(10 * 1024 * 1024) + ".example",
                                    model: "llama3.2:1b", allowRemote: false } }`,
    `Remote model server not confirmed: ${"h".repeat(64)}…`,
  ],
  [
    // 5 MB of arrays nested 126 deep: indented, over 600 MB.
    "5 MB of deeply nested arrays to format",
    `{ cmd: "format_json", args: { content:
        "[" + Array(20640).fill("[".repeat(126) + "1" + "]".repeat(126)).join(",") + "]" } }`,
    "Result too large",
  ],
  [
    "the same through transform_content, sorting keys",
    `{ cmd: "transform_content", args: { transformation: "sort_json_keys", content:
        "[" + Array(20640).fill("[".repeat(126) + "1" + "]".repeat(126)).join(",") + "]" } }`,
    "Result too large",
  ],
  [
    "a 100 MB address for the opener",
    `{ cmd: "shell:opener.open", args: { url: "file:///" + "a".repeat(h.HUGE) } }`,
    refused(`"file:///${"a".repeat(56)}…"`),
  ],
];

const session = hostileApp();

test("huge names, addresses and outputs are refused, echoing only the first 64 bytes", async () => {
  await assertAllRefused(session.app, CASES);
});
