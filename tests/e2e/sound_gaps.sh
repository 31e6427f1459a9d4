#!/usr/bin/env bash
# The music plays on while every core is busy: the game plays into a PulseAudio null sink,
# as on a desktop, with two busy loops per core, and the recording of 25 s of play may
# hold no silence of 500 ms or more (the benchmark holds it to 50 ms over 60 s). The pitch
# through the same driver is the sound test's.
. "$(dirname "$0")/lib.sh"
. "$E2E_DIR/pulse.sh"
: "${E2E_GAPS:?}"
need_pulse
PLAY_SECONDS=25
LONGEST_MS=500

menu_snaps
start_x
start_pulse
recording="$E2E_WORK/sound.raw"
start_recording "$recording"
start_game "$PULSE_ALSA_CONFIG"
wait_for menu "${MENU[0]}"
press Return
start_load
sleep "$PLAY_SECONDS"
stop_load
kill -0 "$game_pid" 2>/dev/null || fail "the game ended while it played under load"
stop_process "$game_pid"
game_pid=""
stop_recording

found=$("$E2E_GAPS" "$recording" 2 44100) || fail "cannot read the recording $recording"
echo "recorded: $found"
read -r _ longest _ gaps _ _ _ _ _ full _ peak _ seconds <<<"$found"
awk -v s="$seconds" -v p="$PLAY_SECONDS" 'BEGIN { exit !(s >= 0.8 * p) }' ||
    fail "only $seconds s of sound in a recording of more than $PLAY_SECONDS s of play"
awk -v l="$longest" -v m="$LONGEST_MS" 'BEGIN { exit !(l < m) }' ||
    fail "a silence of $longest ms under load ($gaps silences of 10 ms or more)"

echo "no silence of $LONGEST_MS ms in $PLAY_SECONDS s of play under load (longest $longest ms)"
