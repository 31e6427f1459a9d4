#!/usr/bin/env bash
# A whole evening on a real X server: options (theme 2, speed 1, effects off), a game that
# crashes into the table, a name, quitting, the table with the new row, the information
# screen and the exit row. Cursors and panels are recognised by comparing parts of the
# screen with the headless runner's pictures of the same states.
. "$(dirname "$0")/lib.sh"

# A table whose rank 10 scored 0, so any finished game enters it.
zero_rank_ten()
{
    head -c 96 "$1" >"$1.new"
    head -c 4 /dev/zero >>"$1.new"
    tail -c +101 "$1" >>"$1.new"
    mv "$1.new" "$1"
}

menu_snaps
runner_snaps options "$(options_rows_script)
keys DOWN
tick
keys RIGHT
tick
keys
snap theme2.png"
runner_snaps info "tick
menu information
keys ENTER
idle
keys
tick 7
tick
snap info.png"
# The name panel as a crash into the table shows it.
NAME_DIR="$E2E_WORK/ref-name"
rm -rf "$NAME_DIR" && cp -r "$COIL_PLAY_DIR" "$NAME_DIR"
zero_rank_ten "$NAME_DIR/hiscore.dat"
printf 'tick\nkeys ENTER\nidle\nkeys\ntick 7\ntick\nkeys UP\ntick\nkeys RIGHT\ntick\nkeys DOWN\ntick\nkeys\nsnap name.png\n' |
    (cd "$NAME_DIR" && "$COIL_HEADLESS" >/dev/null) || fail "the runner could not draw the name panel"
OPT="$E2E_WORK/ref-options"
PANEL_TEXT=120x24+260+204

start_x
start_game "$(silent_alsa)"
zero_rank_ten "$PLAY/hiscore.dat"

wait_for menu "${MENU[0]}"
step_to "$(menu_row options)" Down "${MENU[@]}"
press Return
wait_for options "$OPT/o1.png" "$(pointer_box 1)"
for tries in $(seq 20); do
    shot "$E2E_WORK/now.png"
    # The whole row of previews, wherever the themes' table puts theme 2's highlight.
    [ "$(differing "$E2E_WORK/now.png" "$OPT/theme2.png" 640x70+0+35)" = 0 ] && break
    nudge Right
    sleep 0.15
done
choose
# The slowest speed gives each turn below a whole 167 ms tick, which a loaded machine's
# X thread still sees as a press and a release of its own.
option_row 2
choose
option_row "$OPTION_ROWS"
choose
sleep 0.3
shot "$E2E_WORK/options-chosen.png"
press Escape
wait_for back-from-options "${MENU[0]}"

press Return
sleep 1
# A square turned one key a tick bites the body whatever the heading was; try until the
# name panel shows.
for tries in $(seq 30); do
    # One xdotool call keeps each key down for one tick, with no process start between.
    keys=()
    for k in Up Right Down Left Down Left Up Right; do keys+=(keydown "$k" sleep 0.167 keyup "$k"); done
    xdotool "${keys[@]}"
    sleep 0.4
    shot "$E2E_WORK/name.png"
    [ "$(differing "$E2E_WORK/name.png" "$NAME_DIR/name.png" "$PANEL_TEXT")" = 0 ] && break
done
[ "$(differing "$E2E_WORK/name.png" "$NAME_DIR/name.png" "$PANEL_TEXT")" = 0 ] || fail "the snake never ran into itself"
xdotool keydown p sleep 0.15 keyup p
sleep 0.3
shot "$E2E_WORK/name-typed.png"
press Return
sleep 0.3
press Escape
sleep 0.3
press Left
press y
wait_for back-from-game "${MENU[0]}"

step_to "$(menu_row "high scores")" Down "${MENU[@]}"
press Return
sleep 1
shot "$E2E_WORK/table.png"
press Escape
wait_for back-from-table "${MENU[0]}"

step_to "$(menu_row information)" Down "${MENU[@]}"
press Return
wait_for info "$E2E_WORK/ref-info/info.png"
press Escape
wait_for back-from-info "${MENU[0]}"

step_to "$(menu_row exit)" Down "${MENU[@]}"
press Return
expect_exit_0 "the exit row"

# Rank 10 now holds a name of p's played at speed 1 (letter a).
name=$(head -c 60 "$PLAY/hiscore.dat" | tail -c 6)
letter=$(tail -c 1 "$PLAY/hiscore.dat")
[[ "$name" =~ ^p+\ *$ ]] || fail "rank 10's name is '$name'"
[ "$letter" = a ] || fail "rank 10's letter is '$letter', not a (speed 1)"
[ -s "$PLAY/qvnsfida.dat" ] || fail "no challenge file"
echo "options, game, name, pause, table, information and exit all reached; screenshots in $E2E_WORK"
