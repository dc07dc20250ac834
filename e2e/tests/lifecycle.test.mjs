// Closing the window ends the app; an app that cannot start says why.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { APP_BINARY, isAlive, startApp } from "../support/app.mjs";
import { ProcessGroup } from "../support/processes.mjs";
import { waitFor } from "../support/wait.mjs";

test("closing the window through the window manager ends the app with exit code 0", async () => {
  const app = await startApp();
  try {
    await app.x("xdotool", "windowactivate", "--sync", app.windowId);
    await app.x("xdotool", "key", "--clearmodifiers", "alt+F4"); // openbox's close binding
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

// The web process's pids below the app (it runs inside the sandbox's bwrap).
function webProcessPids(rootPid) {
  const found = [];
  const visit = (pid) => {
    let children;
    try {
      children = readFileSync(`/proc/${pid}/task/${pid}/children`, "utf8");
    } catch {
      return;
    }
    for (const child of children.split(/\s+/).filter(Boolean).map(Number)) {
      try {
        if (readFileSync(`/proc/${child}/comm`, "utf8").startsWith("WebKitWebProces"))
          found.push(child);
      } catch {
        // The child ended while we looked.
      }
      visit(child);
    }
  };
  visit(rootPid);
  return found;
}

test("a crashed web process is replaced and the UI loads again", async () => {
  const app = await startApp({ extraEnv: { QUILLORY_TRACE_STARTUP: "1" } });
  const readyMarks = () => (app.process.output.match(/^quillory-trace: ready /gm) ?? []).length;
  try {
    await waitFor(() => readyMarks() === 1, { timeout: 20_000, message: "the UI's first load" });
    const [webPid] = await waitFor(
      () => webProcessPids(app.pid).length > 0 && webProcessPids(app.pid),
      {
        timeout: 10_000,
        message: "the web process",
      },
    );
    process.kill(webPid, "SIGKILL");
    await waitFor(() => readyMarks() === 2, { timeout: 20_000, message: "the UI to load again" });
    assert.ok(isAlive(app.pid), "the app keeps running");
  } finally {
    await app.stop();
  }
});
