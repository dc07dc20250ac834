#!/usr/bin/env bash
# Side-by-side timings of the catalogue's heavy operations against the usual
# command-line tools, in one run:
#   format_json, minify_json, sort_json_keys on a 50 MB JSON document
#     vs jq ., jq -c ., jq -S . and python3 -m json.tool (plain, --compact, --sort-keys)
#   sha256_hash and encode_base64 on 100 MB of text vs sha256sum and base64 -w0
# Each command runs RUNS times from reading the file to writing all output to
# /dev/null; the best run counts. "transform_bench --run" maps the file and
# calls the catalogue; "quillory transform" is the full command line (reading
# standard streams, the command table), shown for reference when built.
# Wall-clock time is what users see; CPU time (user + system) is steadier on a
# busy machine. Python's json.tool takes minutes on 50 MB, so it runs once.
#
#   bench/transform/compare.sh [BUILD_DIR] [RUNS]     (defaults: build, 3)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
bench=$build/bench/transform/transform_bench
app=$build/quillory
if [[ ! -x $bench ]]; then
  echo "transform_bench not found; build it first: cmake --build $build --target transform_bench" >&2
  exit 1
fi
for tool in jq python3 sha256sum base64; do
  command -v "$tool" > /dev/null || { echo "compare.sh needs $tool" >&2; exit 1; }
done

results=$root/bench/results
mkdir -p "$results"
doc=$results/transform-50mb.json
text=$results/transform-100mb.txt
[[ -s $doc ]] || "$bench" --generate-json "$doc" 50
[[ -s $text ]] || "$bench" --generate-text "$text" 100

# Prints "WALL CPU" in seconds: the best of $runs runs of the command.
measure() {
  local best_wall="" best_cpu="" times wall user sys
  for ((i = 0; i < runs; i++)); do
    times=$( { TIMEFORMAT='%R %U %S'; time "$@" > /dev/null 2> /dev/null; } 2>&1 )
    read -r wall user sys <<< "$times"
    read -r best_wall best_cpu < <(awk -v w="$wall" -v u="$user" -v s="$sys" -v bw="$best_wall" -v bc="$best_cpu" \
      'BEGIN { c = u + s; if (bw == "" || w < bw) bw = w; if (bc == "" || c < bc) bc = c; print bw, bc }')
  done
  echo "$best_wall $best_cpu"
}

declare -A wall cpu
row() {
  local name=$1 file=$2
  shift 2
  local bytes
  bytes=$(stat -c %s "$file")
  read -r "wall[$name]" "cpu[$name]" < <(measure "$@")
  awk -v n="$name" -v w="${wall[$name]}" -v c="${cpu[$name]}" -v b="$bytes" \
    'BEGIN { printf "%-40s %8.2f %10.1f %8.2f %10.1f\n", n, w, b / 1e6 / w, c, b / 1e6 / c }'
}

# How many times faster the first row is than the second.
ratio() {
  awk -v label="$1" -v ow="${wall[$2]}" -v oc="${cpu[$2]}" -v tw="${wall[$3]}" -v tc="${cpu[$3]}" \
    'BEGIN { printf "%-48s %6.2fx wall %6.2fx CPU\n", label, tw / ow, tc / oc }'
}

header() {
  echo
  echo "$1"
  printf "%-40s %8s %10s %8s %10s\n" "command" "wall s" "MB/s" "CPU s" "MB/s CPU"
}

echo "best of $runs runs; $(nproc) CPUs; load: $(cut -d' ' -f1-3 /proc/loadavg)"
header "JSON: $doc ($(stat -c %s "$doc") bytes)"
row "transform format_json" "$doc" "$bench" --run format_json "$doc"
[[ -x $app ]] && row "quillory transform format_json" "$doc" "$app" transform format_json "$doc"
row "jq ." "$doc" jq . "$doc"
runs=1 row "python3 -m json.tool" "$doc" python3 -m json.tool "$doc"
row "transform minify_json" "$doc" "$bench" --run minify_json "$doc"
[[ -x $app ]] && row "quillory transform minify_json" "$doc" "$app" transform minify_json "$doc"
row "jq -c ." "$doc" jq -c . "$doc"
runs=1 row "python3 -m json.tool --compact" "$doc" python3 -m json.tool --compact "$doc"
row "transform sort_json_keys" "$doc" "$bench" --run sort_json_keys "$doc"
[[ -x $app ]] && row "quillory transform sort_json_keys" "$doc" "$app" transform sort_json_keys "$doc"
row "jq -S ." "$doc" jq -S . "$doc"
runs=1 row "python3 -m json.tool --sort-keys" "$doc" python3 -m json.tool --sort-keys "$doc"

header "Digest and Base64: $text ($(stat -c %s "$text") bytes)"
row "transform sha256_hash" "$text" "$bench" --run sha256_hash "$text"
[[ -x $app ]] && row "quillory transform sha256_hash" "$text" "$app" transform sha256_hash "$text"
row "sha256sum" "$text" sha256sum "$text"
row "transform encode_base64" "$text" "$bench" --run encode_base64 "$text"
[[ -x $app ]] && row "quillory transform encode_base64" "$text" "$app" transform encode_base64 "$text"
row "base64 -w0" "$text" base64 -w0 "$text"

echo
echo "speed-up (above 1: the catalogue is faster)"
ratio "format_json vs jq ." "transform format_json" "jq ."
ratio "minify_json vs jq -c ." "transform minify_json" "jq -c ."
ratio "sort_json_keys vs jq -S ." "transform sort_json_keys" "jq -S ."
ratio "sha256_hash vs sha256sum" "transform sha256_hash" "sha256sum"
ratio "encode_base64 vs base64 -w0" "transform encode_base64" "base64 -w0"
