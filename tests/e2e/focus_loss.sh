#!/usr/bin/env bash
# Another window taking the keyboard focus: in the menu nothing changes; in a game the
# pause dialog opens, so the snake never dies unseen, unless it comes back within the
# settling time after a switch. The game grabs nothing, so Alt+Tab leaves its full screen
# and its window under two window managers of Debian, and a window activated over it (as a
# click or a notification does) gets the keys.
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
        start_focus_taker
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

# After a switch the window manager may hand the focus back late, so the focus is looked
# at for a while before a loss counts. With no window manager the focus follows the
# pointer: from full screen on 800x600 to the 640x480 window in its middle, a pointer at
# the corner is left outside. Brought in within the settling time, play goes on; left
# out past it, the game pauses.
start_x
GAME_ARGS=()
start_game "$(silent_alsa)"
window=$(game_window)
wait_for settle-menu "${MENU[0]}"
xdotool mousemove 400 300
press Return
wait_for settle-game "$E2E_WORK/ref-game/game.png" "$HUD"
# switched_to WIDTH: waits up to 5 s for the game's window to be WIDTH wide.
switched_to()
{
    local i width=""
    for i in $(seq 100); do
        width=$(xwininfo -id "$window" | awk '/^  Width:/ { print $2 }')
        [ "$width" = "$1" ] && return
        sleep 0.05
    done
    fail "F11 did not make the game's window $1 wide (it is $width)"
}
pressed_at=$EPOCHREALTIME
xdotool mousemove 0 0 keydown F11
switched_to 640
sleep 0.3
xdotool mousemove 400 300 keyup F11
took=$(awk -v from="$pressed_at" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.1f", to - from }')
awk -v took="$took" 'BEGIN { exit !(took < 0.9) }' ||
    fail "the pointer came back $took s after F11 on this busy machine, not within the settling second: run again"
sleep 1.5
wait_for settle-back "$E2E_WORK/ref-game/game.png" "$HUD"
[ "$(differing "$E2E_WORK/settle-back.png" "$E2E_WORK/ref-game/pause-resume.png" "$PAUSE_QUESTION")" != 0 ] ||
    fail "the focus handed back 0.3 s after a switch paused the game (settle-back.png)"
press F11
switched_to 800
xdotool mousemove 0 0 keydown F11
switched_to 640
switched_at=$EPOCHREALTIME
xdotool keyup F11
# The settling second over, the dialog opens; screenshots on a busy machine take a while.
wait_for settle-away "$E2E_WORK/ref-game/pause-resume.png" "$PAUSE_QUESTION"
took=$(awk -v from="$switched_at" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.1f", to - from }')
awk -v took="$took" 'BEGIN { exit !(took < 4) }' || fail "the game paused $took s after the switch, not about 1 s"
echo "focus loss left the menu alone and paused the game; Alt+Tab left full screen and the window under openbox and xfwm4; after a switch the focus may come back within the settling time, not after"
