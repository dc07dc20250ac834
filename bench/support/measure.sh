# Sourced by the comparison scripts. `measure CMD...` prints "WALL CPU" in
# seconds: the best of $runs runs of the command (output dropped; a non-zero
# exit, as secretlint's on finding a secret, still counts as a run). CPU time
# is user + system, steadier than wall-clock time on a busy machine.
measure() {
  local best_wall="" best_cpu="" times wall user sys
  for ((i = 0; i < runs; i++)); do
    times=$( { TIMEFORMAT='%R %U %S'; time "$@" > /dev/null 2> /dev/null || true; } 2>&1 )
    read -r wall user sys <<< "$times"
    read -r best_wall best_cpu < <(awk -v w="$wall" -v u="$user" -v s="$sys" -v bw="$best_wall" -v bc="$best_cpu" \
      'BEGIN { c = u + s; if (bw == "" || w < bw) bw = w; if (bc == "" || c < bc) bc = c; print bw, bc }')
  done
  echo "$best_wall $best_cpu"
}

# `row NAME FILE CMD...` prints one line of a table: NAME (in a column
# $name_width wide, 34 unless set), the best wall-clock and CPU times of CMD
# and the throughput on FILE's size; the CPU time is kept in cpu_of[NAME].
declare -A cpu_of
row() {
  local name=$1 file=$2 wall cpu bytes
  shift 2
  bytes=$(stat -c %s "$file")
  read -r wall cpu < <(measure "$@")
  cpu_of[$name]=$cpu
  awk -v n="$name" -v w="$wall" -v c="$cpu" -v b="$bytes" -v width="${name_width:-34}" \
    'BEGIN { mw = w > 0 ? b / 1e6 / w : 0; mc = c > 0 ? b / 1e6 / c : 0;
             printf "%-*s %8.2f %9.1f %8.2f %9.1f\n", width, n, w, mw, c, mc }'
}
