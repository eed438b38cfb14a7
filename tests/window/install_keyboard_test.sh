#!/bin/bash
# The real `install` window under Xvfb, as a keyboard user and a reader meet it:
# - an install with Return alone on every page, KP_Enter once, Tab passing
#   over the read-only Edit1 to "Help", each page's default button taking
#   the focus;
# - the read-only Edit1 takes a click: a double click selects its first word
#   (so the text shows from its start, also after Inspect and Back), and
#   ctrl+a ctrl+c copies all of it;
# - help page 7 fits the window;
# - help opened from a failed install shows ">>" disabled on page 10, and
#   enabled after "<<".
# Screenshots of the main page with each of its three texts and of help page 7
# are left in the artifact folder.
#
# Usage: install_keyboard_test.sh INSTALL RELABEL_LIST ARTIFACT_DIR
set -eu
install=$1
relabel_list=$2
artifacts=$3
. "$(dirname "$0")/xvfb.sh"

begin_test "$artifacts"
mkdir -p "$work/temp" "$work/programs" "$work/full"
echo keep >"$work/full/KEEP.TXT"
# The list and its lock go to a private folder of this test's own, and the
# command links to a folder of its own.
export TEMP="$work/temp" TMP="$work/temp" ProgramFiles="$work/programs" XDG_STATE_HOME="$work/state" \
  XDG_BIN_HOME="$work/bin"
target=$work/programs/tarn/VXR4
list=$work/state/tarn/_VXR4FLI.TMP

# The client area's place on the 1024 x 768 screen, and client coordinates.
left=141 top=167
button2="284 336"
button3="428 336"
first_word="45 261"  # in Edit1

# The caption state of ButtonN (client place from the control table) in a screenshot.
button() {
  local shot=$1 x y
  case $2 in
    1) x=36 y=308 ;;
    2) x=232 y=308 ;;
    3) x=376 y=308 ;;
    4) x=556 y=308 ;;
  esac
  caption "$shot" $((left + x + 15)) $((top + y + 15)) 75 27
}

# Waits (the install blocks the window) until Button1 and Button3 look as
# given, in the screenshot SHOT.
wait_buttons() {
  local shot=$1 i
  for ((i = 0; i < 100; i++)); do
    screenshot "$shot"
    [ "$(button "$shot" 1)" = "$2" ] && [ "$(button "$shot" 3)" = "$3" ] && return 0
    sleep 0.2
  done
  fail "Button1 $(button "$shot" 1), Button3 $(button "$shot" 3) in $shot"
}

double_click() {
  xdotool mousemove --window "$1" $2 $3 click --repeat 2 --delay 80 1
  sleep 0.3
}

open_window() {
  bg_start "$work/out$1.txt" "$install"
  pid=${BG_PIDS[-1]}
  win=$(wait_window "VXR4 Installation")
  sleep 0.3
}

closes() {
  local status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "exit code $status"
}

xvfb_start 1024x768

# ---- 1. No installation yet: the keyboard alone installs.
open_window 1
[ "$(geometry "$win")" = "$left $top 733 407" ] || fail "geometry $(geometry "$win")"
screenshot "$artifacts/main_select.png"
# Button3 has the focus; Tab skips the read-only Edit1 (and the hidden
# Browse) and reaches Help.
xdotool windowfocus --sync "$win" key Tab Return
sleep 0.3
screenshot "$work/help.png"
[ "$(pixel "$work/help.png" $((left + 720)) $((top + 220)))" = "255,255,255" ] ||
  fail "Tab Return did not open help"
# Each new page gives the focus to its default button: ">>" on help, so Tab
# reaches "Exit Help"; back on the main page "Install" has it again.
xdotool key Tab Return        # Exit Help
xdotool key Return Return     # Install, Next (the default folder)
xdotool key KP_Enter          # Finish
wait_buttons "$artifacts/keyboard_done.png" none on  # only OK
xdotool key Return  # OK
closes
[ -f "$target/VXR4.EXE" ] || fail "not installed"
[ -s "$list" ] || fail "installation list not saved"

# ---- 2. The same version is installed: Edit1 is read from its first word.
open_window 2
screenshot "$artifacts/main_same.png"
double_click "$win" $first_word
[ "$(selection)" = "Same" ] || fail "double click selected '$(selection)'"
xdotool windowfocus --sync "$win" key ctrl+a ctrl+c
sleep 0.2
[ "$(selection clipboard)" = "Same version is installed ('Install' will overwrite or create new)" ] ||
  fail "copied '$(selection clipboard)'"
click "$win" $button2  # Inspect
sleep 0.3
click "$win" $button2  # Back
sleep 0.3
screenshot "$artifacts/main_same_after_inspect.png"
double_click "$win" $first_word
[ "$(selection)" = "Same" ] || fail "after Inspect and Back: '$(selection)'"

# Help page 7, the widest: nothing drawn in the last 60 columns.
click "$win" 88 336  # Help
for ((i = 1; i < 7; i++)); do click "$win" $button3; done
sleep 0.3
screenshot "$artifacts/help_page7.png"
[ "$(caption "$artifacts/help_page7.png" $((left + 673)) $((top + 200)) 60 80)" = none ] ||
  fail "help page 7 reaches the window's edge"
click "$win" 608 336  # Exit
closes

# ---- 3. Another version is installed; an install into a full folder fails.
"$relabel_list" "$list" "VXR4 DEMO 1.0E" "VXR4 DEMO 0.9B" || fail "relabel the list"
open_window 3
screenshot "$artifacts/main_another.png"
double_click "$win" $first_word
[ "$(selection)" = "Another" ] || fail "double click selected '$(selection)'"
click "$win" $button3  # Install
sleep 0.3
click "$win" 260 261
xdotool windowfocus --sync "$win" key ctrl+a type "$work/full"
click "$win" $button3  # Next
sleep 0.3
click "$win" $button3  # Finish: the folder is not empty
wait_buttons "$work/failed.png" on none
click "$win" 88 336  # Help opens at page 10
sleep 0.3
screenshot "$artifacts/help_failed.png"
[ "$(button "$artifacts/help_failed.png" 2)" = on ] || fail "'<<' not enabled on page 10"
[ "$(button "$artifacts/help_failed.png" 3)" = off ] || fail "'>>' not shown disabled on page 10"
click "$win" $button2  # <<
sleep 0.3
screenshot "$work/help9.png"
[ "$(button "$work/help9.png" 3)" = on ] || fail "'>>' not enabled after '<<'"
click "$win" 608 336  # Exit
closes
echo "install keyboard test passed; screenshots in $artifacts"
