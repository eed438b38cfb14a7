#!/bin/bash
# replacer.exe under Wine and Xvfb, its target held open by another process
# without write sharing. The retry box shows its text with Retry and Cancel;
# Cancel shows the cancel text and leaves every file as it was. Retry, once
# the target is free, copies it and shows the success text while the source
# is still there; after OK the source is gone.
#
# Usage: wine_replacer_test.sh REPLACER_EXE HOLD_FILE_EXE BOX_TEXT_EXE ARTIFACT_DIR
set -eu
replacer=$1
hold_file=$2
box_text=$3
artifacts=$4
window_tests=$(dirname "$0")/../window
. "$window_tests/xvfb.sh"
. "$window_tests/wine.sh"

caption="Replacer Test"
retry_text="Zembrin is currently in use, please close it now and click Retry to proceed"

begin_wine_test "$artifacts"
echo new >"$work/source.dat"
echo old >"$work/target.dat"
source=$(windows_path "$work/source.dat")
target=$(windows_path "$work/target.dat")

# Waits until the box titled $caption has the line $1 among its texts.
wait_box() {
  local i
  for ((i = 0; i < 300; i++)); do
    wine_run "$box_text" "$caption" 2>/dev/null | grep -qxF -- "$1" && return 0
    sleep 0.1
  done
  fail "no box with '$1'"
}

start_replacer() {
  bg_start "$work/replacer$1.txt" wine_run "$replacer" "$source" "$target" "$caption" "Replaced." "Cancelled."
  replacer_pid=${BG_PIDS[-1]}
}

ends_with_zero() {
  local status=0
  wait "$replacer_pid" || status=$?
  [ "$status" = 0 ] || fail "replacer exit code $status"
}

xvfb_start 1024x768
wine_start
bg_start "$work/hold.txt" wine_run "$hold_file" "$target"
hold_pid=${BG_PIDS[-1]}
wait_line "$work/hold.txt" held 60

# ---- Cancel: the cancel text, and no file changed.
start_replacer 1
wait_box "$retry_text"
wine_run "$box_text" "$caption" >"$work/buttons.txt"
grep -qxF "&Retry" "$work/buttons.txt" && grep -qxF "Cancel" "$work/buttons.txt" ||
  fail "buttons: $(cat "$work/buttons.txt")"
screenshot "$artifacts/retry.png"
xdotool windowfocus --sync "$(wait_window "$caption" 60)" key Escape
wait_box "Cancelled."
screenshot "$artifacts/cancelled.png"
xdotool windowfocus --sync "$(wait_window "$caption" 60)" key Return
ends_with_zero
[ "$(cat "$work/source.dat")" = new ] && [ "$(cat "$work/target.dat")" = old ] || fail "Cancel changed a file"

# ---- Retry: fails while the file is held, copies once it is free.
start_replacer 2
wait_box "$retry_text"
xdotool windowfocus --sync "$(wait_window "$caption" 60)" key Return  # Retry, still held
sleep 1
wait_box "$retry_text"
[ "$(cat "$work/target.dat")" = old ] || fail "copied over a held file"
touch "$work/target.dat.release"
wait "$hold_pid" || fail "hold_file"
xdotool windowfocus --sync "$(wait_window "$caption" 60)" key Return  # Retry
wait_box "Replaced."
screenshot "$artifacts/replaced.png"
[ "$(cat "$work/target.dat")" = new ] || fail "not copied"
[ -f "$work/source.dat" ] || fail "source deleted before the success box was closed"
xdotool windowfocus --sync "$(wait_window "$caption" 60)" key Return
ends_with_zero
[ ! -e "$work/source.dat" ] || fail "source not deleted"

# ---- Names and texts outside every code page: copied, shown as given.
export LC_ALL=C.UTF-8  # Wine's command lines in UTF-8
caption="Zamiana – 替换"
source_name="źródło-Łukasz.dat" target_name="cel-张伟.dat"
echo new >"$work/$source_name"
echo old >"$work/$target_name"
bg_start "$work/replacer3.txt" wine_run "$replacer" "$(windows_path "$work/$source_name")" \
  "$(windows_path "$work/$target_name")" "$caption" "Gotowe ✓ 完成" "Anulowano"
replacer_pid=${BG_PIDS[-1]}
wait_box "Gotowe ✓ 完成"
screenshot "$artifacts/names.png"
[ "$(cat "$work/$target_name")" = new ] || fail "not copied to $target_name"
[ -f "$work/$source_name" ] || fail "source deleted before the success box was closed"
xdotool windowfocus --sync "$(wait_window "$caption" 60)" key Return
ends_with_zero
[ ! -e "$work/$source_name" ] || fail "$source_name not deleted"
echo "wine replacer test passed; screenshots in $artifacts"
