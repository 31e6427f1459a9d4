# lib.sh: what the end-to-end scripts share: a private X server, the real game in a
# scratch copy of the play folder, keys through XTEST, and screenshots compared pixel for
# pixel with pictures that the headless runner draws of the same screens.
# Sourced by the scripts; ctest passes the paths below in the environment.
set -euo pipefail

: "${COIL:?}" "${COIL_HEADLESS:?}" "${COIL_PLAY_DIR:?}" "${E2E_WORK:?}"
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$E2E_DIR/../x11.sh"

game_pid=""
GAME_ARGS=()

fail()
{
    echo "FAIL: $*" >&2
    echo "screenshots and logs are kept in $E2E_WORK" >&2
    [ -s "$E2E_WORK/coil.log" ] && sed 's/^/  coil: /' "$E2E_WORK/coil.log" >&2
    exit 1
}

need_tools()
{
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (./test.sh installs it)"; exit 77; }
    done
}

# A test that passed (or skipped) leaves no work folder behind unless E2E_KEEP is set; one
# that failed keeps it, as fail() says.
cleanup()
{
    local status=${e2e_status:-$?}
    [ -z "$game_pid" ] || stop_process "$game_pid"
    stop_servers
    if [ "$status" -eq 0 ] || [ "$status" -eq 77 ]; then
        [ -n "${E2E_KEEP:-}" ] || rm -rf "$E2E_WORK"
    fi
}

rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
need_tools Xvfb xdotool xwd convert compare
trap cleanup EXIT

# start_x [WIDTHxHEIGHT [WINDOW_MANAGER]]: a private X server, with the window manager
# when one is named (openbox or xfwm4). A server started before is stopped first, so a
# script can try several screens in turn. Unless told, the screen is 800x600, the tallest
# on which the frame is shown as it is: one a fifth taller would have its height filled.
start_x()
{
    stop_servers
    start_xvfb "$E2E_WORK" "${1:-800x600}" || fail "Xvfb did not start: $(cat "$E2E_WORK/xvfb.log")"
    [ -z "${2:-}" ] || start_wm "$E2E_WORK" "$2" || fail "$2 did not start: $(cat "$E2E_WORK/$2.log")"
}

# An ALSA configuration whose default device swallows the sound, so no test is heard.
silent_alsa()
{
    printf 'pcm.!default { type null }\n' >"$E2E_WORK/asound-null.conf"
    echo "$E2E_WORK/asound-null.conf"
}

# play_copy: a fresh copy of the play folder at PLAY, without the challenge file, so a
# run must write it.
play_copy()
{
    PLAY="$E2E_WORK/play"
    rm -rf "$PLAY"
    cp -r "$COIL_PLAY_DIR" "$PLAY"
    # A game played in the build's own play folder (./play.sh) leaves its replays there, and
    # writing the default table there leaves the lock, which a player's new folder lacks.
    rm -rf "$PLAY/qvnsfida.dat" "$PLAY/replays" "$PLAY/hiscore.lock"
}

# in_play ALSA_CONFIG [HOME]: in the subshell that then runs the game, goes into PLAY with
# the environment every run gets. HOME, when given, is the player's home folder for the
# run (Allegro reads ~/allegro.cfg); the tests' own is never used.
in_play()
{
    local home=${2:-$E2E_WORK/home}
    mkdir -p "$home"
    # In a sanitized build the slow unwinder lets the suppressions see through the ALSA module.
    cd "$PLAY" && export HOME="$home" ALSA_CONFIG_PATH="$1" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" \
        LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$E2E_DIR/lsan.supp"
}

# start_game ALSA_CONFIG [HOME]: starts the game, with the options in GAME_ARGS, in a
# fresh copy of the play folder (play_copy, in_play).
start_game()
{
    play_copy
    (in_play "$@" && exec "$COIL" "${GAME_ARGS[@]}") >"$E2E_WORK/coil.log" 2>&1 &
    game_pid=$!
}

# Waits for the game to end by itself and checks it ended with status 0.
expect_exit_0()
{
    local i
    for i in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game was still running 10 s after $1"
    local status=0
    wait "$game_pid" || status=$?
    game_pid=""
    [ "$status" -eq 0 ] || fail "the game ended with status $status after $1"
}

