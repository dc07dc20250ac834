// The other clipboard manager a bench compares with: CopyQ from Debian's
// packages when installed. Its run is the bench's own; missing or failing, the
// bench prints why in place of its figures.

import { existsSync } from "node:fs";
import { run, startApp } from "../../e2e/support/app.mjs";
import { waitFor } from "../../e2e/support/wait.mjs";

/** `{peer}` with the run's result, or `{note}` saying why there is none. */
export async function measurePeer(run) {
  if (!existsSync("/usr/bin/copyq")) {
    return { note: "copyq: not measured (not installed: apt-get install copyq for the comparison)" };
  }
  try {
    return { peer: await run() };
  } catch (error) {
    return { note: `copyq: not measured (${error.message.split("\n")[0]})` };
  }
}

/** CopyQ's name with its version, as `copyq version` prints it. */
export function copyqName(versionText) {
  return `CopyQ ${/v?(\d[\d.]*)/.exec(versionText)?.[1] ?? ""}`.trim();
}

/** CopyQ on a private desktop of its own, once its server answers; `cli` runs its command line there. */
export async function startCopyq() {
  const peer = await startApp({ binary: "copyq", waitForWindow: false });
  const cli = (...args) => run("copyq", args, { env: peer.env });
  try {
    await waitFor(async () => (await cli("count")) !== undefined, {
      timeout: 20_000,
      message: "CopyQ's server to answer",
    });
  } catch (error) {
    await peer.stop();
    throw error;
  }
  return { peer, cli };
}
