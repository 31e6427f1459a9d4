#!/usr/bin/env bash
# Short presses on a real X server: taps shorter than a tick move the menu pointer once
# each, a key held for a second moves the options pointer on every tick, and a name typed
# briskly is saved exactly as typed. With PRESS_TABLE set to press lengths in ms (such as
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

read -r lost doubled rows <<<"$(taps 30)"
# A machine that stalls can draw two due frames within one press, which the held rule then
# counts twice; a lost press shows as fewer than 20 rows.
[ "$rows" -ge 20 ] && [ "$rows" -le 21 ] ||
    fail "20 presses of 30 ms moved the menu pointer $rows rows ($lost did nothing, $doubled moved it more than once)"

# A second held moves the pointer once, then after the repeat delay of 5 ticks once a tick:
# 10 or 11 rows from row 1, which is row 1 or 2 of the ten.
step_to "$(menu_row options)" Down "${MENU[@]}"
nudge Return
sleep 0.8
[ "$(option_row_now)" = 1 ] || fail "the options screen did not open with the pointer on its first row"
xdotool keydown Down sleep 1 keyup Down
sleep 0.3
row=$(option_row_now)
[ "$row" -ge 1 ] && [ "$row" -le 2 ] ||
    fail "Down held for a second left the options pointer on row $row, not 10 or 11 rows on (1 or 2)"
nudge Escape
wait_for back-from-options "${MENU[0]}"

# A game that scores nothing enters a table whose last row scores nothing.
head -c 96 "$PLAY/hiscore.dat" >"$E2E_WORK/table" && head -c 4 /dev/zero >>"$E2E_WORK/table" &&
    tail -c +101 "$PLAY/hiscore.dat" >>"$E2E_WORK/table" && cp "$E2E_WORK/table" "$PLAY/hiscore.dat"
NAME_DIR="$E2E_WORK/ref-name"
rm -rf "$NAME_DIR" && cp -r "$COIL_PLAY_DIR" "$NAME_DIR" && cp "$PLAY/hiscore.dat" "$NAME_DIR/hiscore.dat"
printf 'tick\nkeys ENTER\nidle\nkeys\ntick 7\ntick\nkeys UP\ntick\nkeys RIGHT\ntick\nkeys DOWN\ntick\nkeys\nsnap name.png\n' |
    (cd "$NAME_DIR" && "$COIL_HEADLESS" >/dev/null) || fail "the runner could not draw the name panel"
PANEL=136x60+252+200
nudge Return
sleep 1
# Arrows tapped for 30 ms each a tick apart, in one run of xdotool to keep the pace.
tap_arrows()
{
    local keys=() d key
    for d in "$@"; do
        key=${d:0:1}$(echo "${d:1}" | tr 'A-Z' 'a-z')
        keys+=(keydown "$key" sleep 0.03 keyup "$key" sleep 0.045)
    done
    xdotool "${keys[@]}"
}
crash_into_name tap_arrows "$NAME_DIR/name.png" "$PANEL"

# Eight keys a second, 40 ms each: a double letter and letters out of the table's order.
typing=()
for k in b o t t l e Return; do typing+=(keydown "$k" sleep 0.04 keyup "$k" sleep 0.085); done
xdotool "${typing[@]}"
sleep 0.5
name=$(head -c 60 "$PLAY/hiscore.dat" | tail -c 6)
[ "$name" = bottle ] || fail "typed \"bottle\" at eight keys a second; hiscore.dat holds \"$name\""
echo "20 taps of 30 ms moved the pointer 20 rows, a held key moved it every tick, and \"bottle\" was saved as typed"
