#!/bin/bash
# Names in every language, install.exe under Wine on an English system (code
# page 1252) unless said otherwise:
# - the accounts Łukasz and 张伟, their TEMP, TMP and LOCALAPPDATA inside
#   C:\users\<name>\AppData\Local and set through cmd, so they arrive as
#   UTF-16 as Windows gives them, Program Files read-only: --unattended
#   installs into the per-user programs folder, VXR4.EXE prints it, --inspect
#   finds the record;
# - --folder in Greek and with an emoji; the longest folder an install takes
#   and one byte more; a TEMP longer than 200 bytes;
# - a Japanese system (code page 932), where '\' can be a character's second
#   byte: every file stays inside C:\...\VXR4表, and an installation made on
#   the English system is still found;
# - the window with a non-ASCII folder at 96 and 192 dpi: it shows the folder
#   as the system has it, and a screenshot each; a name entered into the
#   field shows as entered, and the install lands there.
#
# Usage: wine_names_test.sh INSTALL_EXE WINDOW_FACTS_EXE ARTIFACT_DIR
set -eu
install=$1
facts=$2
artifacts=$3
here=$(dirname "$0")
. "$here/xvfb.sh"
. "$here/wine.sh"
. "$here/../../scripts/wine-env.sh"
export VXR4_WINDOW_WINEPREFIX=$VXR4_CACHE/wine-names
export LC_ALL=C.UTF-8  # Unix names and Wine's command lines in UTF-8

begin_wine_test "$artifacts"
xvfb_start 1600x1000
wine_start
drive=$WINEPREFIX/drive_c
accounts=("Łukasz" "张伟" "Δημήτρης")
# What an earlier run left would change this one's outcomes.
rm -rf "$drive/names" "${accounts[@]/#/$drive/users/}"
mkdir -p "$drive/names/pf"
chmod 555 "$drive/names/pf"
trap 'chmod 755 "$drive/names/pf"; rm -rf "$drive/names" "${accounts[@]/#/$drive/users/}"; wine_stop; xvfb_stop; rm -rf "$work"' EXIT
cp "$install" "$drive/names/install.exe"
cp "$facts" "$drive/names/window_facts.exe"

# Runs a Windows command line with the account's folders as its environment
# (Wine gives a 64-bit program ProgramW6432 as its ProgramFiles).
as_account() {
  local account=$1 base="C:\\users\\$1\\AppData\\Local"
  shift
  mkdir -p "$drive/users/$account/AppData/Local/Temp"
  wine_run cmd /c "set TEMP=$base\\Temp&& set TMP=$base\\Temp&& set LOCALAPPDATA=$base&& set ProgramFiles=C:\\names\\pf&& set ProgramW6432=C:\\names\\pf&& $*"
}
install_as() {
  local account=$1
  shift
  as_account "$account" "C:\\names\\install.exe $*"
}
completed() { printf 'The installation is completed!\nRemember to read files README.TXT and INSTALL.TXT\nin folder "%s"\n' "$1"; }
inspected() { printf 'VXR4 DEMO 1.0E "%s"\nInstallation inspected, status OK\n' "$1"; }
expect() {
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}
# The completion's own lines: what an install adds to Windows after them is
# wine_after_install_test's.
completion() { printf '%s\n' "$1" | head -n 3; }
installed_whole() {
  for name in README.TXT LIBRARY.TXT ASSERT.H HEXDUMP.C VXR4.EXE; do
    [ -f "$1/$name" ] || fail "$1/$name missing"
  done
}

# ---- The accounts: the per-user default, found again, the folder printed.
for account in Łukasz 张伟; do
  folder="C:\\users\\$account\\AppData\\Local\\Programs\\tarn\\VXR4"
  expect "$account install" "$(completion "$(install_as "$account" --unattended)")" "$(completed "$folder")"
  installed_whole "$drive/users/$account/AppData/Local/Programs/tarn/VXR4"
  expect "$account inspect" "$(install_as "$account" --inspect)" "$(inspected "$folder")"
  expect "$account VXR4.EXE" "$(as_account "$account" "$folder\\VXR4.EXE" | sed -n 2p)" "Installed in $folder"
done
[ ! -e "$drive/users/Lukasz" ] || fail "a second tree under another name"

# ---- --folder in Greek and with an emoji; the folder limit; a long TEMP.
folder='C:\names\Δημήτρης\🙂\VXR4'
expect "Greek and emoji" "$(completion "$(install_as Łukasz --unattended --folder "$folder")")" "$(completed "$folder")"
installed_whole "$drive/names/Δημήτρης/🙂/VXR4"
expect "Greek and emoji inspect" "$(install_as Łukasz --inspect --folder "$folder")" "$(inspected "$folder")"

longest=$(printf 'C:\\names\\%s' "$(printf 'é%.0s' $(seq 1 115))")  # 239 bytes
[ "$(printf %s "$longest" | wc -c)" = 239 ] || fail "the longest folder is $(printf %s "$longest" | wc -c) bytes"
expect "at the limit" "$(completion "$(install_as Łukasz --unattended --folder "$longest")")" "$(completed "$longest")"
installed_whole "$drive/names/$(printf 'é%.0s' $(seq 1 115))"
over="${longest}x"
expect "one byte over" "$(install_as Łukasz --unattended --folder "$over" 2>&1 | tr -d "\r")" \
  "Folder name is not acceptable, please change it!"
