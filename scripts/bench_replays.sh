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

# --- Kept replays, the verdict and watching from the table ------------------------------
# kept_run NAME SCRIPT: the runner plays SCRIPT in a fresh play folder whose table any
# game enters, keeping the replays of its rows as the game does; the folder is $work/NAME.
kept_run()
{
    local dir="$work/$1"
    rm -rf "$dir" && cp -r "$COIL_PLAY_DIR" "$dir" && rm -rf "$dir/replays"
    zero_scores "$dir/hiscore.dat" 10
    (cd "$dir" && "$COIL_HEADLESS" --keep "$2" >/dev/null) || fail "the runner failed on $2"
}

# staircase STEPS: a game into the table of STEPS staircase steps (four ticks up, four
# left), which meets no body, then a crash and a name.
staircase()
{
    printf 'keys UP\ntick\nkeys\ntick 3\nkeys LEFT\ntick\nkeys\ntick 3\n%.0s' $(seq "$1")
    printf 'tick\nkeys UP\ntick\nkeys RIGHT\ntick\nkeys DOWN\ntick\nkeys\ntick 2\ntap B\ntick\ntap O\ntick\ntap B\ntick\ntap ENTER\ntick 3\n'
}

# A minute of play at the default 14 ticks a second, after ten minutes in the menu: the
# kept replay holds the game alone.
{
    printf 'tick\n%.0s' $(seq 8400)
    printf 'keys ENTER\nidle\nkeys\ntick 7\n'
    staircase 105
} >"$work/minute-game.txt"
kept_run minute-game "$work/minute-game.txt"
kept=$(ls "$work"/minute-game/replays/2*.replay)
game_ticks=$(awk '/^# end of header$/ { body = 1 } body && /^tick/ { n += $2 } END { print n }' "$kept")
header_lines=$(sed -n '/^# end of header$/{=;q}' "$kept")
awk -v size="$(stat -c %s "$kept")" -v head="$(head -n "$header_lines" "$kept" | wc -c)" -v ticks="$game_ticks" \
    'BEGIN { printf "kept replay of a %.1f-minute game after ten minutes in the menu: %d bytes, %d of them the header; %.0f bytes per minute of its game\n",
             ticks / 14 / 60, size, head, (size - head) / (ticks / 14 / 60) }'
(cd "$COIL_PLAY_DIR" && "$COIL_HEADLESS" --verify "$kept") | sed 's/^/  its verdict: /'

# An hour of play, game after game into the table, recorded whole: the verdict's time.
{
    printf 'tick\nkeys ENTER\nidle\nkeys\ntick 7\n'
    for game in $(seq 200); do staircase 30; done
} >"$work/hour.txt"
hour_dir="$work/hour"
rm -rf "$hour_dir" && cp -r "$COIL_PLAY_DIR" "$hour_dir"
zero_scores "$hour_dir/hiscore.dat" 10
(cd "$hour_dir" && "$COIL_HEADLESS" --record hour.replay "$work/hour.txt" >/dev/null) || fail "the hour's run failed"
hour_ticks=$(awk '/^tick/ { n += $2 } END { print n }' "$hour_dir/hour.replay")
t0=$EPOCHREALTIME
verdict=$(cd "$COIL_PLAY_DIR" && /usr/bin/time -f '%M' -o "$work/hour.rss" "$COIL_HEADLESS" --verify "$hour_dir/hour.replay") || true
awk -v t0="$t0" -v t1="$EPOCHREALTIME" -v ticks="$hour_ticks" -v kb="$(tail -n1 "$work/hour.rss")" -v size="$(stat -c %s "$hour_dir/hour.replay")" \
    'BEGIN { printf "--verify of %.0f minutes of play (%d bytes): %.2f s, %.1f MB of memory at most\n", ticks / 14 / 60, size, t1 - t0, kb / 1024 }'
echo "  its verdict: $verdict"

# Refusing a gigabyte, and reading the longest replay allowed, a line at a time.
big="$work/big.replay"
head -n "$(sed -n '/^# end of header$/{=;q}' "$kept")" "$kept" >"$big"
truncate -s 1G "$big"
t0=$EPOCHREALTIME
(cd "$COIL_PLAY_DIR" && /usr/bin/time -f '%M' -o "$work/big.rss" "$COIL_HEADLESS" --verify "$big" 2>"$work/big.err") || true
awk -v t0="$t0" -v t1="$EPOCHREALTIME" -v kb="$(tail -n1 "$work/big.rss")" -v said="$(cat "$work/big.err")" \
    'BEGIN { printf "a 1 GiB replay refused in %.3f s with %.1f MB of memory: %s\n", t1 - t0, kb / 1024, said }'
head -n "$(sed -n '/^# end of header$/{=;q}' "$kept")" "$kept" >"$big"
{ yes idle || true; } | head -c $((63 << 20)) | sed '$d' >>"$big"
for what in "coil-headless" "coil --replay"; do
    t0=$EPOCHREALTIME
    if [ "$what" = coil-headless ]; then
        (cd "$COIL_PLAY_DIR" && /usr/bin/time -f '%M' -o "$work/big.rss" "$COIL_HEADLESS" "$big" >/dev/null 2>&1) || true
    else
        # Without a display it checks the whole file, then stops where a window would open.
        (cd "$COIL_PLAY_DIR" && env -u DISPLAY /usr/bin/time -f '%M' -o "$work/big.rss" "$COIL" --replay "$big" >/dev/null 2>&1) || true
    fi
    awk -v t0="$t0" -v t1="$EPOCHREALTIME" -v kb="$(tail -n1 "$work/big.rss")" -v what="$what" -v size="$(stat -c %s "$big")" \
        'BEGIN { printf "%s read a %d-byte replay in %.1f s with %.1f MB of memory at most\n", what, size, t1 - t0, kb / 1024 }'
done

# From Enter on the table to the game's first frame on screen, on the real game.
play_copy
cp "$work/minute-game/hiscore.dat" "$PLAY/"
cp -r "$work/minute-game/replays" "$PLAY/"
ref="$work/ref-first"
rm -rf "$ref" && cp -r "$COIL_PLAY_DIR" "$ref"
awk '{ print } /^# end of header$/ { body = 1 } body && /^tick/ && !done { print "snap first.png"; done = 1 }' "$kept" >"$ref/first.replay"
(cd "$ref" && "$COIL_HEADLESS" first.replay >/dev/null)
(in_play "$quiet_alsa" && exec "$COIL") >"$work/coil.log" 2>&1 &
game_pid=$!
wait_for table-menu "${MENU[0]}"
for i in 1 2; do press Down; done
press Return
sleep 1
times=()
for round in 1 2 3; do
    xdotool key Return
    t0=$EPOCHREALTIME
    for i in $(seq 100); do
        shot "$work/first-now.png" 2>/dev/null || continue
        [ "$(differing "$work/first-now.png" "$ref/first.png" 440x27+100+451)" = 0 ] && break
    done
    times+=("$(awk -v t0="$t0" -v t1="$EPOCHREALTIME" 'BEGIN { printf "%.2f", t1 - t0 }')")
    xdotool key Escape
    sleep 1
done
end_run
echo "from Enter on the table to the watched game's first frame with its label: ${times[*]} s (three tries; a screenshot takes about 0.05 s)"
