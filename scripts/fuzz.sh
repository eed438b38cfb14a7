#!/bin/bash
# Builds the fuzz targets with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), replays each target's committed corpus, then
# fuzzes each for the given number of seconds (default 50) and prints the
# executions and crashes per target. Exits nonzero when any target crashed.
# New inputs go to build-fuzz/corpus/<target>/, crashes to build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-50}
jobs=$(nproc)
build=build-fuzz

names=()
for seeds in tests/fuzz/corpus/*/; do names+=("$(basename "$seeds")"); done

# Only the fuzz targets and what they link: the payload's programs are not needed.
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVXR4_FUZZ=ON >/dev/null
cmake --build "$build" -j"$jobs" --target "${names[@]/#/fuzz_}" >/dev/null

# The engine's targets run on the in-memory backend; the wizard's still has a
# scratch folder on disk, which a memory file system makes cheap.
[ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
summary=()
for name in "${names[@]}"; do
  seeds="tests/fuzz/corpus/$name/"
  program="$build/tests/fuzz/fuzz_$name"
  work="$build/corpus/$name"
  crashes="$build/crashes/$name/"
  log="$build/fuzz_$name.log"
  mkdir -p "$work" "$crashes"

  if ! "$program" -runs=0 "$seeds" >"$log" 2>&1; then
    tail -n 30 "$log"
    summary+=("$name: replay of the corpus failed")
    failed=1
    continue
  fi
  status=0
  "$program" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$crashes" \
    "$work" "$seeds" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  found=$(find "$crashes" -type f | wc -l)
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    failed=1
    [ "$found" -eq 0 ] && found=1
  fi
  summary+=("$name: ${runs:-?} executions, $found crashes")
done
printf 'fuzz %s\n' "${summary[@]}"
bad=$(printf '%s\n' "${summary[@]}" | grep -cv ', 0 crashes$' || :)
echo "fuzz: $((${#names[@]} - bad)) passed, $bad failed"
exit "$failed"
