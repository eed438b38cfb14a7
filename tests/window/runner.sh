# The runner of a window test: how the program under test starts and where
# its window's client area sits. Sourcing it sources xvfb.sh and wine.sh.
#
#   use_runner native|wine    choose one; sets frame_left and frame_top (the
#                             frame between a window's place and its client
#                             area), sep (the separator paths are shown with)
#                             and patience (seconds to wait for a window)
#   begin_runner_test ARTIFACT_DIR   begin_test (begin_wine_test under Wine)
#   runner_start / runner_stop   after xvfb_start / before xvfb_stop
#   run PROGRAM ARGS...       run a program of the build
#   run_in VAR=PATH... -- PROGRAM   run it with those variables set
#   host_path PATH            PATH as the program sees it
#   title_bar_close WID       the title bar's close button (native: with the
#                             program in $wm_close, as no window manager runs)

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/wine.sh"

use_runner() {
  runner=$1
  case $runner in
    native)
      frame_left=0 frame_top=0 sep=/ patience=20 state_variable=XDG_STATE_HOME ;;
    wine)
      # Wine's frame: 4-pixel borders and a 19-pixel caption. No window manager
      # draws it here, so the X window is the client area alone.
      frame_left=4 frame_top=23 sep='\' patience=60 state_variable=LOCALAPPDATA ;;
    *) fail "no runner '$runner'" ;;
  esac
}

runner_start() { [ "$runner" = native ] || wine_start; }
runner_stop() { [ "$runner" = native ] || wine_stop; }

run() {
  if [ "$runner" = native ]; then "$@"; else wine_run "$@"; fi
}

host_path() {
  if [ "$runner" = native ]; then echo "$1"; else windows_path "$1"; fi
}

title_bar_close() {
  if [ "$runner" = native ]; then
    "$wm_close" "$1" || fail "wm_close"
  else
    xdotool windowfocus --sync "$1" key alt+F4
  fi
}

# begin_test, and at exit the Wine server ended too.
begin_runner_test() {
  if [ "$runner" = native ]; then begin_test "$1"; else begin_wine_test "$1"; fi
}

# run_in VAR=PATH... -- PROGRAM: run PROGRAM with those variables, each path
# as the program sees it. Wine sets TEMP and TMP from its registry, so they
# are set inside Windows there. state_variable names the variable that moves
# the private state folder (the list's lock and copy) to a test's own.
run_in() {
  local assignments=() set_line=""
  while [ "$1" != -- ]; do
    assignments+=("${1%%=*}=$(host_path "${1#*=}")")
    shift
  done
  shift
  if [ "$runner" = native ]; then
    env "${assignments[@]}" "$@"
  else
    for assignment in "${assignments[@]}"; do set_line+="set $assignment&& "; done
    wine_run cmd /c "${set_line}start /wait $(windows_path "$1")"
  fi
}
