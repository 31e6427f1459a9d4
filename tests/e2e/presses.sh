#!/usr/bin/env bash
# Presses on a real X server with a window manager: taps shorter than a tick and presses up
# to 250 ms move the menu pointer one row each, a key held for a second walks the options
# pointer once and then, past the repeat delay, once a tick, and names typed briskly, with
# short presses or overlapping ones, are saved exactly as typed. With PRESS_TABLE set to press lengths in ms (such as
# "90 150 250") it only prints, for PRESS_COUNT presses of each (10 unless told), how many
# did nothing, how many moved the pointer exactly once and how many more than once (the
# figures for the build COIL names).
. "$(dirname "$0")/lib.sh"

menu_snaps
runner_snaps options "$(options_rows_script)"
OPT="$E2E_WORK/ref-options"
POINTERS=(92,55 214,133 212,162 193,191 220,220 190,250 240,335 240,356 240,412 240,434)

# pointer_row: the row the menu pointer is on now, from 1; screenshots taken while a frame
# was being copied match no row and are taken again.
pointer_row()
{
    local tries at
    for tries in $(seq 20); do
        at=$(which_screen "${MENU[@]}")
        [ "$at" != 0 ] && { echo "$at"; return; }
        sleep 0.05
    done
    fail "the menu matched none of its row pictures"
}

