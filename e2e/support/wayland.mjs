// Other applications of a Wayland session (support/sway.mjs): wl-copy, and a
// GTK client of our own (tests/support/wayland_client.cpp) that copies as told.
import { existsSync } from "node:fs";
import path from "node:path";
import { ROOT } from "./app.mjs";
import { run } from "./processes.mjs";
import { waitFor } from "./wait.mjs";

export const WAYLAND_CLIENT = path.join(
  ROOT,
  process.env.BUILD ?? "build",
  "tests",
  "support",
  "quillory_wayland_client",
);

// The clipboard's text as another Wayland client reads it, or null.
export async function pasteText(session) {
  try {
    return await run("wl-paste", ["--no-newline", "--type", "text/plain;charset=utf-8"], {
      env: session.env,
    });
  } catch {
    return null;
  }
}

// Copies with wl-copy, which serves the text until the next copy replaces
// it and then ends. With `wait`, resolves once the text is on offer.
export async function wlCopy(session, group, text, { wait = true, input = null } = {}) {
  const child = group.spawn("wl-copy", ["--foreground", "--type", "text/plain;charset=utf-8"], {
    env: session.env,
    stdio: ["pipe", "pipe", "pipe"],
  });
  child.stdin.on("error", () => {});
  child.stdin.end(input ?? text);
  if (wait) {
    await waitFor(async () => (await pasteText(session)) === text, {
      timeout: 5_000,
      interval: 10,
      message: `wl-copy to offer ${JSON.stringify(text.slice(0, 40))}`,
    });
  }
  return child;
}

// A GTK window with the given app_id; copies are made from it while it has the focus.
export class GtkClient {
  static async start(session, group, appId) {
    if (!existsSync(WAYLAND_CLIENT))
      throw new Error(`${WAYLAND_CLIENT} is missing: run make build first`);
    const child = group.spawn(WAYLAND_CLIENT, [appId], {
      env: session.env,
      stdio: ["pipe", "pipe", "pipe"],
    });
    const client = new GtkClient(session, child, appId);
    await waitFor(() => child.output.includes("ready"), {
      timeout: 20_000,
      message: `the GTK client ${appId} to be mapped`,
    });
    await waitFor(
      async () => (await session.windows()).some((w) => w.app_id === appId && w.focused),
      {
        message: `the GTK client ${appId} to have the focus`,
      },
    );
    // A key event while it has the focus gives it the serial its copies need.
    await session.primeSeat();
    return client;
  }

  constructor(session, child, appId) {
    Object.assign(this, { session, child, appId, copies: 0 });
  }

  // A user copies with a key press: the compositor takes a selection only
  // with an input serial newer than the current selection's.
  async #send(command, text) {
    await this.session.primeSeat();
    const answered = (this.child.output.match(/copied/g) ?? []).length;
    this.child.stdin.write(`${command} ${text}\n`);
    await waitFor(() => (this.child.output.match(/copied/g) ?? []).length > answered, {
      message: `the GTK client to copy ${JSON.stringify(text.slice(0, 40))}`,
    });
  }

  // Resolves once the copy is on offer to other clients.
  async copy(text) {
    await this.#send("copy", text);
    await waitFor(async () => (await pasteText(this.session)) === text, {
      timeout: 5_000,
      interval: 10,
      message: `the GTK client's copy of ${JSON.stringify(text.slice(0, 40))} to be on offer`,
    });
  }

  // Offers `text` but hangs when a reader asks for it; resolves once offered.
  async copyStalled(text) {
    await this.#send("stall", text);
  }

  async copySecret(text) {
    await this.#send("secret", text);
    await waitFor(async () => (await pasteText(this.session)) === text, {
      timeout: 5_000,
      interval: 10,
      message: "the GTK client's concealed copy to be on offer",
    });
  }

  // What its text view holds (where a paste into the window lands).
  async text() {
    const before = this.child.output.length;
    this.child.stdin.write("text\n");
    const { line } = await waitFor(
      () => {
        const match = this.child.output.slice(before).match(/^text (.*)$/m);
        return match && { line: match[1] };
      },
      { message: "the GTK client to tell its text" },
    );
    return line.replaceAll("\\n", "\n");
  }

  async focus() {
    await this.session.msg(`[app_id="${this.appId}"]`, "focus");
  }
}
