#!/bin/bash
# Writes the three ComponentArchives into ZIP archives made by other tools, one
# file for each way of making them, so that the extractor is tried on each:
#   tool_zips.sh ARCHIVE_DIR OUTPUT_DIR ARCHIVE...
# They are made on the build machine, where the tools are, for every target.
set -euo pipefail
cd "$1"
out=$2
mkdir -p "$out"
rm -f "$out"/*.zip
archives=()
for archive in "${@:3}"; do archives+=("$(basename "$archive")"); done

python_zip() {  # ZIP METHOD: each member written whole, or with METHOD "Zip64" streamed as zip64
  python3 - "$@" "${archives[@]}" <<'PY'
import sys, zipfile
out, method, names = sys.argv[1], sys.argv[2], sys.argv[3:]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for n in names:
        if method == "Zip64":
            with open(n, "rb") as f, z.open(n, "w", force_zip64=True) as o:
                o.write(f.read())
        else:
            z.write(n, n, getattr(zipfile, method))
PY
}

zip -q -9 "$out/InfoZipDeflated.zip" "${archives[@]}"
zip -q -0 "$out/InfoZipStored.zip" "${archives[@]}"
zip -q - "${archives[@]}" > "$out/InfoZipDataDescriptors.zip"
echo 'the product' | zip -q -z "$out/InfoZipComment.zip" "${archives[@]}"
zip -q -fz "$out/InfoZipZip64.zip" "${archives[@]}"
python_zip "$out/PythonDeflated.zip" ZIP_DEFLATED
python_zip "$out/PythonStored.zip" ZIP_STORED
python_zip "$out/PythonZip64.zip" Zip64
7z a -bd -tzip -mx=9 "$out/SevenZipDeflate.zip" "${archives[@]}" >/dev/null
7z a -bd -tzip -mx=0 "$out/SevenZipStored.zip" "${archives[@]}" >/dev/null
