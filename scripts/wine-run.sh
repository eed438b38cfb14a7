#!/bin/bash
# Runs a Windows program under Wine: the emulator of the cross build, for the
# build tools and for every test.
#
# Wine's server and its service processes outlive the program and keep the
# standard handles they were started with; started by the program, they would
# hold CTest's pipes open. So they are started first, apart, with their output
# sent away, and the server stays a minute for the next program.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
mkdir -p -m 700 "$VXR4_CACHE"

exec 9>"$VXR4_CACHE/wine.lock"
flock 9
# Exits with 2 when a server already runs.
if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
  wine wineboot </dev/null >/dev/null 2>&1 9>&-
fi
exec 9>&-
exec wine "$@"