# The game's window, the one a window manager puts a close button on: the one shown, or
# when none is (the library's old full-screen driver showed another), the one named.
game_window()
{
    local id i
    for i in $(seq 100); do
        id=$({ xdotool search --onlyvisible --name '^Coil$'; xdotool search --name '^Coil$'; } 2>/dev/null | head -n1) || true
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    fail "no window called Coil appeared"
}

# picture_in WIDTH HEIGHT: the size of the picture the game shows in a window of that size
# (full screen or a window, which is the picture's own size), as WxH: the scale GAME_ARGS
# asks for; else the largest whole scale, unless that leaves more than a fifth of the
# height unused or GAME_ARGS asks for --fill, when the largest 4:3 picture, rounded; whole
# scales only with --sharp.
picture_in()
{
    local width=$1 height=$2 whole asked="" fit=auto i w h
    whole=$((width / 640 < height / 480 ? width / 640 : height / 480))
    for i in "${!GAME_ARGS[@]}"; do
        case ${GAME_ARGS[$i]} in
        --scale) asked=${GAME_ARGS[$((i + 1))]} ;;
        --fill) asked="" fit=fill ;;
        --sharp) asked="" fit=sharp ;;
        esac
    done
    if [ -n "$asked" ]; then
        echo "$((640 * asked))x$((480 * asked))"
    elif [ "$whole" -lt 1 ]; then
        echo 640x480
    elif [ $fit = sharp ] || { [ $fit = auto ] && [ $((5 * (height - 480 * whole))) -le "$height" ]; }; then
        echo "$((640 * whole))x$((480 * whole))"
    else
        w=$(((8 * height + 3) / 6)) h=$height
        [ "$w" -le "$width" ] || w=$width h=$(((3 * width + 2) / 4 < height ? (3 * width + 2) / 4 : height))
        echo "${w}x$h"
    fi
}

# find_picture: sets PICTURE_IN (WINDOW and the picture's place in it, as WxH+X+Y) and
# SCALE from the game's window now: the picture is picture_in's, centred in the window.
# SCALE is its whole-number scale, or its size (WxH) when it is filled at another. With no
# window of its own shown (the library's old full-screen driver), the picture is centred
# on the whole screen.
find_picture()
{
    local window width height from=(-root) size w h
    window=$(xdotool search --onlyvisible --name '^Coil$' 2>/dev/null | head -n1) || true
    [ -z "$window" ] || from=(-id "$window")
    eval "$(xwininfo "${from[@]}" |
        awk '/^  Width:/ { print "width=" $2 } /^  Height:/ { print "height=" $2 }')"
    size=$(picture_in "$width" "$height")
    w=${size%x*} h=${size#*x}
    SCALE=$size
    [ $((w % 640)) != 0 ] || [ $((w / 640 * 480)) != "$h" ] || SCALE=$((w / 640))
    PICTURE_IN="${window:-root} ${size}+$(((width - w) / 2))+$(((height - h) / 2))"
}

# The screen's size, as WIDTHxHEIGHT.
screen_size()
{
    xwininfo -root | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w "x" h }'
}

# mode_now: how the game's window is shown now: "fullscreen S" when the window manager
# shows it full screen over the whole screen, "window S" when it is the picture's size
# inside a frame that lies whole on the screen, otherwise what it is; S is find_picture's
# SCALE.
mode_now()
{
    local window
    window=$(xdotool search --onlyvisible --name '^Coil$' 2>/dev/null | head -n1) || true
    [ -n "$window" ] || { echo "not shown"; return; }
    find_picture
    local state frame screen x y width height
    state=$(xprop -id "$window" _NET_WM_STATE 2>/dev/null || true)
    frame=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    screen=$(screen_size)
    eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X:/ { print "x=" $4 } /Absolute upper-left Y:/ { print "y=" $4 }
        /^  Width:/ { print "width=" $2 } /^  Height:/ { print "height=" $2 }')"
    local left right top bottom
    IFS=, read -r left right top bottom <<<"${frame:-0,0,0,0}"
    if [[ $state == *_NET_WM_STATE_FULLSCREEN* ]]; then
        [ "${width}x$height+$x+$y" = "$screen+0+0" ] && { echo "fullscreen $SCALE"; return; }
    elif [ "${width}x$height" = "$(picture_in "$width" "$height")" ] && [ "$top" -gt 0 ] &&
        [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] &&
        [ $((x + width + right)) -le "${screen%x*}" ] && [ $((y + height + bottom)) -le "${screen#*x}" ]; then
        echo "window $SCALE"
        return
    fi
    echo "${width}x$height+$x+$y, frame ${frame:-none}, ${state:-no state}"
}

