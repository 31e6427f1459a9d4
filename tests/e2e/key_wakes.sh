#!/usr/bin/env bash
# A key wakes the game at once instead of waiting for the next tick, so Escape pauses the
# game before the snake takes another step: at the fastest speed, whose tick comes before
# the loop's idle check would wake it, the pause dialog is opened with Escape and closed
# with N again and again, and in the run's recording nearly every press must have come
# in a wake-up of its own, one that brought no tick.
. "$(dirname "$0")/lib.sh"
PRESSES=20

menu_snaps
runner_snaps options "$(options_rows_script)"
game_snaps
# The speed rows follow the theme row, slowest first.
speeds=$(sed -n '/SPEED_LEVELS\[\] = {/,/};/p' "$E2E_DIR/../../src/tables/speeds.h" | grep -o "{[0-9]*, '.'}")
fastest_row=$((1 + $(wc -l <<<"$speeds")))
rate=$(tail -n1 <<<"$speeds" | tr -dc '0-9')

start_x
GAME_ARGS=(--record "$E2E_WORK/run.replay")
start_game "$(silent_alsa)"
wait_for menu "${MENU[0]}"
step_to "$(menu_row options)" Down "${MENU[@]}"
press Return
wait_for options "$E2E_WORK/ref-options/o1.png" "$(pointer_box 1)"
option_row "$fastest_row"
choose
press Escape
wait_for back-from-options "${MENU[0]}"
press Return
wait_for game "$E2E_WORK/ref-game/game.png" "$HUD"
for i in $(seq $PRESSES); do
    nudge Escape
    sleep 0.25
    nudge n
    sleep 0.25
done
stop_process "$game_pid"
game_pid=""
grep -q "^# game speed $((fastest_row - 1)) " "$E2E_WORK/run.replay" || fail "the game was not played at the fastest speed"

# The wake-ups of the game with a press in them, and those of them that brought a tick.
read -r woken late < <(awk '
    /^# the game starts/ { game = 1; next }
    !game || /^#/ { next }
    /^press / { pressed = 1 }
    /^(tick|idle)/ { if (pressed) { woken++; late += $1 == "tick" } pressed = 0 }
    END { print woken + 0, late + 0 }' "$E2E_WORK/run.replay")
echo "$late of $woken presses in the game at $rate ticks a second waited for a tick"
[ "$woken" -ge $((2 * PRESSES - 2)) ] || fail "only $woken of the $((2 * PRESSES)) presses reached the game"
[ $((4 * late)) -lt "$woken" ] || fail "$late of $woken presses waited for the game's next tick"
