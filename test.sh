#!/bin/bash
# Sets up what is missing, then builds and runs every test: the plain build, and
# the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
# the Windows build with its suites under Wine, the 32-bit Windows build, then
# the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVXR4_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# Windows: cross-built with mingw-w64; CTest runs every program through Wine.
scripts/windows-setup.sh
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-win -j"$jobs"
# A Wine process now and then fails to start at all (no output, in
# milliseconds); such a test is run again, and a real failure still fails.
ctest --test-dir build-win --output-on-failure -j"$jobs" --timeout 600 --repeat until-pass:3

# 32-bit Windows compiles and links; this machine cannot run its programs.
cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVXR4_TESTS=OFF >/dev/null
cmake --build build-win32 -j"$jobs"

# Fuzz targets (clang, libFuzzer): each replays its corpus, then fuzzes for a bounded time.
scripts/fuzz.sh 50
