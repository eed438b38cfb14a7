#!/bin/bash
# Installs the Debian packages the build, the window and the tests need, when
# missing, then builds the payload programs' libraries (scripts/payload-libs.sh).
set -euo pipefail
packages=(
  cmake g++ make clang libclang-rt-14-dev libgtest-dev
  libfltk1.3-dev libxcursor-dev libxinerama-dev libxft-dev libxfixes-dev libxrender-dev libfontconfig-dev
  libjpeg62-turbo-dev libminizip-dev zlib1g-dev musl-tools dpkg-dev
  xvfb xdotool x11-apps imagemagick xclip
  zip p7zip-full python3
  fonts-liberation2
)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Without them the build still works, with larger payload programs; say so.
if ! "$(dirname "$0")/payload-libs.sh"; then
  echo "deps.sh: zlib and minizip could not be built with musl; the payload's programs link this machine's C library" >&2
fi
