#!/bin/bash
# install.exe's options from a Windows console, under Wine: the window
# program takes the console of the command line that started it for its
# output, and its exit code reaches that command line; output redirected
# by that command line stays where it was sent.
#
# Usage: wine_console_test.sh INSTALL_EXE CONSOLE_RUN_EXE
set -eu
install=$1
console_run=$2
here=$(dirname "$0")
. "$here/xvfb.sh"
. "$here/wine.sh"

work=$(wine_scratch) || fail "no scratch folder"
trap 'wine_stop; xvfb_stop; rm -rf "$work"' EXIT
mkdir -p "$work/temp" "$work/programs" "$work/state"
temp=$(windows_path "$work/temp")
folder=$(windows_path "$work/VXR4")

# Runs install.exe with the arguments given, in a console of its own; prints
# what the console shows, then "exit N".
in_console() {
  # Wine sets TEMP and TMP from its registry: set them inside Windows. The list's
  # copy goes to a state folder of this test's own, not to the shared prefix.
  wine_run cmd /c "set TEMP=$temp&& set TMP=$temp&& set LOCALAPPDATA=$(windows_path "$work/state")&& set ProgramFiles=$(windows_path "$work/programs")&& $(windows_path "$console_run") $(windows_path "$install") $*"
}

# Consoles are windows under Wine.
xvfb_start 1024x768
wine_start

# The console is 80 columns wide: a longer line comes back cut in two, each
# row without its trailing blanks.
in_console --unattended --folder "$folder" --no-path >"$work/install.txt" || fail "console_run"
printf '%s\n' "The installation is completed!" "Remember to read files README.TXT and INSTALL.TXT" \
  "in folder \"$folder\"" "To run the compiler, type \"$folder\\VXR4.EXE\" in a terminal" "exit 0" |
  fold -w 80 | sed 's/ *$//' | diff - "$work/install.txt" || fail "unattended install in a console"
[ -f "$work/VXR4/VXR4.EXE" ] || fail "not installed"

# Installed as typed with two trailing backslashes, the folder is recorded with
# one and offered so; the overwrite of the offered folder finds that record and
# leaves one record, for the folder without it. The folder stays on PATH from
# the first install, which --no-path leaves as it is.
new=$(windows_path "$work/new")
# (The backslashes stand inside the command line: at its end Wine would double them.)
in_console --folder "$new\\\\" --unattended >"$work/new.txt" || fail "console_run"
[ "$(tail -n 1 "$work/new.txt")" = "exit 0" ] || fail "install into new\\\\: $(cat "$work/new.txt")"
in_console --unattended --overwrite --no-path >"$work/offered.txt" || fail "console_run"
printf '%s\n' "The installation is completed!" "Remember to read files README.TXT and INSTALL.TXT" \
  "in folder \"$new\"" "To run the compiler, type VXR4 in a new terminal" "exit 0" |
  diff - "$work/offered.txt" || fail "overwrite of the offered folder"
in_console --inspect >"$work/inspect.txt" || fail "console_run"
[ "$(grep -c -F "VXR4 DEMO 1.0E \"$new" "$work/inspect.txt")" = 1 ] || fail "records of new: $(cat "$work/inspect.txt")"

# A usage error: the text on the console (from standard error), exit code 2.
in_console --no-such-option >"$work/usage.txt" || fail "console_run"
grep -q '^usage: install ' "$work/usage.txt" && [ "$(tail -n 1 "$work/usage.txt")" = "exit 2" ] ||
  fail "usage error in a console: $(cat "$work/usage.txt")"

# Redirected by the command line: the output goes where it was sent.
status=0
wine_run "$install" --version >"$work/version.txt" 2>"$work/version_err.txt" || status=$?
[ "$status" = 0 ] && [ "$(cat "$work/version.txt")" = "VXR4 DEMO 1.0E" ] ||
  fail "redirected --version: exit $status, '$(cat "$work/version.txt")'"
echo "wine console test passed"
