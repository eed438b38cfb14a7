#!/bin/bash
# Sets up what is missing, builds, and opens the installer. Without a display
# it drives a complete scripted install through install-driver instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
  exec build/install/wizard/install
fi

echo "No display can be opened: running a scripted install through install-driver instead."
scratch=$(mktemp -d /tmp/vxr4-demo-XXXXXX)
mkdir -p "$scratch/temp" "$scratch/programs"
export TEMP="$scratch/temp" TMP="$scratch/temp" ProgramFiles="$scratch/programs"
printf '%s\n' show "click Button3" show "click Button3" show "click Button3" show "click Button3" |
  build/install/wizard/install-driver
echo
echo "Installed files in $scratch/programs/tarn/VXR4:"
ls "$scratch/programs/tarn/VXR4"
echo
"$scratch/programs/tarn/VXR4/VXR4.EXE"
