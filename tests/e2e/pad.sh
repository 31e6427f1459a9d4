#!/usr/bin/env bash
# A pad on a real X server, for a machine that has none: a preloaded shim serves a FIFO
# as /dev/input/js0 and the test writes the kernel's joystick events into it. The pad is
# plugged in while the menu shows, then drives the menu, the options, a game and its pause
# dialog, and a name; pulled out during play it pauses the game, and plugged in again it
# works at once. Every screen is compared with the runner's picture of it.
. "$(dirname "$0")/lib.sh"
: "${E2E_PAD:?}"

menu_snaps
runner_snaps options "$(options_rows_script)"
game_snaps
OPT="$E2E_WORK/ref-options"
GAME="$E2E_WORK/ref-game"

PAD_FIFO="$E2E_WORK/pad.fifo"
export COIL_PAD_FIFO="$PAD_FIFO"


BUTTONS=(A 0 B 1 START 7)
# button NAME: pressed for 40 ms, shorter than a menu tick.
button()
{
    local i
    for i in 0 2 4; do
        [ "${BUTTONS[$i]}" = "$1" ] || continue
        pad_event 1 "${BUTTONS[$((i + 1))]}" 1
        sleep 0.04
        pad_event 1 "${BUTTONS[$((i + 1))]}" 0
        sleep 0.2
        return
    done
    fail "no button $1"
}


# menu_row_is LABEL: the menu's pointer is on that row, and still is a moment later.
menu_row_is()
{
    local row
    row=$(menu_row "$1")
    wait_for "menu-$1" "${MENU[$((row - 1))]}"
    sleep 0.3
    [ "$(which_screen "${MENU[@]}")" = "$row" ] || fail "the menu pointer moved on from $1 by itself"
}

start_x
LD_PRELOAD="$E2E_PAD" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" start_game "$(silent_alsa)"
wait_for menu "${MENU[0]}"

# Plugged in while the menu shows, the pad works within a second.
plug_in
pad_opened
dpad DOWN
menu_row_is options
# Triggers pulled and let go, the right stick, and the left stick inside its dead zone do nothing.
pad_event 2 2 32767; pad_event 2 5 32767; sleep 0.2; pad_event 2 2 -32767; pad_event 2 5 -32767
pad_event 2 3 -32767; pad_event 2 4 32767; sleep 0.2; pad_event 2 3 0; pad_event 2 4 0
pad_event 2 1 -10000; sleep 0.2; pad_event 2 1 0
menu_row_is options
# The left stick past a third of its way is Up.
pad_event 2 1 -20000; sleep 0.04; pad_event 2 1 0
menu_row_is play
dpad DOWN
menu_row_is options

# A opens the options; the d-pad moves its pointer; B leaves.
button A
wait_for options "$OPT/o1.png"
dpad DOWN
wait_for options-row-2 "$OPT/o2.png"
button B
menu_row_is play

# Start plays; Start pauses; Left and Right pick; A answers the lit choice.
button START
wait_for game "$GAME/game.png" "$HUD"
button START
wait_for pause "$GAME/pause-resume-pad.png" "$PAUSE_QUESTION"
wait_for pause-resume "$GAME/pause-resume-pad.png" "$PAUSE_CHOICE"
dpad LEFT
wait_for pause-quit "$GAME/pause-quit-pad.png" "$PAUSE_CHOICE"
dpad RIGHT
wait_for pause-resume-again "$GAME/pause-resume-pad.png" "$PAUSE_CHOICE"
button A
sleep 0.5
shot "$E2E_WORK/resumed.png"
[ "$(differing "$E2E_WORK/resumed.png" "$GAME/pause-resume-pad.png" "$PAUSE_QUESTION")" != 0 ] || fail "A with resume lit did not close the dialog"
button B
wait_for pause-by-b "$GAME/pause-resume-pad.png" "$PAUSE_QUESTION"
dpad LEFT
wait_for pause-quit-again "$GAME/pause-quit-pad.png" "$PAUSE_CHOICE"
button A
menu_row_is play

# A name with the pad. A game that scores nothing enters a table whose last row scores nothing.
head -c 96 "$PLAY/hiscore.dat" >"$E2E_WORK/table" && head -c 4 /dev/zero >>"$E2E_WORK/table" &&
    tail -c +101 "$PLAY/hiscore.dat" >>"$E2E_WORK/table" && cp "$E2E_WORK/table" "$PLAY/hiscore.dat"
NAME_DIR="$E2E_WORK/ref-name"
rm -rf "$NAME_DIR" && cp -r "$COIL_PLAY_DIR" "$NAME_DIR" && cp "$PLAY/hiscore.dat" "$NAME_DIR/hiscore.dat"
printf '%s' 'tick
keys ENTER
idle
keys
tick 7
tick
pad UP
tick
pad RIGHT
tick
pad DOWN
tick
pad
snap name.png
padtap DOWN
tick
snap name-z.png
padtap A
tick
padtap UP
tick
padtap UP
tick
snap name-zb.png
padtap RIGHT
tick
snap name-zb-taken.png
' | (cd "$NAME_DIR" && "$COIL_HEADLESS" >/dev/null) || fail "the runner could not draw the name panel"
PANEL=260x120+252+200
button A
wait_for game-for-a-name "$GAME/game.png" "$HUD"
# The panel with the pad's buttons, and a on the cursor: the turn that ended the game chose no letter.
crash_into_name tap_dpad "$NAME_DIR/name.png" "$PANEL"
dpad DOWN
wait_for name-z "$NAME_DIR/name-z.png" "$PANEL"
button A
dpad UP
dpad UP
wait_for name-zb "$NAME_DIR/name-zb.png" "$PANEL"
dpad RIGHT
# The panel shows z and b taken, and b again on the cursor; that is the name saved.
wait_for name-zb-taken "$NAME_DIR/name-zb-taken.png" "$PANEL"
button START
sleep 0.5
name=$(head -c 60 "$PLAY/hiscore.dat" | tail -c 6)
[ "$name" = "zb    " ] || fail "chose \"zb\" with the pad, as the panel showed; hiscore.dat holds \"$name\""
sleep 0.5
shot "$E2E_WORK/after-name.png"
[ "$(differing "$E2E_WORK/after-name.png" "$GAME/pause-resume-pad.png" "$PAUSE_QUESTION")" != 0 ] ||
    fail "Start that saved the name also paused the game"

# Pulled out during play, the pad pauses the game as a lost focus does.
pull_out
wait_for unplugged "$GAME/pause-resume-pad.png" "$PAUSE_QUESTION"
# Plugged in again, it answers the dialog.
plug_in
pad_opened
dpad LEFT
wait_for replugged "$GAME/pause-quit-pad.png" "$PAUSE_CHOICE"
button A
menu_row_is play
pull_out
echo "the pad, plugged in while the game ran, drove the menu, options, a game, the pause dialog and a name; pulled out it paused the game, and plugged in again it worked"
