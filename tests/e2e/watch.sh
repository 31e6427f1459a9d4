#!/usr/bin/env bash
# Watching a row's game from the table, under openbox: a real game crashes into the table,
# and on the table Enter (or the pad's A) on its row shows that game's first board with
# the replay label within a second; the watch ends by itself back on the table, or at once
# at Escape (or B). A row whose game began after ten minutes in the menu starts as quickly.
# A game played into the table after the watches keeps a replay that verifies, and the
# run's own recording, watches and all, plays the same in the runner.
. "$(dirname "$0")/lib.sh"
: "${E2E_PAD:?}"
need_tools openbox

PAD_FIFO="$E2E_WORK/pad.fifo"
export COIL_PAD_FIFO="$PAD_FIFO"
LABEL=440x27+100+451

menu_snaps
game_snaps
GAME="$E2E_WORK/ref-game"
name_snaps 9 10

# watch_ref REPLAY: the runner's picture of REPLAY's first board, label included, in
# ref-watch/first.png.
watch_ref()
{
    local dir="$E2E_WORK/ref-watch"
    rm -rf "$dir"
    cp -r "$COIL_PLAY_DIR" "$dir"
    awk '{ print } /^# end of header$/ { body = 1 } body && /^tick/ && !done { print "snap first.png"; done = 1 }' \
        "$1" >"$dir/watch.replay"
    (cd "$dir" && "$COIL_HEADLESS" watch.replay >/dev/null 2>runner.log) || fail "the runner could not play $1: $(cat "$dir/runner.log")"
    FIRST="$dir/first.png"
}

# watch_starts HOW...: sends HOW (a command), then takes screenshots for up to a second
# until one shows the first board's HUD and the label; prints how long it took.
watch_starts()
{
    local t0=$EPOCHREALTIME took i
    "$@"
    for i in $(seq 20); do
        shot "$E2E_WORK/watch.png" 2>>"$E2E_WORK/grabs.log" || continue
        [ "$(differing "$E2E_WORK/watch.png" "$FIRST" "$HUD")" = 0 ] &&
            [ "$(differing "$E2E_WORK/watch.png" "$FIRST" "$LABEL")" = 0 ] && break
        took=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { print (b - a > 1.0) }')
        [ "$took" = 0 ] || fail "no first board with its label within a second of $* (watch.png)"
    done
    awk -v a="$t0" -v b="$EPOCHREALTIME" -v how="$*" 'BEGIN { printf "the first board and its label showed %.2f s after %s\n", b - a, how }'
}

# to_table: from the menu with the pointer on play, into the table screen, settled.
to_table()
{
    step_to "$(menu_row "high scores")" Down "${MENU[@]}"
    press Return
    sleep 1
    settled_shot table
    TABLE="$E2E_WORK/table.png"
}

# quit_game: from play, the pause dialog's quit, back to the menu.
quit_game()
{
    press Escape
    wait_for pause "$GAME/pause-resume.png" "$PAUSE_QUESTION"
    press Left
    press y
    wait_for menu-again "${MENU[0]}"
}

# type_name NAME: the letters typed one by one, then Enter, and the row in the table.
type_name()
{
    local keys=() k i
    for k in $(echo "$1" | grep -o .); do keys+=(keydown "$k" sleep 0.1 keyup "$k" sleep 0.1); done
    xdotool "${keys[@]}"
    press Return
    for i in $(seq 100); do
        grep -q " $1 " "$PLAY/replays/links.txt" 2>/dev/null && return
        sleep 0.1
    done
    fail "$1's row and replay never reached the table: $(cat "$PLAY/replays/links.txt")"
}

