#!/bin/bash
# install.exe at 96, 144 and 192 dpi under Wine (LogPixels in a prefix of the
# test's own): the client area is 1, 1.5 and 2 times the 96-dpi one and
# centred, every text fits its control, Label1's text is a child window's
# text (what a screen reader reads), and the scaled "Exit" closes it. Leaves
# a screenshot per DPI.
#
# Usage: wine_dpi_test.sh INSTALL_EXE WINDOW_FACTS_EXE ARTIFACT_DIR
set -eu
install=$1
facts=$2
artifacts=$3
here=$(dirname "$0")
. "$here/xvfb.sh"
. "$here/wine.sh"
. "$here/../../scripts/wine-env.sh"
export VXR4_WINDOW_WINEPREFIX=$VXR4_CACHE/wine-dpi

begin_wine_test "$artifacts"
mkdir -p "$work/temp"
temp=$(windows_path "$work/temp")
screen_width=2560
# Client area and "Exit" (Button4's centre) at 96 dpi.
width=733 height=407 exit_x=608 exit_y=336
scaled() { echo $(( ($1 * $2 + 48) / 96 )); }

xvfb_start ${screen_width}x1600
for dpi in 96 144 192; do
  wine_start
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1 ||
    fail "LogPixels $dpi"
  wine_stop
  wine_start
  out=$work/out$dpi.txt
  bg_start "$out" wine_run cmd /c "set TEMP=$temp&& set TMP=$temp&& start /wait $(windows_path "$install")"
  win=$(wait_window "VXR4 Installation" 60)
  sleep 1
  read -r x y w h <<<"$(geometry "$win")"
  [ "$w $h" = "$(scaled $width $dpi) $(scaled $height $dpi)" ] || fail "$dpi dpi: client $w x $h"
  centre=$((2 * x + w - screen_width))
  [ "${centre#-}" -le 2 ] || fail "$dpi dpi: not centred (left $x, width $w)"
  screenshot "$artifacts/main_${dpi}dpi.png"

  wine_run "$(windows_path "$facts")" "VXR4 Installation" >"$work/facts.txt" 2>&1 || fail "window_facts: $(cat "$work/facts.txt")"
  grep -qxF "client $w $h" "$work/facts.txt" || fail "$dpi dpi: $(cat "$work/facts.txt")"
  grep -qxF "child Static visible fits VXR4 DEMO 1.0E" "$work/facts.txt" ||
    fail "$dpi dpi: Label1 is no child window: $(cat "$work/facts.txt")"
  if grep -E '^child (Static|Button) visible cut' "$work/facts.txt"; then fail "$dpi dpi: a text is cut"; fi

  click "$win" "$(scaled $exit_x $dpi)" "$(scaled $exit_y $dpi)"
  for ((i = 0; i < 100; i++)); do
    [ -z "$(xdotool search --onlyvisible --name '^VXR4 Installation$')" ] && break
    sleep 0.1
  done
  [ -z "$(xdotool search --onlyvisible --name '^VXR4 Installation$')" ] || fail "$dpi dpi: Exit did not close"
  wine_stop
done
echo "wine dpi test passed; screenshots in $artifacts"
