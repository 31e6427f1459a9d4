#!/usr/bin/env bash
# bench_saves.sh: prints what a confirmed name's save costs, as the game makes it now and
# as it was before it was made durable, in a folder on the build's file system (where a
# player's home usually is) and in /tmp. scripts/bench.sh runs it last. Not a test: it
# prints.
# Usage: scripts/bench_saves.sh [BUILD_DIR [COUNT]]   (default: build, 200)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$here/build}")
count=${2:-200}

[ -f "$build/libcoilgame.a" ] || { echo "no $build/libcoilgame.a: build first (./play.sh or scripts/setup.sh)" >&2; exit 1; }
mkdir -p "$build/bench"
tool="$build/bench/save_time"
g++ -O2 -std=c++17 -I"$here/src" -o "$tool" "$here/bench/save_time.cpp" "$build/libcoilgame.a" \
    $(pkg-config --cflags --libs allegro)

for place in "$build/bench/saves" "$(mktemp -d)"; do
    rm -rf "$place" && mkdir -p "$place"
    echo "in $place ($(stat -f -c %T "$place")):"
    (cd "$place" && "$tool" "$count") | sed 's/^/  /'
    rm -rf "$place"
done
