#!/usr/bin/env bash
# The output bound of the indented printers, through the command line: 5 MB of
# arrays nested 126 deep (which printed to 676 MB before the bound) and 5 MB of
# objects nested as deep for YAML. Each must fail with "Result too large" and
# peak under LIMIT_MB of resident memory (default 200); the figures are printed.
#
#   bench/transform/bounds.sh [BUILD_DIR]     (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
app=$build/quillory
limit_mb=${LIMIT_MB:-200}
[[ -x $app ]] || { echo "bounds.sh: $app not found; run make build first" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "bounds.sh needs /usr/bin/time (Debian's time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" << 'PY'
import sys
folder = sys.argv[1]
arrays = "[" * 126 + "1" + "]" * 126
objects = '{"k":' * 126 + "1" + "}" * 126
with open(f"{folder}/arrays.json", "w") as out:
    out.write("[" + ",".join([arrays] * ((5 << 20) // (len(arrays) + 1))) + "]")
with open(f"{folder}/objects.json", "w") as out:
    out.write("[" + ",".join([objects] * ((5 << 20) // (len(objects) + 1))) + "]")
PY

failed=0
printf "%-16s %-13s %9s %8s  %s\n" transformation file "peak MB" seconds outcome
for case in "format_json arrays" "sort_json_keys arrays" "json_to_yaml objects"; do
  read -r name file <<< "$case"
  set +e
  /usr/bin/time -f "%M %e" -o "$work/time" "$app" transform "$name" "$work/$file.json" > /dev/null 2> "$work/err"
  code=$?
  set -e
  read -r peak_kb seconds < <(tail -n 1 "$work/time")
  peak_mb=$((peak_kb / 1024))
  outcome="exit $code: $(head -c 100 "$work/err")"
  verdict=ok
  if [[ $code != 1 || $(cat "$work/err") != "Result too large" || $peak_mb -ge $limit_mb ]]; then
    verdict=FAILED
    failed=1
  fi
  printf "%-16s %-13s %9s %8s  %s %s\n" "$name" "$file.json" "$peak_mb" "$seconds" "$outcome" "$verdict"
done
exit "$failed"
