#!/usr/bin/env bash
# The game's own sound output, as a desktop plays it. Found the way a desktop's programs
# find their sound server (its socket in the user's runtime folder, no PULSE_SERVER), it
# plays known tones into a null sink, and the recording holds each at its level and pan,
# clipped rather than wrapped when two add up past full scale, each at its place in time
# (also when the mixer wakes late), and a stopped sound quiet when it was stopped, not when
# the queue ahead of it runs out. Without a server, the library's ALSA route plays them as
# loud, in the same order and lengths, a fragment of the device's buffer either way.
. "$(dirname "$0")/lib.sh"
. "$E2E_DIR/pulse.sh"
: "${E2E_MIXER:?}"
need_tools sox
need_pulse

# Each tone as the helper plays it: name, start and end (ms after the first tone's start),
# and its extremes (full scale 1): the left channel's max and min, then the right's.
TONES=(
    "centre 0 400 0.250000 -0.250000 0.250000 -0.250000"
    "left 700 1100 0.500000 -0.500000 0.000000 0.000000"
    "half-volume 1400 1800 0.250977 -0.250977 0.000000 0.000000"
    "clipped 2100 2400 0.999969 -1.000000 0.000000 0.000000"
    "stopped 2800 3100 0.250000 -0.250000 0.250000 -0.250000"
    "late-mixer 3500 3700 0.250000 -0.250000 0.250000 -0.250000"
)
# The routes: the helper's runtime folder, the driver it must name, how far a tone's start
# may lie from its place after the one before, and its length from its own, in ms, and how
# far its extremes may lie from the table's. The library's mixer works in fragments of
# 23 ms and rounds its pan and volume in its own way.
ROUTES=(
    "server runtime Sound-server 6 6 0"
    "alsa runtime-none ALSA 30 30 0.002"
)

# The library keeps its list of sound drivers with its X system driver.
start_x
play_copy
dir="$E2E_WORK/pulse"
mkdir -p "$dir/runtime/pulse" "$dir/runtime-none" "$dir/home"
chmod 700 "$dir/runtime" "$dir/runtime-none"
PULSE_SOCKET="$dir/runtime/pulse/native"
run_pulse_server "$PULSE_SOCKET" server
# Where no server is found, ALSA's default device plays into the same sink.
printf 'pcm.!default { type pulse server "unix:%s" }\nctl.!default { type pulse server "unix:%s" }\n' \
    "$PULSE_SOCKET" "$PULSE_SOCKET" >"$dir/asound.conf"

# stats FROM TO: sox's figures for that stretch of the recording (s).
stats()
{
    sox -t raw -r 44100 -e signed-integer -b 16 -c 2 "$recording" -n trim "$1" "=$2" stats 2>&1
}
# level FIGURES NAME CHANNEL: one of sox's figures for the left (1) or right (2) channel.
level()
{
    awk -v name="$2" -v c="$3" 'index($0, name) == 1 { n = split($0, f, " "); print f[n - 2 + c] }' <<<"$1"
}
near()
{
    awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { exit !(a - b <= t && b - a <= t) }'
}

for route in "${ROUTES[@]}"; do
    read -r route runtime driver place_ms length_ms level_by <<<"$route"
    recording="$E2E_WORK/$route.raw"
    start_recording "$recording"
    # The recorder gets nothing for a second or so after it connects: the tones wait for it.
    for i in $(seq 50); do
        [ "$(stat -c %s "$recording")" -gt 44100 ] && break
        sleep 0.1
    done
    [ "$(stat -c %s "$recording")" -gt 44100 ] || fail "the recorder recorded nothing"
    # In the environment every run of the game gets, without PULSE_SERVER.
    (in_play "$dir/asound.conf" "$dir/home" && exec env -u PULSE_SERVER XDG_RUNTIME_DIR="$dir/$runtime" "$E2E_MIXER" play) \
        >"$E2E_WORK/$route.told" 2>"$E2E_WORK/$route.log" ||
        fail "$route: the tones did not play: $(cat "$E2E_WORK/$route.log")"
    got=$(head -n1 "$E2E_WORK/$route.told")
    [ "$got" = "driver ${driver//-/ }" ] || fail "$route: the sound went to '${got#driver }', not to ${driver//-/ }"
    sleep 0.5
    stop_recording

    "$E2E_MIXER" measure "$recording" >"$E2E_WORK/$route.txt"
    mapfile -t sounds <"$E2E_WORK/$route.txt"
    [ ${#sounds[@]} = ${#TONES[@]} ] || fail "$route: the recording holds ${#sounds[@]} sounds where ${#TONES[@]} were played"
    last_asked=0 last_got=0
    for i in "${!TONES[@]}"; do
        read -r name start end lmax lmin rmax rmin <<<"${TONES[$i]}"
        read -r _ got_start _ got_end _ delta _ from _ to <<<"${sounds[$i]}"
        # When the helper started and stopped it, and how late the mixer was kept: a sound
        # goes 25 ms after it was started, or, once the mixer comes later than 20 ms, 5 ms
        # ahead of what plays when it comes.
        asked=$(awk -v i="$i" '$1 == "start" && $2 == i { print $3 }' "$E2E_WORK/$route.told")
        stopped=$(awk -v i="$i" '$1 == "stop" && $2 == i { print $3 }' "$E2E_WORK/$route.told")
        lasts=$(awk -v a="$asked" -v s="$stopped" -v l=$((end - start)) 'BEGIN { print s == "" ? l : s - a }')
        late=$(awk -v i="$i" '$1 == "late" && $2 == i { print ($3 > 20 ? $3 - 20 : 0) }' "$E2E_WORK/$route.told")
        # The library's route starts its first sound into an empty buffer, and later ones
        # behind a full one: each tone is placed after the one before it.
        due=$(awk -v a="$asked" -v b="$last_asked" 'BEGIN { printf "%.1f", a - b }')
        if ! near "$(awk -v a="$got_start" -v b="$last_got" 'BEGIN { print a - b }')" "$due" "$((place_ms + ${late:-0}))" &&
            { [ "$route" != alsa ] || [ "$i" != 1 ]; }; then
            fail "$route: $name was heard at $got_start ms, where it is due $due ms after the one before it, heard at $last_got ms"
        fi
        near "$(awk -v a="$got_start" -v b="$got_end" 'BEGIN { print b - a }')" "$lasts" "$length_ms" ||
            fail "$route: $name was heard from $got_start to $got_end ms, where it lasts $lasts ms"
        last_asked=$asked last_got=$got_start
        # A wrap jumps from one extreme to the other within a frame, by more than any sum
        # of these tones, clipped or not, moves.
        [ "$delta" -lt 40000 ] || fail "$route: $name jumps by $delta in one frame: it wrapped"
        figures=$(stats "$from" "$to")
        extremes="$(level "$figures" "Max level" 1) $(level "$figures" "Min level" 1) $(level "$figures" "Max level" 2) $(level "$figures" "Min level" 2)"
        echo "$route: $name at $got_start to $got_end ms, extremes $extremes"
        read -r a b c d <<<"$extremes"
        near "$a" "$lmax" "$level_by" && near "$b" "$lmin" "$level_by" && near "$c" "$rmax" "$level_by" &&
            near "$d" "$rmin" "$level_by" || fail "$route: $name has extremes $extremes where $lmax $lmin $rmax $rmin are due"
    done
done
echo "every tone was heard at its level, pan, time and length, through the server in XDG_RUNTIME_DIR and through ALSA"
