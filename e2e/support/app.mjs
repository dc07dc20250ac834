// Starts the real app under a private display, driven through WebKitWebDriver,
// and tears everything down again by process id.
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Builder, By } from "selenium-webdriver";
import { ProcessGroup, run, isAlive, processTree, waitForEnd } from "./processes.mjs";
export { run };
import { startDisplay } from "./display.mjs";
import { START_TIMEOUT, waitFor } from "./wait.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const ROOT = path.resolve(here, "..", "..");
export const ARTIFACTS = path.resolve(here, "..", "artifacts");
export const APP_BINARY =
  process.env.QUILLORY_BINARY ?? path.join(ROOT, process.env.BUILD ?? "build", "quillory");

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// A stand-in for the desktop's browser: every address handed to it is appended
// to a file, so tests can see what the app opened.
function installRecordingBrowser(home) {
  const record = path.join(home, "opened.txt");
  const script = path.join(home, "record-browser");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`, { mode: 0o755 });
  const applications = path.join(home, "data", "applications");
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    path.join(applications, "record-browser.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Recording browser",
      `Exec=${script} %u`,
      "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;",
      "NoDisplay=true",
      "",
    ].join("\n"),
  );
  const config = path.join(home, "config");
  mkdirSync(config, { recursive: true });
  writeFileSync(
    path.join(config, "mimeapps.list"),
    [
      "[Default Applications]",
      ...["http", "https", "mailto", "tel"].map(
        (s) => `x-scheme-handler/${s}=record-browser.desktop`,
      ),
      "",
    ].join("\n"),
  );
  return record;
}

// Apps still running; a test run that is interrupted stops them on its way out.
const running = new Set();
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  process.once(signal, async () => {
    await Promise.allSettled([...running].map((app) => app.stop()));
    process.exit(128 + (signal === "SIGINT" ? 2 : signal === "SIGTERM" ? 15 : 1));
  });
}

// A session bus of the test's own, without service activation: nothing the
// app asks for (accessibility bus, portals) is started behind the test's back.
// `everyone` lets other users' clients in too: a compositor run as a user of
// its own calls the app's command line from its key bindings.
async function startSessionBus(group, home, env, { everyone = false } = {}) {
  const socket = path.join(home, "bus");
  const config = path.join(home, "session-bus.conf");
  writeFileSync(
    config,
    `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=${socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">${everyone ? '\n    <allow user="*"/>' : ""}
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`,
  );
  group.spawn("dbus-daemon", ["--nofork", "--nopidfile", `--config-file=${config}`], { env });
  await waitFor(() => existsSync(socket), {
    timeout: START_TIMEOUT,
    message: "the session bus to listen",
  });
  const address = `unix:path=${socket}`;
  group.addPeers(() => busPeers(address));
  return address;
}

// The pids of the processes connected to a bus (a keyring daemon that forked
// itself away from the app is one): they too use the home. dbus-send comes
// with the bus itself; a name that is gone by the time it is asked about (the
// listing's own connection) is passed over.
export async function busPeers(address) {
  const call = (method, ...args) =>
    run("dbus-send", [
      `--bus=${address}`,
      "--print-reply",
      "--dest=org.freedesktop.DBus",
      "/org/freedesktop/DBus",
      `org.freedesktop.DBus.${method}`,
      ...args,
    ]);
  const names = [...(await call("ListNames")).matchAll(/string "(:[^"]+)"/g)].map((m) => m[1]);
  const pids = new Set();
  for (const name of names) {
    try {
      const pid = (await call("GetConnectionUnixProcessID", `string:${name}`)).match(
        /uint32 (\d+)/,
      );
      if (pid) pids.add(Number(pid[1]));
    } catch {
      // Disconnected since the listing.
    }
  }
  return [...pids];
}

// Removes a home; on a loaded machine a process that has just ended can still
// have its last files on the way out, hence the retries (ENOTEMPTY, EBUSY).
export function removeHome(home) {
  rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
}

// The desktop's keyring on the app's own session bus: gnome-keyring-daemon's
// Secret Service, unlocked with `password` (a wrong one for a keyring made
// earlier leaves it locked). Its files live in the app's home, so a keyring
// started again finds what it kept.
async function startKeyring(app, password) {
  const child = app.group.spawn(
    "gnome-keyring-daemon",
    ["--foreground", "--unlock", "--components=secrets"],
    { env: app.env, stdio: ["pipe", "pipe", "pipe"] },
  );
  child.stdin.end(password);
  await waitFor(
    async () =>
      (
        await run(
          "dbus-send",
          [
            "--session",
            "--print-reply",
            "--dest=org.freedesktop.DBus",
            "/org/freedesktop/DBus",
            "org.freedesktop.DBus.NameHasOwner",
            "string:org.freedesktop.secrets",
          ],
          { env: app.env },
        ).catch(() => "")
      ).includes("boolean true"),
    { timeout: START_TIMEOUT, message: "the keyring to serve" },
  );
  app.keyring = child;
}

export class App {
  constructor(fields) {
    Object.assign(this, fields);
  }

  // Runs `body` in the page as an async function and returns its result; a
  // thrown error comes back as {error}.
  async evaluate(body, ...args) {
    const script = `
      const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      (async (...args) => { ${body} })(...args).then(
        (value) => done({ value }),
        (error) => done({ error: String(error && error.message !== undefined ? error.message : error) }));`;
    const result = await this.driver.executeAsyncScript(script, ...args);
    if (result && "error" in result) throw new Error(result.error);
    return result?.value;
  }

  // Posts one bridge message; resolves to {ok, value} or {ok: false, error}.
  async bridge(message) {
    return this.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       window.webkit.messageHandlers.quillory.postMessage(arguments[0]).then(
         (value) => done({ ok: true, value: value === undefined ? "(undefined)" : value }),
         (error) => done({ ok: false, error: String(error && error.message !== undefined ? error.message : error) }));`,
      message,
    );
  }

  async x(command, ...args) {
    return run(command, args.map(String), { env: this.env });
  }

  // WebKit takes a WebDriver screenshot after its next rendering update, and a
  // still page has none: a one-pixel flicker for a few seconds provides them.
  async screenshot(name) {
    await this.driver.executeScript(`
      const pixel = document.createElement("div");
      pixel.style.cssText = "position:fixed;right:0;bottom:0;width:1px;height:1px;pointer-events:none";
      document.documentElement.append(pixel);
      let frame = 0;
      const end = Date.now() + 3000;
      const tick = () => {
        pixel.style.opacity = String(frame++ % 2 ? 0.01 : 0.02);
        if (Date.now() < end) requestAnimationFrame(tick); else pixel.remove();
      };
      requestAnimationFrame(tick);`);
    const png = await this.driver.takeScreenshot();
    mkdirSync(ARTIFACTS, { recursive: true });
    const file = path.join(ARTIFACTS, `${name}.png`);
    writeFileSync(file, png, "base64");
    return file;
  }

  // Addresses the app handed to the desktop's browser, in order.
  openedUris() {
    if (!existsSync(this.openedFile)) return [];
    return readFileSync(this.openedFile, "utf8").split("\n").filter(Boolean);
  }

  // Ends the app (WebDriver closes its window, as a user closing it does) and
  // starts it again on the same display and home: it finds what it kept there.
  async relaunch() {
    await this.relaunchAfter(async () => {});
  }

  // Stops the keyring and starts it again unlocked with `password`.
  async restartKeyring(password) {
    if (this.keyring) {
      this.keyring.kill("SIGTERM");
      await this.keyring.exited;
    }
    await startKeyring(this, password);
  }

  // Ends the app as relaunch does, runs `whileStopped`, then starts it again.
  async relaunchAfter(whileStopped) {
    // The app with its web and network processes: the next start must find
    // what they wrote complete, not a store one of them is still writing.
    const tree = processTree([this.pid]);
    await this.driver.quit();
    await waitForEnd(tree, { timeout: 30_000, message: "the app and its web processes to exit" });
    await whileStopped();
    this.driver = await newSession(this.server);
    await findWindow(this);
    this.group.adopt(this.pid);
  }

  async stop() {
    running.delete(this);
    try {
      if (this.driver) {
        await Promise.race([
          this.driver.quit(),
          new Promise((resolve) => setTimeout(resolve, 5000)),
        ]);
      }
    } catch {
      // A driver that is already gone has nothing left to quit.
    }
    // Every process of the app's tree and of its bus has ended when stopAll
    // resolves: nothing writes into the home any more.
    await this.group.stopAll();
    removeHome(this.home);
  }
}

