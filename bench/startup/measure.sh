#!/usr/bin/env bash
# Start-up time and idle memory of the built app.
#   time:   launch → the page's first script has run ("shell:ready", reported
#           with QUILLORY_TRACE_STARTUP=1), median of N warm launches
#   memory: PSS summed over the app and all its child processes (WebKit's web
#           and network processes, the sandbox) 20 s after start
# Usage: bench/startup/measure.sh [N] (default 10). Needs build/quillory.
# Without a display it runs on its own Xvfb + openbox; it always uses its own
# session bus and home, and stops everything it started, by process id.
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build}
app=$(realpath -m "$BUILD/quillory")
runs=${1:-10}
idle_seconds=${IDLE_SECONDS:-20}
[ -x "$app" ] || { echo "measure: $app is missing; run make build first" >&2; exit 1; }

work=$(mktemp -d)
started=()
stop_started() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap stop_started EXIT
trap 'exit 130' INT TERM

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
  started+=($!)
  read -r -t 10 display_number <"$work/displayfd" || { echo "measure: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$display_number"
  openbox >/dev/null 2>&1 &
  started+=($!)
fi

# A bus without service activation: nothing is started behind our back.
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:path=$work/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
dbus-daemon --nofork --nopidfile --config-file="$work/bus.conf" 2>/dev/null &
started+=($!)
for _ in $(seq 100); do [ -S "$work/bus" ] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work" NO_AT_BRIDGE=1
mkdir -p "$HOME"

# All descendants of a process, by walking the parent links in /proc.
descendants() {
  local parent=$1 pid
  for pid in $(ps -o pid= --ppid "$parent"); do
    echo "$pid"
    descendants "$pid"
  done
}

pss_kb() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
# Anonymous memory (heaps, the JS heap, caches): unlike PSS it does not shrink
# when other programs map the same libraries.
anon_kb() { awk '/^Anonymous:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }

# Starts the app and waits for its "ready" mark; sets launch_ms and launch_pid.
launch() {
  local log="$work/app.log" start_ns ready_us="" pid
  : >"$log"
  start_ns=$(date +%s%N)
  QUILLORY_TRACE_STARTUP=1 "$app" 2>"$log" &
  pid=$!
  for _ in $(seq 3000); do
    ready_us=$(awk '$2 == "ready" { print $3; exit }' "$log")
    [ -n "$ready_us" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  if [ -z "$ready_us" ]; then
    echo "measure: the app did not report ready; its log:" >&2
    cat "$log" >&2
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 1
  fi
  launch_ms=$(( (ready_us * 1000 - start_ns) / 1000000 ))
  launch_pid=$pid
}

stop_app() {
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# One launch to warm the page cache, then the timed ones.
launch || exit 1
stop_app "$launch_pid"
times=()
for _ in $(seq "$runs"); do
  launch || exit 1
  stop_app "$launch_pid"
  times+=("$launch_ms")
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
count=${#sorted[@]}
if (( count % 2 )); then
  median=${sorted[count / 2]}
else
  median=$(( (sorted[count / 2 - 1] + sorted[count / 2]) / 2 ))
fi
echo "startup: median ${median} ms to the page's first script over ${count} warm launches (${times[*]} ms)"

launch || exit 1
pid=$launch_pid
sleep "$idle_seconds"
total=0
anonymous=0
details=""
for p in "$pid" $(descendants "$pid"); do
  kb=$(pss_kb "$p")
  total=$(( total + kb ))
  anonymous=$(( anonymous + $(anon_kb "$p") ))
  (( kb >= 1024 )) && details+=" $(cat "/proc/$p/comm" 2>/dev/null)=$(( kb / 1024 ))MB"
done
stop_app "$pid"
echo "idle memory: $(( total / 1024 )) MB PSS ${idle_seconds} s after start (${details# }); anonymous $(( anonymous / 1024 )) MB"
