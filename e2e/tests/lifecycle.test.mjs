// Closing the window ends the app; an app that cannot start says why.
import { test } from "node:test";
import assert from "node:assert/strict";
import { APP_BINARY, startApp } from "../support/app.mjs";
import { ProcessGroup } from "../support/processes.mjs";
import { waitFor } from "../support/wait.mjs";

test("closing the window through the window manager ends the app with exit code 0", async () => {
  const app = await startApp();
  try {
    await app.x("xdotool", "windowactivate", "--sync", app.windowId);
    await app.x("xdotool", "key", "--clearmodifiers", "alt+F4");  // openbox's close binding
    const { code, signal } = await Promise.race([
      app.process.exited,
      waitFor(() => false, { timeout: 15_000, message: "the app to exit" }),
    ]);
    assert.deepEqual({ code, signal }, { code: 0, signal: null });
  } finally {
    await app.stop();
  }
});

test("without a display the app fails with exit code 101 and says why", async () => {
  const group = new ProcessGroup();
  try {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const child = group.spawn(APP_BINARY, [], { env });
    const { code } = await child.exited;
    assert.equal(code, 101);
    assert.match(child.output, /^quillory: running the application failed: cannot open a display/m);
  } finally {
    await group.stopAll();
  }
});
