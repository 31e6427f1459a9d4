#!/bin/sh
# contact-sheet.sh: builds the datafiles and renders the contact sheet and screen previews for a look
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-/tmp/coil-build}
out=${1:-/tmp/coil-contact}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target coil-datafiles -j2
mkdir -p "$out"
"$build/tools/assets/coil-assets" --contact-sheet "$build/play" "$out/contact-sheet.png"
"$build/tools/assets/coil-assets" --previews "$build/play" "$out"
