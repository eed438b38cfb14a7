#!/bin/bash
# What an install adds to Windows, under Wine: each installation's entry in the
# list of apps and its values; the user's PATH, kept whole and of its own type
# whatever its length, with no value at all, or of another type; both commands
# of the entry (the window on the installation's page, the quiet uninstall)
# removing the installation, its entry and its PATH segment, and the kept copy
# with the last installation; an entry going with its record when its folder
# was deleted by hand; a Program Files install in the machine's list.
#
# Usage: wine_after_install_test.sh INSTALL_EXE WINDOW_FACTS_EXE
set -eu
install=$1
facts=$2
here=$(dirname "$0")
. "$here/xvfb.sh"
. "$here/wine.sh"

work=$(wine_scratch) || fail "no scratch folder"
trap 'wine_stop; xvfb_stop; rm -rf "$work"' EXIT
mkdir -p "$work/temp" "$work/programs" "$work/state"
programs=$(windows_path "$work/programs")
copy="$(windows_path "$work/state")\\tarn\\VXR4-DEMO-1.0E\\vxr4-setup.exe"
apps='Software\Microsoft\Windows\CurrentVersion\Uninstall'
environment='HKCU\Environment'
completed() {
  printf '%s\n' "The installation is completed!" "Remember to read files README.TXT and INSTALL.TXT" "in folder \"$1\""
}

# Runs a command line in cmd with this test's folders; sets out (its output)
# and code (its exit code).
run() {
  # Wine gives a 64-bit program ProgramW6432 as its ProgramFiles.
  printf '@echo off\r\nset TEMP=%s\r\nset TMP=%s\r\nset LOCALAPPDATA=%s\r\nset ProgramFiles=%s\r\nset ProgramW6432=%s\r\n%s > %s 2>&1\r\necho %%ERRORLEVEL%%> %s\r\n' \
    "$(windows_path "$work/temp")" "$(windows_path "$work/temp")" "$(windows_path "$work/state")" "$programs" "$programs" \
    "$1" "$(windows_path "$work/out.txt")" "$(windows_path "$work/code.txt")" >"$work/run.bat"
  wine cmd /c "$(windows_path "$work/run.bat")" </dev/null >/dev/null 2>&1 || :
  out=$(tr -d '\r' <"$work/out.txt")
  code=$(tr -d '\r ' <"$work/code.txt")
}
install_into() {
  run "$(windows_path "$install") --unattended --folder \"$1\" $2"
  [ "$code" = 0 ] || fail "install into $1: $out"
}

# "TYPE DATA" of a value, or "none".
value() {
  wine reg query "$1" /v "$2" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n -E "s/^    $2    (REG_[A-Z_]+)    ?(.*)$/\1 \2/p" | grep . || echo none
}
# The entries of installations in HIVE's list of apps, one a line.
entries() {
  wine reg query "$1\\$apps" </dev/null 2>/dev/null | tr -d '\r' | grep 'Uninstall\\tarn VXR4 ' || :
}
entry_of() {
  local key
  for key in $(entries "$1" | tr ' ' '\001'); do
    key=$(echo "$key" | tr '\001' ' ')
    [ "$(value "$key" InstallLocation)" = "REG_SZ $2" ] && echo "$key"
  done
  return 0
}
expect() {
  [ "$2" = "$3" ] || fail "$1: '$2', expected '$3'"
}

# Wine's desktop takes the display it first starts with.
xvfb_start 1024x768
wine_start

# ---- 1. A PATH of 3,000 characters with %SystemRoot% segments ----
long=$(for i in $(seq -w 1 150); do printf '%%SystemRoot%%\\dir%s;' "$i"; done)
long=${long%;}
expect "PATH length" "${#long}" 2999
wine reg add "$environment" /v Path /t REG_EXPAND_SZ /d "$long" /f </dev/null >/dev/null 2>&1
a=$(windows_path "$work/a")
install_into "$a" ""
expect "install" "$out" "$(completed "$a"; echo "To run the compiler, type VXR4 in a new terminal"
  echo "\"$a\" was added to your PATH; consoles opened from now on find VXR4")"
