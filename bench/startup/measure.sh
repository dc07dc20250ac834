#!/usr/bin/env bash
# Start-up time, command-line cost and idle memory of the built app, each beside
# a baseline measured in the same run, so that a busy machine moves both:
#   start-up: launch → the page's first script has run ("ready", reported with
#             QUILLORY_TRACE_STARTUP=1); the app and a bare WebKitGTK web view
#             (bare_view.c, built here) loading the same UI files take turns;
#             medians, their ratio, and the median of each start stage
#   command line: `quillory --version` and `quillory transform trim` on a small
#             file, median wall time and peak memory, beside /bin/true, and
#             `quillory detect /dev/zero` (refused at 1 GB; peak under 1.1 GB); then
#             the verbs that drive the running app (show, hide, toggle,
#             history, paste, a second start), each with the app up (target:
#             under 30 ms each)
#   kept:     launch → the first paint of KEPT (default 1000) kept entries
#             beside an empty start's first paint (needs gnome-keyring)
#   memory:   PSS summed over the process and all its children (WebKit's web and
#             network processes, the sandbox) IDLE_SECONDS after start: the bare
#             view, the app with an empty history, and the app holding ENTRIES
#             (default 500) texts of ~300 characters (memory.mjs)
# Usage: bench/startup/measure.sh [N] (default 10 launches of each).
#   LADDER=1 also times the bare view with the app's settings added one at a time.
#   OTHER_APP=PATH also times another build of the app in the same turns (before/after).
# Without a display it runs on its own Xvfb + openbox; it always uses its own
# session bus and home, and stops everything it started, by process id.
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build}
app=$(realpath -m "$BUILD/quillory")
dist=$(realpath -m "${UI_DIST:-ui/dist}")
runs=${1:-10}
cli_runs=${CLI_RUNS:-30}
idle_seconds=${IDLE_SECONDS:-20}
[ -x "$app" ] || { echo "measure: $app is missing; run make build first" >&2; exit 1; }
[ -f "$dist/index.html" ] || { echo "measure: $dist/index.html is missing; build ui/ first" >&2; exit 1; }

# The baseline, rebuilt when its source changed.
bare="$BUILD/bench-startup/bare_view"
if [ ! -x "$bare" ] || [ bench/startup/bare_view.c -nt "$bare" ]; then
  mkdir -p "$(dirname "$bare")"
  # shellcheck disable=SC2046
  cc -O2 -o "$bare" bench/startup/bare_view.c $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1) ||
    { echo "measure: cannot build the bare web view" >&2; exit 1; }
fi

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
# The app keeps GL out of its UI process itself; the baseline gets the same.
export GDK_GL=disable WEBKIT_DISABLE_DMABUF_RENDERER=1
mkdir -p "$HOME"

