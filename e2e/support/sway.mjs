// A private Wayland session: a headless sway (wlroots) with XWayland on call.
// sway refuses to run as root, so a root test run creates a user of its own for
// it, runs it with that user's ids and removes the user and its files again.
// Clients (the app, wl-copy, wtype, grim) keep the test's own ids: the socket
// lives in the session's runtime folder, which root may enter.
import { execFileSync } from "node:child_process";
import {
  chownSync,
  existsSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir, userInfo } from "node:os";
import path from "node:path";
import { ProcessGroup, isAlive, run } from "./processes.mjs";
import { START_TIMEOUT, waitFor } from "./wait.mjs";

const X_ALLOW_USER = path.resolve(
  path.dirname(new URL(import.meta.url).pathname),
  "..",
  "..",
  process.env.BUILD ?? "build",
  "tests",
  "support",
  "quillory_x_allow_user",
);
const TOOLS = ["sway", "swaymsg", "wl-copy", "wl-paste", "wtype", "grim"];
const USER_PREFIX = "qy-sway-";

function onPath(command) {
  try {
    execFileSync("sh", ["-c", `command -v ${command}`], { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
}

// Why a Wayland session cannot run here, or null when it can. Tests skip with
// this reason (printed), never silently.
export function swayMissing() {
  const missing = TOOLS.filter((tool) => !onPath(tool));
  if (missing.length > 0) return `no Wayland session here: ${missing.join(", ")} not installed`;
  if (process.getuid?.() === 0 && !onPath("useradd"))
    return "running as root without useradd for sway's user";
  return null;
}

export function skipUnlessSway(t) {
  const reason = swayMissing();
  if (reason) {
    console.log(`# skipped: ${reason}`);
    t.skip(reason);
  }
  return reason;
}

// Users that an interrupted earlier run left behind (their creator is gone).
function removeStaleUsers() {
  for (const line of readFileSync("/etc/passwd", "utf8").split("\n")) {
    const name = line.split(":")[0];
    if (!name.startsWith(USER_PREFIX)) continue;
    const creator = Number(name.slice(USER_PREFIX.length));
    if (Number.isInteger(creator) && !isAlive(creator)) {
      try {
        execFileSync("userdel", ["--force", name], { stdio: "ignore" });
      } catch {
        // Removed by its own run meanwhile.
      }
    }
  }
}

function createUser() {
  removeStaleUsers();
  const name = `${USER_PREFIX}${process.pid}`;
  execFileSync(
    "useradd",
    [
      "--system",
      "--user-group",
      "--no-create-home",
      "--home-dir",
      "/nonexistent",
      "--shell",
      "/usr/sbin/nologin",
      name,
    ],
    { stdio: "ignore" },
  );
  const uid = Number(execFileSync("id", ["-u", name]).toString().trim());
  const gid = Number(execFileSync("id", ["-g", name]).toString().trim());
  return { name, uid, gid };
}

function swayConfig({ bindings }) {
  return [
    "output HEADLESS-1 resolution 1280x800 position 0 0",
    "xwayland enable",
    "default_border normal",
    "focus_on_window_activation focus",
    // The session's X display (for XWayland clients) goes where the test reads it.
    'exec sh -c \'printf "%s" "$DISPLAY" > "$XDG_RUNTIME_DIR/x-display.tmp" && mv "$XDG_RUNTIME_DIR/x-display.tmp" "$XDG_RUNTIME_DIR/x-display"\'',
    ...bindings,
    "",
  ].join("\n");
}

// Sessions still running; an interrupted test run stops them on its way out
// (support/app.mjs does the same for apps, and ends the process).
const running = new Set();
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  process.prependOnceListener(signal, () => {
    for (const session of running) session.stopNow();
  });
}

export class SwaySession {
  constructor(fields) {
    Object.assign(this, fields);
  }

  // swaymsg on this session's socket; JSON answers parsed.
  async msg(...args) {
    const out = await run("swaymsg", ["-s", this.env.SWAYSOCK, ...args], { env: this.env });
    return args.includes("-t") ? JSON.parse(out) : out;
  }

  // Every window of the tree, flattened, floating ones included.
  async windows() {
    const tree = await this.msg("-t", "get_tree");
    const found = [];
    const walk = (node) => {
      if (node.pid !== undefined && (node.type === "con" || node.type === "floating_con"))
        found.push(node);
      for (const child of [...(node.nodes ?? []), ...(node.floating_nodes ?? [])]) walk(child);
    };
    walk(tree);
    return found;
  }

  // The session's X display once XWayland is on offer.
  async xDisplay() {
    const file = path.join(this.runtime, "x-display");
    return waitFor(() => existsSync(file) && readFileSync(file, "utf8"), {
      timeout: START_TIMEOUT,
      message: "sway to announce its X display",
    });
  }

  // XWayland, run by sway's user, admits only that user's clients: this lets
  // the test's own (root's) in as well.
  async allowX11Clients() {
    const display = await this.xDisplay();
    if (!this.user) return display;
    const child = this.group.spawn(X_ALLOW_USER, [userInfo().username], {
      env: { ...this.env, DISPLAY: display },
      uid: this.user.uid,
      gid: this.user.gid,
    });
    const { code } = await child.exited;
    if (code !== 0) throw new Error(`could not let X11 clients into XWayland:\n${child.output}`);
    return display;
  }

  // A seat without a keyboard event yet refuses a client's first selection;
  // one press of Shift opens it.
  async primeSeat() {
    await run("wtype", ["-k", "Shift_L"], { env: this.env });
  }

  async screenshot(file) {
    await run("grim", [file], { env: this.env });
    return file;
  }

  // At once, for a run that is being interrupted: no waiting on anything.
  stopNow() {
    running.delete(this);
    if (this.sway?.pid && isAlive(this.sway.pid)) {
      try {
        process.kill(this.sway.pid, "SIGKILL");
      } catch {
        // Ended meanwhile.
      }
    }
    rmSync(this.runtime, { recursive: true, force: true });
    if (this.user) {
      try {
        execFileSync("userdel", ["--force", this.user.name], { stdio: "ignore" });
      } catch {
        // The next run removes a user whose creator is gone.
      }
    }
  }

  async stop() {
    running.delete(this);
    await this.group.stopAll();
    rmSync(this.runtime, { recursive: true, force: true });
    if (this.user) {
      try {
        execFileSync("userdel", ["--force", this.user.name], { stdio: "ignore" });
      } catch (error) {
        console.log(`# could not remove the test user ${this.user.name}: ${error.message}`);
      }
    }
  }
}

// Starts sway; `bindings` are extra lines of its configuration (bindsym ...).
// The returned env reaches this session only: no X display of the test's own.
export async function startSway({ bindings = [] } = {}) {
  const group = new ProcessGroup();
  const runtime = mkdtempSync(path.join(tmpdir(), "quillory-sway-"));
  const session = new SwaySession({ group, runtime, user: null });
  running.add(session);
  try {
    const spawnOptions = {};
    if (process.getuid?.() === 0) {
      session.user = createUser();
      chownSync(runtime, session.user.uid, session.user.gid);
      Object.assign(spawnOptions, { uid: session.user.uid, gid: session.user.gid });
    }
    const config = path.join(runtime, "sway.conf");
    writeFileSync(config, swayConfig({ bindings }), { mode: 0o644 });
    const swayEnv = {
      PATH: process.env.PATH,
      HOME: runtime,
      XDG_RUNTIME_DIR: runtime,
      WLR_BACKENDS: "headless",
      WLR_LIBINPUT_NO_DEVICES: "1",
      WLR_RENDERER: "pixman",
      LANG: "C.UTF-8",
    };
    const sway = group.spawn("sway", ["--config", config], { env: swayEnv, ...spawnOptions });
    const socketName = await waitFor(
      () => {
        if (sway.exitCode !== null) throw new Error(`sway ended:\n${sway.output}`);
        return readdirSync(runtime).find((name) => /^wayland-\d+$/.test(name));
      },
      { timeout: START_TIMEOUT, message: "sway's Wayland socket" },
    );
    const ipc = await waitFor(
      () => readdirSync(runtime).find((name) => name.startsWith("sway-ipc.")),
      {
        timeout: START_TIMEOUT,
        message: "sway's IPC socket",
      },
    );
    const env = { ...process.env, XDG_RUNTIME_DIR: runtime, WAYLAND_DISPLAY: socketName };
    env.SWAYSOCK = path.join(runtime, ipc);
    env.XDG_SESSION_TYPE = "wayland";
    delete env.DISPLAY;
    Object.assign(session, { env, sway });
    await waitFor(async () => (await session.msg("-t", "get_outputs")).length > 0, {
      timeout: START_TIMEOUT,
      message: "sway's headless output",
    });
    return session;
  } catch (error) {
    await session.stop();
    throw error;
  }
}

// A Wayland client stopped with the session's other processes.
export function spawnClient(session, group, command, args, options = {}) {
  return group.spawn(command, args, { env: session.env, ...options });
}
