# Helpers for window tests of Windows programs under Wine; source after
# xvfb.sh, and call wine_start after xvfb_start.
#
#   begin_wine_test ARTIFACT_DIR   begin_test, and the Wine server ended at exit
#   wine_start           a Wine server of its own on this test's display
#   wine_stop            end it (xvfb_stop does not)
#   wine_run PROGRAM...  run a Windows program, its line ends made '\n', its
#                        exit code kept
#   windows_path PATH    print PATH as Windows programs see it (Z:\...)
#   wine_scratch         make a scratch folder of the user's own, print it
#
# Window tests keep a prefix of their own: Wine's desktop stays bound to the
# display its server started with, and the other suites' server lives on
# past each program. A lock beside the prefix takes the tests one at a time.

WINE_SERVER_STARTED=
WINE_LOCKED=

wine_start() {
  . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env.sh"
  export WINEPREFIX=${VXR4_WINDOW_WINEPREFIX:-$VXR4_CACHE/wine-window}
  mkdir -p -m 700 "$VXR4_CACHE"
  # One window test at a time on this prefix, from any build; taken once, as
  # what the script starts later holds the same lock.
  if [ -z "$WINE_LOCKED" ]; then
    exec 8>"$WINEPREFIX.lock"
    flock 8
    WINE_LOCKED=1
  fi
  wineserver -k 2>/dev/null || :
  wineserver -w 2>/dev/null || :
  # The server and its services keep the handles they start with: not ours.
  wine wineboot </dev/null >/dev/null 2>&1 8>&- || fail "wineboot"
  WINE_SERVER_STARTED=1
  wine_forget_installs
}

# What earlier tests' installs added to the prefix (the user's PATH, entries
# in the list of apps) is gone before a test begins.
wine_forget_installs() {
  local hive key
  wine reg delete 'HKCU\Environment' /v Path /f </dev/null >/dev/null 2>&1 8>&- || :
  for hive in HKCU HKLM; do
    wine reg query "$hive\Software\Microsoft\Windows\CurrentVersion\Uninstall" </dev/null 2>/dev/null 8>&- |
      tr -d '\r' | grep 'Uninstall\\tarn VXR4 ' | while read -r key; do
        wine reg delete "$key" /f </dev/null >/dev/null 2>&1 8>&- || :
      done
  done
}

# A new scratch folder of the user's own. Under Wine /tmp is a folder every
# account may change (Windows has no sticky folders), which install.exe refuses
# for TEMP and below a target.
wine_scratch() {
  . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/cache-env.sh"
  mkdir -p -m 700 "$VXR4_CACHE" && mktemp -d -p "$VXR4_CACHE" scratch.XXXXXX
}

begin_wine_test() {
  begin_test "$1"
  rm -rf "$work"
  work=$(wine_scratch) || fail "no scratch folder"
  trap 'wine_stop; xvfb_stop; rm -rf "$work"' EXIT
}

wine_stop() {
  [ -n "$WINE_SERVER_STARTED" ] || return 0
  wineserver -k 2>/dev/null || :
  WINE_SERVER_STARTED=
}

wine_run() {
  bash -c 'set -o pipefail; wine "$@" | sed -u "s/\r$//"' wine_run "$@"
}

windows_path() {
  printf 'Z:%s\n' "$(printf '%s' "$1" | tr / '\\')"
}
