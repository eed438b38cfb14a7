#!/bin/bash
# install.exe in its real window, under Wine and Xvfb: it opens centred with
# its title; "Install", a typed folder, "Browse" with the platform's save
# dialog accepted (its name trimmed back to the folder typed), "Next",
# "Finish" and "OK" install into that folder, and the window's close saves the
# installation list. The installed VXR4.EXE prints its folder.
#
# Usage: wine_install_window_test.sh INSTALL_EXE ARTIFACT_DIR
set -eu
install=$1
artifacts=$2
here=$(dirname "$0")
. "$here/xvfb.sh"
. "$here/wine.sh"

begin_wine_test "$artifacts"
mkdir -p "$work/temp" "$work/programs" "$work/state" "$work/pick/VXR4"
temp=$(windows_path "$work/temp")
folder=$(windows_path "$work/pick/VXR4")
out=$work/out.txt

# Client coordinates of the controls' centres.
button3="428 336"
button5="560 260"
edit1="260 261"
# Wine's frame around the client area: no window manager draws it here.
left=$((141 + 4)) top=$((167 + 23))

xvfb_start 1024x768
wine_start
# Wine sets TEMP and TMP from its registry: set them inside Windows. The list's
# copy goes to a state folder of this test's own, not to the shared prefix.
bg_start "$out" wine_run cmd /c "set TEMP=$temp&& set TMP=$temp&& set LOCALAPPDATA=$(windows_path "$work/state")&& set ProgramFiles=$(windows_path "$work/programs")&& start /wait $(windows_path "$install")"
install_pid=${BG_PIDS[0]}
win=$(wait_window "VXR4 Installation" 60)
[ "$(geometry "$win")" = "$left $top 733 407" ] || fail "geometry $(geometry "$win")"
sleep 0.5
screenshot "$artifacts/main.png"

click "$win" $button3  # Install
sleep 0.5
screenshot "$artifacts/folder.png"

# Type the folder; the dialog proposes VXR4 inside it, and accepting gives
# back the folder itself.
click "$win" $edit1
xdotool windowfocus --sync "$win" key End shift+Home
xdotool type "$folder"
click "$win" $button5  # Browse
dialog=$(wait_window "Enter Folder Name" 60)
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
wine_run "$work/pick/VXR4/VXR4.EXE" >"$work/compiler.txt" 2>&1 || :
grep -qxF "Installed in $folder" "$work/compiler.txt" ||
  fail "not installed into the picked folder: $(cat "$work/compiler.txt")"

click "$win" $button3  # OK closes the window and saves the list
status=0
wait "$install_pid" || status=$?
[ "$status" = 0 ] || fail "exit code $status"
[ -s "$work/temp/_VXR4FLI.TMP" ] || fail "installation list not saved"
echo "wine install window test passed; screenshots in $artifacts"