# expect_mode MODE SCALE: waits up to 10 s for the game to be shown as mode_now says
# "MODE SCALE".
expect_mode()
{
    local i now=""
    for i in $(seq 50); do
        now=$(mode_now)
        [ "$now" = "$1 $2" ] && { find_picture; return; }
        sleep 0.2
    done
    fail "the game was not shown $1 at scale $2 (its window: $now)"
}

# A whole key press: down long enough for a screen that polls once a tick to see it.
press()
{
    xdotool keydown "$1"
    sleep 0.3
    xdotool keyup "$1"
}

# press_together KEY...: presses the keys together, as a player does Alt+Enter.
press_together()
{
    local down=() up=() k
    for k in "$@"; do down+=(keydown "$k"); up=(keyup "$k" "${up[@]}"); done
    xdotool "${down[@]}" sleep 0.3 "${up[@]}"
}

# A press shorter than one menu tick (71 ms), so it moves a cursor at most one row.
nudge()
{
    xdotool keydown "$1"
    sleep 0.04
    xdotool keyup "$1"
}

# picture_xwd: the window that holds the picture, as xwd dumps it.
picture_xwd()
{
    local from=(-root)
    [ "${PICTURE_IN% *}" = root ] || from=(-id "${PICTURE_IN% *}")
    xwd "${from[@]}" -silent
}

# shot FILE: the game's picture as the X server shows it now, brought back to 640x480
# when it is scaled (every pixel is a square block then; scaled_shot keeps them all).
shot()
{
    find_picture
    local back=()
    [ "$SCALE" = 1 ] || back=(-sample 640x480)
    picture_xwd | convert xwd:- -crop "${PICTURE_IN#* }" +repage "${back[@]}" "$1"
}

# scaled_shot FILE: the game's picture as the X server shows it now, at its scale.
scaled_shot()
{
    find_picture
    picture_xwd | convert xwd:- -crop "${PICTURE_IN#* }" +repage "$1"
}

# screen_shot FILE: the whole screen.
screen_shot()
{
    xwd -root -silent | convert xwd:- "$1"
}

# differing A B [CROP]: how many pixels differ, within CROP (WxH+X+Y) when given.
differing()
{
    local region=${3:+[$3]}
    compare -metric AE "$1$region" "$2$region" null: 2>&1 || true
}

# near A B [CROP]: how many pixels differ by more than one level in any channel, within
# CROP (WxH+X+Y) when given.
near()
{
    local region=${3:+[$3]}
    convert "$1$region" "$2$region" -alpha off -compose difference -composite -separate -evaluate-sequence max \
        -threshold 0.6% -format '%[fx:int(mean * w * h + 0.5)]' info: 2>&1 || true
}

# filled_ref FROM WxH TO: the picture FROM scaled to WxH as a filled screen shows it, each
# pixel by its coverage (the reference within one level of which the game must stay).
filled_ref()
{
    : "${E2E_FILL:?}"
    convert "$1" ppm:- | "$E2E_FILL" "${2%x*}" "${2#*x}" | convert ppm:- "$3"
}

# wait_for NAME REF [CROP]: takes screenshots until one equals REF (within CROP), for
# up to 10 s, or WAIT_TRIES times 0.2 s when set; the matching one is kept as NAME.png.
# The screenshots are shot's (the frame at 640 x 480), or SHOT's when set, and "equals"
# is differing's (every pixel), or COMPARE's when set.
wait_for()
{
    local name=$1 ref=$2 region=${3:-} i ae=""
    for i in $(seq "${WAIT_TRIES:-50}"); do
        # A grab while the window manager maps or resizes the window can fail; the next one is taken.
        "${SHOT:-shot}" "$E2E_WORK/$name.png" 2>>"$E2E_WORK/grabs.log" || { sleep 0.2; continue; }
        ae=$("${COMPARE:-differing}" "$E2E_WORK/$name.png" "$ref" "$region")
        [ "$ae" = 0 ] && return
        sleep 0.2
    done
    fail "$name: the screen never matched $(basename "$ref")${region:+ in $region} ($ae pixels differ in the last screenshot $name.png)"
}

