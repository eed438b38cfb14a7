#!/bin/bash
# The real `install` window under Xvfb: it opens centred with its title, a
# click on "Install" shows the folder page, "Browse" opens the chooser titled
# "Enter Folder Name", and the accepted name, trimmed, is where the clicks then
# install.
#
# Usage: install_window_test.sh INSTALL ARTIFACT_DIR
set -eu
install=$1
artifacts=$2
. "$(dirname "$0")/xvfb.sh"

mkdir -p "$artifacts" || fail "no artifact folder"
work=$(mktemp -d) || fail "no scratch folder"
trap 'xvfb_stop; rm -rf "$work"' EXIT
mkdir -p "$work/temp" "$work/programs" "$work/pick/VXR4"
export TEMP="$work/temp" TMP="$work/temp" ProgramFiles="$work/programs"
out=$work/out.txt

# Client coordinates of the buttons' centres.
button3="428 336"
button5="560 260"
edit1="260 261"

xvfb_start 1024x768
bg_start "$out" "$install"
install_pid=${BG_PIDS[0]}
win=$(wait_window "VXR4 Installation")
[ "$(geometry "$win")" = "141 167 741 434" ] || fail "geometry $(geometry "$win")"
screenshot "$artifacts/main.png"

click "$win" $button3  # Install
sleep 0.5
screenshot "$artifacts/folder.png"

# Point the folder field at an empty folder VXR4 of our own; the chooser
# proposes VXR4 inside it, and accepting gives back the folder itself.
click "$win" $edit1
xdotool windowfocus --sync "$win" key ctrl+a type "$work/pick/VXR4"
click "$win" $button5  # Browse
dialog=$(wait_window "Enter Folder Name")
screenshot "$artifacts/dialog.png"
xdotool windowfocus --sync "$dialog" key Return
sleep 0.5

click "$win" $button3  # Next
sleep 0.5
click "$win" $button3  # Finish
for ((i = 0; i < 200; i++)); do
  [ -f "$work/pick/VXR4/VXR4.EXE" ] && [ ! -e "$work/temp/VXHAROPX.EXE" ] && break
  sleep 0.1
done
sleep 0.5
screenshot "$artifacts/done.png"
"$work/pick/VXR4/VXR4.EXE" | grep -qxF "Installed in $work/pick/VXR4" || fail "not installed into the picked folder"
[ ! -e "$work/pick/VXR4/VXR4/VXR4.EXE" ] || fail "the chooser's name was not trimmed"
[ -f "$work/pick/VXR4/README.TXT" ] || fail "README.TXT missing"

click "$win" $button3  # OK closes the window and saves the list
status=0
wait "$install_pid" || status=$?
[ "$status" = 0 ] || fail "exit code $status"
[ -s "$work/temp/_VXR4FLI.TMP" ] || fail "installation list not saved"
echo "install window test passed; screenshots in $artifacts"
