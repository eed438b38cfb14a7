#!/bin/bash
# What a screen reader finds of the `install` window and of the replacer's box
# through AT-SPI, on a session bus of the test's own: the frame, the banner
# named by the product, the folder field, Label1's text and the buttons by
# their captions; each page's default button focused and described by the
# page's text; "Install" pressed through AT-SPI opens the folder page, "Exit"
# closes. The replacer's box is an alert with its text, its icon and Retry and
# Cancel; Cancel pressed through AT-SPI ends the replacer.
#
# Usage: accessibility_test.sh INSTALL REPLACER
set -eu
install=$1
replacer=$2
here=$(cd "$(dirname "$0")" && pwd)
# Debian's bindings, not another interpreter's.
python=/usr/bin/python3

# A session bus of our own, with the accessibility bus on it.
if [ -z "${VXR4_ACCESSIBILITY_BUS:-}" ]; then
  exec env VXR4_ACCESSIBILITY_BUS=1 dbus-run-session -- "$0" "$@"
fi
. "$here/xvfb.sh"
work=$(mktemp -d) || fail "no scratch folder"
trap 'xvfb_stop; rm -rf "$work"' EXIT
mkdir -p "$work/temp" "$work/programs"
export TEMP="$work/temp" TMP="$work/temp" ProgramFiles="$work/programs" XDG_STATE_HOME="$work/state" \
  XDG_BIN_HOME="$work/bin"

xvfb_start 1024x768
bg_start "$work/bus.txt" /usr/libexec/at-spi-bus-launcher --launch-immediately
# GTK joins the accessibility bus when asked to.
export NO_AT_BRIDGE=0 GTK_A11Y=atk

bg_start "$work/install.txt" "$install"
install_pid=${BG_PIDS[-1]}
win=$(wait_window "VXR4 Installation")
xdotool windowfocus --sync "$win"
"$python" "$here/atspi_check.py" install || fail "install through AT-SPI"
status=0
wait "$install_pid" || status=$?
[ "$status" = 0 ] || fail "install's exit code $status after Exit"

text="Zembrin is currently in use, please close it now and click Retry to proceed"
bg_start "$work/replacer.txt" "$replacer" "$work/no-source" "$work/target" "Replacer Reader"
replacer_pid=${BG_PIDS[-1]}
box=$(wait_window "Replacer Reader")
xdotool windowfocus --sync "$box"
"$python" "$here/atspi_check.py" replacer "Replacer Reader" "$text" || fail "replacer through AT-SPI"
status=0
wait "$replacer_pid" || status=$?
[ "$status" = 0 ] || fail "replacer's exit code $status after Cancel"
[ ! -e "$work/target" ] || fail "Cancel copied"
echo "accessibility test passed"
