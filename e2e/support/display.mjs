// A private X display for one test file: Xvfb on a free display number, with
// openbox so that focus, stacking and _NET_ACTIVE_WINDOW behave as on a desktop.
import { run } from "./processes.mjs";
import { START_TIMEOUT, waitFor } from "./wait.mjs";

export const SCREEN = { width: 1280, height: 800 };

export async function startDisplay(group) {
  // -displayfd: Xvfb picks a free display number and writes it to descriptor 3.
  const xvfb = group.spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", `${SCREEN.width}x${SCREEN.height}x24`, "-nolisten", "tcp"],
    { stdio: ["ignore", "pipe", "pipe", "pipe"] },
  );
  let written = "";
  xvfb.stdio[3].on("data", (chunk) => {
    written += chunk.toString();
  });
  await waitFor(() => written.includes("\n") || xvfb.exitCode !== null, {
    timeout: START_TIMEOUT,
    message: "Xvfb to report its display",
  });
  if (!written.includes("\n")) throw new Error(`Xvfb did not start:\n${xvfb.output}`);
  const display = `:${written.trim()}`;

  const env = { ...process.env, DISPLAY: display };
  delete env.WAYLAND_DISPLAY;
  group.spawn("openbox", ["--sm-disable"], { env });
  // openbox is ready once it has announced itself on the root window.
  await waitFor(
    async () =>
      (await run("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { env })).includes("window id"),
    {
      timeout: START_TIMEOUT,
      message: "openbox to manage the display",
    },
  );
  return { display, env };
}
