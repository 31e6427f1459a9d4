#!/usr/bin/env bash
# The window's close button leaves from any screen as the exit row does: status 0 and the
# challenge file written. The button is a WM_DELETE_WINDOW message from the window manager
# (there is none here, so coil-e2e-close sends it); `xdotool windowclose` would destroy the
# window instead.
. "$(dirname "$0")/lib.sh"
: "${E2E_CLOSE:?}"

menu_snaps
game_snaps
start_x

# mode where
cases="fullscreen menu
windowed menu
windowed game
windowed pause"

while read -r mode where; do
    echo "close button: $mode, $where"
    # A window is the kind with a close button.
    if [ "$mode" = windowed ]; then GAME_ARGS=(--window); else GAME_ARGS=(); fi
    start_game "$(silent_alsa)"
    window=$(game_window)
    if [ "$mode" = windowed ]; then
        # Allegro makes the window small and sizes it when the display mode is set.
        for i in $(seq 50); do
            eval "$(xdotool getwindowgeometry --shell "$window")"
            [ "$WIDTH$HEIGHT" = 640480 ] && break
            sleep 0.1
        done
        [ "$WIDTH$HEIGHT" = 640480 ] || fail "$mode: the window is ${WIDTH}x$HEIGHT, not 640x480"
        # With no window manager, keys reach the window only with the focus or pointer in it.
        # --sync waits for the pointer to move, so it is skipped when the pointer is there already.
        pointer=$(xdotool getmouselocation | cut -d' ' -f1-2)
        [ "$pointer" = "x:$((X + 320)) y:$((Y + 240))" ] || xdotool mousemove --sync $((X + 320)) $((Y + 240))
        xdotool windowfocus --sync "$window"
    fi
    wait_for "$mode-$where-menu" "${MENU[0]}"
    if [ "$where" != menu ]; then
        press Return
        wait_for "$mode-$where-game" "$E2E_WORK/ref-game/game.png" "$HUD"
    fi
    if [ "$where" = pause ]; then
        press Escape
        wait_for "$mode-$where-pause" "$E2E_WORK/ref-game/pause-resume.png" "$PAUSE_QUESTION"
    fi
    "$E2E_CLOSE" "$window" || fail "$mode, $where: the close message could not be sent"
    expect_exit_0 "the close button ($mode, $where)"
    expect_challenge "the close button ($mode, $where)"
done <<<"$cases"
echo "the close button left with status 0 and wrote the challenge file in every case"