# which_screen REF...: the position (from 1) of the reference the screen equals now, or 0.
which_screen()
{
    shot "$E2E_WORK/now.png"
    local n=0 ref
    for ref in "$@"; do
        n=$((n + 1))
        [ "$(differing "$E2E_WORK/now.png" "$ref")" = 0 ] && { echo "$n"; return; }
    done
    echo 0
}

# step_to TARGET KEY REF...: nudges KEY until the screen equals the TARGET-th reference.
# A screenshot that matches no reference (one taken while a frame was being copied) is
# taken again before any key is sent.
step_to()
{
    local target=$1 key=$2 at tries
    shift 2
    for tries in $(seq 60); do
        at=$(which_screen "$@")
        [ "$at" = "$target" ] && return
        [ "$at" = 0 ] || nudge "$key"
        sleep 0.15
    done
    fail "could not bring the cursor to row $target with $key (now.png shows the last screen)"
}

# runner_snaps NAME SCRIPT: runs the headless runner on SCRIPT in its own copy of the play
# folder; the pictures it snaps land in $E2E_WORK/ref-NAME/.
runner_snaps()
{
    local dir="$E2E_WORK/ref-$1"
    rm -rf "$dir"
    cp -r "$COIL_PLAY_DIR" "$dir"
    printf '%s\n' "$2" >"$dir/script.txt"
    (cd "$dir" && "$COIL_HEADLESS" script.txt >trace.txt 2>runner.log) || fail "the headless runner failed on the $1 script: $(cat "$dir/runner.log")"
}

# The menu's row labels, top to bottom, read from the game's own table, so that the
# scripts name rows and a new row cannot retarget them.
MENU_LABELS=()
while IFS= read -r label; do MENU_LABELS+=("$label"); done < <(
    sed -n '/MENU_ROWS\[\] = {/,/};/p' "$E2E_DIR/../../src/tables/layout.h" | grep -o '{"[^"]*"' | sed 's/^{"//; s/"$//')

# menu_row LABEL: the number of the menu row with that label, from 1.
menu_row()
{
    local i
    for i in "${!MENU_LABELS[@]}"; do
        [ "${MENU_LABELS[$i]}" = "$1" ] && { echo $((i + 1)); return; }
    done
    echo "no menu row is labelled $1" >&2
    exit 1
}

# The pictures of the menu with the cursor on each row; the runner then takes the exit
# row, so its challenge file is what the real game must write.
menu_snaps()
{
    local script="tick" row
    for row in $(seq "${#MENU_LABELS[@]}"); do
        [ "$row" = 1 ] || script+=$'\nkeys DOWN\ntick\nkeys'
        script+=$'\n'"snap m$row.png"
    done
    runner_snaps menu "$script"$'\nkeys ENTER\nidle\nkeys\ntick 7'
    MENU=()
    for row in $(seq "${#MENU_LABELS[@]}"); do MENU+=("$E2E_WORK/ref-menu/m$row.png"); done
    [ -s "$E2E_WORK/ref-menu/qvnsfida.dat" ] || fail "the runner wrote no challenge file when leaving from the menu"
}

# The options screen's pointer places, "X,Y" a row, as the game's table has them.
mapfile -t OPTION_POINTERS < <(sed -n '/OPTION_POINTERS\[\] = {/,/};/p' "$E2E_DIR/../../src/tables/layout.h" |
    grep -o '{ *[0-9]*, *[0-9]* *}' | tr -d '{} ')
