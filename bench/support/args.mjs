// Command-line options of the benchmark scripts.

/** The number after `name` on the command line, or `fallback` when it is absent. */
export function numberFlag(name, fallback) {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : Number(process.argv[at + 1]);
}
