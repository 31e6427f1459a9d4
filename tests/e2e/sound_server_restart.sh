#!/usr/bin/env bash
# A desktop restarting its sound server mid-game: the game plays on silently, says so in
# one line, and once the server is back its music is heard again within two seconds,
# measured in a recording of the new server's sink.
. "$(dirname "$0")/lib.sh"
. "$E2E_DIR/pulse.sh"
need_pulse
WITHIN_S=2

# first_sound FILE [FROM_BYTE]: the seconds from the start of a 16-bit stereo recording to
# its first frame after FROM_BYTE that is not silent (the gaps tool's threshold), or nothing.
first_sound()
{
    local from=${2:-0}
    # awk stops reading at the first sound, which ends od with SIGPIPE.
    od -An -v -td2 -w4 -j "$from" "$1" |
        awk -v f="$((from / 4))" '{ if ($1 > 8 || $1 < -8 || $2 > 8 || $2 < -8) { printf "%.3f\n", (f + NR - 1) / 44100; exit } }' || true
}

# restart_pulse: the server again, on the same sink, but at first only on a socket of the
# recorder's; the game's opens when the test loads the protocol on it.
RECORDER_SOCKET="$E2E_WORK/pulse/runtime/recorder"
restart_pulse()
{
    run_pulse_server "$RECORDER_SOCKET" restart
}

# rms FILE [FROM]: the loudness of a 16-bit stereo recording from FROM seconds on, full scale 1.
rms()
{
    sox -t raw -r 44100 -e signed-integer -b 16 -c 2 "$1" -n trim "${2:-0}" stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'
}

menu_snaps
game_snaps
start_pulse
start_x
start_game "$PULSE_ALSA_CONFIG"
wait_for menu "${MENU[0]}"
press Return
wait_for game "$E2E_WORK/ref-game/game.png" "$HUD"
start_recording "$E2E_WORK/before.raw"
sleep 1.5
stop_recording
before=$(rms "$E2E_WORK/before.raw")
awk -v r="$before" 'BEGIN { exit !(r > 0.01) }' || fail "no music before the restart (RMS $before)"

for restart in 1 2; do
    # The server dies as a desktop's does when it is restarted; the game goes on.
    kill -KILL "$pulse_pid"
    wait "$pulse_pid" 2>/dev/null || true
    pulse_pid=""
    sleep 3
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended when the sound server went away"
    restart_pulse
    recording="$E2E_WORK/after$restart.raw"
    PULSE_SOCKET="$RECORDER_SOCKET" start_recording "$recording"
    # The recorder gets nothing for a second or so after it connects; once it is under
    # way, the game's socket opens, and that moment is a place in the recording.
    for i in $(seq 100); do
        [ "$(stat -c %s "$recording")" -gt 44100 ] && break
        sleep 0.05
    done
    back_bytes=$(stat -c %s "$recording")
    [ "$back_bytes" -gt 44100 ] || fail "restart $restart: the recorder recorded nothing"
    back_at=$EPOCHREALTIME
    pactl -s "unix:$RECORDER_SOCKET" load-module module-native-protocol-unix auth-anonymous=1 socket="$PULSE_SOCKET" >/dev/null
    sleep 4
    stop_recording
    heard=$(first_sound "$recording" "$back_bytes")
    [ -n "$heard" ] || fail "restart $restart: no sound in the 4 s after the server came back"
    took=$(awk -v h="$heard" -v n="$back_bytes" 'BEGIN { printf "%.2f", h - n / 176400 }')
    level=$(rms "$recording" "$heard")
    echo "restart $restart: the music sounded again $took s after the server was back (RMS $level, before $before)"
    awk -v t="$took" -v w="$WITHIN_S" 'BEGIN { exit !(t <= w) }' || fail "restart $restart: the music came back after $took s"
    awk -v r="$level" -v b="$before" 'BEGIN { exit !(r > b / 2) }' || fail "restart $restart: the music came back at RMS $level, not near $before"
done

lost=$(grep -c 'sound server went away' "$E2E_WORK/coil.log" || true)
back=$(grep -c 'sound server is back' "$E2E_WORK/coil.log" || true)
[ "$lost" = 2 ] && [ "$back" = 2 ] || fail "two restarts said the server was lost $lost times and back $back times: $(cat "$E2E_WORK/coil.log")"
[ "$(wc -l <"$E2E_WORK/coil.log")" = 4 ] || fail "the game said more than a line a loss and a return: $(cat "$E2E_WORK/coil.log")"
stop_process "$game_pid"
game_pid=""
echo "the music came back within $WITHIN_S s of each of two restarts of the sound server"