OPTION_ROWS=${#OPTION_POINTERS[@]}

# A runner script that enters the options screen and snaps it with the pointer on each
# row, o1.png to o$OPTION_ROWS.png; callers may go on from the last row.
options_rows_script()
{
    printf 'tick\nmenu options\nkeys ENTER\nidle\nkeys\ntick 7\ntick\nsnap o1.png\n'
    local row
    for row in $(seq 2 "$OPTION_ROWS"); do
        printf 'keys DOWN\ntick\nkeys\nsnap o%d.png\n' "$row"
    done
}

# pointer_box ROW: where the options pointer stands on that row, as WxH+X+Y.
pointer_box()
{
    local at=${OPTION_POINTERS[$(($1 - 1))]}
    echo "26x26+$((${at%,*} - 4))+$((${at#*,} - 4))"
}

# option_row N: nudges Down until the options pointer stands on row N, as the runner's
# ref-options/oN.png (options_rows_script) shows it.
option_row()
{
    local tries
    for tries in $(seq 60); do
        shot "$E2E_WORK/now.png"
        [ "$(differing "$E2E_WORK/now.png" "$E2E_WORK/ref-options/o$1.png" "$(pointer_box "$1")")" = 0 ] && return
        nudge Down
        sleep 0.15
    done
    fail "could not bring the options pointer to row $1"
}

# Enter acts inside a frame on the options screen, so it is held for a tick or two;
# choosing again is harmless.
choose() { xdotool keydown Return sleep 0.12 keyup Return; sleep 0.1; }

# The game's first frames and its pause dialog with each choice lit, with the keys' pictures
# and then, once the pad has been used, with the pad's (pause-*-pad.png).
game_snaps()
{
    runner_snaps game "tick
keys ENTER
idle
keys
tick 7
tick 3
snap game.png
keys ESC
idle
keys
tick
snap pause-resume.png
keys LEFT
tick
keys
snap pause-quit.png
padtap RIGHT
tick
snap pause-resume-pad.png
padtap LEFT
tick
snap pause-quit-pad.png"
}

# With no key pressed, the snake runs left along its row for as long as any test plays: it
# wraps at the border and meets no food, so the game's picture comes back every 22 ticks.
# lap_snaps: the runner's pictures of the 22 ticks of one lap, with a table of their
# fingerprints ("TICK FINGERPRINT" a line) in ref-lap/prints.
LAP=22
lap_snaps()
{
    local script=$'tick\nkeys ENTER\nidle\nkeys\ntick 7' i
    for i in $(seq $LAP); do script+=$'\ntick\nsnap t'$i.png; done
    runner_snaps lap "$script"
    (cd "$E2E_WORK/ref-lap" && identify -format '%f %#\n' t*.png | sed 's/^t\([0-9]*\)\.png/\1/') >"$E2E_WORK/ref-lap/prints"
}

# timed_tick: "TIME TICK": when a screenshot was taken (seconds, the middle of the grab)
# and which tick of the lap it shows, or 0 when it shows none of them.
timed_tick()
{
    find_picture
    local t0 t1 print back=()
    [ "$SCALE" = 1 ] || back=(-sample 640x480)
    t0=$EPOCHREALTIME
    picture_xwd >"$E2E_WORK/timed.xwd"
    t1=$EPOCHREALTIME
    convert "$E2E_WORK/timed.xwd" -crop "${PICTURE_IN#* }" +repage "${back[@]}" "$E2E_WORK/timed.png"
    print=$(identify -format '%#' "$E2E_WORK/timed.png")
    awk -v t0="$t0" -v t1="$t1" -v sig="$print" '$2 == sig { tick = $1 } END { printf "%.3f %d\n", (t0 + t1) / 2, tick }' \
        "$E2E_WORK/ref-lap/prints"
}

# Parts of the game screen that do not depend on where the snake and the food are.
HUD=640x30+0+0
PAUSE_QUESTION=110x60+299+156
PAUSE_CHOICE=110x90+299+230

# expect_challenge: the challenge file the run wrote is the one the runner wrote.
expect_challenge()
{
    [ -f "$PLAY/qvnsfida.dat" ] || fail "no qvnsfida.dat was written after $1"
    cmp -s "$PLAY/qvnsfida.dat" "$E2E_WORK/ref-menu/qvnsfida.dat" ||
        fail "qvnsfida.dat written after $1 differs from the one the headless runner writes"
}

# tap_arrows DIRECTION...: arrow keys (UP, DOWN, LEFT or RIGHT) tapped for 30 ms each, a
# tick apart, in one run of xdotool to keep the pace.
tap_arrows()
{
    local keys=() d key
    for d in "$@"; do
        key=${d:0:1}$(echo "${d:1}" | tr 'A-Z' 'a-z')
        keys+=(keydown "$key" sleep 0.03 keyup "$key" sleep 0.045)
    done
    xdotool "${keys[@]}"
}

# tap_dpad DIRECTION...: the virtual pad's d-pad pushed for 30 ms each way, a tick apart.
tap_dpad()
{
    local d axis value
    for d in "$@"; do
        axis=7 value=32767
        case $d in UP) value=-32767 ;; LEFT) axis=6 value=-32767 ;; RIGHT) axis=6 ;; esac
        pad_event 2 $axis $value; sleep 0.03; pad_event 2 $axis 0; sleep 0.045
    done
}

