#!/usr/bin/env bash
# The music plays on through every switch between full screen and a window: recorded from
# a PulseAudio null sink while Alt+Enter and F11 switch both ways in the menu and in a
# game, under openbox and under weston's Xwayland, it holds no silence of 100 ms or more.
. "$(dirname "$0")/lib.sh"
. "$E2E_DIR/pulse.sh"
: "${E2E_GAPS:?}"
need_tools openbox weston Xwayland
need_pulse
LONGEST_MS=100

menu_snaps
game_snaps
start_pulse
for desktop in openbox weston; do
    echo "$desktop: switching while the music plays"
    if [ "$desktop" = weston ]; then
        stop_servers
        start_weston "$E2E_WORK" 1920x1080 || fail "weston did not start: $(cat "$E2E_WORK/weston.log")"
    else
        start_x 1920x1080 openbox
    fi
    start_game "$PULSE_ALSA_CONFIG"
    window=$(game_window)
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    wait_for "$desktop-menu" "${MENU[0]}"
    recording="$E2E_WORK/$desktop.raw"
    start_recording "$recording"
    sleep 1
    for keys in "alt Return" "alt Return" F11 F11 play "alt Return" F11; do
        if [ "$keys" = play ]; then
            press Return
            wait_for "$desktop-game" "$E2E_WORK/ref-game/game.png" "$HUD"
        else
            press_together $keys
        fi
        sleep 1
    done
    stop_recording
    kill -0 "$game_pid" 2>/dev/null || fail "$desktop: the game ended while it switched"
    stop_process "$game_pid"
    game_pid=""

    found=$("$E2E_GAPS" "$recording" 2 44100) || fail "cannot read the recording $recording"
    echo "recorded: $found"
    read -r _ longest _ gaps _ _ _ _ _ full _ peak _ seconds <<<"$found"
    awk -v s="$seconds" 'BEGIN { exit !(s >= 6) }' || fail "$desktop: only $seconds s of sound in the recording"
    awk -v l="$longest" -v m="$LONGEST_MS" 'BEGIN { exit !(l < m) }' ||
        fail "$desktop: a silence of $longest ms while switching ($gaps silences of 10 ms or more)"
done
echo "six switches under openbox and under weston left no silence of $LONGEST_MS ms in the music"
