#!/usr/bin/env bash
# detect_content on large JSON arrays beside minifying the same files, in one
# run: the generated records of bench/json, indented (about 38 MB) and
# minified (about 27 MB). Detection reads the text once, scans it for secrets
# and counts; minifying reads it once and prints it again.
#   detect_bench --detect   maps the file and runs detect_content once
#   quillory detect         the whole command line: read, scan, detect, print
#   json_bench --minify     maps the file and prints it compactly (rewrite)
# Each command runs RUNS times; the best wall-clock and the best CPU time
# (user + system, steadier on a busy machine) count.
#
#   bench/detect/compare_large.sh [BUILD_DIR] [RUNS]     (defaults: build, 3)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
detect=$build/bench/detect/detect_bench
json=$build/bench/json/json_bench
app=$build/quillory
for tool in "$detect" "$json" "$app"; do
  [[ -x $tool ]] || { echo "$tool not found; build detect_bench, json_bench and quillory first" >&2; exit 1; }
done

work=${TMPDIR:-/tmp}/quillory-bench-detect
mkdir -p "$work"
[[ -s $work/records-indented.json ]] || "$json" --generate "$work/records-indented.json" 38
[[ -s $work/records-minified.json ]] || "$json" --minify "$work/records-indented.json" > "$work/records-minified.json" 2> /dev/null

source "$root/bench/support/measure.sh"
name_width=40

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), runs: $runs"
printf "%-40s %8s %9s %8s %9s\n" "command and file" "wall s" "MB/s" "cpu s" "MB/s cpu"
for kind in minified indented; do
  file=$work/records-$kind.json
  row "detect_bench --detect ($kind)" "$file" "$detect" --detect "$file"
  row "quillory detect ($kind)" "$file" "$app" detect "$file"
  row "json_bench --minify ($kind)" "$file" "$json" --minify "$file"
  awk -v d="${cpu_of["detect_bench --detect ($kind)"]}" -v q="${cpu_of["quillory detect ($kind)"]}" \
    -v m="${cpu_of["json_bench --minify ($kind)"]}" \
    'BEGIN { printf "  CPU time over minifying: detect_content %.2fx, quillory detect %.2fx\n", d / m, q / m }'
done
