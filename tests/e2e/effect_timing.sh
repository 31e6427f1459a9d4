# effect_timing.sh: how late a menu click sounds after the frame that shows the pointer
# move, as a player hears it, for the latency test and the benchmark. Sourced after lib.sh
# and pulse.sh, with the X server and the sound server running; $E2E_LATENCY is the
# coil-e2e-latency helper.

# effect_latency NAME TRIALS: starts the game ($COIL) into the sound server and records
# the sink while the helper presses Down and Up in the menu TRIALS times, each after a
# reference burst written through a low-latency stream; prints the helper's figures, one
# line a trial and last "median M max X min N n T left_out L" (ms), and leaves the game
# stopped.
effect_latency()
{
    local name=$1 trials=$2 recording="$E2E_WORK/$1.raw" times="$E2E_WORK/$1.times" window region
    start_game "$PULSE_ALSA_CONFIG"
    wait_for "$name-menu" "${MENU[0]}"
    find_picture
    window=${PICTURE_IN% *}
    [ "$window" != root ] || window=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    # The pointer's rows: where the menu pictures with the pointer on rows 1 and 2 differ.
    region=$(convert "${MENU[0]}" "${MENU[1]}" -compose difference -composite -trim -format '%wx%h%O' info:)
    region=$(awk -v r="$region" -v at="${PICTURE_IN#* }" 'BEGIN {
        split(r, a, /[x+]/); split(at, b, /[x+]/); printf "%dx%d+%d+%d", a[1], a[2], a[3] + b[3], a[4] + b[4] }')
    start_recording "$recording"
    sleep 1
    PULSE_SERVER="unix:$PULSE_SOCKET" "$E2E_LATENCY" press "$window" "$region" "$trials" >"$times" ||
        fail "$name: the presses were not timed"
    sleep 1
    stop_recording
    kill -0 "$game_pid" 2>/dev/null || fail "$name: the game ended in the menu"
    stop_process "$game_pid"
    game_pid=""
    "$E2E_LATENCY" measure "$recording" "$COIL_PLAY_DIR/melodie.dat" 1 "$times" || fail "$name: no latency in $recording"
}
