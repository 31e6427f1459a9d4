#!/usr/bin/env bash
# bench.sh: prints Coil's speed and memory figures, measured on the real game under a
# private Xvfb server and on the headless runner under callgrind. Not a test: it prints.
# Usage: scripts/bench.sh [BUILD_DIR]   (default: build)
#
# Frames are counted by bench/frame_clock.so, preloaded into the game: present_frame calls
# vsync() once a frame, and the library stamps each call. The game itself is unchanged.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$here/build}")

"$here/scripts/setup.sh" "$build" xvfb xdotool x11-apps x11-utils imagemagick valgrind time openbox \
    pulseaudio pulseaudio-utils libasound2-plugins libpulse-dev libxtst-dev >/dev/null
mkdir -p "$build/bench"
shim="$build/bench/frame_clock.so"
g++ -O2 -shared -fPIC -o "$shim" "$here/bench/frame_clock.cpp" -ldl
bare="$build/bench/bare_start"
g++ -O2 -o "$bare" "$here/bench/bare_start.cpp" $(pkg-config --cflags --libs allegro)

export COIL="$build/coil" COIL_HEADLESS="$build/coil-headless" COIL_PLAY_DIR="$build/play"
export E2E_WORK="$build/bench/work"
. "$here/tests/e2e/lib.sh"
work=$E2E_WORK

echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)"

# --- instructions per game tick, on the headless runner under callgrind -----------------
game_ticks()
{
    printf 'tick\nkeys ENTER\nidle\nkeys\ntick 7\n'
    local i
    for i in $(seq "$1"); do echo tick; done
}
instructions()
{
    local dir="$work/callgrind-$1"
    rm -rf "$dir"
    cp -r "$COIL_PLAY_DIR" "$dir"
    game_ticks "$1" >"$dir/script.txt"
    (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$COIL_HEADLESS" script.txt \
        >/dev/null 2>valgrind.log)
    awk '/^(summary|totals):/ { print $2; exit }' "$dir/callgrind.out"
}
short=100 long=600
ir_short=$(instructions $short)
ir_long=$(instructions $long)
per_tick=$(((ir_long - ir_short) / (long - short)))
echo "instructions per game tick: $per_tick (callgrind, $((long - short)) ticks between two runs; target 3000000)"

# --- the real game ---------------------------------------------------------------------
start_x
quiet_alsa=$(silent_alsa)
mkdir -p "$work/home"

# launch LOG [WRAPPER...]: starts the game, with the options in GAME_ARGS (none unless
# set) and the frame clock, in the play folder; prints nothing, sets game_pid, and writes
# the wall-clock time just before the game's exec to LOG.start.
launch()
{
    local log=$1
    shift
    rm -f "$log" "$log.start"
    # The clock is read by the shell itself right before the exec, with nothing in between.
    (cd "$PLAY" && export HOME="$work/home" ALSA_CONFIG_PATH="$quiet_alsa" LD_PRELOAD="$shim" COIL_FRAME_LOG="$log" &&
        echo "${EPOCHREALTIME//[!0-9]/}000" >"$log.start" && exec "$@" "$COIL" "${GAME_ARGS[@]}") >"$work/coil.log" 2>&1 &
    game_pid=$!
}

# The CPU time of a process's main thread so far, in nanoseconds (lib.sh's cpu_ns counts all).
main_cpu_ns()
{
    awk '{ print $1 }' /proc/"$1"/task/"$1"/schedstat
}

# Start-up with no display, timer or sound: the headless runner up to its first frame.
printf 'tick\n' >"$work/first-tick.txt"
rm -rf "$work/headless-play"
cp -r "$COIL_PLAY_DIR" "$work/headless-play"
runs=()
for run in 1 2 3 4 5; do
    t0=$(date +%s%N)
    (cd "$work/headless-play" && "$COIL_HEADLESS" ../first-tick.txt >/dev/null)
    runs+=($((($(date +%s%N) - t0) / 1000000)))
done
echo "headless runner, start to end after its first frame: median $(printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p) ms (loading the datafiles, most of the start below)"

# Time from start to the first presented frame. A player's X server has served many
# clients before the game, while this Xvfb has just started: its first client pays for
# the server's own first-use work, so that start is shown apart and not counted. The
# starts that are counted begin from files at rest, a second after the last one ended,
# as a player's would, not while the kernel still writes out a fresh copy of the folder.
first_frame()
{
    local log="$work/first-frame-$1.log" i
    launch "$log"
    # The frame's time is in the log, so nothing here needs to run while the game starts:
    # a polling loop's processes would take the CPU from the start being measured.
    sleep 0.5
    for i in $(seq 45); do [ -s "$log" ] && break; sleep 0.1; done
    [ -s "$log" ] || fail "no frame was presented within 5 s of the start"
    echo $((($(head -n1 "$log") - $(cat "$log.start")) / 1000000))
    stop_process "$game_pid"
    game_pid=""
    sleep 1
}
# nine_starts PREFIX: nine timed starts, logged as PREFIX1 to PREFIX9; sets median and
# sorted, in ms.
nine_starts()
{
    local run firsts=()
    for run in 1 2 3 4 5 6 7 8 9; do
        firsts+=($(first_frame "$1$run"))
    done
    sorted=$(printf '%s\n' "${firsts[@]}" | sort -n | tr '\n' ' ')
    median=$(printf '%s\n' "${firsts[@]}" | sort -n | sed -n 5p)
}
play_copy
sync
sleep 1
cold=$(first_frame 0)
nine_starts ""
echo "start to first frame: median $median ms (nine starts, sorted: ${sorted% }ms; target 120 ms); the server's first client, not counted: $cold ms"

# window NAME RATE: CPU over the first 10 s and presented frames per second over 20 s.
window()
{
    local name=$1 rate=$2 t0 t1 c0 c1 m0 m1
    t0=$(date +%s%N)
    c0=$(cpu_ns "$coil_pid")
    m0=$(main_cpu_ns "$coil_pid")
    sleep 10
    c1=$(cpu_ns "$coil_pid")
    m1=$(main_cpu_ns "$coil_pid")
    t1=$(date +%s%N)
    awk -v c=$((c1 - c0)) -v m=$((m1 - m0)) -v t=$((t1 - t0)) -v name="$name" 'BEGIN {
        printf "CPU in %s over 10 s: %.2f %% of one core (game thread %.2f %%, library threads %.2f %%; target 5 %%)\n",
            name, 100 * c / t, 100 * m / t, 100 * (c - m) / t }'
    sleep 10
    t1=$(date +%s%N)
    awk -v from="$t0" -v to="$t1" -v rate="$rate" -v name="$name" '
        $1 >= from && $1 <= to { if (!n++) first = $1; last = $1 }
        END {
            fps = (n - 1) / ((last - first) / 1e9)
            printf "frames per second in %s over 20 s: %.3f for %d ticks per second (%+.2f %%; target within 0.5 %%)\n",
                name, fps, rate, 100 * (fps - rate) / rate
        }' "$session_log"
}

