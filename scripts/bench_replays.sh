#!/usr/bin/env bash
# bench_replays.sh: prints what recording every run costs: the CPU in play with and without
# the recording, taken in turns in one run, and the size of a replay per minute of play.
# scripts/bench.sh runs it last; alone it needs a build made by scripts/setup.sh. Not a
# test: it prints.
# Usage: scripts/bench_replays.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$here/build}")

export COIL="$build/coil" COIL_HEADLESS="$build/coil-headless" COIL_PLAY_DIR="$build/play"
export E2E_WORK="$build/bench/replays"
. "$here/tests/e2e/lib.sh"
work=$E2E_WORK



# play_run WITH: a fresh play folder, the game started in it and a game begun at the default
# speed. Without the recording, `replays` is a plain file, so the game cannot make its folder
# and records nothing, as it says.
play_run()
{
    play_copy
    [ "$1" = with ] || : >"$PLAY/replays"
    (in_play "$quiet_alsa" && exec "$COIL") >"$work/coil.log" 2>&1 &
    game_pid=$!
    wait_for "menu-$1" "${MENU[0]}"
    press Return
    wait_for "game-$1" "$work/ref-game/game.png" "$HUD"
    sleep 1
}

end_run()
{
    stop_process "$game_pid"
    game_pid=""
}

# per_minute BYTES SINCE: BYTES written since the time SINCE ($EPOCHREALTIME), per minute.
per_minute()
{
    awk -v b="$1" -v t0="$2" -v t1="$EPOCHREALTIME" 'BEGIN { printf "%.0f\n", 60 * b / (t1 - t0) }'
}

menu_snaps
game_snaps
start_x
quiet_alsa=$(silent_alsa)

# With no key pressed the snake runs along its row for as long as it is left, so each run
# plays the same. Three rounds, the two ways in turn, so that the machine's drift between
# runs falls on both.
without=() with=() idle_bytes=()
for round in 1 2 3; do
    for how in without with; do
        play_run $how
        if [ $how = with ]; then
            replay=$(ls "$PLAY"/replays/.session-*.replay 2>/dev/null) || fail "the run was not recorded"
            size0=$(stat -c %s "$replay") t0=$EPOCHREALTIME
        else
            grep -q "no replays are kept" "$work/coil.log" || fail "the run without a replay folder did not say so: $(cat "$work/coil.log")"
        fi
        share=$(cpu_share "$game_pid")
        [ $how = without ] || idle_bytes+=("$(per_minute $(($(stat -c %s "$replay") - size0)) "$t0")")
        end_run
        declare -n shares=$how
        shares+=("$share")
        unset -n shares
    done
    echo "CPU in play over 10 s, round $round: without recording ${without[-1]} %, with ${with[-1]} %"
done
median() { printf '%s\n' "$@" | sort -n | sed -n 2p; }
m_without=$(median "${without[@]}") m_with=$(median "${with[@]}")
awk -v a="$m_with" -v b="$m_without" 'BEGIN {
    d = a - b
    printf "CPU in play over 10 s, median of three: without recording %.2f %%, with %.2f %% (%+.2f points; target within 0.5 point: %s)\n",
        b, a, d, (d <= 0.5 && d >= -0.5) ? "met" : "not met" }'

echo "replay size with no key pressed: $(median "${idle_bytes[@]}") bytes per minute of play (median of the three 10 s runs above)"

# A minute of play recorded as a player makes it: an arrow every half second, up and left
# in turn, a staircase that never meets the body. The replay's growth over the minute.
play_run with
replay=$(ls "$PLAY"/replays/.session-*.replay)
size0=$(stat -c %s "$replay")
t0=$EPOCHREALTIME
for i in $(seq 60); do
    xdotool keydown Up sleep 0.1 keyup Up sleep 0.4 keydown Left sleep 0.1 keyup Left sleep 0.4
done
per=$(per_minute $(($(stat -c %s "$replay") - size0)) "$t0")
took=$(awk -v t0="$t0" -v t1="$EPOCHREALTIME" 'BEGIN { printf "%.0f", t1 - t0 }')
header=$(sed -n '/^# end of header$/{=;q}' "$replay")
header_bytes=$(head -n "$header" "$replay" | wc -c)
cp "$replay" "$work/minute.replay"
end_run
# The minute was all play: its replay comes to no game over.
(cd "$COIL_PLAY_DIR" && "$COIL_HEADLESS" "$work/minute.replay") | grep -q ', 0 games over$' ||
    fail "the snake met its body during the minute of play (minute.replay)"
echo "replay size with an arrow every half second: $per bytes per minute of play ($took s measured); the header with the score files, once a run: $header_bytes bytes"
