#!/usr/bin/env bash
# The picture on today's screens: full screen by default, the frame scaled by the largest
# whole number that fits, centred, with black around it; in a window, the largest scale
# whose window fits with its frame; on one of two monitors, centred on that monitor. On a
# laptop's or a handheld's screen, where that would leave more than a fifth of the height
# unused, the picture fills the height (the window's room in a window) at the frame's shape.
# Every screenshot must equal the headless runner's first frame scaled the same way, pixel
# for pixel at whole scales and within one level a channel when filled, and the window must
# carry Coil's names, class, process id and icon, whatever the mode.
. "$(dirname "$0")/lib.sh"
: "${E2E_CLOSE:?}"
need_tools openbox xprop xwininfo identify xrandr

menu_snaps
ICON="$(dirname "$COIL")/dist/icons/64.png"
[ -s "$ICON" ] || fail "no 64x64 icon beside the game at $ICON"

# window_icon WINDOW SIZE FILE: the SIZE x SIZE picture among the window's icons, as the
# window manager reads it (_NET_WM_ICON: width, height, then ARGB pixels, for each).
window_icon()
{
    xprop -id "$1" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr -d ' ' | tr ',' '\n' | awk -v want="$2" '
        { v[n++] = $1 }
        END {
            for (i = 0; i + 1 < n; i += 2 + v[i] * v[i + 1]) {
                if (v[i] != want || v[i + 1] != want)
                    continue
                printf "# ImageMagick pixel enumeration: %d,%d,255,srgba\n", want, want
                for (p = 0; p < want * want; p++) {
                    c = v[i + 2 + p]
                    printf "%d,%d: (%d,%d,%d,%d)\n", p % want, int(p / want),
                        int(c / 65536) % 256, int(c / 256) % 256, c % 256, int(c / 16777216) % 256
                }
                exit
            }
            exit 1
        }' >"$E2E_WORK/icon.txt" && convert "txt:$E2E_WORK/icon.txt" "$3"
}

# shows_menu NAME SCALE: waits for the first menu frame at SCALE, a whole number or the
# filled picture's size; the matching screenshot is kept as NAME.png.
shows_menu()
{
    local want
    if [[ $2 == *x* ]]; then
        # Filled: each pixel by its coverage, to within a level of the reference scaler's.
        want="$E2E_WORK/menu-$2.png"
        [ -f "$want" ] || filled_ref "${MENU[0]}" "$2" "$want"
        COMPARE=near SHOT=scaled_shot wait_for "$1" "$want"
    else
        # Each pixel a scale x scale block: what ImageMagick's -scale makes of the runner's picture.
        want="$E2E_WORK/menu-x$2.png"
        [ -f "$want" ] || convert "${MENU[0]}" -scale "$((100 * $2))%" "$want"
        SHOT=scaled_shot wait_for "$1" "$want"
    fi
}

# On 1920x1080 the height decides: the width would take scale 3. Scale 2 is the largest
# that fits, full screen and in a window, and may be asked for.
# screen     options              mode        scale, or the filled picture's size
cases="1920x1080 -                 fullscreen 2
1920x1080 --window                window 2
1920x1080 --scale_1               fullscreen 1
1920x1080 --window_--scale_1      window 1
1920x1080 --scale_2               fullscreen 2
1920x1080 --window_--scale_2      window 2
1920x1080 --fill                  fullscreen 1440x1080
3840x2160 -                       fullscreen 4
3840x2160 --window                window 4
1280x960  -                       fullscreen 2
1280x960  --window                window 1216x912
1366x768  -                       fullscreen 1024x768
1366x768  --window                window 960x720
1366x768  --sharp                 fullscreen 1
1366x768  --window_--sharp        window 1
1280x800  -                       fullscreen 1067x800
1280x800  --window                window 1003x752"