# One session under /usr/bin/time for the peak memory: the menu, then the options screen
# to choose speed 5 (20 ticks per second), then play, and out through the exit row.
menu_snaps
game_snaps
opts=$(options_rows_script)
for row in 1 2 3 4 5 6; do opts+="
keys DOWN
tick
keys"; done
opts+="
keys ENTER
tick
keys
tick
snap speed5.png
keys ESC
idle
keys
tick 7
tick
keys ENTER
idle
keys
tick 7
tick 3
snap game5.png"
runner_snaps options "$opts"
OPTIONS=("$work"/ref-options/o{1,2,3,4,5,6,7,8,9,10}.png)

session_log="$work/session-frames.log"
play_copy
launch "$session_log" /usr/bin/time -f %M -o "$work/max-rss-kb"
for i in $(seq 100); do coil_pid=$(pgrep -P "$game_pid" -x coil || true); [ -n "$coil_pid" ] && break; sleep 0.05; done
[ -n "$coil_pid" ] || fail "the game did not start under /usr/bin/time"
wait_for menu "${MENU[0]}"
sleep 1
window menu 14

# to_speed_5: from the menu to the options, the speed-5 row, back and into a game.
to_speed_5()
{
    step_to "$(menu_row options)" Down "${MENU[@]}"
    press Return
    wait_for options "${OPTIONS[0]}"
    step_to 6 Down "${OPTIONS[@]}"
    press Return
    wait_for speed5 "$work/ref-options/speed5.png"
    press Escape
    wait_for menu-again "${MENU[0]}"
    press Return
    wait_for game5 "$work/ref-options/game5.png" "$HUD"
}
to_speed_5
sleep 1
window "play at speed 5" 20

press Escape
wait_for pause "$work/ref-game/pause-resume.png" "$PAUSE_QUESTION"
press Left
wait_for pause-quit "$work/ref-game/pause-quit.png" "$PAUSE_CHOICE"
press y
wait_for menu-last "${MENU[0]}"
step_to "$(menu_row exit)" Up "${MENU[@]}"
press Return
expect_exit_0 "the exit row"
echo "peak resident memory: $(awk '{ printf "%.1f", $1 / 1024 }' "$work/max-rss-kb") MB (menu, options, play and exit; target 20 MB)"

