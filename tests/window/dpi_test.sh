#!/bin/bash
# The `install` window and the replacer's box at the screen densities desktops
# announce through Xft.dpi (set with xrdb): at 96, 144 and 192 dpi the window's
# client area is 1, 1.5 and 2 times the designed one, the folder chooser
# 733 x 480 units, the replacer's box scaled with them; no caption reaches its
# button's edge and the text field's text ends before its right edge. FLTK_SCALING_FACTOR overrides Xft.dpi, and
# the scale is rounded to a quarter. Screenshots of each density are left.
#
# Usage: dpi_test.sh INSTALL REPLACER ARTIFACT_DIR
set -eu
install=$1
replacer=$2
artifacts=$3
. "$(dirname "$0")/xvfb.sh"

begin_test "$artifacts"
mkdir -p "$work/temp" "$work/programs"
export TEMP="$work/temp" TMP="$work/temp" ProgramFiles="$work/programs"

# Units (pixels at 96 dpi) in pixels at a scale, rounded half up.
px() { awk -v u="$1" -v s="$2" 'BEGIN { printf "%d", u * s + 0.5 }'; }

# The darkest grey level (0-255) of an area of a screenshot; with HOLE, only of
# the band HOLE pixels wide inside the area's edge.
darkest() {
  local file=$1 x=$2 y=$3 w=$4 h=$5 hole=${6:-}
  local draw=()
  [ -n "$hole" ] && draw=(-fill white -draw "rectangle $hole,$hole $((w - hole - 1)),$((h - hole - 1))")
  convert "$file" -crop "${w}x${h}+${x}+${y}" +repage "${draw[@]}" -colorspace Gray \
    -format "%[fx:int(255*minima)]" info:
}

# A text pixel is darker than this; faces and fields are lighter.
ink=150
# The buttons' frames and focus marks are drawn unscaled this far inside.
frame=4

set_dpi() { echo "Xft.dpi: $1" | xrdb -nocpp -load - || fail "xrdb"; }

# Starts the window (its id in $win, its place in $x $y $w $h) and checks its size.
open_window() {
  local scale=$1
  bg_start "$work/out.txt" "$install"
  win=$(wait_window "VXR4 Installation")
  read -r x y w h <<<"$(geometry "$win")"
  [ "$w $h" = "$(px 733 "$scale") $(px 407 "$scale")" ] || fail "scale $scale: client area ${w}x$h"
}

close_window() {
  local scale=$1 status=0
  click "$win" "$(px 608 "$scale")" "$(px 336 "$scale")"  # Exit
  wait "${BG_PIDS[-1]}" || status=$?
  [ "$status" = 0 ] || fail "exit code $status"
}

# Whether A is B times S, within P per cent.
scaled_by() {
  awk -v a="$1" -v b="$2" -v s="$3" -v p="$4" 'BEGIN { exit !(a >= b * s * (1 - p / 100) && a <= b * s * (1 + p / 100)) }'
}

xvfb_start 2400x1600

for case in 96:1 144:1.5 192:2; do
  dpi=${case%%:*}
  scale=${case#*:}
  set_dpi "$dpi"
  open_window "$scale"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 2400 ] && [ $((y + h)) -le 1600 ] ||
    fail "$dpi dpi: window at $x,$y is off the screen"
  sleep 0.5
  shot=$work/screen.png
  screenshot "$shot"
  convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage "$artifacts/dpi${dpi}_main.png"

  # Buttons 1 to 4 (left, top, width, height in units): a ring inside each frame holds no ink.
  for button in "36 308 105 57" "232 308 105 57" "376 308 105 57" "556 308 105 57"; do
    read -r bl bt bw bh <<<"$button"
    bx=$(px "$bl" "$scale")
    by=$(px "$bt" "$scale")
    bw=$(($(px $((bl + bw)) "$scale") - bx - 2 * frame))
    bh=$(($(px $((bt + bh)) "$scale") - by - 2 * frame))
    level=$(darkest "$shot" $((x + bx + frame)) $((y + by + frame)) "$bw" "$bh" "$(px 6 "$scale")")
    [ "$level" -gt "$ink" ] || fail "$dpi dpi: the caption of the button at $bl,$bt reaches its edge"
  done
  # Edit1 (32, 248, 469 x 26): the last 8 units before its right edge hold no ink.
  ex=$(($(px 501 "$scale") - 2 - $(px 8 "$scale")))
  level=$(darkest "$shot" $((x + ex)) $((y + $(px 248 "$scale") + 2)) "$(px 8 "$scale")" $(($(px 26 "$scale") - 4)))
  [ "$level" -gt "$ink" ] || fail "$dpi dpi: the text field's text reaches its right edge"

  # The folder page and its chooser.
  click "$win" "$(px 428 "$scale")" "$(px 336 "$scale")"  # Install
  sleep 0.5
  click "$win" "$(px 560 "$scale")" "$(px 260 "$scale")"  # Browse
  dialog=$(wait_window "Enter Folder Name")
  # It opens at the size it had last time, then takes the window's.
  for ((i = 0; i < 50; i++)); do
    read -r dx dy dw dh <<<"$(geometry "$dialog")"
    [ "$dw $dh" = "$(px 733 "$scale") $(px 480 "$scale")" ] && break
    sleep 0.1
  done
  [ "$dw $dh" = "$(px 733 "$scale") $(px 480 "$scale")" ] || fail "$dpi dpi: chooser ${dw}x$dh"
  sleep 0.5
  screenshot "$shot"
  convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage "$artifacts/dpi${dpi}_folder.png"
  convert "$shot" -crop "${dw}x${dh}+${dx}+${dy}" +repage "$artifacts/dpi${dpi}_chooser.png"
  xdotool windowfocus --sync "$dialog" key Escape
  sleep 0.3
  close_window "$scale"

  # The replacer's retry box: a source that does not exist fails every copy.
  bg_start "$work/replacer.txt" "$replacer" "$work/no-source" "$work/target" "Replacer DPI"
  box=$(wait_window "Replacer DPI")
  read -r rx ry rw rh <<<"$(geometry "$box")"
  sleep 0.3
  screenshot "$shot"
  convert "$shot" -crop "${rw}x${rh}+${rx}+${ry}" +repage "$artifacts/dpi${dpi}_replacer.png"
  [ "$dpi" = 96 ] && box96="$rw $rh"
  read -r w96 h96 <<<"$box96"
  # Its text's size follows the font's, not exactly: within 8 %.
  scaled_by "$rw" "$w96" "$scale" 8 && scaled_by "$rh" "$h96" "$scale" 8 ||
    fail "$dpi dpi: replacer box ${rw}x$rh, at 96 dpi $box96"
  xdotool windowfocus --sync "$box" key Escape
  wait "${BG_PIDS[-1]}" || fail "replacer exit code"
done

# The rounding and the override: 110 dpi is 1.15, a quarter step gives 1.25;
# FLTK_SCALING_FACTOR wins over Xft.dpi.
set_dpi 110
open_window 1.25
close_window 1.25
set_dpi 192
export FLTK_SCALING_FACTOR=1
open_window 1
close_window 1
echo "dpi test passed; screenshots in $artifacts"
