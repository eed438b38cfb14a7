#!/bin/bash
# The real `install` window under Xvfb as people click it:
# - a double click on "Next" stops on the ready page, and one on "Finish"
#   leaves the completion page shown;
# - while a slow install runs (SLOW_CLOSE, preloaded, makes every file's close
#   on the install's thread take 100 ms) the window repaints the count of files
#   written, and no button shows; a close meanwhile waits for the end, and the
#   installation is recorded;
# - the completion page of a 200-byte folder, at 96 and 192 dpi, wraps the
#   folder within the window (screenshots completion_96.png, completion_192.png).
#
# Usage: install_clicks_test.sh INSTALL SLOW_CLOSE WM_CLOSE ARTIFACT_DIR
set -eu
install=$1
slow_close=$2
wm_close=$3
artifacts=$4
. "$(dirname "$0")/xvfb.sh"

begin_test "$artifacts"
mkdir -p "$work/temp" "$work/programs"
export TEMP="$work/temp" TMP="$work/temp" ProgramFiles="$work/programs" XDG_STATE_HOME="$work/state" \
  XDG_BIN_HOME="$work/bin"

# A folder of exactly 200 bytes below $work, ending in NAME.
long_folder() {
  local folder=$work/$1
  while [ ${#folder} -lt 190 ]; do folder=$folder/compilers; done
  folder=$folder/vxr
  while [ ${#folder} -lt 200 ]; do folder=${folder}x; done
  echo "${folder:0:200}"
}

px() { awk -v u="$1" -v s="$scale" 'BEGIN { printf "%d", u * s + 0.5 }'; }

# Clicks at client units X Y; DOUBLE clicks twice, 150 ms apart.
at() { xdotool mousemove --window "$win" "$(px "$1")" "$(px "$2")" click "${@:3}" 1; }
button3() { at 428 336 "$@"; }

# on, off or none: the caption of Button N (client units from the control
# table) in the screenshot SHOT.
button() {
  local x y w=75 h=27
  case $2 in
    2) x=232 y=308 ;;
    3) x=376 y=308 ;;
    4) x=556 y=308 ;;
    5) x=516 y=240 w=60 h=20 ;;
  esac
  caption "$1" $((wx + $(px $((x + 15))))) $((wy + $(px $((y + 12))))) "$(px $w)" "$(px $h)"
}

open_window() {  # DPI, then the program's environment
  scale=$(awk -v d="$1" 'BEGIN { print d / 96 }')
  echo "Xft.dpi: $1" | xrdb -nocpp -load - || fail "xrdb"
  shift
  bg_start "$work/out$RANDOM.txt" env "$@" "$install"
  pid=${BG_PIDS[-1]}
  win=$(wait_window "VXR4 Installation")
  read -r wx wy _ _ <<<"$(geometry "$win")"
  sleep 0.8  # past the double-click time of the first page
}

type_folder() {
  at 260 261
  xdotool windowfocus --sync "$win" key ctrl+a
  xdotool type --delay 2 "$1"
  sleep 0.8
}