# --- sound into a desktop's sound server: this build and the build before ----------------
# The game plays into a private PulseAudio null sink, found as on a desktop, recorded with
# parec. For this build and for the build before the last change to the sound output
# (BENCH_BEFORE names another commit), built in a worktree under /tmp:
# - effect latency: twenty menu clicks, each from the first frame that shows the pointer
#   move to the click's onset in the recording, timed against a reference burst written
#   through a low-latency stream (tests/e2e/latency.cpp); idle, then with the busy loops;
# - CPU in the menu over 10 s with the music playing into the server;
# - 60 s of play with two busy loops per core: the longest silence, and the silences of
#   10 ms or more (coil-e2e-gaps: every sample within 8 of zero).
. "$here/tests/e2e/pulse.sh"
. "$here/tests/e2e/effect_timing.sh"
E2E_LATENCY="$build/tests/e2e/coil-e2e-latency"
[ -x "$E2E_LATENCY" ] || fail "coil-e2e-latency was not built (libpulse-dev and libxtst-dev are needed)"
before=$(git -C "$here" rev-parse --short "${BENCH_BEFORE:-$(git -C "$here" log -1 --format=%H -- src/sound/sound.cpp)^}")
before_dir=$(mktemp -d /tmp/coil-before.XXXXXX)
trap 'stop_pulse; cleanup; git -C "$here" worktree remove --force "$before_dir/src" >/dev/null 2>&1 || true; rm -rf "$before_dir"' EXIT
git -C "$here" worktree add --detach "$before_dir/src" "$before" >/dev/null 2>&1
cmake -S "$before_dir/src" -B "$before_dir/build" >/dev/null
cmake --build "$before_dir/build" -j "$(nproc)" --target coil coil-headless coil-score-files coil-datafiles >/dev/null

