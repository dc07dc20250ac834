// The X clipboard of an app's private display, used as another application
// would: xclip owns the selection after a copy and serves it until someone
// else (the app, or the next copy) takes it over.
import { execFile } from "node:child_process";
import { waitFor } from "./wait.mjs";

// The clipboard's text now, byte for byte, or null when it holds no text.
export function readClipboard(app) {
  return new Promise((resolve) => {
    execFile(
      "xclip",
      ["-selection", "clipboard", "-o"],
      // Texts up to the app's largest entry size (100 MB) and more.
      { env: app.env, timeout: 5_000, maxBuffer: 256 * 1024 * 1024 },
      (error, stdout) => resolve(error ? null : stdout),
    );
  });
}

// Copies `text` as another application would. xclip stays in the foreground
// (-quiet) so that the app's process group can stop it by pid; it ends by
// itself once the selection is taken over. Resolves once the text is on offer,
// with the moment the copy began (ms since the epoch).
export async function copyText(app, text) {
  const startedAt = Date.now();
  const child = app.group.spawn("xclip", ["-selection", "clipboard", "-quiet", "-i"], {
    env: app.env,
    stdio: ["pipe", "pipe", "pipe"],
  });
  child.stdin.end(text);
  await waitFor(async () => (await readClipboard(app)) === text, {
    timeout: 5_000,
    interval: 10,
    message: `xclip to offer ${JSON.stringify(text.slice(0, 40))}`,
  });
  return { startedAt, child };
}

export async function waitForClipboard(app, text, { timeout = 5_000 } = {}) {
  let last;
  try {
    await waitFor(async () => (last = await readClipboard(app)) === text, {
      timeout,
      message: "the clipboard",
    });
  } catch {
    throw new Error(`the clipboard holds ${JSON.stringify(last)}, not ${JSON.stringify(text)}`);
  }
}
