#!/usr/bin/env bash
# Secret scan throughput side by side with secretlint (its recommended rule
# preset) on the same generated files, in one run: 10 MB and 100 MB of
# clipboard-like text, without credentials and with one every megabyte.
#   secrets_bench --scan  maps the file and runs find_secret once (Hyperscan
#                         prefilter; "RE2 set": the prefilter without Hyperscan)
#   quillory detect       the whole command line: read, scan, detect, print
#   secretlint            Node.js; its start-up (about a second) is in every figure
# Each command runs RUNS times; the best wall-clock and the best CPU time
# (user + system, steadier on a busy machine) count.
#
# secretlint is not a dependency of the project; install it outside the tree:
#   npm install --prefix /tmp/secretlint secretlint @secretlint/secretlint-rule-preset-recommend
#   SECRETLINT=/tmp/secretlint/node_modules/.bin/secretlint bench/secrets/compare.sh
#
#   bench/secrets/compare.sh [BUILD_DIR] [RUNS]     (defaults: build, 3)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
bench=$build/bench/secrets/secrets_bench
app=$build/quillory
secretlint=${SECRETLINT:-$(command -v secretlint || true)}
for tool in "$bench" "$app"; do
  [[ -x $tool ]] || { echo "$tool not found; build secrets_bench and quillory first" >&2; exit 1; }
done
[[ -n $secretlint && -x $secretlint ]] || { echo "secretlint not found; see the comment at the top" >&2; exit 1; }

work=${TMPDIR:-/tmp}/quillory-bench-secrets
mkdir -p "$work"
rc=$work/secretlintrc.json
echo '{"rules":[{"id":"@secretlint/secretlint-rule-preset-recommend"}]}' > "$rc"
: > "$work/empty.txt"
for size in 10 100; do
  for kind in clean secrets; do
    file=$work/$kind-${size}mb.txt
    [[ -s $file ]] || "$bench" --generate "$file" "$size" "$kind"
  done
done

source "$root/bench/support/measure.sh"

# The scans must agree with what the files hold.
for size in 10 100; do
  [[ $("$bench" --scan "$work/clean-${size}mb.txt") == none ]] || { echo "clean-${size}mb.txt holds a secret" >&2; exit 1; }
  [[ $("$bench" --scan "$work/secrets-${size}mb.txt") != none ]] || { echo "secrets-${size}mb.txt: no hit" >&2; exit 1; }
done

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), runs: $runs, secretlint $("$secretlint" --version 2>/dev/null || echo '?')"
printf "%-34s %8s %9s %8s %9s\n" "command and file" "wall s" "MB/s" "cpu s" "MB/s cpu"
row "secretlint (empty file)" "$work/empty.txt" "$secretlint" --secretlintrc "$rc" --no-glob "$work/empty.txt"
for size in 10 100; do
  for kind in clean secrets; do
    file=$work/$kind-${size}mb.txt
    name=$(basename "$file")
    row "secrets_bench --scan $name" "$file" "$bench" --scan "$file"
    row "  the same, RE2 set prefilter" "$file" "$bench" --scan "$file" re2
    row "quillory detect $name" "$file" "$app" detect "$file"
    row "secretlint $name" "$file" "$secretlint" --secretlintrc "$rc" --no-glob "$file"
    awk -v s="${cpu_of["secretlint $name"]}" -v o="${cpu_of["secrets_bench --scan $name"]}" \
      -v r="${cpu_of["  the same, RE2 set prefilter"]}" -v d="${cpu_of["quillory detect $name"]}" \
      'BEGIN { printf "  CPU time, secretlint / ours: scan %.1fx, RE2 set %.1fx, quillory detect %.1fx\n", s / o, s / r, s / d }'
  done
done