# crash_into_name TURNS REF REGION: has `TURNS DIRECTION...` send three turns a tick apart
# (each UP, DOWN, LEFT or RIGHT) until the screen matches REF within REGION. Each way round
# turns the snake back into its own body when it runs the way the one before leaves it, so
# a way that a late key spoils still sets up the next; the first is for the snake's start.
crash_into_name()
{
    local send=$1 ref=$2 region=$3 tries turn sent=0
    for tries in $(seq 45); do
        for turn in "UP RIGHT DOWN" "LEFT UP RIGHT" "DOWN LEFT UP" "RIGHT DOWN LEFT"; do
            # shellcheck disable=SC2086
            "$send" $turn
            sleep 0.3
            shot "$E2E_WORK/name.png"
            sent=$((sent + 1))
            [ "$(differing "$E2E_WORK/name.png" "$ref" "$region")" = 0 ] && { echo "the snake ran into itself on try $sent"; return; }
        done
    done
    fail "the snake never ran into itself"
}

# arrow UP|DOWN|LEFT|RIGHT: the arrow key's name for xdotool (Up for UP).
arrow()
{
    local rest=${1:1}
    echo "${1:0:1}${rest,,}"
}

# turns DIRECTION...: one arrow a tick at the default speed, each held for most of it, in
# one run of xdotool to keep the pace.
turns()
{
    local keys=() d
    for d in "$@"; do keys+=(keydown "$(arrow "$d")" sleep 0.055 keyup "$(arrow "$d")" sleep 0.016); done
    xdotool "${keys[@]}"
}

# button A|B|START, pressed for 40 ms.
button()
{
    local number
    case $1 in A) number=0 ;; B) number=1 ;; START) number=7 ;; esac
    pad_event 1 "$number" 1
    sleep 0.04
    pad_event 1 "$number" 0
    sleep 0.2
}

# settled_shot NAME: a screenshot of a screen that has stopped changing, kept as NAME.png.
settled_shot()
{
    local i
    shot "$E2E_WORK/$1.png"
    for i in $(seq 20); do
        sleep 0.3
        shot "$E2E_WORK/$1-again.png"
        [ "$(differing "$E2E_WORK/$1.png" "$E2E_WORK/$1-again.png")" = 0 ] && return
        mv "$E2E_WORK/$1-again.png" "$E2E_WORK/$1.png"
    done
    fail "$1: the screen kept changing"
}

# --- the virtual pad: struct js_event records written into the FIFO named PAD_FIFO, which
# the preloaded shim (virtual_pad.c, E2E_PAD) serves as /dev/input/js0 ------------------
# pad_event TYPE NUMBER VALUE: one struct js_event (time, value, type, number; little-endian).
pad_event()
{
    local v=$(($3 & 0xffff))
    printf "\\x00\\x00\\x00\\x00\\x$(printf %02x $((v & 0xff)))\\x$(printf %02x $((v >> 8)))\\x$(printf %02x "$1")\\x$(printf %02x "$2")" >&7
}

# plug_in: the pad appears with its state as the kernel first reports it: buttons up,
# sticks centred and the triggers (axes 2 and 5) let go, which Linux gives as -32767.
plug_in()
{
    rm -f "$PAD_FIFO"
    mkfifo "$PAD_FIFO"
    exec 7<>"$PAD_FIFO"
    local n
    for n in $(seq 0 10); do pad_event 0x81 "$n" 0; done
    for n in $(seq 0 7); do
        case $n in 2 | 5) pad_event 0x82 "$n" -32767 ;; *) pad_event 0x82 "$n" 0 ;; esac
    done
}

