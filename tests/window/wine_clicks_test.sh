#!/bin/bash
# install.exe under Wine as people click it, at 96 and 192 dpi (LogPixels in
# a prefix of the test's own): a double click on "Next" stops on the ready
# page, one on "Finish" leaves the completion page shown, and that page's
# text, naming a 200-byte folder, is wrapped within the window and fits its
# control (screenshots completion_wine_96.png and completion_wine_192.png).
#
# Usage: wine_clicks_test.sh INSTALL_EXE WINDOW_FACTS_EXE ARTIFACT_DIR
set -eu
install=$1
facts=$2
artifacts=$3
here=$(dirname "$0")
. "$here/xvfb.sh"
. "$here/wine.sh"
. "$here/../../scripts/wine-env.sh"
export VXR4_WINDOW_WINEPREFIX=$VXR4_CACHE/wine-clicks

begin_wine_test "$artifacts"
mkdir -p "$work/temp" "$work/programs"
temp=$(windows_path "$work/temp")
programs=$(windows_path "$work/programs")
scaled() { echo $(( ($1 * dpi + 48) / 96 )); }
at() { xdotool mousemove --window "$win" "$(scaled "$1")" "$(scaled "$2")" click "${@:3}" 1; }

# Label1 (Static) or Edit1 (Edit) as the system has it: "fits TEXT" or "cut TEXT".
text_of() {
  wine_run "$(windows_path "$facts")" "VXR4 Installation" 2>&1 | sed -n -E "s/^child $1 visible //p" | head -n 1
}
wait_text() {
  for ((i = 0; i < 40; i++)); do
    case "$(text_of "$1")" in "$2"*) return 0 ;; esac
    sleep 0.25
  done
  fail "$3: '$(text_of "$1")'"
}

xvfb_start 2000x1200
for dpi in 96 192; do
  wine_start
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1 ||
    fail "LogPixels $dpi"
  wine_stop
  wine_start
  # A folder whose Windows name is 200 bytes.
  folder=$work/dpi$dpi
  while [ $(( ${#folder} + 2 )) -lt 190 ]; do folder=$folder/compilers; done
  folder=$folder/vxr
  while [ $(( ${#folder} + 2 )) -lt 200 ]; do folder=${folder}x; done
  bg_start "$work/out$dpi.txt" wine_run cmd /c \
    "set TEMP=$temp&& set TMP=$temp&& set ProgramFiles=$programs&& start /wait $(windows_path "$install")"
  pid=${BG_PIDS[-1]}
  win=$(wait_window "VXR4 Installation" 60)
  sleep 1
  at 428 336  # Install
  wait_text Static "fits Decide folder name" "Install"
  at 260 261
  xdotool windowfocus --sync "$win" key ctrl+a
  xdotool type --delay 2 "$(windows_path "$folder")"
  sleep 0.8
  at 428 336 --repeat 2 --delay 150  # Next, twice
  sleep 1.5
  wait_text Static "fits Select 'Finish' to perform the installation" "$dpi dpi: double click on Next"
  [ ! -e "$folder/README.TXT" ] || fail "$dpi dpi: a double click on Next installed"
  sleep 0.8
  at 428 336 --repeat 2 --delay 150  # Finish, twice
  for ((i = 0; i < 200; i++)); do [ -f "$folder/VXR4.EXE" ] && break; sleep 0.1; done
  sleep 2
  [ -n "$(xdotool search --onlyvisible --name '^VXR4 Installation$')" ] ||
    fail "$dpi dpi: a double click on Finish closed the window"
  wait_text Static "fits The installation is completed!" "$dpi dpi: completion page"
  read -r x y w h <<<"$(geometry "$win")"
  screenshot "$work/done.png"
  convert "$work/done.png" -crop "${w}x${h}+${x}+${y}" +repage "$artifacts/completion_wine_$dpi.png"
  [ "$(caption "$work/done.png" $((x + w - $(scaled 24))) $((y + $(scaled 200))) "$(scaled 24)" "$(scaled 100)")" = none ] ||
    fail "$dpi dpi: the completion text reaches the window's edge"
  at 428 336  # OK
  for ((i = 0; i < 100; i++)); do
    [ -z "$(xdotool search --onlyvisible --name '^VXR4 Installation$')" ] && break
    sleep 0.1
  done
  wait "$pid" || fail "$dpi dpi: exit code $?"
  wine_stop
done
echo "wine clicks test passed; screenshots in $artifacts"