# The program ends within 60 s, with 0.
closes() {
  local status=0 i
  for ((i = 0; i < 600; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "exit code $status"
}

# Screenshots into SHOT until the completion page shows (OK, and no Back),
# for at most 60 s: after the last file the list is saved, which a slowed
# install takes seconds for.
completion_page() {
  local i
  for ((i = 0; i < 120; i++)); do
    screenshot "$1"
    [ "$(button "$1" 3)" = on ] && [ "$(button "$1" 2)" = none ] && return 0
    sleep 0.5
  done
  fail "no completion page"
}

# At DPI, a slowed install into FOLDER, clicked through to "Finish".
slow_install() {
  open_window "$1" LD_PRELOAD="$slow_close" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
  button3  # Install
  sleep 0.8
  type_folder "$2"
  button3  # Next
  sleep 0.8
  button3  # Finish
}

xvfb_start 2000x1200

# ---- 1. Double clicks, at 96 dpi.
folder=$(long_folder one)
open_window 96
button3  # Install
sleep 0.8
type_folder "$folder"
button3 --repeat 2 --delay 150  # Next, twice
sleep 1
screenshot "$work/ready.png"
[ ! -e "$folder/README.TXT" ] || fail "a double click on Next installed"
[ "$(button "$work/ready.png" 2)" = on ] && [ "$(button "$work/ready.png" 3)" = on ] &&
  [ "$(button "$work/ready.png" 5)" = none ] || fail "a double click on Next did not stop on the ready page"
sleep 0.8
button3 --repeat 2 --delay 150  # Finish, twice
for ((i = 0; i < 100; i++)); do [ -f "$folder/VXR4.EXE" ] && break; sleep 0.1; done
sleep 1.5
screenshot "$work/done.png"
kill -0 "$pid" 2>/dev/null || fail "a double click on Finish closed the window"
[ "$(button "$work/done.png" 3)" = on ] && [ "$(button "$work/done.png" 2)" = none ] ||
  fail "no completion page after a double click on Finish"
read -r _ _ ww wh <<<"$(geometry "$win")"
convert "$work/done.png" -crop "${ww}x${wh}+${wx}+${wy}" +repage "$artifacts/completion_96.png"
# Nothing of the label reaches the window's right edge.
[ "$(caption "$work/done.png" $((wx + ww - 24)) $((wy + 200)) 24 100)" = none ] ||
  fail "the completion text reaches the window's edge"
button3  # OK
closes

# ---- 2. A slow install at 192 dpi: the count goes up while the window
# answers, nothing can be pressed, and the completion page is shown.
folder=$(long_folder two)
slow_install 192 "$folder"
# The label's second line: the count, once the archives are there.
count_area="$((wx + $(px 32))) $((wy + $(px 231))) $(px 660) $(px 14)"
for ((i = 0; i < 100; i++)); do
  screenshot "$work/progress1.png"
  # shellcheck disable=SC2086
  [ "$(caption "$work/progress1.png" $count_area)" = on ] && break
  sleep 0.1
done
read -r cx cy cw ch <<<"$count_area"
changed=0
# A shot taken before the last file was there shows the window answering.
for ((i = 0; i < 100; i++)); do
  sleep 0.2
  ended=0
  [ -f "$folder/VXR4.EXE" ] && ended=1
  screenshot "$work/progress2.png"
  [ "$ended" = 0 ] || break
  [ "$(compare -metric AE -crop "${cw}x${ch}+${cx}+${cy}" "$work/progress1.png" "$work/progress2.png" null: 2>&1 || :)" != 0 ] &&
    changed=1 && break
done
[ "$changed" = 1 ] || fail "the count did not change while installing"
cp "$work/progress2.png" "$artifacts/progress_192.png"
for shot in "$work/progress1.png" "$work/progress2.png"; do
  for n in 2 3 4; do [ "$(button "$shot" $n)" = none ] || fail "Button$n shows during the install"; done
done
completion_page "$work/done192.png"
read -r _ _ ww wh <<<"$(geometry "$win")"
convert "$work/done192.png" -crop "${ww}x${wh}+${wx}+${wy}" +repage "$artifacts/completion_192.png"
[ "$(caption "$work/done192.png" $((wx + ww - 48)) $((wy + $(px 200))) 48 "$(px 100)")" = none ] ||
  fail "the completion text reaches the window's edge at 192 dpi"
button3  # OK
closes

# ---- 3. Closed during the install: it waits for the end and saves the list.
folder=$(long_folder three)
slow_install 96 "$folder"
sleep 0.5
[ ! -f "$folder/VXR4.EXE" ] || fail "the install ended before the close"
"$wm_close" "$win" || fail "wm_close"
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "the window closed before the install ended"
closes
[ -f "$folder/VXR4.EXE" ] || fail "the install did not end"
"$install" --inspect --folder "$folder" >"$work/inspect.txt" 2>&1 || fail "not recorded: $(cat "$work/inspect.txt")"
grep -qxF "Installation inspected, status OK" "$work/inspect.txt" || fail "inspected: $(cat "$work/inspect.txt")"
echo "install clicks test passed; screenshots in $artifacts"
