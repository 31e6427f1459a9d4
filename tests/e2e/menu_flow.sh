#!/usr/bin/env bash
# A player's evening on a real X server: the menu, a game paused and quit, the high-score
# table, and the exit row. Each screen is checked against the headless runner's picture
# of it, so the real display shows exactly what the runner's tests see.
. "$(dirname "$0")/lib.sh"

menu_snaps
game_snaps
runner_snaps table "tick
menu high scores
keys ENTER
idle
keys
tick 7
tick
snap table.png"
GAME="$E2E_WORK/ref-game"
TABLE="$E2E_WORK/ref-table/table.png"

start_x
start_game "$(silent_alsa)"

# The menu shows nothing but its first frame until a key is pressed.
wait_for first-frame "${MENU[0]}"

press Return
wait_for game "$GAME/game.png" "$HUD"
[ "$(differing "$E2E_WORK/game.png" "${MENU[0]}")" != 0 ] || fail "the game screen looks like the menu"
sleep 0.5
shot "$E2E_WORK/game-later.png"
[ "$(differing "$E2E_WORK/game.png" "$E2E_WORK/game-later.png")" != 0 ] || fail "nothing moved in half a second of play"

press Escape
wait_for pause "$GAME/pause-resume.png" "$PAUSE_QUESTION"
wait_for pause "$GAME/pause-resume.png" "$PAUSE_CHOICE"
sleep 0.5
shot "$E2E_WORK/pause-later.png"
[ "$(differing "$E2E_WORK/pause.png" "$E2E_WORK/pause-later.png")" = 0 ] || fail "the game went on behind the pause dialog"

press Left
wait_for pause-quit "$GAME/pause-quit.png" "$PAUSE_CHOICE"
press y
wait_for back-from-game "${MENU[0]}"

step_to "$(menu_row "high scores")" Down "${MENU[@]}"
press Return
wait_for table "$TABLE"
press Escape
wait_for back-from-table "${MENU[0]}"

step_to "$(menu_row exit)" Up "${MENU[@]}"
press Return
expect_exit_0 "the exit row"
expect_challenge "the exit row"
echo "menu, game, pause, quit, high scores and exit all shown as the runner draws them"