expect "PATH after the install" "$(value "$environment" Path)" "REG_EXPAND_SZ $long;$a"
key=$(entry_of HKCU "$a")
[ -n "$key" ] || fail "no entry: $(entries HKCU)"
expect DisplayName "$(value "$key" DisplayName)" "REG_SZ VXR4 DEMO 1.0E"
expect DisplayVersion "$(value "$key" DisplayVersion)" "REG_SZ 1.0E"
expect Publisher "$(value "$key" Publisher)" "REG_SZ tarn"
expect DisplayIcon "$(value "$key" DisplayIcon)" "REG_SZ $a\\VXR4.EXE"
expect InstallDate "$(value "$key" InstallDate)" "REG_SZ $(date +%Y%m%d)"
expect NoModify "$(value "$key" NoModify)" "REG_DWORD 0x1"
expect NoRepair "$(value "$key" NoRepair)" "REG_DWORD 0x1"
size=$(du -k --apparent-size -c "$work/a"/* | tail -n 1 | cut -f1)
[ "$(value "$key" EstimatedSize)" = "REG_DWORD $(printf '0x%x' "$size")" ] ||
  [ "$(value "$key" EstimatedSize)" = "REG_DWORD $(printf '0x%x' $((size + 1)))" ] ||
  fail "EstimatedSize $(value "$key" EstimatedSize), files $size KiB"
expect UninstallString "$(value "$key" UninstallString)" "REG_SZ \"$copy\" --folder \"$a\""
quiet=$(value "$key" QuietUninstallString)
expect QuietUninstallString "$quiet" "REG_SZ \"$copy\" --uninstall --folder \"$a\""

run "${quiet#REG_SZ }"
expect "quiet uninstall" "$out/$code" "Installation has been removed/0"
expect "PATH after the uninstall" "$(value "$environment" Path)" "REG_EXPAND_SZ $long"
expect "entries after the uninstall" "$(entries HKCU)" ""
[ ! -e "$work/a" ] || fail "installation left"
[ ! -e "$work/state/tarn/VXR4-DEMO-1.0E" ] || fail "kept copy left: $(ls "$work/state/tarn/VXR4-DEMO-1.0E")"

# ---- 2. No PATH value; two installations; a folder deleted by hand ----
wine reg delete "$environment" /v Path /f </dev/null >/dev/null 2>&1
b=$(windows_path "$work/b") c=$(windows_path "$work/c")
install_into "$b" ""
expect "PATH made" "$(value "$environment" Path)" "REG_EXPAND_SZ $b"
install_into "$c" ""
expect "PATH of two" "$(value "$environment" Path)" "REG_EXPAND_SZ $b;$c"
expect "name of b" "$(value "$(entry_of HKCU "$b")" DisplayName)" "REG_SZ VXR4 DEMO 1.0E ($b)"
expect "name of c" "$(value "$(entry_of HKCU "$c")" DisplayName)" "REG_SZ VXR4 DEMO 1.0E ($c)"
rm -rf "$work/c"
run "\"$copy\" --uninstall --folder \"$b\""
expect "uninstall of b" "$out/$code" "Installation has been removed/0"
expect "entries once c's record went" "$(entries HKCU)" ""
expect "PATH once both went" "$(value "$environment" Path)" "none"
[ ! -e "$work/state/tarn/VXR4-DEMO-1.0E" ] || fail "kept copy left after both"

# ---- 3. --no-path, and a Program Files install: PATH untouched ----
d=$(windows_path "$work/d") m="$programs\\tarn\\VXR4"
install_into "$d" --no-path
expect "--no-path" "$(echo "$out" | tail -n 1)" "To run the compiler, type \"$d\\VXR4.EXE\" in a terminal"
install_into "$m" ""
expect "machine install" "$(echo "$out" | tail -n 1)" "To run the compiler, type \"$m\\VXR4.EXE\" in a terminal"
expect "PATH untouched" "$(value "$environment" Path)" "none"
[ -n "$(entry_of HKLM "$m")" ] || fail "no machine entry: $(entries HKLM)"
run "\"$copy\" --uninstall --folder \"$m\""
expect "machine entry removed" "$(entries HKLM)/$code" "/0"

# ---- 4. PATH of another type; the window from the entry uninstalls ----
wine reg add "$environment" /v Path /t REG_DWORD /d 7 /f </dev/null >/dev/null 2>&1
e=$(windows_path "$work/e")
install_into "$e" ""
expect "PATH of another type" "$(echo "$out" | sed -n 4,5p)" "To run the compiler, type \"$e\\VXR4.EXE\" in a terminal
Your PATH is not a text value: it is left as it is, and the folder was not added"
expect "PATH kept" "$(value "$environment" Path)" "REG_DWORD 0x7"
run "\"$copy\" --uninstall --folder \"$d\""
window=$(value "$(entry_of HKCU "$e")" UninstallString)
printf '@echo off\r\nset TEMP=%s\r\nset TMP=%s\r\nset LOCALAPPDATA=%s\r\n%s\r\n' "$(windows_path "$work/temp")" \
  "$(windows_path "$work/temp")" "$(windows_path "$work/state")" "${window#REG_SZ }" >"$work/window.bat"
bg_start "$work/window.txt" wine cmd /c "$(windows_path "$work/window.bat")"
win=$(wait_window "VXR4 Installation" 60)
label() { wine "$facts" "VXR4 Installation" 2>&1 | tr -d '\r' | sed -n -E 's/^child Static visible (fits|cut) //p'; }
wait_label() {
  for ((i = 0; i < 40; i++)); do
    [ "$(label)" = "$1" ] && return 0
    sleep 0.25
  done
  fail "window: '$(label)', expected '$1'"
}
wait_label "Installation inspected, status OK"
sleep 0.6
click "$win" 428 336  # Uninstall
wait_label "Select 'Finish' to perform the uninstallation"
sleep 0.6
click "$win" 428 336  # Finish
wait_label "Installation has been removed"
sleep 0.6
click "$win" 608 336  # Exit
for ((i = 0; i < 100; i++)); do
  [ -e "$work/state/tarn/VXR4-DEMO-1.0E" ] || break
  sleep 0.1
done
expect "entries after the window's uninstall" "$(entries HKCU)" ""
[ ! -e "$work/e" ] || fail "installation left by the window"
[ ! -e "$work/state/tarn/VXR4-DEMO-1.0E" ] || fail "kept copy left by the window"
expect "PATH kept after" "$(value "$environment" Path)" "REG_DWORD 0x7"
echo "wine after-install test passed"
