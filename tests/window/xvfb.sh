# Helpers for window tests under Xvfb; source this file from a test script.
#
#   begin_test ARTIFACT_DIR   make the artifact folder and a scratch folder
#                             $work, both cleaned up (with Xvfb) at exit
#   xvfb_start WxH            start Xvfb on a free display (no reset when the
#                             last client leaves); sets DISPLAY and unsets
#                             FLTK_SCALING_FACTOR (scale 1)
#   xvfb_stop                 stop it (and whatever the script started with bg_start)
#   bg_start OUT CMD...       run CMD in the background, output into OUT
#   wait_window TITLE [SECS]  print the id of the window titled exactly TITLE
#   wait_line FILE TEXT [SECS] wait until FILE has the line TEXT (fixed string)
#   geometry WID              print "X Y W H" of the window
#   click WID X Y             click at client coordinates X, Y, a double-click
#                             time after whatever came before
#   screenshot FILE.png       the whole screen
#   pixel FILE.png X Y        print "R,G,B" at screen coordinates X, Y
#   caption FILE.png X Y W H  print "on", "off" or "none": the darkest pixel of
#                             the area is black (a caption), grey (a disabled
#                             caption) or neither (no button there)
#   selection [clipboard]     print the primary (or clipboard) selection

XVFB_PID=
BG_PIDS=()
BG_OUTS=()

# Ends the script (or the command substitution it runs in, which then ends
# the script under set -e) with the output of what bg_start started.
fail() {
  local out
  echo "FAIL: $*" >&2
  if [ -n "$XVFB_PID" ]; then
    kill -0 "$XVFB_PID" 2>/dev/null || echo "(Xvfb $DISPLAY has ended)" >&2
    [ -S "/tmp/.X11-unix/X${DISPLAY#:}" ] || echo "(no socket for $DISPLAY)" >&2
  fi
  for out in "${BG_OUTS[@]}"; do
    echo "--- $out:" >&2
    cat "$out" >&2
  done
  exit 1
}

# Display numbers are drawn at random from 100-999: Xvfb servers of other
# process namespaces sharing /tmp see each other's lock files as stale and
# would take over a display that counts up from 0.
xvfb_start() {
  local size=$1 fifo number attempt
  # A new server has no Xft.dpi: windows open at scale 1 unless a test sets one.
  unset FLTK_SCALING_FACTOR
  fifo=$(mktemp -u) && mkfifo "$fifo" || fail "no fifo"
  for attempt in 1 2 3 4 5 6 7 8; do
    number=$((100 + RANDOM % 900))
    [ -e "/tmp/.X$number-lock" ] && continue
    # -displayfd reports the number once the server accepts clients.
    Xvfb ":$number" -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" \
      2>"${XVFB_LOG:-/dev/null}" &
    XVFB_PID=$!
    if read -r -t 20 number <"$fifo"; then
      rm -f "$fifo"
      export DISPLAY=":$number"
      return 0
    fi
    kill "$XVFB_PID" 2>/dev/null || :  # it has usually ended by itself
    wait "$XVFB_PID" 2>/dev/null || :
    XVFB_PID=
  done
  rm -f "$fifo"
  fail "Xvfb did not start"
}

begin_test() {
  mkdir -p "$1" || fail "no artifact folder"
  work=$(mktemp -d) || fail "no scratch folder"
  trap 'xvfb_stop; rm -rf "$work"' EXIT
}

bg_start() {
  local out=$1
  shift
  "$@" >"$out" 2>&1 &
  BG_PIDS+=($!)
  BG_OUTS+=("$out")
}

xvfb_stop() {
  local pid
  # Each may have ended already; that is no failure.
  for pid in "${BG_PIDS[@]}"; do kill "$pid" 2>/dev/null || :; done
  BG_PIDS=()
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || :
    wait "$XVFB_PID" 2>/dev/null || :
  fi
  XVFB_PID=
}

wait_window() {
  local title=$1 secs=${2:-20} id i
  for ((i = 0; i < secs * 10; i++)); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "no window titled '$title'"
}

wait_line() {
  local file=$1 text=$2 secs=${3:-20} i
  for ((i = 0; i < secs * 10; i++)); do
    grep -qxF -- "$text" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no line '$text'"
}

geometry() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# A click within the double-click time after the window changed is taken for
# the second half of a double click and ignored: each click waits it out.
click() {
  sleep 0.6
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

screenshot() {
  xwd -root -silent | convert xwd:- "$1" || fail "screenshot $1"
}

pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]\n" info:
}

caption() {
  local darkest
  darkest=$(convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -format "%[fx:int(255*minima)]" info:)
  if [ "$darkest" -lt 64 ]; then echo on
  elif [ "$darkest" -lt 170 ]; then echo off
  else echo none
  fi
}

selection() {
  xclip -o -selection "${1:-primary}" 2>/dev/null || :
}
