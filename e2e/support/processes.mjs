// Child processes started by a test, stopped by process id (never by name).
import { spawn, execFile } from "node:child_process";
import { once } from "node:events";
import { readFileSync } from "node:fs";
import { waitFor } from "./wait.mjs";

// A zombie (ended, not yet reaped by its parent) counts as ended.
export function isAlive(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    const state = stat.slice(stat.lastIndexOf(")") + 2, stat.lastIndexOf(")") + 3);
    return state !== "Z" && state !== "X";
  } catch {
    return false;
  }
}

export class ProcessGroup {
  #children = [];

  spawn(command, args, options = {}) {
    const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], ...options });
    child.output = "";
    const keep = (chunk) => {
      child.output = (child.output + chunk.toString()).slice(-20_000);
    };
    child.stdout?.on("data", keep);
    child.stderr?.on("data", keep);
    child.exited = once(child, "close").then(([code, signal]) => ({ code, signal }));
    this.#children.push(child);
    return child;
  }

  // Adopts a process this test caused to start (the app, launched by the driver).
  adopt(pid) {
    this.#children.push({ pid, adopted: true });
  }

  // Stops everything in reverse order of start: SIGTERM, then SIGKILL after a grace period.
  async stopAll({ grace = 3000 } = {}) {
    const children = this.#children.reverse();
    this.#children = [];
    for (const child of children) {
      if (!child.pid || !isAlive(child.pid)) continue;
      try {
        process.kill(child.pid, "SIGTERM");
      } catch {
        // Ended between the check and the signal.
      }
      try {
        await waitFor(() => !isAlive(child.pid), {
          timeout: grace,
          message: `pid ${child.pid} to end`,
        });
      } catch {
        try {
          process.kill(child.pid, "SIGKILL");
        } catch {
          // Ended on its own after all.
        }
      }
    }
  }
}

// Runs a program to completion and returns its standard output (trimmed).
export function run(command, args, options = {}) {
  return new Promise((resolve, reject) => {
    execFile(command, args, { timeout: 10_000, ...options }, (error, stdout, stderr) => {
      if (error) {
        error.message += stderr ? `\n${stderr}` : "";
        reject(error);
      } else {
        resolve(stdout.trim());
      }
    });
  });
}
