#!/usr/bin/env bash
# A replay watched on screen keeps the recorded pace all along, pauses while its window is
# without the focus, and catches up after a stall of the whole game: a recorded game whose
# snake laps its row is watched under openbox, and every screenshot taken along the way
# must be one of the runner's frames of that lap, at the tick the clock gives, less the
# time the focus was elsewhere.
. "$(dirname "$0")/lib.sh"
need_tools openbox xlogo
RATE=14
# How far, in ticks, a screenshot's tick may stray from the clock: a grab takes a tick or two.
SLACK=4
PAUSE_S=2
# Half a lap and more at 14 ticks a second, so that ticks lost in it show past the lap's wrap.
STALL_S=2.4

lap_snaps
start_x 1920x1080 openbox
# The run recorded: the menu, the game entered, then 50 s of a tick a wake-up.
play_copy
script=$'tick\nkeys ENTER\nidle\nkeys\ntick 7'
for i in $(seq $((50 * RATE))); do script+=$'\ntick'; done
(cd "$PLAY" && printf '%s\n' "$script" | "$COIL_HEADLESS" --record "$E2E_WORK/lap.replay" >/dev/null 2>"$E2E_WORK/record.log") ||
    fail "the runner could not record the lap: $(cat "$E2E_WORK/record.log")"

GAME_ARGS=(--replay "$E2E_WORK/lap.replay")
start_game "$(silent_alsa)"
window=$(game_window)
expect_mode fullscreen 2
xdotool windowactivate --sync "$window" 2>/dev/null || true
samples="$E2E_WORK/samples"
: >"$samples"
# sample SECONDS: screenshots for that long, each noted as "TIME TICK" when it shows a lap frame.
sample()
{
    local until line
    until=$(awk -v now="$EPOCHREALTIME" -v s="$1" 'BEGIN { printf "%.3f", now + s }')
    while awk -v now="$EPOCHREALTIME" -v u="$until" 'BEGIN { exit !(now < u) }'; do
        line=$(timed_tick)
        [ "${line#* }" = 0 ] || echo "$line" >>"$samples"
        sleep 0.2
    done
}
# The wipe into the game is over after a second.
sleep 1.5
sample 4
before=$(wc -l <"$samples")
[ "$before" -ge 6 ] || fail "only $before screenshots in 4 s showed a frame of the lap (timed.png)"

start_focus_taker
xdotool windowactivate --sync "$other" 2>/dev/null || true
paused_from=$EPOCHREALTIME
# shown_tick: the lap's tick a screenshot shows, taken again while one shows none.
shown_tick()
{
    local i line
    for i in $(seq 5); do
        line=$(timed_tick)
        [ "${line#* }" = 0 ] || { echo "${line#* }"; return; }
    done
    fail "no screenshot showed a frame of the lap while the focus was elsewhere (timed.png)"
}
sleep 0.5
frozen=$(shown_tick)
sleep $((PAUSE_S - 1))
[ "$(shown_tick)" = "$frozen" ] || fail "the replay played on while its window was without the focus"
xdotool windowactivate --sync "$window" 2>/dev/null || true
paused_s=$(awk -v a="$paused_from" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
stop_process "$other_pid"
sample 4
[ $(($(wc -l <"$samples") - before)) -ge 6 ] || fail "too few screenshots showed a frame of the lap after the pause"

# The game stopped as a busy machine can stop it: the timer's ticks held back all come
# when it goes on, and are played at once.
stalled=$(wc -l <"$samples")
kill -STOP "$game_pid"
sleep $STALL_S
kill -CONT "$game_pid"
sleep 1.5
sample 4
[ $(($(wc -l <"$samples") - stalled)) -ge 6 ] || fail "too few screenshots showed a frame of the lap after the stall"

# Each screenshot's tick against the first one's and the clock, less the pause, wrapped into a lap.
awk -v rate=$RATE -v lap=$LAP -v slack=$SLACK -v before="$before" -v stalled="$stalled" -v paused="$paused_s" '
    NR == 1 { t0 = $1; p0 = $2 }
    {
        d = ($2 - p0) - rate * ($1 - t0 - (NR > before ? paused : 0))
        k = (d + lap / 2) / lap
        laps = int(k) > k ? int(k) - 1 : int(k)
        d -= lap * laps
        printf "  %s %+.1f\n", (NR > stalled ? "after the stall" : NR > before ? "after" : "before"), d
        if (d > slack || d < -slack) bad = 1
    }
    END { exit bad }' "$samples" >"$E2E_WORK/drift" ||
    fail "the watched replay lost or gained ticks against the clock (ticks off it, per screenshot; paused $paused_s s):
$(cat "$E2E_WORK/drift")"
cat "$E2E_WORK/drift"
press Escape
expect_exit_0 "Escape while watching"
echo "the replay kept the recorded pace before and after a ${paused_s} s pause without the focus, which held it, and caught up after a ${STALL_S} s stall"
