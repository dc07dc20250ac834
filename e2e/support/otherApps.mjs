// Another application on the app's display: a small X client with the
// WM_CLASS asked for (the project's quillory_x_client), which the window
// manager can bring to the front.
import { existsSync } from "node:fs";
import path from "node:path";
import { APP_BINARY } from "./app.mjs";
import { waitFor } from "./wait.mjs";

export const X_CLIENT =
  process.env.QUILLORY_X_CLIENT ??
  path.join(path.dirname(APP_BINARY), "tests", "support", "quillory_x_client");

export async function startOtherApp(app, appClass) {
  if (!existsSync(X_CLIENT))
    throw new Error(`${X_CLIENT} is missing: build the quillory_x_client target`);
  const child = app.group.spawn(X_CLIENT, ["--class", appClass], {
    env: app.env,
    stdio: ["pipe", "pipe", "pipe"],
  });
  const windowId = await waitFor(() => child.output.match(/^window (\d+)$/m)?.[1], {
    message: `the ${appClass} window to be mapped`,
  });
  return {
    windowId,
    // Brings it to the front with the focus, as a click on it would.
    async activate() {
      await app.x("xdotool", "windowactivate", "--sync", windowId);
      await waitFor(async () => (await app.x("xdotool", "getactivewindow")) === windowId, {
        message: `the ${appClass} window to have the focus`,
      });
    },
    // Ends when its standard input closes.
    async stop() {
      child.stdin.end();
      await child.exited;
    },
  };
}
