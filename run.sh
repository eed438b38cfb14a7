#!/bin/bash
# Sets up what is missing, builds, and opens the installer. Without a display
# it installs unattended into a scratch folder instead, lists the installed
# files and runs the installed compiler.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
install=build/install/wizard/install

if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
  exec "$install"
fi

echo "No display can be opened: installing unattended instead."
scratch=$(mktemp -d /tmp/vxr4-demo-XXXXXX)
mkdir -p "$scratch/temp" "$scratch/programs"
# The list's second copy and the command links stay in the scratch folder too,
# away from your own.
export TEMP="$scratch/temp" TMP="$scratch/temp" ProgramFiles="$scratch/programs" XDG_STATE_HOME="$scratch/state" \
  XDG_BIN_HOME="$scratch/bin"
folder="$scratch/programs/tarn/VXR4"
echo "\$ install --unattended"
"$install" --unattended
echo
echo "\$ install --inspect"
"$install" --inspect
echo
echo "Installed files in $folder:"
ls -C "$folder"
echo
echo "\$ VXR4    (with $XDG_BIN_HOME on PATH)"
PATH="$XDG_BIN_HOME:$PATH" VXR4
