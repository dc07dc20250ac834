// The benchmarks' hand on the X display: tests/support's quillory_x_probe,
// which sends keys through XTest and times windows on CLOCK_MONOTONIC, the
// clock the text view client stamps its changes with.
import { existsSync } from "node:fs";
import path from "node:path";
import { createInterface } from "node:readline";
import { APP_BINARY } from "../../e2e/support/app.mjs";
import { waitFor } from "../../e2e/support/wait.mjs";

const PROBE = path.join(path.dirname(APP_BINARY), "tests", "support", "quillory_x_probe");

export function startProbe(app) {
  if (!existsSync(PROBE)) throw new Error(`${PROBE} is missing: build the quillory_x_probe target`);
  const child = app.group.spawn(PROBE, [], { env: app.env, stdio: ["pipe", "pipe", "pipe"] });
  const answers = [];
  createInterface({ input: child.stdout }).on("line", (line) => answers.push(line));
  const ask = async (command, timeout = 10_000) => {
    child.stdin.write(`${command}\n`);
    const answer = await waitFor(() => answers.shift(), { timeout, interval: 2, message: `an answer to ${command}` });
    if (answer.startsWith("error")) throw new Error(`x probe: ${command}: ${answer}`);
    return answer.split(" ");
  };
  return {
    // The moment the keys went out, in microseconds.
    key: async (keys) => Number((await ask(`key ${keys}`))[1]),
    reference: (windowId) => ask(`reference ${windowId}`),
    // Milliseconds from the keys to the window mapped and to its pixels back
    // as in the reference; null when it did not come back in time.
    async summon(keys, windowId, timeoutMs = 5000) {
      const [status, sent, mapped, painted] = await ask(`summon ${keys} ${windowId} ${timeoutMs}`, timeoutMs + 5000);
      if (status !== "summoned") return null;
      return { mappedMs: (Number(mapped) - Number(sent)) / 1000, paintedMs: (Number(painted) - Number(sent)) / 1000 };
    },
  };
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

export const summary = (values) => ({
  median: Math.round(median(values) * 10) / 10,
  max: Math.round(Math.max(...values) * 10) / 10,
  min: Math.round(Math.min(...values) * 10) / 10,
});
