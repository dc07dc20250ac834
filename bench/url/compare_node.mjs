// Parses the same 10,000-address list with our parser (url_bench) and with
// Node's URL class in one run, and prints nanoseconds per address for both.
// Both sides are measured in CPU time of the process, and their rounds
// alternate, so that other load on the machine (which changes from minute to
// minute on a shared one) weighs on both alike; the medians count.
//
//   node compare_node.mjs <url_bench> [rounds]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [bench, roundsArg] = process.argv.slice(2);
if (!bench) {
  console.error('usage: node compare_node.mjs <url_bench> [rounds]');
  process.exit(2);
}
const rounds = Number(roundsArg ?? 10);
const dir = mkdtempSync(join(tmpdir(), 'url-bench-'));
const listFile = join(dir, 'urls.txt');

try {
  const written = spawnSync(bench, [`--write-list=${listFile}`], { stdio: 'inherit' });
  if (written.status !== 0) throw new Error('url_bench could not write the list');
  const list = readFileSync(listFile, 'utf8').split('\n').filter((line) => line.length > 0);

  // Ours: one Google Benchmark run per round, CPU time.
  const oursRound = () => {
    const run = spawnSync(bench, ['--benchmark_filter=^BM_ParseList$', '--benchmark_format=json'], {
      encoding: 'utf8',
    });
    if (run.status !== 0) throw new Error(`url_bench failed: ${run.stderr}`);
    const result = JSON.parse(run.stdout).benchmarks[0];
    return (result.cpu_time * { ns: 1, us: 1e3, ms: 1e6, s: 1e9 }[result.time_unit]) / list.length;
  };

  // Node: the whole list per round, CPU time, after a warm-up.
  let failures = 0;
  let sink = 0;
  const parseAll = () => {
    failures = 0;
    for (const text of list) {
      try {
        sink += new URL(text).href.length;
      } catch {
        failures++;
      }
    }
  };
  const nodeRound = () => {
    const start = process.cpuUsage();
    for (let i = 0; i < 5; i++) parseAll();
    const used = process.cpuUsage(start);
    return ((used.user + used.system) * 1000) / (5 * list.length);
  };
  for (let i = 0; i < 3; i++) parseAll();

  const ours = [];
  const node = [];
  for (let i = 0; i < rounds; i++) {
    ours.push(oursRound());
    node.push(nodeRound());
  }
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const oursNs = median(ours);
  const nodeNs = median(node);

  console.log(`${list.length} addresses, median of ${rounds} rounds (Node failures: ${failures}, sink ${sink % 10})`);
  console.log(`  quillory url::parse   ${oursNs.toFixed(1)} ns per URL`);
  console.log(`  Node ${process.version} URL  ${nodeNs.toFixed(1)} ns per URL`);
  console.log(`  ratio (ours / Node)   ${(oursNs / nodeNs).toFixed(2)}`);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
