# lib.sh: what the end-to-end scripts share: a private X server, the real game in a
# scratch copy of the play folder, keys through XTEST, and screenshots compared pixel for
# pixel with pictures that the headless runner draws of the same screens.
# Sourced by the scripts; ctest passes the paths below in the environment.
set -euo pipefail

: "${COIL:?}" "${COIL_HEADLESS:?}" "${COIL_PLAY_DIR:?}" "${E2E_WORK:?}"
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$E2E_DIR/../x11.sh"

# Where the 640x480 picture sits on the 1024x768 screen: the fullscreen driver centres it.
PICTURE_AT=+192+144
game_pid=""
xvfb_pid=""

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

cleanup()
{
    [ -z "$game_pid" ] || stop_process "$game_pid"
    [ -z "$xvfb_pid" ] || stop_process "$xvfb_pid"
}

rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
need_tools Xvfb xdotool xwd convert compare
trap cleanup EXIT

start_x()
{
    start_xvfb "$E2E_WORK" || fail "Xvfb did not start: $(cat "$E2E_WORK/xvfb.log")"
}

# An ALSA configuration whose default device swallows the sound, so no test is heard.
silent_alsa()
{
    printf 'pcm.!default { type null }\n' >"$E2E_WORK/asound-null.conf"
    echo "$E2E_WORK/asound-null.conf"
}

# start_game ALSA_CONFIG [HOME]: starts the game in a fresh copy of the play folder,
# without the challenge file, so the run must write it. HOME, when given, is the player's
# home folder for the run (Allegro reads ~/allegro.cfg); the tests' own is never used.
start_game()
{
    PLAY="$E2E_WORK/play"
    rm -rf "$PLAY"
    cp -r "$COIL_PLAY_DIR" "$PLAY"
    rm -f "$PLAY/qvnsfida.dat"
    local home=${2:-$E2E_WORK/home}
    mkdir -p "$home"
    # In a sanitized build the slow unwinder lets the suppressions see through the ALSA module.
    local asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
    local lsan="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$E2E_DIR/lsan.supp"
    (cd "$PLAY" && HOME="$home" ALSA_CONFIG_PATH="$1" ASAN_OPTIONS="$asan" LSAN_OPTIONS="$lsan" exec "$COIL") \
        >"$E2E_WORK/coil.log" 2>&1 &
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

# The game's window, the one a window manager puts a close button on.
game_window()
{
    local id i
    for i in $(seq 50); do
        id=$(xdotool search --name '^Coil$' 2>/dev/null | head -n1) && [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    fail "no window called Coil appeared"
}

# A whole key press: down long enough for a screen that polls once a tick to see it.
press()
{
    xdotool keydown "$1"
    sleep 0.3
    xdotool keyup "$1"
}

# A press shorter than one menu tick (71 ms), so it moves a cursor at most one row.
nudge()
{
    xdotool keydown "$1"
    sleep 0.04
    xdotool keyup "$1"
}

# shot FILE: the game's picture as the X server shows it now.
shot()
{
    xwd -root -silent | convert xwd:- -crop "640x480$PICTURE_AT" +repage "$1"
}

# differing A B [CROP]: how many pixels differ, within CROP (WxH+X+Y) when given.
differing()
{
    local region=${3:+[$3]}
    compare -metric AE "$1$region" "$2$region" null: 2>&1 || true
}

# wait_for NAME REF [CROP]: takes screenshots until one equals REF (within CROP), for
# up to 10 s; the matching one is kept as NAME.png.
wait_for()
{
    local name=$1 ref=$2 region=${3:-} i ae=""
    for i in $(seq 50); do
        shot "$E2E_WORK/$name.png"
        ae=$(differing "$E2E_WORK/$name.png" "$ref" "$region")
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

# The pictures of the menu with the cursor on each row; the runner then takes the exit
# row, so its challenge file is what the real game must write.
menu_snaps()
{
    runner_snaps menu "tick
snap m1.png
keys DOWN
tick
keys
snap m2.png
keys DOWN
tick
keys
snap m3.png
keys DOWN
tick
keys
snap m4.png
keys DOWN
tick
keys
snap m5.png
keys ENTER
idle
keys
tick 7"
    MENU=("$E2E_WORK"/ref-menu/m{1,2,3,4,5}.png)
    [ -s "$E2E_WORK/ref-menu/qvnsfida.dat" ] || fail "the runner wrote no challenge file when leaving from the menu"
}

# A runner script that enters the options screen and snaps it with the pointer on each
# row, o1.png to o10.png; callers may go on from row 10.
options_rows_script()
{
    printf 'tick\nkeys DOWN\ntick\nkeys\nkeys ENTER\nidle\nkeys\ntick 7\ntick\nsnap o1.png\n'
    local row
    for row in 2 3 4 5 6 7 8 9 10; do
        printf 'keys DOWN\ntick\nkeys\nsnap o%d.png\n' "$row"
    done
}

# The game's first frames and its pause dialog with each choice lit.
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
snap pause-quit.png"
}

# Parts of the game screen that do not depend on where the snake and the food are.
HUD=640x30+0+0
PAUSE_QUESTION=150x60+305+156
PAUSE_CHOICE=150x36+305+230

# expect_challenge: the challenge file the run wrote is the one the runner wrote.
expect_challenge()
{
    [ -f "$PLAY/qvnsfida.dat" ] || fail "no qvnsfida.dat was written after $1"
    cmp -s "$PLAY/qvnsfida.dat" "$E2E_WORK/ref-menu/qvnsfida.dat" ||
        fail "qvnsfida.dat written after $1 differs from the one the headless runner writes"
}
