#!/bin/bash
# Builds zlib and minizip with musl (Debian musl-tools) for the programs that
# travel inside the payload, from Debian's source packages of the versions
# installed here, into musl/ of the cache (scripts/cache-env.sh). Built once;
# the build finds them there.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/debian-source.sh"
source "$repo/scripts/cache-env.sh"
cache=$VXR4_CACHE
prefix=$cache/musl
zlib_version=$(dpkg-query -W -f '${Version}' zlib1g-dev)
minizip_version=$(dpkg-query -W -f '${Version}' libminizip-dev)
stamp="zlib $zlib_version, minizip $minizip_version"
[ "$(cat "$prefix/.built" 2>/dev/null)" = "$stamp" ] && exit 0

zlib=$(debian_source "zlib=$zlib_version" "$cache")
minizip=$(debian_source "minizip=$minizip_version" "$cache")
# Small over fast: CRC tables made at run time, no encrypted members.
flags=(-Os -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables -fno-stack-protector
  -DDYNAMIC_CRC_TABLE -DNOUNCRYPT)
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix/include/minizip" "$prefix/lib"
cp "$zlib"/{zlib.h,zconf.h} "$prefix/include/"
cp "$minizip"/{ioapi.h,unzip.h,crypt.h} "$prefix/include/minizip/"
for unit in adler32 crc32 inflate inffast inftrees zutil; do
  musl-gcc "${flags[@]}" -c "$zlib/$unit.c" -o "$objects/z_$unit.o"
done
ar rcs "$prefix/lib/libz.a" "$objects"/z_*.o
for unit in ioapi unzip; do
  musl-gcc "${flags[@]}" -I"$prefix/include" -c "$minizip/$unit.c" -o "$objects/mz_$unit.o"
done
ar rcs "$prefix/lib/libminizip.a" "$objects"/mz_*.o
echo "$stamp" >"$prefix/.built"
