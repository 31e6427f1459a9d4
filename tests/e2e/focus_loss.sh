#!/usr/bin/env bash
# Another window taking the keyboard focus: in the menu nothing changes; in a game the
# pause dialog opens, so the snake never dies unseen. The game grabs nothing, so Alt+Tab
# leaves its full screen and its window under two window managers of Debian, and a window
# activated over it (as a click or a notification does) gets the keys.
. "$(dirname "$0")/lib.sh"
need_tools xprop xwininfo xlogo wmctrl

menu_snaps
game_snaps

# window manager  how the focus leaves  shown as
cases="openbox activate fullscreen
openbox alt+Tab fullscreen
openbox alt+Tab window
xfwm4 alt+Tab fullscreen
xfwm4 alt+Tab window"

wm=""
while read -r manager how shown; do
    echo "$manager, $shown: the focus leaves by $how"
    if [ "$manager" != "$wm" ]; then
        need_tools "$manager"
        [ -z "${other_pid:-}" ] || stop_process "$other_pid"
        start_x 1920x1080 "$manager"
        wm=$manager
        # A small window in the corner, away from the picture, to take the focus.
        xlogo -geometry 100x100+0+0 >/dev/null 2>&1 &
        other_pid=$!
        other=$(xdotool search --sync --onlyvisible --class xlogo | head -n1)
    fi
    GAME_ARGS=()
    [ "$shown" = fullscreen ] || GAME_ARGS=(--window)
    start_game "$(silent_alsa)"
    window=$(game_window)
    expect_mode "$shown" 2
    wait_for "$manager-menu" "${MENU[0]}"
    xdotool windowactivate --sync "$window" 2>/dev/null || true

    if [ "$how" = activate ]; then
        # In the menu the focus comes and goes, and the menu still takes its keys after.
        wmctrl -i -a "$other"
        sleep 0.5
        wait_for "$manager-menu-unfocused" "${MENU[0]}"
        xdotool windowactivate --sync "$window" 2>/dev/null
    fi
    press Return
    wait_for "$manager-game" "$E2E_WORK/ref-game/game.png" "$HUD"

    case $how in
    activate) wmctrl -i -a "$other" ;;
    alt+Tab) xdotool keydown alt keydown Tab sleep 0.3 keyup Tab sleep 0.1 keyup alt ;;
    esac
    for i in $(seq 50); do
        [ "$(xdotool getwindowfocus)" = "$other" ] && break
        sleep 0.1
    done
    [ "$(xdotool getwindowfocus)" = "$other" ] || fail "$manager, $shown, $how: the other window did not get the focus"
    wait_for "$manager-$shown-$how-pause" "$E2E_WORK/ref-game/pause-resume.png" "$PAUSE_QUESTION"
    wait_for "$manager-$shown-$how-pause" "$E2E_WORK/ref-game/pause-resume.png" "$PAUSE_CHOICE"
    stop_process "$game_pid"
    game_pid=""
done <<<"$cases"
stop_process "$other_pid"
echo "focus loss left the menu alone and paused the game; Alt+Tab left full screen and the window under openbox and xfwm4"