// A private desktop for one app: display, window manager, session bus, home.
// With `wayland` (a session of support/sway.mjs) the app runs in that
// compositor instead of on an X display of its own.
async function prepare(app, extraEnv, { keyring, wayland = null } = {}) {
  if (!existsSync(APP_BINARY)) throw new Error(`${APP_BINARY} is missing: run make build first`);
  const { group, home } = app;
  const { display, env: displayEnv } = wayland
    ? { display: null, env: wayland.env }
    : await startDisplay(group);
  app.openedFile = installRecordingBrowser(home);
  const env = {
    ...displayEnv,
    HOME: home,
    XDG_DATA_HOME: path.join(home, "data"),
    XDG_CONFIG_HOME: path.join(home, "config"),
    XDG_CACHE_HOME: path.join(home, "cache"),
    XDG_RUNTIME_DIR: wayland ? wayland.env.XDG_RUNTIME_DIR : home,
    NO_AT_BRIDGE: "1",
    ...extraEnv,
  };
  if (wayland) chmodSync(home, 0o711); // the compositor's user reaches the bus's socket
  env.DBUS_SESSION_BUS_ADDRESS = await startSessionBus(group, home, env, {
    everyone: Boolean(wayland),
  });
  Object.assign(app, { display, env, wayland });
  if (keyring !== undefined) await startKeyring(app, keyring);
}