screen=""
while read -r size options mode scale; do
    [ "$options" = - ] && options=""
    name="$size${options//[_ ]/}"
    echo "$size ${options//_/ }: expecting $mode, scale $scale"
    [ "$size" = "$screen" ] || { start_x "$size" openbox; screen=$size; }
    read -ra GAME_ARGS <<<"${options//_/ }"
    start_game "$(silent_alsa)"
    window=$(game_window)
    expect_mode "$mode" "$scale"

    shows_menu "$name" "$scale"
    # The picture matched where find_picture expects it, in the middle of the window, so
    # around it full screen shows nothing but black: a filled picture 768 high on a
    # 768-high screen has its height.
    if [ "$mode" = fullscreen ]; then
        # Everything around the picture is black: with the picture painted over, the
        # brightest channel of the whole screen is 0.
        box=${PICTURE_IN#* } at=${PICTURE_IN#*+}
        size_in=${box%%+*}
        x0=${at%+*} y0=${at#*+}
        brightest=$(xwd -root -silent | tee "$E2E_WORK/$name-screen.xwd" | convert xwd:- -fill black \
            -draw "rectangle $x0,$y0 $((x0 + ${size_in%x*} - 1)),$((y0 + ${size_in#*x} - 1))" -format '%[max]' info:)
        [ "$brightest" = 0 ] || fail "$name: the screen around the picture is not black ($name-screen.xwd)"
        rm "$E2E_WORK/$name-screen.xwd"
    fi

    class=$(xprop -id "$window" WM_CLASS | sed 's/.*= //')
    [ "$class" = '"coil", "Coil"' ] || fail "$name: the window's class is $class, not \"coil\", \"Coil\""
    if [ -z "${icon_seen:-}" ]; then
        names=$(xprop -id "$window" _NET_WM_NAME _NET_WM_PID WM_CLIENT_MACHINE)
        [ "$names" = "_NET_WM_NAME(UTF8_STRING) = \"Coil\"
_NET_WM_PID(CARDINAL) = $game_pid
WM_CLIENT_MACHINE(STRING) = \"$(uname -n)\"" ] ||
            fail "the window's UTF-8 name, process and machine are not Coil's, $game_pid and $(uname -n): $names"
        window_icon "$window" 64 "$E2E_WORK/icon.png" || fail "the window has no 64x64 icon"
        [ "$(differing "$E2E_WORK/icon.png" "$ICON")" = 0 ] || fail "the window's icon is not Coil's (icon.png)"
        icon_seen=1
    fi
    "$E2E_CLOSE" "$window" || fail "$name: the close message could not be sent"
    expect_exit_0 "the close button ($name)"
done <<<"$cases"
# Switched to full screen or a window and back: a window started on a laptop's screen
# has its picture refilled each time; a scale or a fit asked for stays what it was asked to be.
while read -r size options steps; do
    echo "$size ${options//_/ }: switching"
    start_x "$size" openbox
    read -ra GAME_ARGS <<<"${options//_/ }"
    start_game "$(silent_alsa)"
    window=$(game_window)
    for step in $steps; do
        IFS=: read -r key mode scale <<<"$step"
        [ "$key" = started ] || press "$key"
        expect_mode "$mode" "$scale"
        shows_menu "$size${options//[_ ]/}-$key-$mode" "$scale"
    done
    "$E2E_CLOSE" "$window" || fail "switching on $size: the close message could not be sent"
    expect_exit_0 "the close button (switching on $size)"
done <<'SWITCHES'
1366x768  --window   started:window:960x720 F11:fullscreen:1024x768 F11:window:960x720
1920x1080 --scale_1  started:fullscreen:1 F11:window:1 F11:fullscreen:1
1366x768  --fill     started:fullscreen:1024x768 F11:window:960x720 F11:fullscreen:1024x768
1366x768  --window_--sharp started:window:1 F11:fullscreen:1 F11:window:1
SWITCHES
# Two monitors side by side: the window manager makes full screen cover one of them, and
# the frame is centred on that one, not on the whole desktop.
start_x 3840x1080
xrandr --setmonitor left 1920/508x1080/286+0+0 screen >/dev/null
xrandr --setmonitor right 1920/508x1080/286+1920+0 none >/dev/null
start_wm "$E2E_WORK" openbox || fail "openbox did not start: $(cat "$E2E_WORK/openbox.log")"
GAME_ARGS=()
start_game "$(silent_alsa)"
window=$(game_window)
for i in $(seq 50); do
    shown=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 }
        END { print w "x" h "+" x }')
    [ "$shown" = 1920x1080+0 ] && break
    sleep 0.2
done
[ "$shown" = 1920x1080+0 ] || fail "two monitors: full screen is $shown, not the left monitor's 1920x1080+0"
SHOT=scaled_shot wait_for two-monitors "$E2E_WORK/menu-x2.png"
"$E2E_CLOSE" "$window" || fail "two monitors: the close message could not be sent"
expect_exit_0 "the close button (two monitors)"
echo "full screen and window at scales 1, 2 and 4 show the first frame exactly, centred in black, on one of two monitors too; filled on 1366x768 and 1280x800 (and with --fill) within one level; an asked scale kept across switches"
