// What the benchmarks that measure the app with its WebKit processes share:
// the process tree and its memory read from /proc, and the texts they copy.
import { readFileSync, readdirSync } from "node:fs";

/** The text of a file, or `fallback` when it cannot be read (the process ended). */
export function readOr(file, fallback) {
  try {
    return readFileSync(file, "utf8");
  } catch {
    return fallback;
  }
}

/** The fields of /proc/PID/stat after the command name: [state, ppid, ...]. */
export function statFields(pid) {
  const stat = readOr(`/proc/${pid}/stat`, "");
  return stat ? stat.slice(stat.lastIndexOf(")") + 2).split(" ") : null;
}

/** The process and all its descendants. */
export function processTree(root) {
  const children = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const fields = statFields(name);
    if (!fields) continue;
    const parent = Number(fields[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(name));
  }
  const tree = [];
  const queue = [root];
  while (queue.length > 0) {
    const pid = queue.shift();
    tree.push(pid);
    queue.push(...(children.get(pid) ?? []));
  }
  return tree;
}

/**
 * PSS of the processes, and their anonymous memory: PSS shares library pages
 * among every process that maps them, so it moves when other WebKit programs
 * start or end on the machine; anonymous memory (heaps, the JS heap) does not.
 */
export function pssKb(pids) {
  const byProcess = {};
  let total = 0;
  let anonymous = 0;
  for (const pid of pids) {
    const rollup = readOr(`/proc/${pid}/smaps_rollup`, "");
    const kb = Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    anonymous += Number(/^Anonymous:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    const name = readOr(`/proc/${pid}/comm`, "?").trim();
    byProcess[name] = (byProcess[name] ?? 0) + kb;
    total += kb;
  }
  return { total, anonymous, byProcess };
}

/** About 300 characters of prose, different for every index. */
export function entryText(i) {
  const words = ["clipboard", "history", "quiet", "window", "entry", "copy", "text", "memory"];
  let text = `Entry ${i}:`;
  for (let w = 0; text.length < 300; w++) text += ` ${words[(i * 7 + w * 3) % words.length]}${w}`;
  return text;
}
