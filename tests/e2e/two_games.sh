#!/usr/bin/env bash
# Two real games in one player's folder, each on a display of its own, both crash into
# the table and have a name typed; the names are confirmed one after the other, in both
# orders. Both rows are in hiscore.dat, both replays are kept and linked, and a later
# start's tidying leaves both.
. "$(dirname "$0")/lib.sh"

menu_snaps
game_snaps
name_snaps 10

# Two X servers; lib.sh's cleanup stops the second, this one the first and both games.
start_x
DISPLAY_1=$DISPLAY first_server=$xvfb_pid
xvfb_pid=""
mkdir -p "$E2E_WORK/second"
start_xvfb "$E2E_WORK/second" 800x600 || fail "the second Xvfb did not start"
DISPLAY_2=$DISPLAY
pids=()
trap 'e2e_status=$?; for p in "${pids[@]}"; do stop_process "$p"; done; stop_process "$first_server"; cleanup' EXIT

# to_name DISPLAY: on that display, from the menu into a game and into its name entry.
to_name()
{
    export DISPLAY=$1
    wait_for "menu-${1#:}" "${MENU[0]}"
    press Return
    wait_for "game-${1#:}" "$E2E_WORK/ref-game/game.png" "$HUD"
    crash_into_name turns "$NAME_DIR/name.png" "$PANEL_TEXT"
}

type_name()
{
    export DISPLAY=$1
    local keys=() k
    for k in $(echo "$2" | grep -o .); do keys+=(keydown "$k" sleep 0.06 keyup "$k" sleep 0.1); done
    xdotool "${keys[@]}"
}

# launch DISPLAY LOG: the game in PLAY on that display.
launch()
{
    (export DISPLAY=$1 && in_play "$(silent_alsa)" && exec "$COIL") >"$2" 2>&1 &
    pids+=($!)
}

stop_games()
{
    local p
    for p in "${pids[@]}"; do kill -TERM "$p"; done
    for p in "${pids[@]}"; do wait "$p" || true; done
    pids=()
}

row_name()
{
    head -c $((6 * $1)) "$PLAY/hiscore.dat" | tail -c 6
}

# rank_of NAME: 9 or 10, the rank that holds NAME in hiscore.dat, or nothing.
rank_of()
{
    local r
    for r in 9 10; do [ "$(row_name "$r")" = "$(printf '%-6s' "$1")" ] && echo "$r"; done
}

# saved NAME: waits up to ten seconds for NAME to be in the table, as a busy machine may
# take its time over a confirm.
saved()
{
    local i
    for i in $(seq 100); do
        [ -n "$(rank_of "$1")" ] && return
        sleep 0.1
    done
    return 1
}

# first second: the names, on displays 1 and 2, in the order they are confirmed.
rounds=0
while read -r first second; do
    echo "two games in one folder: $first confirmed, then $second"
    play_copy
    # Ranks 9 and 10 score 0, so both games make the table, and the second save must keep
    # the first one's row.
    zero_scores "$PLAY/hiscore.dat" 9 10
    launch "$DISPLAY_1" "$E2E_WORK/$first.log"
    launch "$DISPLAY_2" "$E2E_WORK/$second.log"
    to_name "$DISPLAY_1"
    to_name "$DISPLAY_2"
    type_name "$DISPLAY_1" "$first"
    type_name "$DISPLAY_2" "$second"
    DISPLAY=$DISPLAY_1 press Return
    saved "$first" || fail "$first's row never reached the table: ranks 9 and 10 hold \"$(row_name 9)\" and \"$(row_name 10)\""
    DISPLAY=$DISPLAY_2 press Return
    saved "$second" || true
    # Both rows stay, whichever order their scores put them in (a snake may eat on its way).
    [ -n "$(rank_of "$first")" ] && [ -n "$(rank_of "$second")" ] ||
        fail "after $first then $second, ranks 9 and 10 hold \"$(row_name 9)\" and \"$(row_name 10)\""
    stop_games
    for rank_name in "$(rank_of "$second") $second" "$(rank_of "$first") $first"; do
        file=$(awk -v r="${rank_name% *}" -v n="${rank_name#* }" '$1 == r && $3 == n { print $4 }' "$PLAY/replays/links.txt")
        [ -n "$file" ] || fail "no link for ${rank_name#* } at rank ${rank_name% *}: $(cat "$PLAY/replays/links.txt")"
        [ -s "$PLAY/replays/$file" ] || fail "the kept replay $file of ${rank_name#* } is gone: $(ls -A "$PLAY/replays")"
    done
    # A later start tidies the folder: both replays stay.
    kept=$(ls "$PLAY/replays" | grep -c -e "-$first.replay" -e "-$second.replay")
    launch "$DISPLAY_1" "$E2E_WORK/again.log"
    DISPLAY=$DISPLAY_1 wait_for again "${MENU[0]}"
    stop_games
    [ "$(ls "$PLAY/replays" | grep -c -e "-$first.replay" -e "-$second.replay")" = 2 ] && [ "$kept" = 2 ] ||
        fail "a later start left $(ls -A "$PLAY/replays")"
    rounds=$((rounds + 1))
done <<<"ann bob
bob ann"
[ "$rounds" = 2 ] || fail "only $rounds of the two orders were tried"
echo "two games in one folder kept both rows and both replays, whichever was confirmed first"
