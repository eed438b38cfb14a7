#!/bin/bash
# Debian source packages, for libraries built here in a form Debian does not
# ship (the payload's small C library, the Windows build). Source this file:
#   debian_source PACKAGE[=VERSION] CACHE
#     unpacks the source package, its patches applied, into CACHE/src/PACKAGE
#     once, and prints that folder. VERSION pins the one the binary packages
#     here were built from, when the mirror no longer holds a newer one.
# A fresh Debian image has binary package entries only: the first use adds
# deb-src entries beside them.

ensure_deb_src() {
  if grep -rqs '^\(deb-src\|Types:.*deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  local as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  echo "Adding deb-src entries for Debian's source packages" >&2
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${as_root[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      "${as_root[@]}" tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  fi
  "${as_root[@]}" apt-get update -qq
}

debian_source() {
  local package=$1 dir=$2/src/${1%%=*}
  if [ ! -f "$dir/.unpacked" ]; then
    ensure_deb_src
    rm -rf "$dir" "$dir.download"
    mkdir -p "$dir.download"
    if ! (cd "$dir.download" && apt-get source --download-only -qq "$package" >/dev/null 2>&1 &&
      dpkg-source -x --no-check ./*.dsc "$dir" >/dev/null); then
      echo "cannot get the Debian source package $package" >&2
      rm -rf "$dir.download"
      return 1
    fi
    rm -rf "$dir.download" "$2"/src/*.orig.tar.*  # dpkg-source leaves a copy beside
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}
