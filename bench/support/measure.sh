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