# pad_opened: waits for the game to open the pad, and fails unless it did within a second
# and a half of its plugging in (a look a second, and a loaded machine).
pad_opened()
{
    local start=$EPOCHREALTIME i
    for i in $(seq 60); do
        ls -l "/proc/$game_pid/fd" 2>/dev/null | grep -q "$PAD_FIFO" && break
        sleep 0.05
    done
    local took
    took=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
    ls -l "/proc/$game_pid/fd" 2>/dev/null | grep -q "$PAD_FIFO" || fail "the game never opened the pad"
    awk -v t="$took" 'BEGIN { exit !(t <= 1.5) }' || fail "the game took $took s to open the pad"
    echo "the pad was opened $took s after it was plugged in"
}

pull_out()
{
    exec 7>&-
    rm -f "$PAD_FIFO"
}

# dpad UP|DOWN|LEFT|RIGHT: the d-pad (axes 6 and 7) pushed for 40 ms.
dpad()
{
    local axis=7 value=32767
    case $1 in UP) value=-32767 ;; LEFT) axis=6 value=-32767 ;; RIGHT) axis=6 ;; esac
    pad_event 2 $axis $value
    sleep 0.04
    pad_event 2 $axis 0
    sleep 0.2
}

# --- a window to take the focus: a small xlogo in the corner, away from the picture; sets
# other (its id) and other_pid. A window manager just started sometimes leaves its first
# map request unanswered (openbox, one start in seven here), so the window is asked for again.
start_focus_taker()
{
    xlogo -geometry 100x100+0+0 >"$E2E_WORK/xlogo.log" 2>&1 &
    other_pid=$!
    other=""
    local i
    for i in $(seq 100); do
        other=$(xdotool search --onlyvisible --class xlogo 2>/dev/null | head -n1) || true
        [ -n "$other" ] && return
        [ $((i % 20)) != 0 ] || xdotool search --class xlogo 2>/dev/null | xargs -r -n1 xdotool windowmap || true
        sleep 0.1
    done
    fail "the xlogo window did not appear ($(cat "$E2E_WORK/xlogo.log"))"
}

# --- CPU figures, for the benchmarks ---------------------------------------------------
# The CPU time of every thread of a process so far, in nanoseconds.
cpu_ns()
{
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}

# cpu_share PID: the CPU share of every thread of PID over the next 10 s, in percent of one core.
cpu_share()
{
    local t0 t1 c0 c1
    t0=$(date +%s%N)
    c0=$(cpu_ns "$1")
    sleep 10
    c1=$(cpu_ns "$1")
    t1=$(date +%s%N)
    awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.2f\n", 100 * c / t }'
}

# zero_scores FILE RANK...: the table in FILE with the scores of those ranks made 0, so
# that a game that scores 0 enters it.
zero_scores()
{
    local rank
    for rank in "${@:2}"; do
        printf '\0\0\0\0' | dd of="$1" bs=1 seek=$((60 + 4 * (rank - 1))) conv=notrunc status=none
    done
}

# zero_rank_ten FILE: the table in FILE with rank 10 scoring 0, so that any finished game enters it.
zero_rank_ten()
{
    zero_scores "$1" 10
}

# name_snaps [RANK...]: the runner's picture of the name panel as a crash into the table
# shows it, NAME_DIR/name.png, with those ranks of the table (rank 10 unless told)
# scoring 0; PANEL_TEXT is the panel's text.
name_snaps()
{
    NAME_DIR="$E2E_WORK/ref-name"
    rm -rf "$NAME_DIR" && cp -r "$COIL_PLAY_DIR" "$NAME_DIR"
    zero_scores "$NAME_DIR/hiscore.dat" "${@:-10}"
    printf 'tick\nkeys ENTER\nidle\nkeys\ntick 7\ntick\nkeys UP\ntick\nkeys RIGHT\ntick\nkeys DOWN\ntick\nkeys\nsnap name.png\n' |
        (cd "$NAME_DIR" && "$COIL_HEADLESS" >/dev/null) || fail "the runner could not draw the name panel"
    PANEL_TEXT=120x24+260+204
}

