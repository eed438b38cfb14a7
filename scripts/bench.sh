#!/bin/bash
# Measures a Release build against the platform's own tools and prints one
# table, each time a ratio against its peer. The two commands of a row run in
# alternating rounds of hyperfine (BENCH_ROUNDS, default 5, of BENCH_RUNS runs
# each, default 5); a row's figure is the median over the rounds of each
# command's median. Not a test: nothing here fails on a time.
#   scripts/bench.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
rounds=${BENCH_ROUNDS:-5}
runs=${BENCH_RUNS:-5}

scripts/deps.sh linux hyperfine zip unzip time jq findutils

build=$repo/build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVXR4_DESKTOP=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target install-driver vxr4_make_list >/dev/null
driver=$build/install/wizard/install-driver
payload_dir=$build/install/payload
work=$build/bench
rm -rf "$work"
mkdir -p "$work"

# ---- Ratio of two commands, interleaved: ratio COMMAND PREPARE PEER PEER_PREPARE
ratio() {
  local i json medians=()
  for ((i = 0; i < rounds; i++)); do
    json=$work/round.json
    # Its warnings about runs under 5 ms are expected here; errors are shown.
    hyperfine -w 1 -r "$runs" --export-json "$json" -p "$2" -p "$4" "$1" "$3" >/dev/null 2>"$work/hyperfine.err" ||
      { cat "$work/hyperfine.err" >&2; exit 1; }
    medians+=("$(jq -r '[.results[].median] | @tsv' "$json")")
  done
  printf '%s\n' "${medians[@]}" | awk '
    { a[NR] = $1; b[NR] = $2 }
    function median(x, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
      return n % 2 ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2
    }
    END { ma = median(a, NR); mb = median(b, NR); printf "%.2fx (%.1f ms vs %.1f ms)", ma / mb, ma * 1000, mb * 1000 }'
}

printf '%s\n' 'click Button3' 'click Button3' 'click Button3' 'click Button3' >"$work/install.cmds"
printf '%s\n' show close >"$work/startup.cmds"
printf '%s\n' 'click Button2' close >"$work/inspect.cmds"

# A driver run as a shell line: its environment, its options, its commands.
run_driver() {  # TEMP PROGRAM_FILES COMMANDS [options...]
  local temp=$1 programs=$2 commands=$3
  shift 3
  echo "TEMP=$temp TMP=$temp XDG_STATE_HOME=$temp ProgramFiles=$programs $driver $* < $commands > /dev/null"
}

installed_files() { find "$1/tarn/VXR4" -type f 2>/dev/null | wc -l; }

