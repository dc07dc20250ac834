// Child processes started by a test, stopped by process id (never by name).
import { spawn, execFile } from "node:child_process";
import { once } from "node:events";
import { readFileSync, readdirSync } from "node:fs";
import { waitFor } from "./wait.mjs";

// One line of /proc/<pid>/stat: state, parent and start time (clock ticks
// since boot; with the pid it names one process even after the pid is reused).
function readStat(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    return { pid, state: fields[0], ppid: Number(fields[1]), start: fields[19] };
  } catch {
    return null;
  }
}

// A zombie (ended, not yet reaped by its parent) counts as ended.
export function isAlive(pid) {
  const stat = readStat(pid);
  return stat !== null && stat.state !== "Z" && stat.state !== "X";
}

// The same process still running: its pid is alive and was not reused.
function stillRunning(proc) {
  const stat = readStat(proc.pid);
  return stat !== null && stat.start === proc.start && stat.state !== "Z" && stat.state !== "X";
}

function processTable() {
  const table = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readStat(Number(name));
    if (stat) table.push(stat);
  }
  return table;
}

// `roots` and every process below them now (children started by any of their threads).
export function processTree(roots) {
  const table = processTable();
  const byPid = new Map(table.map((stat) => [stat.pid, stat]));
  const found = new Map();
  const queue = roots.map((pid) => byPid.get(pid)).filter(Boolean);
  while (queue.length > 0) {
    const proc = queue.shift();
    if (found.has(proc.pid)) continue;
    found.set(proc.pid, proc);
    for (const stat of table) if (stat.ppid === proc.pid) queue.push(stat);
  }
  return [...found.values()].filter((proc) => proc.state !== "Z" && proc.state !== "X");
}

function signal(proc, name) {
  if (!stillRunning(proc)) return;
  try {
    process.kill(proc.pid, name);
  } catch {
    // Ended between the check and the signal.
  }
}

// Waits until none of `procs` (from processTree) runs.
export async function waitForEnd(procs, { timeout, message }) {
  await waitFor(() => procs.every((proc) => !stillRunning(proc)), { timeout, message });
}

// Waits until none of `procs` runs; false when some still do at the deadline.
async function allEnded(procs, timeout) {
  try {
    await waitFor(() => procs.every((proc) => !stillRunning(proc)), {
      timeout,
      message: "processes to end",
    });
    return true;
  } catch {
    return false;
  }
}

// How long a process may take to go after SIGKILL: on a loaded machine the
// kernel can take seconds to tear down a big process (the web process).
const KILL_TIMEOUT = 60_000;

export class ProcessGroup {
  #children = [];
  #peers = [];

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
    this.#children.push({ pid, adopted: true, start: readStat(pid)?.start });
  }

  // `list` gives, when the group stops, more pids that belong to it though they
  // are no child of its own (the peers of a private bus: a daemon that forked
  // itself away, a service the bus started).
  addPeers(list) {
    this.#peers.push(list);
  }

  // Stops everything in reverse order of start, each child with the processes
  // below it, then the peers: SIGTERM, SIGKILL after a grace period, and in
  // every case waits until each one has ended, so nothing of the group still
  // writes into its files when this resolves. Throws when one outlives SIGKILL.
  async stopAll({ grace = 3000 } = {}) {
    const children = this.#children.reverse();
    this.#children = [];
    const peerLists = this.#peers;
    this.#peers = [];
    const peerPids = [];
    for (const list of peerLists) {
      try {
        peerPids.push(...(await list()));
      } catch {
        // A bus that is already gone has no peers left to name.
      }
    }
    // Taken before anything is stopped: a process whose parent ends is
    // re-parented and would no longer be found below it.
    const live = children.filter(isOurs);
    const everything = processTree([...live.map((child) => child.pid), ...peerPids]);
    const left = [];
    for (const child of live) {
      const unit = processTree([child.pid]);
      const head = unit.find((proc) => proc.pid === child.pid);
      if (head) left.push(...(await stopProcesses([head], grace)));
      left.push(...(await stopProcesses(unit, grace, { signalFirst: false })));
    }
    left.push(...(await stopProcesses(everything, grace)));
    const running = [...new Map(left.filter(stillRunning).map((p) => [p.pid, p])).values()];
    if (running.length > 0) {
      throw new Error(`processes outlived SIGKILL: ${running.map((p) => p.pid).join(", ")}`);
    }
  }
}

// A child still running under its pid (not ended and its pid reused since).
function isOurs(child) {
  if (!child.pid) return false;
  if (child.adopted) return child.start !== undefined && readStat(child.pid)?.start === child.start;
  return child.exitCode === null && child.signalCode === null;
}

// SIGTERM (unless `signalFirst` is false: they end on their own once their
// parent has), SIGKILL to what is left after `grace`, then a wait for the end.
// Returns the processes still running.
async function stopProcesses(procs, grace, { signalFirst = true } = {}) {
  let live = procs.filter(stillRunning);
  if (live.length === 0) return [];
  if (signalFirst) for (const proc of live) signal(proc, "SIGTERM");
  if (await allEnded(live, grace)) return [];
  live = live.filter(stillRunning);
  if (!signalFirst) {
    for (const proc of live) signal(proc, "SIGTERM");
    if (await allEnded(live, grace)) return [];
    live = live.filter(stillRunning);
  }
  for (const proc of live) signal(proc, "SIGKILL");
  await allEnded(live, KILL_TIMEOUT);
  return live.filter(stillRunning);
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
