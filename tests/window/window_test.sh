#!/bin/bash
# The desktop backend in a real window under Xvfb: position and size, the
# banner and colours, a click, typing, the open-file dialog, the repaint
# before a blocking handler, and the Exit button ending the program; then,
# on a screen smaller than the window, the negative centred position and the
# title-bar close button.
#
# Usage: window_test.sh WINDOW_DEMO WM_CLOSE ARTIFACT_DIR
set -eu
demo=$1
wm_close=$2
artifacts=$3
. "$(dirname "$0")/xvfb.sh"

begin_test "$artifacts"
mkdir "$work/start"
out=$work/out.txt

xvfb_start 1024x768
bg_start "$out" "$demo" "$work/start"
demo_pid=${BG_PIDS[0]}
win=$(wait_window "Forms Window Test")
wait_line "$out" "created 141 167"
# The timer runs once the window is up, and stops itself after two ticks.
wait_line "$out" "tick 2"

# Centred on 1024 x 768 by the outer size; the client area is that less a
# standard frame, which no window manager draws here.
[ "$(geometry "$win")" = "141 167 733 407" ] || fail "geometry $(geometry "$win")"

screenshot "$artifacts/opened.png"
# The 733-pixel banner spans the client area; beneath it the window's clBtnFace shows.
for point in "142 168" "$((141 + 732)) $((167 + 100))"; do
  [ "$(pixel "$artifacts/opened.png" $point)" != "212,208,200" ] || fail "no banner at $point"
done
[ "$(pixel "$artifacts/opened.png" $((141 + 720)) $((167 + 200)))" = "212,208,200" ] || fail "window colour"

# Button3 is first in the tab order, so it has the focus: Space presses it.
xdotool windowfocus --sync "$win" key space
wait_line "$out" "click Button3"
click "$win" 428 336  # Install
wait_line "$out" "click Button3" && [ "$(grep -c '^click Button3' "$out")" = 2 ] || fail "second click"
screenshot "$artifacts/clicked.png"

# Browse: the dialog opens in Edit1's folder proposing VXR4; Return accepts.
click "$win" 560 260
dialog=$(wait_window "Enter Folder Name")
xdotool windowfocus --sync "$dialog" key Return
wait_line "$out" "accepted $work/start/VXR4"
wait_line "$out" "dialog true"
# A second time, cancelled with Escape: no name is accepted.
click "$win" 560 260
dialog=$(wait_window "Enter Folder Name")
screenshot "$artifacts/dialog.png"
xdotool windowfocus --sync "$dialog" key Escape
wait_line "$out" "dialog false"
[ "$(grep -c '^accepted' "$out")" = 1 ] || fail "cancel accepted a name"

# Typing at the end of Edit1 reaches OnChange with the whole text.
click "$win" 480 260
xdotool windowfocus --sync "$win" key End type X
wait_line "$out" "typed $work/start/VXR4X"

# A blocked handler: the repaint before the block must already be on screen.
click "$win" 284 336  # Block
wait_line "$out" "blocking"
screenshot "$artifacts/blocked.png"
wait_line "$out" "unblocked"
for point in "$((141 + 608)) $((167 + 336))" "$((141 + 720)) $((167 + 400))"; do
  [ "$(pixel "$artifacts/blocked.png" $point)" = "255,255,255" ] || fail "not repainted at $point"
done

click "$win" 608 336  # Exit
wait_line "$out" "closed"
status=0
wait "$demo_pid" || status=$?
[ "$status" = 0 ] || fail "exit code $status"
[ "$(grep -c '^closed' "$out")" = 1 ] || fail "OnClose raised more than once"
! grep -q '^tick 3' "$out" || fail "the timer ran on after it was disabled"
xvfb_stop

# 640 x 400: (640 - 741) / 2 = -50 and (400 - 434) / 2 = -17, rounded toward zero.
xvfb_start 640x400
out=$work/out_small.txt
bg_start "$out" "$demo" "$work/start"
demo_pid=${BG_PIDS[0]}
win=$(wait_window "Forms Window Test")
wait_line "$out" "created -50 -17"
[ "$(geometry "$win")" = "-50 -17 733 407" ] || fail "geometry $(geometry "$win")"
screenshot "$artifacts/small_screen.png"
"$wm_close" "$win" || fail "wm_close"
wait_line "$out" "closed"
status=0
wait "$demo_pid" || status=$?
[ "$status" = 0 ] || fail "exit code $status after the title-bar close"
echo "window test passed; screenshots in $artifacts"
