#!/bin/bash
# The real `install` window on a desktop where ProgramFiles, TEMP and TMP are
# not set: Install, Next, Finish and OK install into ~/.local/opt/tarn/VXR4 and
# save the list in the private ~/.local/state/tarn. Run as an ordinary user
# (as root: under a user id of its own), with a scratch HOME.
#
# Usage: install_window_defaults_test.sh INSTALL
set -eu
install=$1
. "$(dirname "$0")/xvfb.sh"

work=$(mktemp -d) || fail "no scratch folder"
trap 'xvfb_stop; rm -rf "$work"' EXIT
home=$work/home
mkdir "$home"
as_user=()
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$work"
  chown 61000:61000 "$home"
  as_user=(setpriv --reuid=61000 --regid=61000 --clear-groups)
fi
button3="428 336"

xvfb_start 1024x768
bg_start "$work/out.txt" "${as_user[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
  ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} "$install"
install_pid=${BG_PIDS[0]}
win=$(wait_window "VXR4 Installation")
click "$win" $button3  # Install
sleep 0.5
click "$win" $button3  # Next
sleep 0.5
click "$win" $button3  # Finish
folder=$home/.local/opt/tarn/VXR4
for ((i = 0; i < 200; i++)); do
  [ -f "$folder/VXR4.EXE" ] && [ ! -e "$home/.local/state/tarn/VXHAROPX.EXE" ] && break
  sleep 0.1
done
sleep 0.5
"$folder/VXR4.EXE" | grep -qxF "Installed in $folder" || fail "not installed into $folder"
click "$win" $button3  # OK closes the window and saves the list
status=0
wait "$install_pid" || status=$?
[ "$status" = 0 ] || fail "exit code $status"
[ "$(stat -c %a "$home/.local/state/tarn")" = 700 ] || fail "state folder not owner-only"
[ -s "$home/.local/state/tarn/_VXR4FLI.TMP" ] || fail "installation list not saved"
echo "install window defaults test passed"
