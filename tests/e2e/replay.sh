#!/usr/bin/env bash
# Replays of real runs. An evening played with the keyboard under openbox (a pause, Alt+Enter
# in play, the focus taken away, a crash into the table, a name, and a capital N that
# resumes the next game) is recorded with --record; the headless runner replays it to the
# same score files, byte for byte, and the same last frame, and --replay shows that frame
# on screen without touching the player's files. A second run, with no option, taps keys for 30-45 ms and drives a virtual pad: its
# recording replays the same way, its top-ten game leaves a kept replay linked at its rank,
# and the replays no row links to are gone.
. "$(dirname "$0")/lib.sh"
: "${E2E_CLOSE:?}" "${E2E_PAD:?}"
need_tools openbox xprop xwininfo xlogo wmctrl

# launch_game ALSA_CONFIG: starts the game in PLAY as it is, with the options in GAME_ARGS:
# the recording's header must hold the score files the run starts from, so they are made
# ready before the game starts.
launch_game()
{
    (in_play "$@" && exec "$COIL" "${GAME_ARGS[@]}") >"$E2E_WORK/coil.log" 2>&1 &
    game_pid=$!
}

# player_files DIR: a checksum line for every file under DIR, to tell what a run changed.
player_files()
{
    (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
}

# is_paused: the pause dialog shows now.
is_paused()
{
    shot "$E2E_WORK/now.png"
    [ "$(differing "$E2E_WORK/now.png" "$GAME/pause-resume.png" "$PAUSE_QUESTION")" = 0 ]
}

# resume KEY...: answers the open dialog with resume lit, by sending the keys (or running
# the command) given, and waits for play to go on.
resume()
{
    local i
    for i in $(seq 10); do
        "$@"
        sleep 0.4
        is_paused || return 0
    done
    fail "the pause dialog stayed open after $*"
}

# check_replay NAME REPLAY LAST_SHOT PLAYER_DIR: the headless runner replays REPLAY with a
# snap of its last frame (before the close that ended the run, if it did) into
# ref-NAME/; its score files and that frame must be the real run's.
check_replay()
{
    local name=$1 replay=$2 dir="$E2E_WORK/ref-$1" file
    rm -rf "$dir"
    cp -r "$COIL_PLAY_DIR" "$dir"
    grep -v '^close$' "$replay" >"$dir/run.replay"
    echo "snap $dir/last.png" >>"$dir/run.replay"
    ! grep -q '^close$' "$replay" || echo close >>"$dir/run.replay"
    (cd "$dir" && "$COIL_HEADLESS" --scores "$dir/scores" run.replay >results.txt 2>runner.log) ||
        fail "$name: the headless runner failed on the replay: $(cat "$dir/runner.log")"
    for file in hiscore.dat qvnsfida.dat; do
        cmp -s "$dir/scores/$file" "$4/$file" || fail "$name: the replay's $file differs from the real run's (ref-$name/scores)"
    done
    [ "$(differing "$dir/last.png" "$3")" = 0 ] ||
        fail "$name: the replay's last frame ref-$name/last.png differs from the real run's $(basename "$3")"
    sed "s/^/  $name replayed: /" "$dir/results.txt"
}

# The virtual pad (lib.sh's pad_event and plug_in) reads from this FIFO.
PAD_FIFO="$E2E_WORK/pad.fifo"

menu_snaps
game_snaps
GAME="$E2E_WORK/ref-game"
name_snaps 10

start_x 1920x1080 openbox
start_focus_taker

# --- An evening with the keyboard, recorded with --record -----------------------------
play_copy
zero_scores "$PLAY/hiscore.dat" 10
EVENING="$E2E_WORK/evening.replay"
GAME_ARGS=(--record "$EVENING")
started=$SECONDS
launch_game "$(silent_alsa)"
window=$(game_window)
expect_mode fullscreen 2
wait_for evening-menu "${MENU[0]}"
xdotool windowactivate --sync "$window" 2>/dev/null || true
press Return
wait_for evening-game "$GAME/game.png" "$HUD"
turns UP LEFT

press Escape
wait_for evening-pause "$GAME/pause-resume.png" "$PAUSE_QUESTION"
resume press n

press_together alt Return
expect_mode window 2
# A focus the window manager hands back late pauses the game a second after the switch.
sleep 1.5
! is_paused || resume press n
turns DOWN RIGHT

wmctrl -i -a "$other"
for i in $(seq 50); do
    [ "$(xdotool getwindowfocus)" = "$other" ] && break
    sleep 0.1
done
[ "$(xdotool getwindowfocus)" = "$other" ] || fail "the xlogo window did not get the focus"
wait_for evening-unfocused "$GAME/pause-resume.png" "$PAUSE_QUESTION"
xdotool windowactivate --sync "$window" 2>/dev/null || true
resume press n

crash_into_name turns "$NAME_DIR/name.png" "$PANEL_TEXT"
xdotool keydown r sleep 0.1 keyup r sleep 0.1 keydown e sleep 0.1 keyup e
press Return
sleep 0.5
[[ "$(head -c 60 "$PLAY/hiscore.dat" | tail -c 6)" =~ ^r ]] || fail "the evening's name did not reach rank 10"
# The next game is paused and resumed with a capital N: Shift, which no screen reads, goes
# down just before the answer. The run ends paused in that game, where the snake shows
# any tick gained or lost since the crash.
press Escape
wait_for evening-pause-after-name "$GAME/pause-resume.png" "$PAUSE_QUESTION"
resume xdotool keydown shift keydown n sleep 0.2 keyup n keyup shift
turns UP LEFT
press Escape
wait_for evening-last-pause "$GAME/pause-resume.png" "$PAUSE_QUESTION"
settled_shot evening-last
"$E2E_CLOSE" "$window" || fail "the close message could not be sent"
expect_exit_0 "the close button on the evening's last pause"
played=$((SECONDS - started))
tail -n1 "$EVENING" | grep -qx close || fail "the evening's replay does not end with the close button: $(tail -n3 "$EVENING")"

check_replay evening "$EVENING" "$E2E_WORK/evening-last.png" "$PLAY"

# Watched on screen from the player's folder: the same last frame, and the player's files
# (the scores, the kept replays) as they were. The scratch folder goes too.
player_files "$PLAY" >"$E2E_WORK/evening-files"
mkdir -p "$E2E_WORK/tmp"
GAME_ARGS=(--replay "$EVENING")
TMPDIR="$E2E_WORK/tmp" launch_game "$(silent_alsa)"
window=$(game_window)
expect_mode fullscreen 2
xdotool windowactivate --sync "$window" 2>/dev/null || true
# It plays at the recorded pace, so the last frame comes about as long after the start.
sleep $((played * 3 / 4))
WAIT_TRIES=200 wait_for watched-last "$E2E_WORK/ref-evening/last.png"
press Escape
expect_exit_0 "Escape after the replay"
player_files "$PLAY" | diff "$E2E_WORK/evening-files" - >&2 || fail "watching the replay changed the player's files"
[ -z "$(ls -A "$E2E_WORK/tmp")" ] || fail "watching left $(ls "$E2E_WORK/tmp") in TMPDIR"
echo "the evening ($played s) replayed headless to the same score files and last frame, and on screen to the same frame"

# --- Short presses and a pad, with no option ------------------------------------------
# The player's folder holds a replay no row links to, and links for ranks 9 and 10; the
# new game takes rank 10, so only rank 9's replay is still linked after it.
play_copy
zero_scores "$PLAY/hiscore.dat" 10
mkdir "$PLAY/replays"
UNLINKED=20200101-000000-5-x.replay RANK9=20200102-000000-32-asp.replay RANK10=20200103-000000-0-taipan.replay
for file in $UNLINKED $RANK9 $RANK10; do echo "# planted" >"$PLAY/replays/$file"; done
printf "# Coil's kept replays: rank score name file, for the rows of hiscore.dat\n9 32 asp %s\n10 0 taipan %s\n" \
    $RANK9 $RANK10 >"$PLAY/replays/links.txt"
player_files "$PLAY" >"$E2E_WORK/taps-files-before"
export COIL_PAD_FIFO="$PAD_FIFO"
GAME_ARGS=()
LD_PRELOAD="$E2E_PAD" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" launch_game "$(silent_alsa)"
window=$(game_window)
wait_for taps-menu "${MENU[0]}"
xdotool windowactivate --sync "$window" 2>/dev/null || true
[ ! -e "$PLAY/replays/$UNLINKED" ] || fail "the replay no row links to was still there once the game started"
[ -e "$PLAY/replays/$RANK9" ] && [ -e "$PLAY/replays/$RANK10" ] || fail "a linked replay was removed at the start"
session="$PLAY/replays/.session-$game_pid.replay"
[ -s "$session" ] || fail "the run is not being recorded into $session: $(ls -A "$PLAY/replays")"

plug_in
pad_opened
for key in Down Down Down; do xdotool keydown $key sleep 0.03 keyup $key; sleep 0.25; done
for i in 1 2 3; do dpad UP; done
# Counting presses is the presses test's business; here the pointer only has to be back on play.
step_to 1 Up "${MENU[@]}"
button START
wait_for taps-game "$GAME/game.png" "$HUD"
crash_into_name tap_arrows "$NAME_DIR/name.png" "$PANEL_TEXT"
# Letters typed at eight keys a second, then one chosen with the pad, saved with Start.
typing=()
for k in r e p; do typing+=(keydown "$k" sleep 0.045 keyup "$k" sleep 0.08); done
xdotool "${typing[@]}"
dpad DOWN
button A
button START
sleep 0.5
name=$(head -c 60 "$PLAY/hiscore.dat" | tail -c 6)
[ "$name" = "repz  " ] || fail "typed \"rep\" and chose z with the pad; rank 10 holds \"$name\""
tap_arrows DOWN
button START
wait_for taps-pause "$GAME/pause-resume-pad.png" "$PAUSE_QUESTION"
settled_shot taps-last
# The run's own recording is removed when it ends, so it is taken as it stands: every
# wake-up is written as it is taken in, and what remains is the close button.
cp "$session" "$E2E_WORK/taps.replay"
echo close >>"$E2E_WORK/taps.replay"
"$E2E_CLOSE" "$window" || fail "the close message could not be sent"
expect_exit_0 "the close button on the last pause after the taps"
exec 7>&-

check_replay taps "$E2E_WORK/taps.replay" "$E2E_WORK/taps-last.png" "$PLAY"

# The kept replay: named by date, score and name, linked at rank 10, and replayed to the
# saved table. Nothing else of the player's changed.
score=$((10#$(head -c 100 "$PLAY/hiscore.dat" | tail -c 4 | od -An -tu1 | awk '{ print $4 $3 $2 $1 }')))
kept=$(cd "$PLAY/replays" && ls | grep -E "^[0-9]{8}-[0-9]{6}-$score-repz\\.replay\$") ||
    fail "no kept replay named for a score of $score and repz: $(ls -A "$PLAY/replays")"
want_links="# Coil's kept replays: rank score name file, for the rows of hiscore.dat
9 32 asp $RANK9
10 $score repz $kept"
[ "$(cat "$PLAY/replays/links.txt")" = "$want_links" ] ||
    fail "links.txt after the game:
$(cat "$PLAY/replays/links.txt")
not
$want_links"
player_files "$PLAY" >"$E2E_WORK/taps-files-after"
changed=$({ diff "$E2E_WORK/taps-files-before" "$E2E_WORK/taps-files-after" || true; } | sed -n 's/^[<>] [0-9a-f]*  \.\///p' | sort -u | tr '\n' ' ')
# hiscore.lock is made at the first look at the table, and stays.
[ "$changed" = "$(printf '%s\n' hiscore.dat hiscore.lock qvnsfida.dat replays/{"$kept",$RANK10,$UNLINKED,links.txt} | sort | tr '\n' ' ')" ] ||
    fail "the run changed these of the player's files: $changed"
KEPT_DIR="$E2E_WORK/ref-kept"
rm -rf "$KEPT_DIR" && cp -r "$COIL_PLAY_DIR" "$KEPT_DIR"
(cd "$KEPT_DIR" && "$COIL_HEADLESS" --scores "$KEPT_DIR/scores" "$PLAY/replays/$kept" >results.txt 2>runner.log) ||
    fail "the headless runner failed on the kept replay: $(cat "$KEPT_DIR/runner.log")"
cmp -s "$KEPT_DIR/scores/hiscore.dat" "$PLAY/hiscore.dat" || fail "the kept replay does not replay to the saved table"
grep -qx "table row 10: \"repz\", $score" "$KEPT_DIR/results.txt" ||
    fail "the kept replay's results: $(cat "$KEPT_DIR/results.txt")"
stop_process "$other_pid"
echo "short presses and the pad replayed to the same score files and last frame; the top-ten game's replay was kept as $kept and linked at rank 10"
