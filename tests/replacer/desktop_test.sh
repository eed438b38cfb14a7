#!/usr/bin/env bash
# The replacer on its own X server: the target is a running program, so the
# retry box appears; once the program has ended, Retry copies, the information
# box appears, and after OK the source is gone and the new target has run.
set -euo pipefail
replacer=$1
caption="Replacer Test"

work=$(mktemp -d /tmp/replacer-desktop-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || :; done
  wait
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$(cat "$work/display")"

# Prints the id of a visible box with our caption other than $1.
wait_box() {
  for _ in $(seq 150); do
    for window in $(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null); do
      if [ "$window" != "$1" ]; then
        echo "$window"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# Paths with spaces travel quoted on the command line.
mkdir "$work/app dir"
target="$work/app dir/app"
source="$work/new app"
marker="$work/started"
printf '#!/bin/sh\necho started > "%s"\n' "$marker" >"$source"
chmod 755 "$source"
cp /bin/sleep "$target"
"$target" 60 &
busy=$!
pids+=($busy)
sleep 0.2

"$replacer" "$source" "$target" "$caption" "Update installed" "Update cancelled" &
replacer_pid=$!
pids+=($replacer_pid)

retry_box=$(wait_box none) || fail "no retry box titled '$caption'"
# The desktop tells the replacer's boxes apart by their class.
xprop -id "$retry_box" WM_CLASS | grep -qF '= "vxr4-replacer", "vxr4-replacer"' ||
  fail "$(xprop -id "$retry_box" WM_CLASS)"
cmp -s "$target" /bin/sleep || fail "busy target was changed"
[ -e "$source" ] || fail "source deleted before the copy"

kill "$busy"
wait "$busy" 2>/dev/null || [ $? -eq 143 ] || fail "busy program did not end"
xdotool windowfocus --sync "$retry_box" key Return

info_box=$(wait_box "$retry_box") || fail "no information box after Retry"
cmp -s "$target" "$source" || fail "target not replaced before the information box"
[ ! -e "$marker" ] || fail "target started before the information box was closed"
xdotool windowfocus --sync "$info_box" key Return

for _ in $(seq 100); do
  kill -0 "$replacer_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$replacer_pid" 2>/dev/null && fail "replacer still running after OK"
wait "$replacer_pid" || fail "replacer exit code $?"
[ ! -e "$source" ] || fail "source not deleted"
for _ in $(seq 50); do
  [ -e "$marker" ] && break
  sleep 0.1
done
[ -e "$marker" ] || fail "target was not started"
echo "PASS"