// The app's own window: visible, class "quillory" (app_id under Wayland).
async function findWindow(app) {
  if (app.wayland) {
    const window = await waitFor(
      async () =>
        (await app.wayland.windows()).find(
          (node) => node.app_id === "quillory" || node.window_properties?.instance === "quillory",
        ),
      { timeout: START_TIMEOUT, message: "the app's window in sway" },
    );
    app.pid = window.pid;
    return;
  }
  app.windowId = await waitFor(
    async () =>
      (await app.x("xdotool", "search", "--onlyvisible", "--classname", "^quillory$")).split(
        "\n",
      )[0],
    { timeout: START_TIMEOUT, message: "the app's window to be mapped" },
  );
  app.pid = Number(await app.x("xdotool", "getwindowpid", app.windowId));
}

function newApp() {
  const group = new ProcessGroup();
  const home = mkdtempSync(path.join(tmpdir(), "quillory-e2e-"));
  const app = new App({ group, home });
  running.add(app);
  return app;
}

function newSession(server) {
  return new Builder()
    .usingServer(server)
    .withCapabilities({
      browserName: "Quillory",
      "webkitgtk:browserOptions": { binary: APP_BINARY, args: ["--automation"] },
    })
    .build();
}

// The app started by WebKitWebDriver with --automation; app.driver drives its page.
// `keyring`: a password to start the desktop's keyring with, unlocked (none: no keyring).
// `wayland`: a session of support/sway.mjs to run in instead of an X display.
export async function launchApp({ extraEnv = {}, keyring, wayland = null } = {}) {
  const app = newApp();
  try {
    await prepare(app, extraEnv, { keyring, wayland });
    const port = await freePort();
    app.group.spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], { env: app.env });
    const server = `http://127.0.0.1:${port}`;
    await waitFor(async () => (await fetch(`${server}/status`)).ok, {
      timeout: START_TIMEOUT,
      message: "WebKitWebDriver to listen",
    });
    app.server = server;
    app.driver = await newSession(server);
    await findWindow(app);
    app.group.adopt(app.pid);
    return app;
  } catch (error) {
    await app.stop();
    throw error;
  }
}

// The app started directly, as a user would: app.process is its child process.
// `binary` runs another program on the same kind of private desktop (a peer
// that a benchmark compares with).
export async function startApp({
  args = [],
  extraEnv = {},
  waitForWindow = true,
  binary = APP_BINARY,
  keyring,
  wayland = null,
} = {}) {
  const app = newApp();
  try {
    await prepare(app, extraEnv, { keyring, wayland });
    app.process = app.group.spawn(binary, args, { env: app.env });
    if (waitForWindow) await findWindow(app);
    return app;
  } catch (error) {
    await app.stop();
    throw error;
  }
}

export { By, isAlive };
