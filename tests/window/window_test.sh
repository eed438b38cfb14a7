#!/bin/bash
# The forms layer's desktop backend in a real window under Xvfb, run natively
# or under Wine: outer size centred with the client area inside the frame, the
# banner and colours, the keyboard focus, a click, typing, the open-file
# dialog (accepted, refused by OnCanClose while it stays open, cancelled), the
# repaint before a blocking handler, and the Exit button ending the program;
# then, on a screen smaller than the window, the negative centred position and
# the title-bar close; natively, the termination signals closing the window.
#
# Usage: window_test.sh native WINDOW_DEMO ARTIFACT_DIR WM_CLOSE
#        window_test.sh wine WINDOW_DEMO_EXE ARTIFACT_DIR
set -eu
demo=$2
artifacts=$3
wm_close=${4:-}
. "$(dirname "$0")/runner.sh"
use_runner "$1"

begin_runner_test "$artifacts"
mkdir "$work/start"
start=$(host_path "$work/start")
out=$work/out.txt

# Client coordinates stay as designed; screen ones move by the frame.
xvfb_start 1024x768
runner_start
bg_start "$out" run "$demo" "$start"
demo_pid=${BG_PIDS[0]}
win=$(wait_window "Forms Window Test" "$patience")
wait_line "$out" "created 141 167"
# The timer runs once the window is up, and stops itself after two ticks.
wait_line "$out" "tick 2"
left=$((141 + frame_left)) top=$((167 + frame_top))
[ "$(geometry "$win")" = "$left $top 733 407" ] || fail "geometry $(geometry "$win")"

screenshot "$artifacts/opened.png"
face=$(pixel "$artifacts/opened.png" $((left + 720)) $((top + 200)))
# The 733-pixel banner spans the client area; beneath it the window's face.
for point in "$((left + 1)) $((top + 1))" "$((left + 732)) $((top + 100))"; do
  [ "$(pixel "$artifacts/opened.png" $point)" != "$face" ] || fail "no banner at $point"
done
[ "$face" != "255,255,255" ] || fail "window colour is white"

# Button3 is first in the tab order, so it has the focus: Space presses it,
# and so does Return, as the focused button is the default one.
presses() {
  for ((i = 0; i < 50; i++)); do [ "$(grep -c '^click Button3' "$out")" = "$1" ] && return 0; sleep 0.1; done
  fail "$2"
}
xdotool windowfocus --sync "$win" key space
presses 1 "Space did not press the focused button"
xdotool key Return
presses 2 "Return did not press the focused button"
click "$win" 428 336  # Install
presses 3 "the click did not press Install"
screenshot "$artifacts/clicked.png"
# Label1's size is the backend's measure of its two lines: the text drawn
# fills it to within a few pixels.
read -r _ label_width label_height <<<"$(grep '^label ' "$out" | tail -n 1)"
[ "$label_height" -ge 32 ] || fail "label height $label_height for two lines"
read -r ink_width ink_height <<<"$(convert "$artifacts/clicked.png" \
  -crop "$((label_width + 40))x$((label_height + 2))+$((left + 32))+$((top + 208))" +repage \
  -threshold 50% -trim -format "%[fx:page.x+w] %[fx:page.y+h]" info:)"
[ $((label_width - ink_width)) -ge 0 ] && [ $((label_width - ink_width)) -le 4 ] ||
  fail "label measured $label_width wide, drawn $ink_width"

# Browse: the dialog opens in Edit1's folder proposing VXR4. The name's last
# word replaced by one that OnCanClose refuses keeps it open; replaced again,
# the dialog closes.
click "$win" 560 260
dialog=$(wait_window "Enter Folder Name" "$patience")
sleep 1
screenshot "$artifacts/dialog.png"
xdotool windowfocus --sync "$dialog" key End ctrl+shift+Left type refuse
xdotool key Return
wait_line "$out" "refused $start${sep}refuse"
sleep 0.5
# (The desktop backend's chooser is then a window anew.)
dialog=$(xdotool search --onlyvisible --name '^Enter Folder Name$' | head -n 1)
[ -n "$dialog" ] || fail "the refused name closed the dialog"
xdotool windowfocus --sync "$dialog" key End ctrl+shift+Left type VXR4
xdotool key Return
wait_line "$out" "accepted $start${sep}VXR4"
wait_line "$out" "dialog true"
# A second time, cancelled with Escape: no name is accepted.
click "$win" 560 260
dialog=$(wait_window "Enter Folder Name" "$patience")
sleep 0.5
xdotool windowfocus --sync "$dialog" key Escape
wait_line "$out" "dialog false"
[ "$(grep -c '^accepted' "$out")" = 1 ] || fail "cancel accepted a name"

