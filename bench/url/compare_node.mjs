// Parses the same 10,000-address list with our parser (url_bench) and with
// Node's URL class in one run, and prints nanoseconds per address for both.
// Both sides are measured in CPU time of the process, so that other load on
// the machine disturbs the comparison less.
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

  // Ours: Google Benchmark, median of repetitions.
  const ours = spawnSync(bench, ['--benchmark_filter=^BM_ParseList$', '--benchmark_format=json',
    `--benchmark_repetitions=${rounds}`, '--benchmark_report_aggregates_only=true'], { encoding: 'utf8' });
  if (ours.status !== 0) throw new Error(`url_bench failed: ${ours.stderr}`);
  const median = JSON.parse(ours.stdout).benchmarks.find((b) => b.aggregate_name === 'median');
  const oursNs = (median.cpu_time * { ns: 1, us: 1e3, ms: 1e6, s: 1e9 }[median.time_unit]) / list.length;

  // Node: warm up, then the median of timed rounds over the whole list.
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
  for (let i = 0; i < 3; i++) parseAll();
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const start = process.cpuUsage();
    parseAll();
    const used = process.cpuUsage(start);
    times.push((used.user + used.system) * 1000);
  }
  times.sort((a, b) => a - b);
  const nodeNs = times[Math.floor(times.length / 2)] / list.length;

  console.log(`${list.length} addresses, median of ${rounds} rounds (Node failures: ${failures}, sink ${sink % 10})`);
  console.log(`  quillory url::parse   ${oursNs.toFixed(1)} ns per URL`);
  console.log(`  Node ${process.version} URL  ${nodeNs.toFixed(1)} ns per URL`);
  console.log(`  ratio (ours / Node)   ${(oursNs / nodeNs).toFixed(2)}`);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
