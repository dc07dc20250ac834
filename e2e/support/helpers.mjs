// Test programs beside the app (tests/support), driven over their standard
// input and output: each prints one line per event or answer.
import { existsSync } from "node:fs";
import path from "node:path";
import { createInterface } from "node:readline";
import { APP_BINARY } from "./app.mjs";
import { waitFor } from "./wait.mjs";

const SUPPORT = path.join(path.dirname(APP_BINARY), "tests", "support");

// A test program beside the app; it prints one line per event or answer.
export function startHelper(app, name, args = []) {
  const binary = path.join(SUPPORT, name);
  if (!existsSync(binary)) throw new Error(`${binary} is missing: build the ${name} target`);
  const child = app.group.spawn(binary, args, { env: app.env, stdio: ["pipe", "pipe", "pipe"] });
  const lines = [];
  createInterface({ input: child.stdout }).on("line", (line) => lines.push(line));
  const take = (match, message, timeout = 10_000) =>
    waitFor(
      () => {
        const index = lines.findIndex(match);
        return index < 0 ? null : lines.splice(index, 1)[0];
      },
      { timeout, message: `${name} to print ${message}` },
    );
  return {
    child,
    line: (prefix, timeout) => take((line) => line.startsWith(prefix), `"${prefix}"`, timeout),
    // One command on standard input; its answer line without "ok ".
    async ask(command) {
      child.stdin.write(`${command}\n`);
      const answer = await take((line) => /^(ok|error)\b/.test(line), `an answer to ${command}`);
      if (answer.startsWith("error")) throw new Error(`${command}: ${answer}`);
      return answer.slice(3);
    },
    async end() {
      child.stdin.end();
      await child.exited;
    },
  };
}

// The tray host registers as StatusNotifierWatcher; the app's item follows.
export async function startTrayHost(app) {
  const host = startHelper(app, "quillory_tray_host");
  await host.line("item ");
  return host;
}
