#!/bin/bash
# Installs the Debian packages the build, the window and the tests need, when
# missing; for Linux it then builds the payload programs' libraries
# (scripts/payload-libs.sh).
#   scripts/deps.sh [linux] [PACKAGE...]     the Linux build, and the packages named
#   scripts/deps.sh windows [PACKAGE...]     the Windows build (cross compilers, Wine)
set -euo pipefail
target=linux
case "${1:-}" in linux | windows) target=$1 && shift ;; esac
case "$target" in
  linux)
    packages=(
      cmake g++ make clang libclang-rt-14-dev libgtest-dev
      libgtk-3-dev
      libjpeg62-turbo-dev libminizip-dev zlib1g-dev musl-tools dpkg-dev
      xvfb xdotool x11-apps x11-utils x11-xserver-utils imagemagick xclip
      at-spi2-core python3-pyatspi dbus-x11
      zip p7zip-full python3
      fonts-liberation2
    ) ;;
  windows)
    # The posix-threads compilers: the win32-threads ones have no std::thread.
    # dpkg-dev unpacks the Debian source packages of the libraries built here.
    packages=(
      g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
      g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
      wine64 wine libz-mingw-w64-dev dpkg-dev googletest
    ) ;;
esac
missing=()
for package in "${packages[@]}" "$@"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The tests of names in other languages run a Japanese system under Wine
# (code page 932) and a German locale's decimal comma; without these locales
# they say so and skip.
for locale in ja_JP de_DE; do
  locale -a 2>/dev/null | grep -qx "$locale.utf8" && continue
  as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  "${as_root[@]}" localedef -i "$locale" -f UTF-8 "$locale.UTF-8" 2>/dev/null || echo "deps.sh: no $locale.UTF-8 locale" >&2
done
# Without them the build still works, with larger payload programs; say so.
if [ "$target" = linux ] && ! "$(dirname "$0")/payload-libs.sh"; then
  echo "deps.sh: zlib and minizip could not be built with musl; the payload's programs link this machine's C library" >&2
fi
