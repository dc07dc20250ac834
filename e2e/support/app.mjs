// Starts the real app under a private display, driven through WebKitWebDriver,
// and tears everything down again by process id.
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Builder, By } from "selenium-webdriver";
import { ProcessGroup, run, isAlive } from "./processes.mjs";
import { startDisplay } from "./display.mjs";
import { waitFor } from "./wait.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const ROOT = path.resolve(here, "..", "..");
export const ARTIFACTS = path.resolve(here, "..", "artifacts");
export const APP_BINARY = process.env.QUILLORY_BINARY ?? path.join(ROOT, process.env.BUILD ?? "build", "quillory");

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
      ...["http", "https", "mailto", "tel"].map((s) => `x-scheme-handler/${s}=record-browser.desktop`),
      "",
    ].join("\n"),
  );
  return record;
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

  // Addresses the app handed to the desktop's browser, in order.
  openedUris() {
    if (!existsSync(this.openedFile)) return [];
    return readFileSync(this.openedFile, "utf8").split("\n").filter(Boolean);
  }

  async stop() {
    try {
      if (this.driver) {
        await Promise.race([this.driver.quit(), new Promise((resolve) => setTimeout(resolve, 5000))]);
      }
    } catch {}
    await this.group.stopAll();
    rmSync(this.home, { recursive: true, force: true });
  }
}

export async function launchApp({ extraEnv = {} } = {}) {
  if (!existsSync(APP_BINARY)) throw new Error(`${APP_BINARY} is missing: run make build first`);
  const group = new ProcessGroup();
  const home = mkdtempSync(path.join(tmpdir(), "quillory-e2e-"));
  const app = new App({ group, home });
  try {
    const { display, env: displayEnv } = await startDisplay(group);
    app.openedFile = installRecordingBrowser(home);
    const env = {
      ...displayEnv,
      HOME: home,
      XDG_DATA_HOME: path.join(home, "data"),
      XDG_CONFIG_HOME: path.join(home, "config"),
      XDG_CACHE_HOME: path.join(home, "cache"),
      XDG_RUNTIME_DIR: home,
      NO_AT_BRIDGE: "1",
      ...extraEnv,
    };
    delete env.DBUS_SESSION_BUS_ADDRESS;
    Object.assign(app, { display, env });

    const port = await freePort();
    const driverProcess = group.spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], { env });
    const server = `http://127.0.0.1:${port}`;
    await waitFor(
      async () => {
        const response = await fetch(`${server}/status`);
        return response.ok;
      },
      { timeout: 15_000, message: "WebKitWebDriver to listen" },
    );

    app.driver = await new Builder()
      .usingServer(server)
      .withCapabilities({
        browserName: "Quillory",
        "webkitgtk:browserOptions": { binary: APP_BINARY, args: ["--automation"] },
      })
      .build();

    // The app's own window: visible, class "quillory"; its pid joins the group.
    app.windowId = await waitFor(
      async () => (await run("xdotool", ["search", "--onlyvisible", "--classname", "^quillory$"], { env })).split("\n")[0],
      { timeout: 15_000, message: "the app's window to be mapped" },
    );
    app.pid = Number(await run("xdotool", ["getwindowpid", app.windowId], { env }));
    group.adopt(app.pid);
    app.driverProcess = driverProcess;
    return app;
  } catch (error) {
    await app.stop();
    throw error;
  }
}

export { By, isAlive };
