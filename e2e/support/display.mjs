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
  await startWindowManager(group, env);
  return { display, env };
}

// openbox has been seen, once in hundreds of starts on a busy machine, never to
// announce itself; one such start must not fail a whole test file, so a silent
// or ended openbox is stopped and another one started.
const WINDOW_MANAGER_STARTS = 3;

async function startWindowManager(group, env) {
  for (let start = 1; ; start++) {
    const openbox = group.spawn("openbox", ["--sm-disable"], { env });
    try {
      // Ready once it has announced itself on the root window.
      const announced = await waitFor(
        async () => {
          if (openbox.exitCode !== null || openbox.signalCode !== null) return "ended";
          const check = await run("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { env });
          return check.includes("window id") && "announced";
        },
        {
          timeout: START_TIMEOUT / WINDOW_MANAGER_STARTS,
          message: "openbox to manage the display",
        },
      );
      if (announced === "announced") return;
      throw new Error(`openbox ended before managing the display`);
    } catch (error) {
      if (openbox.exitCode === null && openbox.signalCode === null) openbox.kill("SIGKILL");
      if (start === WINDOW_MANAGER_STARTS) {
        error.message += `\nopenbox said: ${openbox.output || "nothing"}`;
        throw error;
      }
    }
  }
}
