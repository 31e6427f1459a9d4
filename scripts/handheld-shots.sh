#!/usr/bin/env bash
# handheld-shots.sh [BUILD_DIR [OUT_DIR]]: every screen of the real game as a 1280x800
# handheld shows it, filled to its height, for a look by eye. The headless runner records
# a visit of every screen, with the keyboard and then with the pad (the pause dialog and
# two names), as a replay; the game plays it on a 1280x800 X server with openbox, and a
# screenshot is kept in OUT_DIR (/tmp/coil-handheld unless told) in the middle of each
# screen's three seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
out=$(mkdir -p "${2:-/tmp/coil-handheld}" && cd "${2:-/tmp/coil-handheld}" && pwd)
export COIL="$build/coil" COIL_HEADLESS="$build/coil-headless" COIL_PLAY_DIR="$build/play" E2E_WORK="$out/work"
. "$here/tests/e2e/lib.sh"

# The visit: runner lines, the seconds they take on screen, and the name of the screenshot
# taken half way through them ("-" for none). The menu, the wipes and the game run at 14
# ticks a second, name entry at 10.
STEPS=(
    "tick 42" 3 menu
    "tap DOWN|tick|keys ENTER|idle|keys|tick 7" 0.57 -
    "tick 42" 3 options
    "keys ESC|idle|keys|tick 14|tap DOWN|tick|tap DOWN|tick|keys ENTER|idle|keys|tick 7" 1.14 -
    "tick 42" 3 table
    "keys ESC|idle|keys|tick 14|tap DOWN|tick|tap DOWN|tick|tap DOWN|tick|keys ENTER|idle|keys|tick 7" 1.21 -
    "tick 42" 3 information
    "keys ESC|idle|keys|tick 14|keys ENTER|idle|keys|tick 7" 1.5 -
    "tick 42" 3 game
    "keys ESC|idle|keys|tick 42" 3 pause-keys
    "tap LEFT|tick 42" 3 pause-keys-quit
    "padtap RIGHT|tick 42" 3 pause-pad
    "padtap A|idle|tick 3|keys UP|tick|keys RIGHT|tick|keys DOWN|tick|keys|tap B R A|tick 30" 3.5 name-keys
    "tap ENTER|tick 5|pad UP|tick|pad RIGHT|tick|pad DOWN|tick|pad|padtap UP|tick|padtap A|tick|padtap DOWN|tick|padtap DOWN|tick 30" 4 name-pad
    "padtap START|tick 5|padtap START|idle|tick 42" 3 pause-pad-again
    "padtap LEFT|tick|padtap A|idle|tick 7" 0.57 -
    "tick 42" 3 menu-again
    "tap UP|tick|keys ENTER|idle|keys|tick 7" 0.6 -
)

PLAY_FROM="$E2E_WORK/from"
rm -rf "$PLAY_FROM" && cp -r "$COIL_PLAY_DIR" "$PLAY_FROM" && rm -rf "$PLAY_FROM/replays" "$PLAY_FROM/qvnsfida.dat"
# The last two rows score nothing, so both games enter the table.
head -c 92 "$COIL_PLAY_DIR/hiscore.dat" >"$PLAY_FROM/hiscore.dat" && head -c 8 /dev/zero >>"$PLAY_FROM/hiscore.dat" &&
    tail -c +101 "$COIL_PLAY_DIR/hiscore.dat" >>"$PLAY_FROM/hiscore.dat"
# Each tick a wake-up of its own, so that the replay shows every frame at its time.
script="" times=() at=0
for ((i = 0; i < ${#STEPS[@]}; i += 3)); do
    script+=$(printf '%s\n' "${STEPS[i]//|/$'\n'}" | awk '$1 == "tick" && $2 > 1 { for (n = 0; n < $2; n++) print "tick"; next } { print }')$'\n'
    [ "${STEPS[i + 2]}" = - ] || times+=("$(awk -v a="$at" -v d="${STEPS[i + 1]}" 'BEGIN { print a + d / 2 }') ${STEPS[i + 2]}")
    at=$(awk -v a="$at" -v d="${STEPS[i + 1]}" 'BEGIN { print a + d }')
done
printf '%s' "$script" >"$E2E_WORK/visit.txt"
(cd "$PLAY_FROM" && "$COIL_HEADLESS" --record "$E2E_WORK/visit.replay" "$E2E_WORK/visit.txt" >"$E2E_WORK/visit.trace") ||
    fail "the runner could not record the visit"

start_x 1280x800 openbox
PLAY="$PLAY_FROM"
(in_play "$(silent_alsa)" && exec "$COIL" --replay "$E2E_WORK/visit.replay") >"$E2E_WORK/coil.log" 2>&1 &
game_pid=$!
start=$EPOCHREALTIME
for entry in "${times[@]}"; do
    read -r when name <<<"$entry"
    wait_s=$(awk -v w="$when" -v s="$start" -v n="$EPOCHREALTIME" 'BEGIN { d = w - (n - s); print (d > 0 ? d : 0) }')
    sleep "$wait_s"
    screen_shot "$out/$name.png"
    echo "$out/$name.png"
done
