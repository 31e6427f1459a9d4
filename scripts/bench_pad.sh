#!/usr/bin/env bash
# bench_pad.sh: prints what a pad costs: the game's CPU in the menu over 10 s with no pad,
# and with a virtual pad present (the end-to-end tests' shim, polled every 10 ms), with how
# often the game sleeps a second; for a second build as well when one is named, such as
# one from before the pad. Not a test: it prints.
# Usage: scripts/bench_pad.sh [BUILD_DIR [OTHER_BUILD_DIR]]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$here/build}")
other=${2:+$(realpath -m "$2")}

"$here/scripts/setup.sh" --play "$build" xvfb >/dev/null
work="$build/bench/pad"
rm -rf "$work"
mkdir -p "$work"
pad="$work/virtual_pad.so"
gcc -O2 -shared -fPIC -o "$pad" "$here/tests/e2e/virtual_pad.c" -ldl
. "$here/tests/x11.sh"
trap stop_servers EXIT
start_xvfb "$work" 800x600 || { echo "Xvfb did not start" >&2; exit 1; }
printf 'pcm.!default { type null }\n' >"$work/asound.conf"

# menu_cost LABEL COIL [PRELOAD]: starts COIL in the menu, waits 3 s, and prints the CPU of
# all its threads over the next 10 s and their voluntary sleeps a second.
menu_cost()
{
    local label=$1 coil=$2 play="$work/play" pid
    rm -rf "$play"
    cp -r "$build/play" "$play"
    (cd "$play" && export HOME="$work" ALSA_CONFIG_PATH="$work/asound.conf" COIL_PAD_FIFO="$work/pad.fifo" &&
        if [ -n "${3:-}" ]; then export LD_PRELOAD="$3"; fi && exec "$coil") >"$work/coil.log" 2>&1 &
    pid=$!
    sleep 3
    local t0 c0 w0 t1 c1 w1
    t0=$(date +%s%N)
    c0=$(cat /proc/$pid/task/*/schedstat | awk '{ n += $1 } END { printf "%.0f", n }')
    w0=$(cat /proc/$pid/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }')
    sleep 10
    t1=$(date +%s%N)
    c1=$(cat /proc/$pid/task/*/schedstat | awk '{ n += $1 } END { printf "%.0f", n }')
    w1=$(cat /proc/$pid/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }')
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v t=$((t1 - t0)) -v l="$label" \
        'BEGIN { printf "CPU in the menu over 10 s, %s: %.2f %% of one core, %d sleeps a second\n", l, 100 * c / t, w * 1e9 / t }'
}

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for run in 1 2 3; do
    [ -z "$other" ] || menu_cost "run $run, $other, no pad" "$other/coil"
    menu_cost "run $run, $build, no pad" "$build/coil"
    rm -f "$work/pad.fifo"
    mkfifo "$work/pad.fifo"
    exec 7<>"$work/pad.fifo"
    menu_cost "run $run, $build, a pad present" "$build/coil" "$pad"
    exec 7>&-
    rm -f "$work/pad.fifo"
done
