#!/bin/bash
# The real `install` window under Xvfb: it opens centred with its title, a
# click on "Install" shows the folder page, "Browse" opens the chooser titled
# "Enter Folder Name" centred on the window, at the nearest existing folder of
# the one proposed; making a folder, opening one (double click, OK on its
# name) and clicking one keep the name VXR4; and the accepted name, trimmed,
# is where the clicks then install.
#
# Usage: install_window_test.sh INSTALL ARTIFACT_DIR
set -eu
install=$1
artifacts=$2
. "$(dirname "$0")/xvfb.sh"

begin_test "$artifacts"
mkdir -p "$work/temp" "$work/programs" "$work/pick/VXR4"
# The list's lock and copy go to a state folder of this test's own.
export TEMP="$work/temp" TMP="$work/temp" ProgramFiles="$work/programs" XDG_STATE_HOME="$work/state"
out=$work/out.txt

# Client coordinates of the buttons' centres.
button3="428 336"
button5="560 260"
edit1="260 261"

xvfb_start 1024x768
bg_start "$out" "$install"
install_pid=${BG_PIDS[0]}
win=$(wait_window "VXR4 Installation")
[ "$(geometry "$win")" = "141 167 733 407" ] || fail "geometry $(geometry "$win")"
# The program's icon, for the taskbar: 48 x 48 pixels.
xprop -id "$win" _NET_WM_ICON | grep -qF 'Icon (48 x 48)' || fail "no 48 x 48 icon"
screenshot "$artifacts/main.png"

click "$win" $button3  # Install
sleep 0.5
screenshot "$artifacts/folder.png"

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
screenshot "$artifacts/dialog.png"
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
