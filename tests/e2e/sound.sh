#!/usr/bin/env bash
# The real game makes real sound: ALSA's default device is pointed at a WAV file, and the
# first stretch of what the game played must be loud enough to hear and pitched as the
# start of the tune in melodie.dat (today an A4 melody over an A2 bass). ALSA's file
# device takes sound faster than real time, so durations mean nothing here.
. "$(dirname "$0")/lib.sh"
: "${E2E_PITCH:?}"
need_tools sox soxi

menu_snaps
start_x

capture="$E2E_WORK/capture.wav"
cat >"$E2E_WORK/asound-capture.conf" <<EOF
pcm.!default {
    type plug
    slave {
        pcm {
            type file
            slave.pcm { type null }
            file "$capture"
            format "wav"
        }
        format S16_LE
    }
}
EOF
start_game "$E2E_WORK/asound-capture.conf"
wait_for menu "${MENU[0]}"
sleep 1
step_to "$(menu_row exit)" Up "${MENU[@]}"
press Return
expect_exit_0 "the exit row"
[ -s "$capture" ] || fail "the game wrote no sound into $capture"

# Loudness of the first two seconds, as sox measures it (full scale is 1).
rms=$(sox "$capture" -n trim 0 2 stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }')
[ -n "$rms" ] || fail "sox could not measure $capture"
awk -v r="$rms" 'BEGIN { exit !(r > 0.01) }' || fail "the first two seconds are silent (RMS $rms)"

# The strongest frequency over a quarter of a second from the first sound, over the whole
# range and over the melody's register, against the same measures of the music sample.
rate=$(soxi -r "$capture")
sox "$capture" -t raw -e signed-integer -b 16 -c 1 "$E2E_WORK/capture.raw" remix -
music="$COIL_PLAY_DIR/melodie.dat"
while read -r band low high; do
    want=$("$E2E_PITCH" sample "$music" 0 0.25 "$low" "$high") || fail "cannot measure the music sample"
    got=$("$E2E_PITCH" raw "$E2E_WORK/capture.raw" "$rate" 0.25 "$low" "$high") || fail "cannot measure the captured sound"
    echo "$band ($low-$high Hz): sample $want Hz, captured $got Hz"
    awk -v w="$want" -v g="$got" 'BEGIN { d = g - w; if (d < 0) d = -d; exit !(d <= w * 0.02) }' ||
        fail "$band: the game played $got Hz where its music starts at $want Hz"
done <<EOF
whole 40 2000
melody 300 1000
EOF
echo "the captured sound is audible (RMS $rms) and starts on the music's pitch"
