#!/usr/bin/env bash
# A watch is heard as its own game was, whatever the watch before it: under openbox, with
# the sound recorded from a PulseAudio null sink, a row whose game had its effects off is
# watched with Right held and left by Escape while Right is still down; the next row, whose
# game had them on, then plays at its own pace with its effects heard.
. "$(dirname "$0")/lib.sh"
. "$E2E_DIR/pulse.sh"
: "${E2E_GAPS:?}"
need_tools openbox
need_pulse
RATE=14

menu_snaps

# keep_row NAME OPTIONS: the runner plays a game into the table with music off, and
# effects off too when OPTIONS says so, and keeps its replay; each game lasts some 120 ticks,
# its crash and its name's letters heard in its last two seconds.
ROWS="$E2E_WORK/rows"
rm -rf "$ROWS" && cp -r "$COIL_PLAY_DIR" "$ROWS"
rm -rf "$ROWS/replays" "$ROWS/qvnsfida.dat" "$ROWS/hiscore.lock"
zero_scores "$ROWS/hiscore.dat" 9 10
keep_row()
{
    local letters=${1^^} i
    {
        # From the first options row Up wraps to effects off, and two more reach music off.
        printf 'tick\nmenu options\nkeys ENTER\nidle\nkeys\ntick 7\ntick\ntap UP\ntick\n'
        [ "$2" != effects-off ] || printf 'tap ENTER\ntick\n'
        printf 'tap UP\ntick\ntap UP\ntick\ntap ENTER\ntick\nkeys ESC\nidle\nkeys\ntick 7\ntick\n'
        printf 'menu play\nkeys ENTER\nidle\nkeys\ntick 7\n'
        for i in $(seq 80); do echo tick; done
        printf 'keys UP\ntick\nkeys RIGHT\ntick\nkeys DOWN\ntick\nkeys\ntick 20\n'
        printf 'tap %s\ntick\ntap %s\ntick\ntap ENTER\ntick 3\n' "${letters:0:1}" "${letters:1:1}"
    } >"$E2E_WORK/$1.txt"
    (cd "$ROWS" && "$COIL_HEADLESS" --keep "$E2E_WORK/$1.txt" >/dev/null 2>"$E2E_WORK/$1.log") ||
        fail "the runner could not keep $1's game: $(cat "$E2E_WORK/$1.log")"
}
keep_row xx effects-off
# Kept replays are named to the second: the second row is the newest, where the pointer starts.
sleep 1
keep_row yy effects-on
grep -q '^# game .* music 0 effects 0 ' "$ROWS"/replays/*-xx.replay || fail "xx's game did not have its effects off"
grep -q '^# game .* music 0 effects 1 ' "$ROWS"/replays/*-yy.replay || fail "yy's game did not have its effects on"

start_pulse
start_x 800x600 openbox
PLAY="$E2E_WORK/play"
rm -rf "$PLAY" && cp -r "$ROWS" "$PLAY"
(in_play "$PULSE_ALSA_CONFIG" && exec "$COIL") >"$E2E_WORK/coil.log" 2>&1 &
game_pid=$!
wait_for menu "${MENU[0]}"
step_to "$(menu_row "high scores")" Down "${MENU[@]}"
press Return
sleep 1
settled_shot table

# xx's game, rank 10, played faster and left while Right is held.
press Down
settled_shot table-xx
press Return
sleep 1.5
xdotool keydown Right
sleep 1
press Escape
WAIT_TRIES=10 wait_for escaped "$E2E_WORK/table-xx.png"
xdotool keyup Right

# yy's game, rank 9, at its own pace and heard until its name is confirmed.
press Up
press Return
sleep 0.7
t0=$EPOCHREALTIME
start_recording "$E2E_WORK/yy.raw"
WAIT_TRIES=100 wait_for watched "$E2E_WORK/table.png"
took=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
stop_recording
echo "yy's game watched in $took s"
# Some 120 ticks at 14 a second: four times as fast would take under a third of that.
awk -v t="$took" -v r="$RATE" 'BEGIN { exit !(t > 0.6 * 120 / r) }' || fail "yy's game played faster than its own pace ($took s)"
# The table's music comes back with it: the last second is left out.
bytes=$(awk -v t="$took" 'BEGIN { printf "%d", (t - 1) * 44100 * 4 }')
head -c "$bytes" "$E2E_WORK/yy.raw" >"$E2E_WORK/yy-game.raw"
measure=$("$E2E_GAPS" "$E2E_WORK/yy-game.raw" 2 44100)
echo "yy's game: $measure"
peak=$(echo "$measure" | awk '{ for (i = 1; i < NF; i++) if ($i == "peak") print $(i + 1) }')
[ "$peak" -gt 500 ] || fail "yy's game was watched without its effects ($measure)"
echo "passed"
