#!/bin/bash
# Sets up the Windows build: the cross compilers and Wine (Debian packages),
# then, in a private cache, the libraries Debian ships no mingw build of
# (libjpeg-turbo and minizip, cross-built from their Debian source packages;
# GoogleTest from /usr/src/googletest) and the Wine prefix. What is cached is
# not built again, so a second run takes no time.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
"$repo/scripts/deps.sh" windows
source "$repo/scripts/wine-env.sh"
cache=$VXR4_CACHE
mkdir -p -m 700 "$cache"
jobs=$(nproc)

source "$repo/scripts/debian-source.sh"

# libjpeg-turbo: static, the version 6 interface, no SIMD (no assembler needed).
build_jpeg() {
  local arch=$1 prefix=$2 src build
  src=$(debian_source libjpeg-turbo "$cache")
  build=$cache/build/jpeg-$arch
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DWITH_SIMD=0 -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=0 \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$build" --target jpeg-static -j"$jobs" >/dev/null
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$src"/{jpeglib.h,jerror.h,jmorecfg.h} "$build/jconfig.h" "$prefix/include/"
  cp "$build/libjpeg.a" "$prefix/lib/"
}

# minizip: Debian's copy carries fixes (CVE-2023-45853) that zlib's contrib
# copy lacks.
build_minizip() {
  local arch=$1 prefix=$2 src build
  src=$(debian_source minizip "$cache")
  build=$cache/build/minizip-$arch
  rm -rf "$build" && mkdir -p "$build" "$prefix/include/minizip" "$prefix/lib"
  for unit in ioapi unzip zip iowin32; do
    "$arch-w64-mingw32-gcc-posix" -O2 -c "$src/$unit.c" -o "$build/$unit.o"
  done
  "$arch-w64-mingw32-ar" rcs "$prefix/lib/libminizip.a" "$build"/*.o
  cp "$src"/{ioapi,unzip,zip,iowin32,crypt}.h "$prefix/include/minizip/"
}

build_gtest() {
  local arch=$1 prefix=$2 build=$cache/build/gtest-$1
  cmake -S /usr/src/googletest -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$build" -j"$jobs" >/dev/null
  cmake --install "$build" >/dev/null
}

# once <what> <arch> <builder>: builds unless its stamp is there.
once() {
  local what=$1 arch=$2 builder=$3 prefix=$cache/$2-w64-mingw32
  local stamp=$prefix/.built-$what
  [ -f "$stamp" ] && return
  echo "Building $what for $arch-w64-mingw32"
  "$builder" "$arch" "$prefix"
  touch "$stamp"
}

for arch in x86_64 i686; do
  once jpeg "$arch" build_jpeg
  once minizip "$arch" build_minizip
done
# Tests run on 64-bit Windows only: this machine cannot run 32-bit programs.
once gtest x86_64 build_gtest

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix"
  wine wineboot --init </dev/null >/dev/null 2>&1
  wineserver -w
fi
