#!/usr/bin/env bash
# The game's options: a wrong one gets one line naming it (and for a scale, the range)
# and the usage on stderr, status 2, and nothing started: no window shown, no file
# written. --help and --version answer on stdout with status 0.
. "$(dirname "$0")/lib.sh"

# run_game OPTIONS...: runs the game in a fresh play folder to its end, for at most 10 s,
# with its output in out and err; sets status.
run_game()
{
    play_copy
    status=0
    (in_play "$(silent_alsa)" && exec timeout 10 "$COIL" "$@") >"$E2E_WORK/out" 2>"$E2E_WORK/err" || status=$?
    [ "$status" != 124 ] || fail "$*: the game started and was still running after 10 s"
}

# On this screen scale 2 is the largest that fits.
start_x 1920x1080

# options       what the first line names
cases="--scale_0    0
--scale_x       x
--scale_99      99
--scale_3       3
--scale_-1      -1
--scale=0       0
--scale         --scale
--windowed      --windowed"

while read -r options names; do
    options=${options//_/ }
    run_game $options
    [ "$status" = 2 ] || fail "$options: status $status, not 2"
    line=$(head -n1 "$E2E_WORK/err")
    [[ $line == "coil: "*"$names"* ]] || fail "$options: the first line does not name $names: $line"
    [[ $options != --scale* || $line == *" 1 "* ]] || fail "$options: the first line does not give the range: $line"
    sed -n 2p "$E2E_WORK/err" | grep -q '^usage: coil' || fail "$options: no usage after the first line: $(cat "$E2E_WORK/err")"
    [ ! -s "$E2E_WORK/out" ] || fail "$options: the game wrote to stdout: $(cat "$E2E_WORK/out")"
    [ ! -e "$PLAY/qvnsfida.dat" ] || fail "$options: the game wrote its challenge file"
done <<<"$cases"

# On 2560x1440 full screen fits scale 3, a window under openbox's frame only 2: its height
# decides, as the width would take 3.
need_tools openbox
start_x 2560x1440 openbox
run_game --window --scale 3
[ "$status" = 2 ] || fail "--window --scale 3 on 2560x1440: status $status, not 2"
line=$(head -n1 "$E2E_WORK/err")
[ "$line" = "coil: --scale 3: this screen fits a scale from 1 to 2 in a window" ] ||
    fail "--window --scale 3 on 2560x1440: the first line is $line"

run_game --help
[ "$status" = 0 ] && [ ! -s "$E2E_WORK/err" ] || fail "--help: status $status, stderr: $(cat "$E2E_WORK/err")"
for option in --fullscreen --window --scale --fill --sharp --help --version; do
    grep -q -e "$option" "$E2E_WORK/out" || fail "--help does not name $option"
done
run_game --version
[ "$status" = 0 ] && [ ! -s "$E2E_WORK/err" ] || fail "--version: status $status, stderr: $(cat "$E2E_WORK/err")"
[[ $(cat "$E2E_WORK/out") =~ ^coil\ [0-9]+\.[0-9.]+$ ]] || fail "--version printed: $(cat "$E2E_WORK/out")"
echo "wrong options got one line, the usage and status 2; --help and --version answered"
