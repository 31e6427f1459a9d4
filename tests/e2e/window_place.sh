#!/usr/bin/env bash
# The window keeps its place and its state across switches: a window the player moved is
# back where it was after full screen and back, at the same size, and a game started full
# screen opens its first window in the middle of the work area.
. "$(dirname "$0")/lib.sh"
: "${E2E_CLOSE:?}"
need_tools openbox xprop xwininfo

# place: the game's window on the screen now, as WxH+X+Y.
place()
{
    xwininfo -id "$window" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w "x" h "+" x "+" y }'
}
# settled_place: the place once it has stayed the same for half a second.
settled_place()
{
    local now last="" i
    for i in $(seq 40); do
        now=$(place)
        [ "$now" = "$last" ] && { echo "$now"; return; }
        last=$now
        sleep 0.5
    done
    echo "$now"
}
close_game()
{
    "$E2E_CLOSE" "$window" || fail "$1: the close message could not be sent"
    expect_exit_0 "the close button ($1)"
}

start_x 1920x1080 openbox
GAME_ARGS=(--window)
start_game "$(silent_alsa)"
window=$(game_window)
expect_mode window 2
placed=$(settled_place)
xdotool windowmove "$window" 150 90
moved=$(settled_place)
[ "$moved" != "$placed" ] || fail "the window could not be moved from $placed"
echo "placed at $placed, moved to $moved"
for key in F11 alt+Return; do
    press_together ${key//+/ }
    expect_mode fullscreen 2
    press_together ${key//+/ }
    expect_mode window 2
    back=$(settled_place)
    [ "$back" = "$moved" ] || fail "after $key twice the window is at $back, where it was moved to $moved"
done
close_game "a moved window"

# Started full screen, the first window is centred on the work area.
GAME_ARGS=()
start_game "$(silent_alsa)"
window=$(game_window)
expect_mode fullscreen 2
press F11
expect_mode window 2
read -r work_x work_y work_w work_h _ < <(xprop -root -notype _NET_WORKAREA | sed 's/.*= //; s/,/ /g')
frame=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
IFS=, read -r left right top bottom <<<"$frame"
IFS='x+' read -r w h x y <<<"$(settled_place)"
# The frame's middle, with the window manager's borders, against the work area's.
off_x=$(((x - left + x + w + right) - (2 * work_x + work_w)))
off_y=$(((y - top + y + h + bottom) - (2 * work_y + work_h)))
[ "${off_x#-}" -le 2 ] && [ "${off_y#-}" -le $((top + bottom + 2)) ] ||
    fail "the first window is at ${w}x$h+$x+$y (frame $frame), not in the middle of the work area ${work_w}x$work_h+$work_x+$work_y"
echo "the first window is at ${w}x$h+$x+$y, frame $frame, in the work area ${work_w}x$work_h+$work_x+$work_y"
close_game "a first window"
echo "a moved window came back to its place after full screen, and the first window opened in the middle"