start_x
start_pulse
# sound_figures NAME: the figures above for the game at $COIL, with its own play folder and
# runner; sets latency_idle, latency_load, menu_cpu_server, longest and gaps.
sound_figures()
{
    local name=$1 c0 c1 t0 t1
    menu_snaps
    latency_idle=$(effect_latency "$name-idle" 20 | tail -n1)
    start_load
    latency_load=$(effect_latency "$name-load" 20 | tail -n1)
    stop_load
    start_game "$PULSE_ALSA_CONFIG"
    wait_for "$name-menu" "${MENU[0]}"
    sleep 1
    t0=$(date +%s%N)
    c0=$(cpu_ns "$game_pid")
    sleep 10
    c1=$(cpu_ns "$game_pid")
    t1=$(date +%s%N)
    menu_cpu_server=$(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.2f", 100 * c / t }')
    stop_process "$game_pid"
    game_pid=""
    start_recording "$work/$name-under-load.raw"
    start_game "$PULSE_ALSA_CONFIG"
    wait_for "$name-menu-load" "${MENU[0]}"
    press Return
    start_load
    sleep 60
    stop_load
    stop_process "$game_pid"
    game_pid=""
    stop_recording
    read -r _ longest _ gaps _ <<<"$("$build/tests/e2e/coil-e2e-gaps" "$work/$name-under-load.raw" 2 44100 10)"
}
# latency_line NAME FIGURES: "median M ms, max X ms (n N)" from the helper's last line.
latency_line()
{
    local median max n left_out
    read -r _ median _ max _ _ _ n _ left_out <<<"$2"
    echo "$1: median $median ms, max $max ms (n $n; $left_out left out, their reference burst broken)"
}
for which in before now; do
    if [ "$which" = before ]; then
        saved=("$COIL" "$COIL_HEADLESS" "$COIL_PLAY_DIR")
        COIL="$before_dir/build/coil" COIL_HEADLESS="$before_dir/build/coil-headless" COIL_PLAY_DIR="$before_dir/build/play"
        label="build before ($before)"
    else
        COIL=${saved[0]} COIL_HEADLESS=${saved[1]} COIL_PLAY_DIR=${saved[2]}
        label="this build"
    fi
    sound_figures "$which"
    echo "$(latency_line "effect latency, $label, idle" "$latency_idle") (target: median 60 ms, none over 125 ms)"
    latency_line "effect latency, $label, $((2 * $(nproc))) busy loops" "$latency_load"
    echo "CPU in the menu with the music into the sound server, $label: $menu_cpu_server % of one core"
    echo "sound under load, $label (60 s of play, $((2 * $(nproc))) busy loops): longest silence $longest ms, $gaps silences of 10 ms or more (target: none longer than 50 ms)"
done
stop_pulse

# --- the scaled picture ------------------------------------------------------------------
# On a 3840x2160 screen every scale from 1 to 4 fits in full screen, so --scale chooses it
# and the rest of the screen is black. openbox manages the screen, as on a desktop.
start_x 3840x2160 openbox


declare -A menu_cpu play_cpu copy_ir frame_ir
for scale in 1 2 3 4; do
    GAME_ARGS=(--scale "$scale")
    play_copy
    launch "$work/scale-$scale-frames.log"
    wait_for "scale-$scale-menu" "${MENU[0]}"
    sleep 1
    menu_cpu[$scale]=$(cpu_share "$game_pid")
    to_speed_5
    sleep 1
    play_cpu[$scale]=$(cpu_share "$game_pid")
    stop_process "$game_pid"
    game_pid=""
    echo "CPU at scale $scale over 10 s: menu ${menu_cpu[$scale]} %, play at speed 5 ${play_cpu[$scale]} %"
done

# Instructions per presented frame, counted by callgrind in the real game (this machine has
# no hardware counters for perf): 10 s of play at the default speed, every thread, and the
# part spent in copy_frame_to_screen, which scales and copies what changed.
for scale in 1 2 3 4; do
    dir="$work/callgrind-scale-$scale"
    rm -rf "$dir"
    mkdir -p "$dir"
    GAME_ARGS=(--scale "$scale")
    play_copy
    # Nothing is counted until the game plays, which also makes the start far quicker.
    launch "$dir/frames.log" valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$dir/callgrind.out"
    for i in $(seq 120); do [ -s "$dir/frames.log" ] && break; sleep 0.5; done
    wait_for "callgrind-$scale-menu" "${MENU[0]}"
    press Return
    # Under valgrind on a busy machine the wipe into the game can take many seconds.
    WAIT_TRIES=300 wait_for "callgrind-$scale-game" "$work/ref-game/game.png" "$HUD"
    sleep 1
    callgrind_control -i on "$game_pid" >/dev/null 2>&1
    sleep 10
    callgrind_control -d "$game_pid" >/dev/null 2>&1
    stop_process "$game_pid"
    game_pid=""
    # The frames are the calls of copy_frame_to_screen, one a presented frame, that
    # callgrind counted in its raw output (where names are given once, then numbers).
    dump=$(ls "$dir"/callgrind.out.* | head -n1)
    frames=$(awk '
        /^c?fn=\([0-9]+\) / { id = $1; sub(/^c?fn=/, "", id); name[id] = $0; sub(/^c?fn=\([0-9]+\) /, "", name[id]) }
        /^cfn=/ { id = $1; sub(/^cfn=/, "", id); callee = name[id] }
        /^calls=/ && callee ~ /copy_frame_to_screen/ { split($1, c, "="); n += c[2] }
        END { print n + 0 }' "$dump")
    callgrind_annotate --inclusive=yes "$dump" >"$dir/annotated.txt" 2>/dev/null
    read -r total copy < <(awk '
        / PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
        /^ *[0-9,]+ .*:copy_frame_to_screen\(\)/ && copy == "" { gsub(",", "", $1); copy = $1 }
        END { print total + 0, copy + 0 }' "$dir/annotated.txt")
    [ "$frames" -gt 0 ] || fail "callgrind counted no frame at scale $scale ($dir)"
    frame_ir[$scale]=$((total / frames))
    copy_ir[$scale]=$((copy / frames))
    echo "instructions per presented frame at scale $scale: ${frame_ir[$scale]} in all, ${copy_ir[$scale]} in copy_frame_to_screen ($frames frames of play at 14 a second, callgrind)"
done

# Start to first frame at scale 2: full screen on a 1920x1080 desktop, as the game picks it.
start_x 1920x1080 openbox
GAME_ARGS=()
play_copy
sync
sleep 1
first_frame 0 >/dev/null
nine_starts ""
first2=$median
echo "start to first frame at scale 2 (1920x1080, full screen): median $first2 ms (nine starts, sorted: ${sorted% }ms)"
# The same desktop's floor, right after: a program that only opens the library, the keyboard
# and a 1280x960 screen and waits for one tick and one retrace, as bench/bare_start.cpp says.
COIL=$bare nine_starts bare-
bare2=$median
echo "a bare start to its first frame on the same desktop (library, keyboard, 1280x960 screen, timer; no datafiles, buffers or sound): median $bare2 ms, the least any start takes on this machine now"

# met WHEN: "met" when the awk condition holds, else "not met".
met() { awk "BEGIN { exit !($1) }" && echo met || echo "not met"; }
for where in menu play; do
    declare -n cpu="${where}_cpu"
    echo "target: $where CPU at scale 2 within 1 point of scale 1: $(awk -v a="${cpu[2]}" -v b="${cpu[1]}" 'BEGIN { printf "%+.2f", a - b }') points, $(met "${cpu[2]} - ${cpu[1]} <= 1")"
    echo "target: $where CPU at scale 4 within 3 points of scale 1: $(awk -v a="${cpu[4]}" -v b="${cpu[1]}" 'BEGIN { printf "%+.2f", a - b }') points, $(met "${cpu[4]} - ${cpu[1]} <= 3")"
    unset -n cpu
done
echo "target: first frame at scale 2 at most 130 ms: $first2 ms, $(met "$first2 <= 130")"

# --- a small screen: filled beside scale 1 on a 1366x768 laptop's desktop ----------------
# By default the picture fills the height there, 1024x768; --scale 1 shows the bare frame
# on the same desktop under openbox. CPU in the menu and in play at the default speed over
# 10 s, each run's screens checked against the runner's pictures (filled ones scaled by the
# reference scaler, to within a level), and start to first frame, nine starts of each in turn.
small_screen()
{
    local fit run ref hud
    E2E_FILL="$build/tests/e2e/coil-e2e-fill"
    start_x 1366x768 openbox
    filled_ref "${MENU[0]}" 1024x768 "$work/menu-1024x768.png"
    filled_ref "$work/ref-game/game.png" 1024x768 "$work/game-1024x768.png"
    declare -gA small_menu small_play small_first
    for fit in scale1 filled; do
        if [ $fit = scale1 ]; then
            GAME_ARGS=(--scale 1) ref="${MENU[0]}" hud=$HUD
        else
            GAME_ARGS=() ref="$work/menu-1024x768.png" hud=1024x48+0+0
        fi
        play_copy
        launch "$work/small-$fit-frames.log"
        COMPARE=near SHOT=scaled_shot wait_for "small-$fit-menu" "$ref"
        [ $fit = scale1 ] || [ "$PICTURE_IN" = "${PICTURE_IN% *} 1024x768+171+0" ] ||
            fail "1366x768: the picture is at $PICTURE_IN, not filled to 1024x768+171+0"
        sleep 1
        small_menu[$fit]=$(cpu_share "$game_pid")
        press Return
        [ $fit = scale1 ] && ref="$work/ref-game/game.png" || ref="$work/game-1024x768.png"
        COMPARE=near SHOT=scaled_shot wait_for "small-$fit-game" "$ref" "$hud"
        sleep 1
        small_play[$fit]=$(cpu_share "$game_pid")
        stop_process "$game_pid"
        game_pid=""
        echo "CPU on 1366x768 $([ $fit = scale1 ] && echo "at scale 1 (640x480)" || echo "filled (1024x768)") over 10 s: menu ${small_menu[$fit]} %, play at the default speed ${small_play[$fit]} %"
    done
    local firsts_scale1=() firsts_filled=()
    play_copy
    sync
    sleep 1
    for run in 1 2 3 4 5 6 7 8 9; do
        GAME_ARGS=(--scale 1)
        firsts_scale1+=($(first_frame "small-scale1-$run"))
        GAME_ARGS=()
        firsts_filled+=($(first_frame "small-filled-$run"))
    done
    for fit in scale1 filled; do
        declare -n firsts="firsts_$fit"
        small_first[$fit]=$(printf '%s\n' "${firsts[@]}" | sort -n | sed -n 5p)
        echo "start to first frame on 1366x768 $([ $fit = scale1 ] && echo "at scale 1" || echo filled): median ${small_first[$fit]} ms (nine starts, sorted: $(printf '%s\n' "${firsts[@]}" | sort -n | tr '\n' ' ')ms)"
        unset -n firsts
    done
    for where in menu play; do
        declare -n cpu="small_$where"
        echo "target: $where CPU filled on 1366x768 within 1 point of scale 1: $(awk -v a="${cpu[filled]}" -v b="${cpu[scale1]}" 'BEGIN { printf "%+.2f", a - b }') points, $(met "${cpu[filled]} - ${cpu[scale1]} <= 1")"
        unset -n cpu
    done
    echo "target: first frame filled on 1366x768 within 10 ms of scale 1: $((small_first[filled] - small_first[scale1])) ms, $(met "${small_first[filled]} - ${small_first[scale1]} <= 10")"
}
small_screen

# --- the replays -------------------------------------------------------------------------
"$here/scripts/bench_replays.sh" "$build"

# --- a name's save -----------------------------------------------------------------------
"$here/scripts/bench_saves.sh" "$build"