start_x 800x600 openbox
play_copy
# Ranks 9 and 10 score 0: the first game takes rank 9 whatever it scores, and the game
# after the watches still makes the table.
zero_scores "$PLAY/hiscore.dat" 9 10
RUN="$E2E_WORK/run.replay"
(in_play "$(silent_alsa)" && LD_PRELOAD="$E2E_PAD" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" exec "$COIL" --record "$RUN") >"$E2E_WORK/coil.log" 2>&1 &
game_pid=$!
wait_for menu "${MENU[0]}"
plug_in
press Return
wait_for game "$GAME/game.png" "$HUD"
# Several seconds of play, so that watching it four times as fast shows past the screenshots' own pace on a busy machine.
sleep 8
crash_into_name turns "$NAME_DIR/name.png" "$PANEL_TEXT"
type_name bob
quit_game
kept=$(ls "$PLAY"/replays/2*.replay 2>/dev/null) || fail "the game into the table kept no replay"
grep -q '^9 [0-9]* bob ' "$PLAY/replays/links.txt" || fail "the kept replay is not linked at rank 9: $(cat "$PLAY/replays/links.txt")"
(cd "$COIL_PLAY_DIR" && "$COIL_HEADLESS" --verify "$kept") | tee "$E2E_WORK/verdict.txt"
grep -q '^verified: row 9 "bob"' "$E2E_WORK/verdict.txt" || fail "the kept replay did not verify"
watch_ref "$kept"
to_table
# The pointer starts on the row just kept, which is marked.
[ "$(differing "$TABLE" "$E2E_WORK/ref-menu/m1.png" 22x17+540+323)" != 0 ] || fail "row 9 has no mark"

# By the keyboard: the whole game, then back on the table by itself; again with Right
# held, four times as fast; then Escape at once.
watch_starts press Return
t0=$EPOCHREALTIME
WAIT_TRIES=300 wait_for watched "$TABLE"
normal=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
watch_starts press Return
t0=$EPOCHREALTIME
xdotool keydown Right
WAIT_TRIES=300 wait_for watched-fast "$TABLE"
xdotool keyup Right
fast=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
echo "the rest of the game after its first board watched in $normal s, with Right held in $fast s"
awk -v n="$normal" -v f="$fast" 'BEGIN { exit !(f < n * 0.6) }' || fail "Right held did not play the game faster"
watch_starts press Return
press Escape
WAIT_TRIES=5 wait_for escaped "$TABLE"
echo "Escape went back to the table at once"

# By the pad: A watches, B ends it.
watch_starts button A
button B
WAIT_TRIES=5 wait_for pad-ended "$TABLE"
echo "B went back to the table at once"
watch_starts button A
t0=$EPOCHREALTIME
pad_event 2 6 32767
WAIT_TRIES=300 wait_for pad-fast "$TABLE"
pad_event 2 6 0
pad_fast=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
echo "the rest of the game watched with the pad pushed right in $pad_fast s"
awk -v n="$normal" -v f="$pad_fast" 'BEGIN { exit !(f < n * 0.6) }' || fail "the pad pushed right did not play the game faster"

# Ended while its name is typed, the watch leaves the run's own game as it was: the next
# game plays from a fresh board, with no name panel, and into the table keeps a replay
# that verifies.
watch_starts press Return
WAIT_TRIES=300 wait_for watched-name "$NAME_DIR/name.png" "$PANEL_TEXT"
press Escape
WAIT_TRIES=5 wait_for name-escaped "$TABLE"
press Escape
wait_for menu-from-table "${MENU[0]}"
press Return
wait_for game-after-watch "$GAME/game.png" "$HUD"
sleep 1
shot "$E2E_WORK/game-after-watch.png"
[ "$(differing "$E2E_WORK/game-after-watch.png" "$GAME/game.png" 136x12+252+200)" = 0 ] ||
    fail "the run's game after a watch ended mid-name shows the name panel (game-after-watch.png)"
crash_into_name turns "$NAME_DIR/name.png" "$PANEL_TEXT"
type_name cy
quit_game
stop_process "$game_pid"
game_pid=""
after=$(awk '$3 == "cy" { print $4 }' "$PLAY/replays/links.txt")
(cd "$COIL_PLAY_DIR" && "$COIL_HEADLESS" --verify "$PLAY/replays/$after") | tee "$E2E_WORK/verdict-after.txt"
grep -q '^verified: row [0-9]* "cy"' "$E2E_WORK/verdict-after.txt" || fail "the replay of the game after the watches did not verify"
# The runner never watches, so the run's recording must leave the keys as each watch left the game's.
(cd "$COIL_PLAY_DIR" && "$COIL_HEADLESS" --verify "$RUN") | tee "$E2E_WORK/verdict-run.txt"
grep -q '^verified: row [0-9]* "cy"' "$E2E_WORK/verdict-run.txt" || fail "the run's recording with its watches did not play the same (run.replay)"

# A game begun after ten minutes in the menu, made by the runner, watched as quickly.
LONG="$E2E_WORK/long"
rm -rf "$LONG" && cp -r "$COIL_PLAY_DIR" "$LONG"
rm -rf "$LONG/replays"
zero_scores "$LONG/hiscore.dat" 10
{
    for i in $(seq 8400); do echo tick; done
    printf 'keys ENTER\nidle\nkeys\ntick 7\n'
    for i in $(seq 20); do echo tick; done
    printf 'keys UP\ntick\nkeys RIGHT\ntick\nkeys DOWN\ntick\nkeys\ntick 2\n'
    printf 'tap C\ntick\ntap Y\ntick\ntap ENTER\ntick 3\n'
} >"$E2E_WORK/long.txt"
(cd "$LONG" && "$COIL_HEADLESS" --keep "$E2E_WORK/long.txt" >/dev/null) || fail "the runner could not play the long run"
grep -q ' cy ' "$LONG/replays/links.txt" || fail "the long run kept no replay"
echo "the replay of a game begun after ten minutes in the menu: $(wc -c <"$LONG"/replays/2*.replay) bytes"
play_copy
cp "$LONG/hiscore.dat" "$PLAY/hiscore.dat"
cp -r "$LONG/replays" "$PLAY/replays"
watch_ref "$(ls "$PLAY"/replays/2*.replay)"
(in_play "$(silent_alsa)" && exec "$COIL") >"$E2E_WORK/coil.log" 2>&1 &
game_pid=$!
wait_for menu-long "${MENU[0]}"
to_table
watch_starts press Return
WAIT_TRIES=100 wait_for long-watched "$TABLE"
echo "passed"
