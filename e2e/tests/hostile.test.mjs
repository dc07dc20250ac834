// A compromised page sends the bridge what it likes. Every hostile message is
// refused with a clear reason, nothing reaches the desktop's browser, and the
// app keeps answering.
import { test } from "node:test";
import {
  NOT_AN_OBJECT,
  assertAllRefused,
  atColumn,
  hostileApp,
  refused,
} from "../support/hostile.mjs";

const WHITE_SPACE = "it holds white space or a control character";
const REORDERS = "it holds a character that reorders text (U+202A to U+202E, U+2066 to U+2069)";

// [what, the message as a page expression (h is the page's helper), the refusal]
const CASES = [
  ["a bare string", `"generate_id"`, NOT_AN_OBJECT],
  ["a number", `42`, NOT_AN_OBJECT],
  ["null", `null`, NOT_AN_OBJECT],
  ["an array", `["generate_id", {}]`, NOT_AN_OBJECT],
  [
    "an object that holds itself",
    `(() => { const o = { cmd: "generate_id" }; o.args = o; return o; })()`,
    NOT_AN_OBJECT,
    assertAllRefused,
  ],
  ["an empty object", `{}`, "Invalid bridge message: cmd must be a string"],
  ["no command", `{ args: {} }`, "Invalid bridge message: cmd must be a string"],
  [
    "a command that is a number",
    `{ cmd: 7, args: {} }`,
    "Invalid bridge message: cmd must be a string",
  ],
  [
    "a command that is an object",
    `{ cmd: { name: "generate_id" } }`,
    "Invalid bridge message: cmd must be a string",
  ],
  [
    "arguments that are a string",
    `{ cmd: "generate_id", args: "x" }`,
    "Invalid arguments for command generate_id: expected a JSON object",
  ],
  [
    "arguments that are a list",
    `{ cmd: "generate_id", args: [1] }`,
    "Invalid arguments for command generate_id: expected a JSON object",
  ],
  [
    "10,000 nested arrays",
    `{ cmd: "detect_content", args: { content: h.nest(10000, (v) => [v]) } }`,
    // The 128th level opens at column 168 after '{"cmd":"detect_content","args":{"content":'.
    atColumn("Invalid bridge message: recursion limit exceeded", 168, 145),
  ],
  [
    "10,000 nested objects",
    `{ cmd: "generate_id", args: h.nest(10000, (v) => ({ a: v })) }`,
    // '{"cmd":"generate_id","args":' and 127 times '{"a":'.
    atColumn("Invalid bridge message: recursion limit exceeded", 659, 639),
  ],
  [
    "a lone high surrogate in the command name",
    `{ cmd: "generate_id\\ud800" }`,
    "Invalid bridge message: lone leading surrogate in hex escape at line 1 column 26",
  ],
  [
    "a lone low surrogate in an argument",
    `{ cmd: "detect_content", args: { content: "a\\udc00b" } }`,
    atColumn("Invalid bridge message: lone leading surrogate in hex escape", 50, 27),
  ],
  ["an unknown shell service", `{ cmd: "shell:nope", args: {} }`, "Command shell:nope not found"],
  ["the bare service prefix", `{ cmd: "shell:", args: {} }`, "Command shell: not found"],
  [
    "a command under the service prefix",
    `{ cmd: "shell:generate_id" }`,
    "Command shell:generate_id not found",
  ],
  [
    "a service in another case",
    `{ cmd: "shell:Opener.open", args: { url: "https://example.com" } }`,
    "Command shell:Opener.open not found",
  ],
  [
    "a file: address",
    `{ cmd: "shell:opener.open", args: { url: "file:///etc/passwd" } }`,
    refused(`"file:///etc/passwd"`),
  ],
  [
    "a javascript: address",
    `{ cmd: "shell:opener.open", args: { url: "javascript:alert(1)" } }`,
    refused(`"javascript:alert(1)"`),
  ],
  [
    "javascript: in capitals",
    `{ cmd: "shell:opener.open", args: { url: "JAVASCRIPT:alert(1)" } }`,
    refused(`"JAVASCRIPT:alert(1)"`),
  ],
  [
    "javascript: after a space",
    `{ cmd: "shell:opener.open", args: { url: " javascript:alert(1)" } }`,
    refused(`" javascript:alert(1)"`),
  ],
  [
    "javascript: split by a tab",
    `{ cmd: "shell:opener.open", args: { url: "java\\tscript:alert(1)" } }`,
    refused(`"java\\tscript:alert(1)"`),
  ],
  [
    "javascript: after a line break",
    `{ cmd: "shell:opener.open", args: { url: "\\njavascript:alert(1)" } }`,
    refused(`"\\njavascript:alert(1)"`),
  ],
  [
    "https: after a NUL",
    `{ cmd: "shell:opener.open", args: { url: "\\u0000https://example.com/" } }`,
    refused(`"\\u0000https://example.com/"`),
  ],
  [
    "https: with a trailing line break",
    `{ cmd: "shell:opener.open", args: { url: "https://example.com/\\n" } }`,
    refused(`"https://example.com/\\n"`, WHITE_SPACE),
  ],
  [
    "https: with a space in the path",
    `{ cmd: "shell:opener.open", args: { url: "https://example.com/a b" } }`,
    refused(`"https://example.com/a b"`, WHITE_SPACE),
  ],
  [
    "https: with a right-to-left override",
    `{ cmd: "shell:opener.open", args: { url: "https://example.com/\\u202Egpj.exe" } }`,
    refused(`"https://example.com/\u202Egpj.exe"`, REORDERS),
  ],
  [
    "mailto: with a left-to-right isolate",
    `{ cmd: "shell:opener.open", args: { url: "mailto:a\\u2066@example.com" } }`,
    refused(`"mailto:a\u2066@example.com"`, REORDERS),
  ],
  [
    "https: without its host",
    `{ cmd: "shell:opener.open", args: { url: "https:example.com" } }`,
    refused(`"https:example.com"`, "it is not a complete address"),
  ],
  [
    "another host of the app's own scheme",
    `{ cmd: "shell:opener.open", args: { url: "quillory://another-host/" } }`,
    refused(`"quillory://another-host/"`),
  ],
  [
    "a data: address",
    `{ cmd: "shell:opener.open", args: { url: "data:text/html,<script>alert(1)</script>" } }`,
    refused(`"data:text/html,<script>alert(1)</script>"`),
  ],
  [
    "the app's own scheme",
    `{ cmd: "shell:opener.open", args: { url: "quillory://app/index.html" } }`,
    refused(`"quillory://app/index.html"`),
  ],
];

const session = hostileApp();

test("hostile messages are refused with a clear reason, and the app answers after each", async () => {
  await assertAllRefused(session.app, CASES);
});
