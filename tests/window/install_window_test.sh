#!/bin/bash
# The real `install` window under Xvfb, run natively or under Wine: it opens
# centred with its title; "Install", a typed folder, "Browse" with its dialog
# accepted (the name proposed inside the folder trimmed back to the folder
# typed), "Next", "Finish" and "OK" install into that folder, and the window's
# close saves the installation list. The installed VXR4.EXE prints its folder.
# Natively the window also carries its icon and class and cannot be resized,
# and the folder chooser opens centred on the window at the nearest existing
# folder of the one proposed; making a folder and opening one (OK on its
# name) keep the name VXR4, and a path typed whole is taken whole.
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
# The list and its lock go to a private folder of this test's own, and the
# command links (Linux) to a folder of its own.
bg_start "$out" run_in TEMP="$work/temp" TMP="$work/temp" ProgramFiles="$work/programs" \
  "$state_variable=$work/state" XDG_BIN_HOME="$work/bin" -- "$install"
install_pid=${BG_PIDS[0]}
win=$(wait_window "VXR4 Installation" "$patience")
[ "$(geometry "$win")" = "$left $top 733 407" ] || fail "geometry $(geometry "$win")"
if [ "$runner" = native ]; then
  # The program's icon, for the taskbar: 48 x 48 pixels.
  xprop -id "$win" _NET_WM_ICON | grep -qF 'Icon (48 x 48)' || fail "no 48 x 48 icon"
  # The desktop tells it apart by its class; its size is fixed.
  xprop -id "$win" WM_CLASS | grep -qF '= "vxr4-install", "vxr4-install"' ||
    fail "$(xprop -id "$win" WM_CLASS)"
  hints=$(xprop -id "$win" WM_NORMAL_HINTS)
  grep -qF 'minimum size: 733 by 407' <<<"$hints" && grep -qF 'maximum size: 733 by 407' <<<"$hints" ||
    fail "resizable: $hints"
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

  # The chooser answers a name once it has looked the name up.
  chooser_closes() {
    for ((i = 0; i < 100; i++)); do
      [ -z "$(xdotool search --onlyvisible --name '^Enter Folder Name$' 2>/dev/null)" ] && return 0
      sleep 0.1
    done
    fail "the chooser did not close: $1"
  }

  # A folder still to be made: the chooser opens in the nearest one that
  # exists, centred on the window, and proposes VXR4 there.
  mkdir "$work/near"
  click "$win" $edit1
  xdotool windowfocus --sync "$win" key ctrl+a type "$work/near/new/deeper"
  click "$win" $button5  # Browse
  dialog=$(wait_window "Enter Folder Name")
  sleep 0.5
  read -r dx dy dw dh <<<"$(geometry "$dialog")"
  [ $((2 * dx + dw - (2 * left + 733))) -le 2 ] && [ $((2 * dx + dw - (2 * left + 733))) -ge -2 ] &&
    [ $((2 * dy + dh - (2 * top + 407))) -le 2 ] && [ $((2 * dy + dh - (2 * top + 407))) -ge -2 ] ||
    fail "chooser at $dx,$dy ${dw}x$dh is not centred on the window"
  screenshot "$artifacts/chooser.png"
  xdotool windowfocus --sync "$dialog" key Return
  chooser_closes "in the nearest folder"
  text=$(edit1_text)
  [ "$text" = "$work/near/VXR4" ] || fail "in the nearest folder: $text"

  # A folder made in the chooser (its button at the top right) is entered,
  # and VXR4 is proposed inside it.
  click "$win" $button5  # Browse
  dialog=$(wait_window "Enter Folder Name")
  sleep 0.5
  read -r dx dy dw dh <<<"$(geometry "$dialog")"
  xdotool mousemove --window "$dialog" $((dw - 28)) 76 click 1
  sleep 0.5
  xdotool type made
  sleep 0.5
  xdotool key Return
  sleep 0.5
  [ -d "$work/near/made" ] || fail "no new folder"
  screenshot "$artifacts/chooser_made.png"
  xdotool windowfocus --sync "$dialog" key Return
  chooser_closes "after a new folder"
  text=$(edit1_text)
  [ "$text" = "$work/near/made/VXR4" ] || fail "after a new folder: $text"

  # OK on a folder's name opens that folder and proposes VXR4 in it; OK again
  # gives the folder itself.
  click "$win" $edit1
  xdotool windowfocus --sync "$win" key ctrl+a type "$work/pick"
  click "$win" $button5  # Browse: pick/VXR4 is proposed
  dialog=$(wait_window "Enter Folder Name")
  sleep 0.3
  xdotool windowfocus --sync "$dialog" key Return
  sleep 1.5
  screenshot "$artifacts/chooser_entered.png"
  xdotool key Return
  chooser_closes "after OK on a folder"
  text=$(edit1_text)
  [ "$text" = "$work/pick/VXR4" ] || fail "after OK on a folder: $text"

  # A whole path typed as the name is taken as it stands.
  click "$win" $button5  # Browse
  dialog=$(wait_window "Enter Folder Name")
  sleep 0.3
  xdotool windowfocus --sync "$dialog" key ctrl+a type "$work/near/typed"
  sleep 0.5  # the chooser completes what is typed as it comes
  xdotool key Return
  chooser_closes "a typed path"
  text=$(edit1_text)
  [ "$text" = "$work/near/typed" ] || fail "a typed path: $text"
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
