#!/usr/bin/env bash
# A menu click sounds with the frame that shows the pointer move: with the music playing
# into a PulseAudio null sink, as on a desktop, the sink's recording puts the click's
# onset at most 150 ms after that frame in the median of twelve presses, of which at
# least eight are timed (the benchmark gives the figures), and the music plays on through
# them without a silence of 100 ms.
. "$(dirname "$0")/lib.sh"
. "$E2E_DIR/pulse.sh"
. "$E2E_DIR/effect_timing.sh"
: "${E2E_GAPS:?}"
[ -n "${E2E_LATENCY:-}" ] || { echo "SKIP: coil-e2e-latency was not built (./test.sh installs libpulse-dev and libxtst-dev)"; exit 77; }
need_pulse
MEDIAN_MS=150
LONGEST_MS=100

menu_snaps
start_x
start_pulse
figures=$(effect_latency clicks 12)
echo "$figures"
read -r _ median _ max _ _ _ n _ <<<"$(tail -n1 <<<"$figures")"
[ "$n" -ge 8 ] || fail "only $n of 12 clicks could be timed against their reference bursts"
awk -v m="$median" -v b="$MEDIAN_MS" 'BEGIN { exit !(m < b) }' ||
    fail "the clicks sounded $median ms after their frames in the median (max $max ms)"

found=$("$E2E_GAPS" "$E2E_WORK/clicks.raw" 2 44100) || fail "cannot read the recording"
read -r _ longest _ <<<"$found"
awk -v l="$longest" -v m="$LONGEST_MS" 'BEGIN { exit !(l < m) }' || fail "a silence of $longest ms among the clicks"
echo "clicks $median ms after their frames in the median (max $max ms), longest silence $longest ms"