median() {
  local sorted count
  sorted=($(printf '%s\n' "$@" | sort -n))
  count=${#sorted[@]}
  if (( count % 2 )); then echo "${sorted[count / 2]}"; else echo $(( (sorted[count / 2 - 1] + sorted[count / 2]) / 2 )); fi
}
# a / b with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# Starts a program that prints trace marks and waits for its "ready" mark;
# sets launch_pid, launch_ms and the log of marks in $work/marks.
launch() {
  local log="$work/launch.log" start_us ready_us="" pid
  : >"$log"
  start_us=${EPOCHREALTIME/./}
  QUILLORY_TRACE_STARTUP=1 "$@" 2>"$log" &
  pid=$!
  for _ in $(seq 3000); do
    ready_us=$(awk '$2 == "ready" { print $3; exit }' "$log")
    [ -n "$ready_us" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  if [ -z "$ready_us" ]; then
    echo "measure: $1 did not report ready; its log:" >&2
    cat "$log" >&2
    stop "$pid"
    return 1
  fi
  launch_ms=$(( (ready_us - start_us) / 1000 ))
  launch_pid=$pid
  # Each mark as milliseconds after the launch.
  awk -v s="$start_us" '$1 == "quillory-trace:" { printf "%s %.1f\n", $2, ($3 - s) / 1000 }' "$log" >"$work/marks"
}
stop() {
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
# A fresh profile for each start, so both begin from the same empty state.
fresh_home() { rm -rf "$HOME" "$work/bare-data"; mkdir -p "$HOME"; }

# Marks printed after "ready" (the tray, the first paint) are wanted too:
# wait a moment for the ones the app prints later.
wait_for_mark() {
  local mark=$1
  for _ in $(seq 1500); do
    grep -q "^quillory-trace: $mark " "$work/launch.log" && break
    sleep 0.01
  done
}

echo "== start-up: launch → the page's first script, $runs warm launches each, taking turns"
fresh_home; launch "$app" && stop "$launch_pid"
fresh_home; launch "$bare" "$dist" && stop "$launch_pid"
app_times=() bare_times=() other_times=()
: >"$work/all_marks"
for _ in $(seq "$runs"); do
  fresh_home
  launch "$app" || exit 1
  wait_for_mark first-paint
  wait_for_mark tray-ready
  # Marks again now that the late ones are in.
  start_us=$(( $(awk '$2 == "ready" { print $3; exit }' "$work/launch.log") - launch_ms * 1000 ))
  awk -v s="$start_us" '$1 == "quillory-trace:" { printf "%s %.1f\n", $2, ($3 - s) / 1000 }' "$work/launch.log" \
    >>"$work/all_marks"
  stop "$launch_pid"
  app_times+=("$launch_ms")
  fresh_home
  launch "$bare" "$dist" || exit 1
  stop "$launch_pid"
  bare_times+=("$launch_ms")
  if [ -n "${OTHER_APP:-}" ]; then
    fresh_home
    launch "$OTHER_APP" || exit 1
    stop "$launch_pid"
    other_times+=("$launch_ms")
  fi
done
app_median=$(median "${app_times[@]}")
bare_median=$(median "${bare_times[@]}")
echo "app:       median ${app_median} ms (${app_times[*]})"
echo "bare view: median ${bare_median} ms (${bare_times[*]})"
echo "ratio app / bare view: $(ratio "$app_median" "$bare_median")"
if [ -n "${OTHER_APP:-}" ]; then
  other_median=$(median "${other_times[@]}")
  echo "OTHER_APP: median ${other_median} ms (${other_times[*]}), ratio to the bare view $(ratio "$other_median" "$bare_median")"
fi
echo "app stages, median ms after launch:"
awk '{ print $1 }' "$work/all_marks" | awk '!seen[$0]++' | while read -r stage; do
  values=$(awk -v m="$stage" '$1 == m { print int($2 + 0.5) }' "$work/all_marks")
  # shellcheck disable=SC2086
  printf '  %-20s %6s\n' "$stage" "$(median $values)"
done

# Start-up with a kept history: the app keeps every entry (the setting in the
# page's storage, the key in a gnome-keyring on our bus, KEPT entries of ~300
# characters in its store); launch → the first paint that shows them, beside
# launch → the first paint of an empty start, taking turns.
kept=${KEPT:-1000}
store_bench="$BUILD/bench/store/store_bench"
if ! command -v gnome-keyring-daemon >/dev/null || ! command -v secret-tool >/dev/null || [ ! -x "$store_bench" ]; then
  echo "== start-up with kept entries: skipped (needs gnome-keyring-daemon, secret-tool and $store_bench)"
else
  echo "== start-up with $kept kept entries: launch → their first paint, beside an empty start's first paint, $runs each"
  empty_home=$HOME
  kept_home="$work/kept-home"
  use_home() { export HOME=$1 XDG_DATA_HOME=$1/data XDG_CONFIG_HOME=$1/config XDG_CACHE_HOME=$1/cache; }
  use_home "$kept_home"
  mkdir -p "$kept_home"
  printf 'bench' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  started+=($!)
  for _ in $(seq 200); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" && break
    sleep 0.05
  done
  # One start writes the page's settings; then they keep every entry.
  launch "$app" && wait_for_mark first-paint && stop "$launch_pid"
  python3 - "$kept_home/data/com.quillory.desktop/localstorage/quillory_app_0.localstorage" "$kept" <<'PY' || exit 1
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
(value,) = db.execute("SELECT value FROM ItemTable WHERE key = 'quillory-settings'").fetchone()
settings = json.loads(bytes(value).decode("utf-16-le"))
settings["keepHistory"] = "all"
# A history limit below the count would trim the kept entries at the first start.
settings["maxHistorySize"] = max(settings.get("maxHistorySize", 500), int(sys.argv[2]))
db.execute("UPDATE ItemTable SET value = ? WHERE key = 'quillory-settings'",
           (json.dumps(settings).encode("utf-16-le"),))
db.commit()
PY
  # The next start makes the key and the store; the entries go in beside it.
  kept_store="$kept_home/data/com.quillory.desktop/history/history.db"
  launch "$app" && wait_for_mark first-paint
  for _ in $(seq 500); do [ -f "$kept_store" ] && break; sleep 0.01; done
  stop "$launch_pid"
  secret-tool lookup purpose history-key | "$store_bench" --fill "$kept_store" "$kept" || exit 1
  kept_times=() empty_times=()
  for _ in $(seq "$runs"); do
    use_home "$kept_home"
    launch "$app" || exit 1
    wait_for_mark first-rows
    rows_us=$(awk '$2 == "first-rows" { print $3; exit }' "$work/launch.log")
    ready_us=$(awk '$2 == "ready" { print $3; exit }' "$work/launch.log")
    stop "$launch_pid"
    [ -n "$rows_us" ] || { echo "measure: the kept rows were never painted" >&2; exit 1; }
    kept_times+=($(( launch_ms + (rows_us - ready_us) / 1000 )))
    use_home "$empty_home"
    fresh_home
    launch "$app" || exit 1
    wait_for_mark first-paint
    paint_us=$(awk '$2 == "first-paint" { print $3; exit }' "$work/launch.log")
    ready_us=$(awk '$2 == "ready" { print $3; exit }' "$work/launch.log")
    stop "$launch_pid"
    empty_times+=($(( launch_ms + (paint_us - ready_us) / 1000 )))
  done
  use_home "$empty_home"
  kept_median=$(median "${kept_times[@]}")
  empty_median=$(median "${empty_times[@]}")
  echo "kept:  median ${kept_median} ms to the first paint of $kept kept rows (${kept_times[*]})"
  echo "empty: median ${empty_median} ms to the first paint (${empty_times[*]})"
  echo "ratio kept / empty: $(ratio "$kept_median" "$empty_median")"
  echo "store: $(( $(stat -c %s "$kept_store") / 1024 )) KB for $kept entries"
fi

if [ "${LADDER:-0}" = 1 ]; then
  echo "== the bare view with the app's settings added one at a time (median of $runs)"
  options=()
  for step in "" --no-accel --secure-scheme "--data-dir $work/bare-data" --sandbox --document-viewer; do
    # shellcheck disable=SC2206
    [ -n "$step" ] && options+=($step)
    times=()
    for _ in $(seq "$runs"); do
      fresh_home
      launch "$bare" "${options[@]}" "$dist" || exit 1
      stop "$launch_pid"
      times+=("$launch_ms")
    done
    printf '  %-60s %6s ms\n' "bare${options[*]:+ }${options[*]//$work/TMP}" "$(median "${times[@]}")"
  done
fi

echo "== command line: median wall time and peak memory over $cli_runs runs"
printf '  {"a": 1}  \n' >"$work/small.txt"
# Sets cli_ms (median wall) and cli_kb (largest peak RSS).
time_command() {
  local walls=() peak=0 kb start end
  for _ in $(seq "$cli_runs"); do
    start=${EPOCHREALTIME/./}
    /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1
    end=${EPOCHREALTIME/./}
    walls+=($(( end - start )))
    kb=$(tail -n 1 "$work/rss")
    (( kb > peak )) && peak=$kb
  done
  cli_us=$(median "${walls[@]}")
  cli_kb=$peak
}
time_command /bin/true
base_us=$cli_us base_kb=$cli_kb
printf '  %-34s %6.1f ms %6d KB peak\n' "/bin/true (baseline)" "$(awk -v u="$base_us" 'BEGIN { print u / 1000 }')" "$base_kb"
for command in "--version" "transform trim $work/small.txt"; do
  # shellcheck disable=SC2086
  time_command env -u DISPLAY "$app" $command
  printf '  %-34s %6.1f ms %6d KB peak   (%s× the baseline'"'"'s time)\n' "quillory ${command//$work\//}" \
    "$(awk -v u="$cli_us" 'BEGIN { print u / 1000 }')" "$cli_kb" "$(ratio "$cli_us" "$base_us")"
done

# Endless input stops at the command line's 1 GB limit; its peak memory (target: under 1.1 GB).
saved_runs=$cli_runs cli_runs=3
time_command env -u DISPLAY "$app" detect /dev/zero
printf '  %-34s %6.1f ms %6d KB peak   (the limit is 10^9 bytes)\n' "quillory detect /dev/zero" \
  "$(awk -v u="$cli_us" 'BEGIN { print u / 1000 }')" "$cli_kb"
cli_runs=$saved_runs

echo "== the verbs with the app running: median wall time over $cli_runs runs (target under 30 ms)"
fresh_home
launch "$app" || exit 1
verbs_pid=$launch_pid
# The page answers history and paste once it has mounted: wait for its first paint.
for _ in $(seq 1000); do
  grep -q "first-paint" "$work/launch.log" && break
  sleep 0.01
done
# One entry to list and paste.
printf 'a text to list' | xclip -selection clipboard -quiet -i >/dev/null 2>&1 &
started+=($!)
for _ in $(seq 500); do
  [ -n "$("$app" history 1 2>/dev/null)" ] && break
  sleep 0.02
done
for command in "show" "hide" "toggle" "history" "history --json 3" "paste 1" ""; do
  # shellcheck disable=SC2086
  time_command "$app" $command
  printf '  %-34s %6.1f ms %6d KB peak   (%s× the baseline'"'"'s time)\n' "quillory ${command:-(a second start)}" \
    "$(awk -v u="$cli_us" 'BEGIN { print u / 1000 }')" "$cli_kb" "$(ratio "$cli_us" "$base_us")"
done
"$app" quit >/dev/null 2>&1
wait "$verbs_pid" 2>/dev/null

# Memory on private desktops of the end-to-end harness, which can also read
# the history's count while it fills.
QUILLORY_BINARY="$app" node bench/startup/memory.mjs --bare "$bare" --dist "$dist" \
  --seconds "$idle_seconds" --entries "${ENTRIES:-500}"
