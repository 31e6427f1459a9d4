#!/usr/bin/env bash
# On a Wayland desktop the game runs under the desktop's X server (weston on its headless
# back-end with Xwayland): full screen and in a window it shows its first frame scaled,
# plays, and leaves with status 0.
. "$(dirname "$0")/lib.sh"
need_tools weston Xwayland xprop xwininfo
: "${E2E_CLOSE:?}"

menu_snaps
game_snaps
start_weston "$E2E_WORK" 1920x1080 || fail "weston did not start: $(cat "$E2E_WORK/weston.log" "$E2E_WORK/weston.out")"

# In each mode: the first frame, a game, and the close button (weston's own X window
# manager sends the close message when its frame's button is clicked).
for mode in fullscreen window; do
    echo "weston: $mode"
    GAME_ARGS=(--$mode)
    start_game "$(silent_alsa)"
    window=$(game_window)
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    # weston's window manager sets no frame extents, which mode_now needs for a window.
    if [ $mode = fullscreen ]; then expect_mode fullscreen 2; fi
    wait_for "$mode-first-frame" "${MENU[0]}"
    [ "$SCALE" = 2 ] || fail "$mode: the picture is at scale $SCALE, not 2"
    press Return
    wait_for "$mode-game" "$E2E_WORK/ref-game/game.png" "$HUD"
    "$E2E_CLOSE" "$window" || fail "$mode: the close message could not be sent"
    expect_exit_0 "the close button ($mode)"
done
echo "under weston's Xwayland the game showed its first frame at scale 2, played and left with status 0"
