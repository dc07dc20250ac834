// The other clipboard manager a bench compares with: CopyQ from Debian's
// packages when installed. Its run is the bench's own; missing or failing, the
// bench prints why in place of its figures.

import { existsSync } from "node:fs";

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
