#!/usr/bin/env bash
# A logout (SIGHUP), a kill (SIGTERM), Ctrl+C (SIGINT) and Ctrl+\ (SIGQUIT) leave as the
# exit row does: the challenge file written, the recording finished, the run's recording
# and a watched replay's scratch folder gone, and the exit status 128 + the signal's
# number. A game started in the background from a script inherits SIGINT ignored and
# keeps ignoring it, with its window, until SIGTERM.
. "$(dirname "$0")/lib.sh"

menu_snaps
game_snaps
start_x

# ends_with STATUS WHAT: the game is gone within 10 s with that status.
ends_with()
{
    local i status=0
    for i in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game was still running 10 s after $2"
    wait "$game_pid" || status=$?
    game_pid=""
    [ "$status" -eq "$1" ] || fail "the game ended with status $status after $2, not $1"
}

# signal where ignored: ignored names a signal the game inherits ignored.
cases="TERM menu -
INT game -
HUP game -
QUIT menu -
TERM game INT"

RECORDING="$E2E_WORK/recorded.replay"
while read -r name where ignored; do
    echo "SIG$name in the $where${ignored#-}"
    number=$(kill -l "$name")
    rm -f "$RECORDING"
    GAME_ARGS=()
    [ "$where" != game ] || GAME_ARGS=(--record "$RECORDING")
    play_copy
    if [ "$ignored" = - ]; then
        (in_play "$(silent_alsa)" && exec "$COIL" "${GAME_ARGS[@]}") >"$E2E_WORK/coil.log" 2>&1 &
    else
        (trap '' "$ignored" && in_play "$(silent_alsa)" && exec "$COIL" "${GAME_ARGS[@]}") >"$E2E_WORK/coil.log" 2>&1 &
    fi
    game_pid=$!
    wait_for "sig$name-$where-menu" "${MENU[0]}"
    if [ "$where" = game ]; then
        press Return
        wait_for "sig$name-$where-game" "$E2E_WORK/ref-game/game.png" "$HUD"
    fi
    if [ "$ignored" != - ]; then
        kill -"$ignored" "$game_pid"
        sleep 1
        kill -0 "$game_pid" 2>/dev/null || fail "SIG$ignored, inherited ignored, ended the game"
        wait_for "sig$ignored-ignored" "$E2E_WORK/ref-game/game.png" "$HUD"
    fi
    kill -"$name" "$game_pid"
    ends_with $((128 + number)) "SIG$name"
    expect_challenge "SIG$name"
    grep -q 'Shutting down Allegro' "$E2E_WORK/coil.log" && fail "SIG$name went through the library's own handler"
    [ -z "$(ls -A "$PLAY/replays" 2>/dev/null | grep '^\.session-')" ] || fail "SIG$name left the run's recording: $(ls -A "$PLAY/replays")"
    if [ "$where" = game ]; then
        tail -n1 "$RECORDING" | grep -qx close || fail "the recording does not end as the game did: $(tail -n2 "$RECORDING")"
    fi
done <<<"$cases"

# Watching a replay: SIGTERM leaves with the scratch folder removed.
mkdir -p "$E2E_WORK/tmp"
GAME_ARGS=(--replay "$RECORDING")
play_copy
(in_play "$(silent_alsa)" && TMPDIR="$E2E_WORK/tmp" exec "$COIL" "${GAME_ARGS[@]}") >"$E2E_WORK/coil.log" 2>&1 &
game_pid=$!
game_window >/dev/null
for i in $(seq 50); do [ -n "$(ls -A "$E2E_WORK/tmp")" ] && break; sleep 0.1; done
[ -n "$(ls -A "$E2E_WORK/tmp")" ] || fail "watching made no scratch folder in TMPDIR"
kill -TERM "$game_pid"
ends_with 143 "SIGTERM while a replay was watched"
[ -z "$(ls -A "$E2E_WORK/tmp")" ] || fail "SIGTERM while watching left $(ls "$E2E_WORK/tmp") in TMPDIR"

# Watching a row's game from the table: SIGTERM leaves from the player's folder, so the
# challenge is written there, and the scratch folder goes.
name_snaps 10
GAME_ARGS=()
play_copy
zero_scores "$PLAY/hiscore.dat" 10
(in_play "$(silent_alsa)" && TMPDIR="$E2E_WORK/tmp" exec "$COIL") >"$E2E_WORK/coil.log" 2>&1 &
game_pid=$!
wait_for table-menu "${MENU[0]}"
press Return
wait_for table-game "$E2E_WORK/ref-game/game.png" "$HUD"
crash_into_name turns "$NAME_DIR/name.png" "$PANEL_TEXT"
xdotool keydown b sleep 0.1 keyup b sleep 0.1 keydown o sleep 0.1 keyup o
press Return
sleep 0.5
press Escape
wait_for table-pause "$E2E_WORK/ref-game/pause-resume.png" "$PAUSE_QUESTION"
press Left
press y
wait_for table-menu-again "${MENU[0]}"
step_to "$(menu_row "high scores")" Down "${MENU[@]}"
press Return
sleep 1
press Return
for i in $(seq 50); do [ -n "$(ls -A "$E2E_WORK/tmp")" ] && break; sleep 0.1; done
[ -n "$(ls -A "$E2E_WORK/tmp")" ] || fail "Enter on the kept row made no scratch folder: no watch began"
rm -f "$PLAY/qvnsfida.dat"
kill -TERM "$game_pid"
ends_with 143 "SIGTERM while a row's game was watched from the table"
expect_challenge "SIGTERM while a row's game was watched from the table"
[ -z "$(ls -A "$E2E_WORK/tmp")" ] || fail "SIGTERM while watching from the table left $(ls "$E2E_WORK/tmp") in TMPDIR"
echo "every signal left as the exit row does, with status 128 + its number"
