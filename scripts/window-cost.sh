#!/bin/bash
# What the window costs: peak RSS and the time from start to the window's
# first map, for `install` (window and command line) and the replacer's box,
# under Xvfb, each the median of RUNS runs (default 7). Not a test: nothing
# here fails on a figure.
#   scripts/window-cost.sh [BUILD_DIR]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
runs=${RUNS:-7}
install=$build/install/wizard/install
replacer=$build/replacer/replacer
. "$repo/tests/window/xvfb.sh"
work=$(mktemp -d)
trap 'xvfb_stop; rm -rf "$work"' EXIT
mkdir "$work/programs"
export TEMP=$work TMP=$work ProgramFiles=$work/programs XDG_STATE_HOME=$work/state
xvfb_start 1024x768

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now_ms() { date +%s%3N; }

# One run: "RSS_KB MAP_MS" of a program whose window is titled $1.
window_run() {
  local title=$1 start mapped pid
  shift
  start=$(now_ms)
  /usr/bin/time -f %M -o "$work/rss" "$@" >"$work/out" 2>&1 &
  pid=$!
  # (search --sync looks only every half second)
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do sleep 0.005; done
  mapped=$(now_ms)
  sleep 0.3
  pkill -TERM -P "$pid" 2>/dev/null || :  # the program, not time
  wait "$pid" 2>/dev/null || :
  echo "$(tail -n 1 "$work/rss") $((mapped - start))"
}

measure() {
  local name=$1 i
  shift
  for ((i = 0; i < runs; i++)); do window_run "$@"; done >"$work/runs"
  printf '%-30s peak RSS %5.1f MB, first map %4d ms\n' "$name" \
    "$(cut -d' ' -f1 "$work/runs" | median | awk '{ print $1 / 1024 }')" "$(cut -d' ' -f2 "$work/runs" | median)"
}

measure "install (window)" "VXR4 Installation" "$install"
measure "replacer (retry box)" "Window Cost" "$replacer" "$work/none" "$work/target" "Window Cost"
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/rss" "$install" --version >/dev/null
  echo "$(tail -n 1 "$work/rss") $((($(date +%s%N) - start) / 1000))"
done >"$work/runs"
printf '%-30s peak RSS %5.1f MB, run      %4.1f ms\n' "install --version (no window)" \
  "$(cut -d' ' -f1 "$work/runs" | median | awk '{ print $1 / 1024 }')" \
  "$(cut -d' ' -f2 "$work/runs" | median | awk '{ print $1 / 1000 }')"
