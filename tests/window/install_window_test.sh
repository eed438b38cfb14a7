#!/bin/bash
# The real `install` window under Xvfb, run natively or under Wine: it opens
# centred with its title; "Install", a typed folder, "Browse" with its dialog
# accepted (the name proposed inside the folder trimmed back to the folder
# typed), "Next", "Finish" and "OK" install into that folder, and the window's
# close saves the installation list. The installed VXR4.EXE prints its folder.
# Natively the window also carries its icon, and the folder chooser opens
# centred on the window at the nearest existing folder of the one proposed;
# making a folder, opening one (double click, OK on its name) and clicking one
# keep the name VXR4.
#
# Usage: install_window_test.sh native|wine INSTALL ARTIFACT_DIR
set -eu
install=$2
artifacts=$3
. "$(dirname "$0")/runner.sh"
use_runner "$1"

begin_runner_test "$artifacts"
mkdir -p "$work/temp" "$work/programs" "$work/state" "$work/pick/VXR4"
folder=$(host_path "$work/pick/VXR4")
out=$work/out.txt

# Client coordinates of the controls' centres.
button3="428 336"
button5="560 260"
edit1="260 261"
left=$((141 + frame_left)) top=$((167 + frame_top))

xvfb_start 1024x768
runner_start
# The list and its lock go to a private folder of this test's own.
bg_start "$out" run_in TEMP="$work/temp" TMP="$work/temp" ProgramFiles="$work/programs" \
  "$state_variable=$work/state" -- "$install"
install_pid=${BG_PIDS[0]}
win=$(wait_window "VXR4 Installation" "$patience")
[ "$(geometry "$win")" = "$left $top 733 407" ] || fail "geometry $(geometry "$win")"
if [ "$runner" = native ]; then
  # The program's icon, for the taskbar: 48 x 48 pixels.
  xprop -id "$win" _NET_WM_ICON | grep -qF 'Icon (48 x 48)' || fail "no 48 x 48 icon"
fi
sleep 0.5
screenshot "$artifacts/main.png"

click "$win" $button3  # Install
sleep 0.5
screenshot "$artifacts/folder.png"

# The folder chooser of the desktop backend.
if [ "$runner" = native ]; then
  # Edit1's text, read through the clipboard.
  edit1_text() {
    click "$win" $edit1
    xdotool windowfocus --sync "$win" key ctrl+a ctrl+c
    sleep 0.2
    selection clipboard
  }

  # Places in the chooser: the new-folder button and the list's first two lines.
  new_folder="466 22"
  line1="40 56"
  line2="40 74"

  # A folder still to be made: the chooser opens in the nearest one that
  # exists, centred on the window. A folder made there is entered, with the name kept.
  click "$win" $edit1
  xdotool windowfocus --sync "$win" key ctrl+a type "$work/pick/new/deeper"
  click "$win" $button5  # Browse
  dialog=$(wait_window "Enter Folder Name")
  [ "$(geometry "$dialog")" = "262 180 490 380" ] || fail "dialog geometry $(geometry "$dialog")"
  screenshot "$artifacts/chooser.png"
  xdotool mousemove --window "$dialog" $new_folder click 1
  sleep 0.5
  xdotool type made
  xdotool key Return
  sleep 0.5
  [ -d "$work/pick/made" ] || fail "no new folder"
  xdotool windowfocus --sync "$dialog" key Return
  sleep 0.5
  [ "$(edit1_text)" = "$work/pick/made/VXR4" ] || fail "after a new folder: $(edit1_text)"

  # Back up with a double click on ../ and pick the empty folder VXR4 with one
  # click; the chooser proposes VXR4 inside it, and accepting gives back the
  # folder itself.
  click "$win" $button5  # Browse
  dialog=$(wait_window "Enter Folder Name")
  xdotool mousemove --window "$dialog" $line1 click --repeat 2 --delay 80 1
  sleep 0.5
  xdotool mousemove --window "$dialog" $line2 click 1
  sleep 0.3
  screenshot "$artifacts/dialog_clicked.png"
  xdotool windowfocus --sync "$dialog" key Return
  sleep 0.5
  [ "$(edit1_text)" = "$work/pick/VXR4" ] || fail "after a click on VXR4: $(edit1_text)"

  # OK on a folder's name opens that folder and proposes VXR4 in it; OK again
  # gives the folder itself.
  click "$win" $edit1
  xdotool windowfocus --sync "$win" key ctrl+a type "$work/pick"
  click "$win" $button5  # Browse: pick/VXR4 is proposed
  dialog=$(wait_window "Enter Folder Name")
  sleep 0.3
  xdotool windowfocus --sync "$dialog" key Return Return
  sleep 0.5
  [ "$(edit1_text)" = "$work/pick/VXR4" ] || fail "after OK on a folder: $(edit1_text)"
fi

# Type the folder; the dialog proposes VXR4 inside it, and accepting gives
# back the folder itself.
click "$win" $edit1
xdotool windowfocus --sync "$win" key End shift+Home
xdotool type "$folder"
click "$win" $button5  # Browse
dialog=$(wait_window "Enter Folder Name" "$patience")
sleep 1
screenshot "$artifacts/dialog.png"
xdotool windowfocus --sync "$dialog" key Return
for ((i = 0; i < 100; i++)); do
  [ -z "$(xdotool search --onlyvisible --name '^Enter Folder Name$')" ] && break
  sleep 0.1
done
sleep 0.5
screenshot "$artifacts/folder_browsed.png"

click "$win" $button3  # Next
sleep 0.5
click "$win" $button3  # Finish
for ((i = 0; i < 300; i++)); do
  [ -f "$work/pick/VXR4/VXR4.EXE" ] && [ ! -e "$work/temp/VXHAROPX.EXE" ] && break
  sleep 0.1
done
sleep 1
screenshot "$artifacts/done.png"
[ -f "$work/pick/VXR4/README.TXT" ] || fail "README.TXT missing"
[ ! -e "$work/pick/VXR4/VXR4/VXR4.EXE" ] || fail "the dialog's name was not trimmed"
run "$work/pick/VXR4/VXR4.EXE" >"$work/compiler.txt" 2>&1 || :
grep -qxF "Installed in $folder" "$work/compiler.txt" ||
  fail "not installed into the picked folder: $(cat "$work/compiler.txt")"

click "$win" $button3  # OK closes the window and saves the list
status=0
wait "$install_pid" || status=$?
[ "$status" = 0 ] || fail "exit code $status"
[ -s "$work/temp/_VXR4FLI.TMP" ] || fail "installation list not saved"
echo "$runner install window test passed; screenshots in $artifacts"