# Typing at the end of Edit1 reaches OnChange with the whole text.
click "$win" 480 260
xdotool windowfocus --sync "$win" key End type X
wait_line "$out" "typed $start${sep}VXR4X"

# A blocked handler: the repaint before the block must already be on screen.
click "$win" 284 336  # Block
wait_line "$out" "blocking"
screenshot "$artifacts/blocked.png"
wait_line "$out" "unblocked"
# Exit and Browse hidden, the background white, the banner still drawn.
for point in "$((left + 608)) $((top + 336))" "$((left + 560)) $((top + 260))" "$((left + 720)) $((top + 400))"; do
  [ "$(pixel "$artifacts/blocked.png" $point)" = "255,255,255" ] || fail "not repainted at $point"
done
[ "$(pixel "$artifacts/blocked.png" $((left + 1)) $((top + 1)))" != "255,255,255" ] || fail "banner not repainted"
# Label1's new text: dark pixels where it starts.
[ "$(convert "$artifacts/blocked.png" -crop "60x16+$((left + 32))+$((top + 208))" -format "%[fx:minima.r<0.3]" info:)" = 1 ] ||
  fail "label not repainted"

click "$win" 608 336  # Exit
wait_line "$out" "closed"
status=0
wait "$demo_pid" || status=$?
[ "$status" = 0 ] || fail "exit code $status"
[ "$(grep -c '^closed' "$out")" = 1 ] || fail "OnClose raised more than once"
! grep -q '^tick 3' "$out" || fail "the timer ran on after it was disabled"
runner_stop
xvfb_stop

# 640 x 400: (640 - 741) / 2 = -50 and (400 - 434) / 2 = -17, rounded toward zero.
xvfb_start 640x400
runner_start
out=$work/out_small.txt
bg_start "$out" run "$demo" "$start"
demo_pid=${BG_PIDS[0]}
win=$(wait_window "Forms Window Test" "$patience")
wait_line "$out" "created -50 -17"
# Wine keeps a new window within its largest tracking size, a little more than
# the screen; only the place is the form's there.
read -r x y w h <<<"$(geometry "$win")"
[ "$x $y" = "$((-50 + frame_left)) $((-17 + frame_top))" ] || fail "geometry $(geometry "$win")"
[ "$runner" != native ] || [ "$w $h" = "733 407" ] || fail "geometry $(geometry "$win")"
screenshot "$artifacts/small_screen.png"
title_bar_close "$win"
wait_line "$out" "closed"
status=0
wait "$demo_pid" || status=$?
[ "$status" = 0 ] || fail "exit code $status after the title-bar close"

# Natively, SIGTERM, SIGHUP and SIGINT close the window as its close button
# does: OnClose runs once and the program ends normally.
if [ "$runner" = native ]; then
  for signal in TERM HUP INT; do
    out=$work/out_$signal.txt
    bg_start "$out" "$demo" "$start"
    demo_pid=${BG_PIDS[-1]}
    wait_window "Forms Window Test" "$patience" >/dev/null
    kill -s "$signal" "$demo_pid"
    wait_line "$out" "closed"
    status=0
    wait "$demo_pid" || status=$?
    [ "$status" = 0 ] || fail "exit code $status after SIG$signal"
    [ "$(grep -c '^closed' "$out")" = 1 ] || fail "OnClose raised more than once after SIG$signal"
  done
fi
echo "$runner window test passed; screenshots in $artifacts"