# ---- Row 1: the demo product.
demo=$work/demo
mkdir -p "$demo/files"
cp install/payload/product/archive0/* install/payload/product/archive1/* "$payload_dir/compiler/VXR4.EXE" "$demo/files/"
(cd "$demo/files" && zip -q -9 -X ../demo.zip ./*)
demo_count=$(find "$demo/files" -type f | wc -l)
demo_install=$(run_driver "$demo/temp" "$demo/pf" "$work/install.cmds")
demo_prepare="rm -rf $demo/temp $demo/pf && mkdir -p $demo/temp $demo/pf"
unzip_demo="unzip -q -o $demo/demo.zip -d $demo/out"
unzip_demo_prepare="rm -rf $demo/out"
eval "$demo_prepare"
eval "$demo_install"
[ "$(installed_files "$demo/pf")" -eq "$demo_count" ] || { echo "the demo install did not complete" >&2; exit 1; }
row_demo=$(ratio "$demo_install" "$demo_prepare" "$unzip_demo" "$unzip_demo_prepare")

# ---- Row 2 and 5: a large product of 1,511 files of this machine, each under
# the installer's 1,000,000-byte limit, named F0001 on, in the first two
# archives (the third holds the compiler stand-in), its payload made by a build
# of its own.
big=$work/big
product=$big/product
mkdir -p "$product/archive0" "$product/archive1"
n=0
find /usr/lib/x86_64-linux-gnu /usr/bin -type f -size +8k -size -977k 2>/dev/null | LC_ALL=C sort | awk 'NR <= 1511' |
  while IFS= read -r path; do
    n=$((n + 1))
    name=$(printf 'F%04d' "$n")
    cp "$path" "$product/archive$((n % 2))/$name"
    echo "$name 16235" >>"$product/archive$((n % 2)).lst"
  done
cp install/payload/product/archive2.lst "$product/"
big_build=$build/product
cmake -S . -B "$big_build" -DCMAKE_BUILD_TYPE=Release -DVXR4_DESKTOP=OFF -DVXR4_TESTS=OFF \
  -DVXR4_PRODUCT_DIR="$product" >/dev/null
cmake --build "$big_build" -j"$(nproc)" --target vxr4_payload_files >/dev/null
mkdir -p "$big/files"
cp "$product"/archive0/* "$product"/archive1/* "$big_build/install/payload/compiler/VXR4.EXE" "$big/files/"
big_count=$(find "$big/files" -type f | wc -l)
big_bytes=$(du -sb "$big/files" | cut -f1)
(cd "$big/files" && zip -q -9 -X ../big.zip ./*)
big_install=$(run_driver "$big/temp" "$big/pf" "$work/install.cmds" --payload "$big_build/install/payload/payload.bin")
big_prepare="rm -rf $big/temp $big/pf && mkdir -p $big/temp $big/pf"
unzip_big="unzip -q -o $big/big.zip -d $big/out"
unzip_big_prepare="rm -rf $big/out"
eval "$big_prepare"
rss_kb=$(/usr/bin/time -f %M sh -c "$big_install" 2>&1 | tail -n 1)
[ "$(installed_files "$big/pf")" -eq "$big_count" ] || { echo "the large install did not complete" >&2; exit 1; }
row_big=$(ratio "$big_install" "$big_prepare" "$unzip_big" "$unzip_big_prepare")

# ---- Row 3: start-up with the largest list: 249 present records filling the
# 819,196 bytes of text, against cksum reading and summing the same file, and
# against no list at all.
list=$work/list
mkdir -p "$list/temp" "$list/empty" "$list/folders"
awk -v folders="$list/folders" 'BEGIN {
  for (r = 0; r < 249; r++) {
    line = sprintf("A VXR4 DEMO 1.0E \"%s/R%03d\" ", folders, r)
    for (f = 0; length(line) + 21 <= 3286; f++) line = line sprintf("F%04d.TXT 16235 1000 ", f)
    printf "%s*\r\n", line
    system("mkdir -p " folders sprintf("/R%03d", r))
  }
}' | "$build/tests/bench/vxr4_make_list" "$list/temp/_VXR4FLI.TMP"
list_bytes=$(stat -c %s "$list/temp/_VXR4FLI.TMP")
startup_full=$(run_driver "$list/temp" "$list/pf" "$work/startup.cmds")
startup_empty=$(run_driver "$list/empty" "$list/pf" "$work/startup.cmds")
cksum_list="cksum $list/temp/_VXR4FLI.TMP > /dev/null"
row_startup=$(ratio "$startup_full" true "$cksum_list" true)
row_startup_empty=$(ratio "$startup_full" true "$startup_empty" true)

# ---- Row 4: Inspect of a record of 1,000 files against find over them.
inspect=$work/inspect
mkdir -p "$inspect/temp" "$inspect/dir"
(cd "$inspect/dir" && seq -f 'F%04g.TXT' 0 999 | xargs touch)
awk -v folder="$inspect/dir" 'BEGIN {
  line = sprintf("A VXR4 DEMO 1.0E \"%s\" ", folder)
  for (f = 0; f < 1000; f++) line = line sprintf("F%04d.TXT 16235 0 ", f)
  printf "%s*\r\n", line
}' | "$build/tests/bench/vxr4_make_list" "$inspect/temp/_VXR4FLI.TMP"
inspect_driver=$(run_driver "$inspect/temp" "$inspect/pf" "$work/inspect.cmds")
find_files="find $inspect/dir -printf '%T@ %s\\n' > /dev/null"
row_inspect=$(ratio "$inspect_driver" true "$find_files" true)

# ---- Row 6: the built-in payload block against zip -9 of the product's files.
block_bytes=$(stat -c %s "$payload_dir/payload.bin")
zip_bytes=$(stat -c %s "$demo/demo.zip")

cpu=$(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1)
echo
echo "Machine: $cpu, $(nproc) cores, $(uname -sr); medians of $rounds rounds of $runs runs"
echo
echo "| figure | measured | goal |"
echo "|---|---|---|"
echo "| install of the demo product ($demo_count files) vs \`unzip -q\` | $row_demo | <= 1.0x |"
echo "| install of a $((big_bytes / 1000000)) MB product ($big_count files) vs \`unzip -q\` | $row_big | <= 1.0x |"
echo "| start-up (\`show\`, \`close\`) with the largest list ($list_bytes bytes) vs \`cksum\` of the file | $row_startup | <= 1.3x |"
echo "| the same start-up vs with no list | $row_startup_empty | |"
echo "| Inspect of a 1,000-file record vs \`find DIR -printf '%T@ %s\\n'\` | $row_inspect | <= 1.2x |"
echo "| peak RSS of \`install-driver\`, $((big_bytes / 1000000)) MB product | $((rss_kb / 1024)) MB | <= 10 MB |"
awk -v b="$block_bytes" -v z="$zip_bytes" 'BEGIN {
  printf "| payload block vs `zip -9` of the product'"'"'s files | %.2fx (%d vs %d bytes) | <= 1.5x |\n", b / z, b, z }'