[ ! -e "$drive/names/$(printf 'é%.0s' $(seq 1 115))x" ] || fail "a folder over the limit was made"

long_temp="$drive/names/$(printf 't%.0s' $(seq 1 100))/$(printf 'ł%.0s' $(seq 1 60))"
mkdir -p "$long_temp"
win_temp=$(printf 'C:\\names\\%s\\%s' "$(printf 't%.0s' $(seq 1 100))" "$(printf 'ł%.0s' $(seq 1 60))")
expect "long TEMP" "$(completion "$(wine_run cmd /c "set TEMP=$win_temp&& set TMP=$win_temp&& C:\\names\\install.exe --unattended --folder C:\\names\\lt")")" \
  "$(completed 'C:\names\lt')"
installed_whole "$drive/names/lt"

# ---- A Japanese system: 表 is 95 5C in code page 932.
if [ "$(LC_ALL=ja_JP.UTF-8 wine_run "C:\\names\\window_facts.exe" --code-page 2>/dev/null)" = 932 ]; then
  folder='C:\names\w4\t5\VXR4表'
  expect "932 install" "$(completion "$(LC_ALL=ja_JP.UTF-8 install_as 张伟 --unattended --folder "$folder")")" "$(completed "$folder")"
  installed_whole "$drive/names/w4/t5/VXR4表"
  [ -z "$(ls "$drive/names/w4/t5" | grep -v '^VXR4表$')" ] || fail "files beside the folder: $(ls "$drive/names/w4/t5")"
  expect "932 inspect" "$(LC_ALL=ja_JP.UTF-8 install_as 张伟 --inspect --folder "$folder")" "$(inspected "$folder")"
  folder='C:\names\Δημήτρης\🙂\VXR4'
  expect "made on 1252, inspected on 932" "$(LC_ALL=ja_JP.UTF-8 install_as Łukasz --inspect --folder "$folder")" \
    "$(inspected "$folder")"
else
  echo "no Japanese system here (no ja_JP.UTF-8 locale): code page 932 not tested" >&2
fi

# ---- The window with the account's folder, at 96 and 192 dpi.
button3="428 336"
button4="608 336"
edit1="266 261"
scaled() { echo $(( ($1 * $2 + 48) / 96 )); }
edit_text() {
  wine_run "C:\\names\\window_facts.exe" "VXR4 Installation" 2>&1 | sed -n -E 's/^child Edit visible (fits|cut) //p'
}
# A fresh account: the field offers its per-user folder, then (at 192 dpi) the
# folder its typed install recorded.
folder='C:\users\Δημήτρης\AppData\Local\Programs\tarn\VXR4'
typed='C:\names\Łukasz-张伟-Δ'
for dpi in 96 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1 || fail "LogPixels $dpi"
  wine_stop
  wine_start
  bg_start "$work/window$dpi.txt" as_account Δημήτρης "start /wait C:\\names\\install.exe"
  win=$(wait_window "VXR4 Installation" 60)
  sleep 1
  read -r x y <<<"$button3"
  click "$win" "$(scaled "$x" $dpi)" "$(scaled "$y" $dpi)"  # Install
  for ((i = 0; i < 40; i++)); do
    [ "$(edit_text)" = "$folder" ] && break
    sleep 0.25
  done
  expect "$dpi dpi folder field" "$(edit_text)" "$folder"
  sleep 0.5
  screenshot "$artifacts/names_${dpi}dpi.png"
  if [ $dpi = 96 ]; then
    # A name entered into the field shows as entered, and the install lands
    # there. Wine drops the keys xdotool maps on the fly for letters outside
    # the keyboard (Ł, 张, Δ), so the name is pasted, as from another program.
    click "$win" $edit1
    printf %s "$typed" | xclip -selection clipboard
    xdotool windowfocus --sync "$win" key End shift+Home ctrl+v
    for ((i = 0; i < 40; i++)); do
      [ "$(edit_text)" = "$typed" ] && break
      sleep 0.25
    done
    expect "entered" "$(edit_text)" "$typed"
    screenshot "$artifacts/names_typed.png"
    sleep 0.6
    click "$win" $button3  # Next
    sleep 0.6
    click "$win" $button3  # Finish
    for ((i = 0; i < 300; i++)); do
      [ -f "$drive/names/Łukasz-张伟-Δ/VXR4.EXE" ] && break
      sleep 0.1
    done
    installed_whole "$drive/names/Łukasz-张伟-Δ"
    sleep 1
    screenshot "$artifacts/names_typed_done.png"
    folder=$typed
  fi
  read -r x y <<<"$button4"
  [ $dpi = 96 ] && read -r x y <<<"$button3"  # OK after the install
  click "$win" "$(scaled "$x" $dpi)" "$(scaled "$y" $dpi)"  # Exit
  for ((i = 0; i < 100; i++)); do
    [ -z "$(xdotool search --onlyvisible --name '^VXR4 Installation$')" ] && break
    sleep 0.1
  done
done
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || :
echo "wine names test passed; screenshots in $artifacts"
