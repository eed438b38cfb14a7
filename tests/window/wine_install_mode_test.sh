#!/bin/bash
# The install mode of install.exe under Wine, as an ordinary user with a prefix
# of its own (as root: the user vxr4wine, made when missing). Wine gives every
# process an administrator's token but maps Unix rights into a folder's
# security, so a Program Files the user may not write stands for a standard
# user's: the folder page then offers the per-user programs folder, and
# Install, Next, Finish install there. With Program Files writable it offers
# C:\Program Files\tarn\VXR4.
#
# Usage: wine_install_mode_test.sh INSTALL_EXE WINDOW_FACTS_EXE ARTIFACT_DIR
set -eu
here=$(dirname "$0")
. "$here/xvfb.sh"
. "$here/../../scripts/wine-env.sh"
begin_test "$3"
artifacts=$3
chmod 755 "$work"
cp "$1" "$work/install.exe"
cp "$2" "$work/window_facts.exe"

as_user=()
user=$(id -un)
if [ "$(id -u)" = 0 ]; then
  user=vxr4wine
  id -u "$user" >/dev/null 2>&1 || useradd --create-home --shell /usr/sbin/nologin "$user" ||
    id -u "$user" >/dev/null 2>&1 || fail "no user $user"
  as_user=(setpriv --reuid="$user" --regid="$user" --init-groups)
fi
home=$(getent passwd "$user" | cut -d: -f6)
prefix=$(env -i HOME="$home" "$here/../../scripts/cache-env.sh")/wine-mode
programs="$prefix/drive_c/Program Files"
user_run() {
  "${as_user[@]}" env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
    WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="$WINEDLLOVERRIDES" WINEARCH=win64 "$@"
}
wine_user_stop() { user_run wineserver -k 2>/dev/null || :; }
# Wine's TEMP for the user, where the list lives, and the per-user install.
temp="$prefix/drive_c/users/$user/Temp"
installed="$prefix/drive_c/users/$user/AppData/Local/Programs/tarn/VXR4"
# What a run leaves would change the next one's default folder.
clean_prefix() {
  [ -d "$programs" ] && user_run chmod 755 "$programs"
  user_run rm -rf "$(dirname "$installed")" "$temp/_VXR4FLI.TMP"
}
trap 'wine_user_stop; clean_prefix; xvfb_stop; rm -rf "$work"' EXIT

button3="428 336"
button4="608 336"
# A control's text, as the system (and a screen reader) has it: CLASS is Edit
# for the text field, Static for Label1.
text_of() {
  user_run wine "$work/window_facts.exe" "VXR4 Installation" 2>&1 | sed -u 's/\r$//' |
    sed -n -E "s/^child $1 visible (fits|cut) //p"
}
# Waits until the control shows TEXT: a click lands on the page it is meant for.
wait_text() {
  for ((i = 0; i < 40; i++)); do
    [ "$(text_of "$1")" = "$2" ] && return 0
    sleep 0.25
  done
  fail "$3: '$(text_of "$1")'"
}
# Two clicks on one button within the double-click time make a double click,
# which a button does not take for a click.
click_on() {
  sleep 0.6
  click "$win" "$@"
}
closed() {
  for ((i = 0; i < 100; i++)); do
    [ -z "$(xdotool search --onlyvisible --name '^VXR4 Installation$')" ] && return 0
    sleep 0.1
  done
  return 1
}

xvfb_start 1024x768
user_run mkdir -p "$(dirname "$prefix")"
wine_user_stop
user_run wineboot </dev/null >/dev/null 2>&1 || fail "wineboot"
clean_prefix

# Program Files writable: the machine-wide default.
bg_start "$work/out1.txt" user_run wine "$work/install.exe"
win=$(wait_window "VXR4 Installation" 60)
click_on $button3  # Install
wait_text Edit 'C:\Program Files\tarn\VXR4' "writable, offered"
screenshot "$artifacts/mode_machine.png"
click_on $button4  # Exit
closed || fail "Exit did not close"

# Program Files read-only: the user's own programs folder, and the install
# completes there.
user_run chmod 555 "$programs"
bg_start "$work/out2.txt" user_run wine "$work/install.exe"
install_pid=${BG_PIDS[1]}
win=$(wait_window "VXR4 Installation" 60)
click_on $button3  # Install
folder="C:\\users\\$user\\AppData\\Local\\Programs\\tarn\\VXR4"
wait_text Edit "$folder" "read-only, offered"
screenshot "$artifacts/mode_user.png"
click_on $button3  # Next
wait_text Static "Select 'Finish' to perform the installation" "after Next"
click_on $button3  # Finish
for ((i = 0; i < 300; i++)); do
  [ -f "$installed/VXR4.EXE" ] && [ -f "$installed/README.TXT" ] && break
  sleep 0.1
done
sleep 1
screenshot "$artifacts/mode_user_done.png"
[ -f "$installed/README.TXT" ] || fail "nothing installed in $installed"
user_run wine "$installed/VXR4.EXE" 2>&1 | sed 's/\r$//' | grep -qxF "Installed in $folder" ||
  fail "VXR4.EXE does not know its folder"
click_on $button3  # OK
closed || fail "OK did not close"
wait "$install_pid" || fail "exit code $?"
[ -s "$temp/_VXR4FLI.TMP" ] || fail "installation list not saved"
echo "wine install mode test passed; screenshots in $artifacts"