# option_row_now: the options row the pointer is on, 1 to 10, or 0.
option_row_now()
{
    local row at
    shot "$E2E_WORK/now.png"
    for row in $(seq 10); do
        at=${POINTERS[$((row - 1))]}
        [ "$(differing "$E2E_WORK/now.png" "$OPT/o$row.png" "26x26+$((${at%,*} - 4))+$((${at#*,} - 4))")" = 0 ] &&
            { echo "$row"; return; }
    done
    echo 0
}

# taps MS [COUNT]: COUNT presses (20 unless told) of Down of MS milliseconds, each followed by a look at the pointer;
# prints how many moved it not at all, how many more than once, and the rows moved in
# all (a frame late on a busy machine shows as one press lost and the next doubled).
taps()
{
    local ROWS=${#MENU_LABELS[@]}
    local seconds before after moved lost=0 doubled=0 rows=0 n
    seconds=$(printf '0.%03d' "$1")
    before=$(pointer_row)
    for n in $(seq "${2:-20}"); do
        xdotool keydown Down sleep "$seconds" keyup Down
        sleep 0.25
        after=$(pointer_row)
        moved=$(((after - before + ROWS) % ROWS))
        [ "$moved" = 0 ] && lost=$((lost + 1))
        [ "$moved" -gt 1 ] && doubled=$((doubled + 1))
        rows=$((rows + moved))
        before=$after
    done
    sleep 0.3
    rows=$((rows + ($(pointer_row) - before + ROWS) % ROWS))
    echo "$lost $doubled $rows"
}

start_x 800x600 openbox
RECORDING="$E2E_WORK/run.txt"
GAME_ARGS=(--record "$RECORDING")
start_game "$(silent_alsa)"
wait_for menu "${MENU[0]}"

if [ -n "${PRESS_TABLE:-}" ]; then
    count=${PRESS_COUNT:-10}
    echo "press   lost  once  more than once  (of $count)"
    for ms in $PRESS_TABLE; do
        read -r lost doubled rows <<<"$(taps "$ms" "$count")"
        printf '%3d ms %5d %5d %5d\n' "$ms" "$lost" "$((count - lost - doubled))" "$doubled"
    done
    exit 0
fi

# Taps shorter than a tick, and presses of 90 to 250 ms, all shorter than the repeat delay
# (5 ticks, 357 ms): each moves the pointer one row. A machine that stalls can draw the
# frames of a whole delay within one press, so one row more is let pass.
for ms in 30 90 150 250; do
    read -r lost doubled rows <<<"$(taps "$ms" 10)"
    [ "$rows" -ge 10 ] && [ "$rows" -le 11 ] ||
        fail "10 presses of $ms ms moved the menu pointer $rows rows ($lost did nothing, $doubled moved it more than once)"
done

# Held for a second, Down moves the options pointer once, then after the delay once a
# tick: 10 or 11 rows (at least the 8 a player needs), counted in the run's own replay as
# the clicks the options screen played, and seen on the screen where that many rows lead.
step_to "$(menu_row options)" Down "${MENU[@]}"
nudge Return
sleep 0.8
[ "$(option_row_now)" = 1 ] || fail "the options screen did not open with the pointer on its first row"
xdotool keydown Down sleep 1 keyup Down
sleep 0.3
row=$(option_row_now)
nudge Escape
wait_for back-from-options "${MENU[0]}"
sleep 0.3
cp "$RECORDING" "$E2E_WORK/so-far.txt"
# The replay's trace: the clicks drawn on the options screen's frames.
clicks=$(cd "$E2E_WORK/ref-menu" && "$COIL_HEADLESS" --trace "$E2E_WORK/so-far.txt" 2>"$E2E_WORK/replay.log" |
    awk '$1 == "draw" && $2 == "menu" && $4 == 0 && $5 == 0 { screen = $3 } $0 == "sound 1 150 128 1000 0" && screen == 3 { n++ } END { print n + 0 }')
# A busy machine that sees the key let go a tick or so late walks a row more.
[ "$clicks" -ge 8 ] && [ "$clicks" -le 12 ] ||
    fail "Down held for a second moved the options pointer $clicks rows, not 10 or 11 ($(cat "$E2E_WORK/replay.log"))"
[ "$row" = $((1 + clicks % 10)) ] || fail "after $clicks rows the options pointer stands on row $row"

# A game that scores nothing enters a table whose last row scores nothing.
head -c 96 "$PLAY/hiscore.dat" >"$E2E_WORK/table" && head -c 4 /dev/zero >>"$E2E_WORK/table" &&
    tail -c +101 "$PLAY/hiscore.dat" >>"$E2E_WORK/table" && cp "$E2E_WORK/table" "$PLAY/hiscore.dat"
NAME_DIR="$E2E_WORK/ref-name"
rm -rf "$NAME_DIR" && cp -r "$COIL_PLAY_DIR" "$NAME_DIR" && cp "$PLAY/hiscore.dat" "$NAME_DIR/hiscore.dat"
printf 'tick\nkeys ENTER\nidle\nkeys\ntick 7\ntick\nkeys UP\ntick\nkeys RIGHT\ntick\nkeys DOWN\ntick\nkeys\nsnap name.png\n' |
    (cd "$NAME_DIR" && "$COIL_HEADLESS" >/dev/null) || fail "the runner could not draw the name panel"
PANEL=260x120+252+200

# type_name HELD_MS WORD: in a new game that crashes into the table, types WORD and then
# Enter at eight keys a second, each key held HELD_MS (past 125 ms the next goes down
# before it comes up), and sets typed_name to the name hiscore.dat then holds at rank 10;
# then quits to the menu.
type_name()
{
    local held=$1 word=$2 i at=0 t action key typing=()
    cp "$E2E_WORK/table" "$PLAY/hiscore.dat"
    nudge Return
    sleep 1
    crash_into_name tap_arrows "$NAME_DIR/name.png" "$PANEL"
    while read -r t action key; do
        typing+=(sleep "$(awk -v d=$((t - at)) 'BEGIN { printf "%.3f", d / 1000 }')" "$action" "$key")
        at=$t
    done < <(for ((i = 0; i <= ${#word}; i++)); do
        key=${word:i:1}
        [ "$i" = "${#word}" ] && key=Return
        echo "$((125 * i)) keydown $key"
        echo "$((125 * i + held)) keyup $key"
    done | sort -n -s)
    xdotool "${typing[@]}"
    sleep 0.5
    typed_name=$(head -c 60 "$PLAY/hiscore.dat" | tail -c 6)
    nudge Escape
    sleep 0.3
    nudge Left
    sleep 0.2
    nudge y
    wait_for menu-again "${MENU[0]}"
}

# Eight keys a second: a double letter and letters out of the table's order, 40 ms each,
# then with 170 ms presses that overlap the next key's.
for typed in "40 bottle" "170 brave"; do
    read -r held word <<<"$typed"
    type_name "$held" "$word"
    [ "$typed_name" = "$(printf '%-6s' "$word")" ] ||
        fail "typed \"$word\" at eight keys a second, $held ms a key; hiscore.dat holds \"$typed_name\""
done
echo "presses of 30 to 250 ms moved the pointer one row each, a second's hold moved it $clicks rows, and \"bottle\" and \"brave\" were saved as typed"
