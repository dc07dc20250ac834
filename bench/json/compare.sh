#!/usr/bin/env bash
# Minify and format one generated 50 MB JSON document with our reader and
# writers, jq and Python's json.tool, and print the throughput side by side.
# Each command runs RUNS times from reading the file to writing all output
# (to /dev/null); the best run counts. Wall-clock time is what users see; CPU
# time (user + system) is steadier on a busy machine.
#
#   bench/json/compare.sh [BUILD_DIR] [RUNS]     (defaults: build, 3)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
bench=$build/bench/json/json_bench
if [[ ! -x $bench ]]; then
  echo "json_bench not found; build it first: cmake --build $build --target json_bench" >&2
  exit 1
fi

results=$root/bench/results
mkdir -p "$results"
doc=$results/json-50mb.json
[[ -s $doc ]] || "$bench" --generate "$doc" 50
bytes=$(stat -c %s "$doc")

# Prints "WALL CPU" in seconds: the best of $runs runs of the command.
measure() {
  local best_wall="" best_cpu="" times wall user sys
  for ((i = 0; i < runs; i++)); do
    times=$( { TIMEFORMAT='%R %U %S'; time "$@" > /dev/null 2> /dev/null; } 2>&1 )
    read -r wall user sys <<< "$times"
    read -r best_wall best_cpu < <(awk -v w="$wall" -v c="$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" \
      -v bw="$best_wall" -v bc="$best_cpu" \
      'BEGIN { if (bw == "" || w < bw) bw = w; if (bc == "" || c < bc) bc = c; print bw, bc }')
  done
  echo "$best_wall $best_cpu"
}

declare -A wall cpu
row() {
  local name=$1
  shift
  read -r "wall[$name]" "cpu[$name]" < <(measure "$@")
  awk -v n="$name" -v w="${wall[$name]}" -v c="${cpu[$name]}" -v b="$bytes" \
    'BEGIN { printf "%-38s %8.2f %10.1f %8.2f %10.1f\n", n, w, b / 1e6 / w, c, b / 1e6 / c }'
}

ratio() {
  awk -v label="$1" -v ow="${wall[$2]}" -v oc="${cpu[$2]}" -v tw="${wall[$3]}" -v tc="${cpu[$3]}" \
    'BEGIN { printf "%-38s %7.1fx wall %7.1fx CPU\n", label, tw / ow, tc / oc }'
}

echo "document: $doc ($(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB), best of $runs runs"
printf "%-38s %8s %10s %8s %10s\n" "command" "wall s" "MB/s" "CPU s" "MB/s CPU"
row "quillory minify (rewrite)" "$bench" --minify "$doc"
row "quillory minify (parse+write)" "$bench" --minify-tree "$doc"
row "jq -c ." jq -c . "$doc"
row "python3 -m json.tool --compact" python3 -m json.tool --compact "$doc"
row "quillory format (rewrite_pretty)" "$bench" --format "$doc"
row "quillory format (parse+write_pretty)" "$bench" --format-tree "$doc"
row "jq ." jq . "$doc"
row "python3 -m json.tool" python3 -m json.tool "$doc"
echo
ratio "minify, rewrite vs jq -c ." "quillory minify (rewrite)" "jq -c ."
ratio "minify, parse+write vs jq -c ." "quillory minify (parse+write)" "jq -c ."
ratio "format, rewrite_pretty vs jq ." "quillory format (rewrite_pretty)" "jq ."
ratio "format, parse+write_pretty vs jq ." "quillory format (parse+write_pretty)" "jq ."
