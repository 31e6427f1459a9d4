#!/usr/bin/env bash
# Alt+Enter and F11 switch between full screen and a window at any moment, once a press
# however long it is held. In the menu the Enter pressed with Alt must not choose the row;
# in a game each switch, both ways, must leave the game going on at its pace: every
# screenshot is a frame of the runner's lap, and the tick it shows keeps step with the
# clock across the switches.
. "$(dirname "$0")/lib.sh"
: "${E2E_CLOSE:?}"
need_tools openbox xprop xwininfo identify

# Ticks a second at the default speed, and how far (in ticks) a screenshot's tick may
# stray from the clock: a grab takes a tick or two on a loaded machine.
RATE=14
SLACK=4

menu_snaps
lap_snaps
start_x 1920x1080 openbox
start_game "$(silent_alsa)"
window=$(game_window)
expect_mode fullscreen 2
wait_for menu "${MENU[0]}"

press_together alt Return
expect_mode window 2
# Had the Enter reached the menu, the wipe into the game would have begun by now.
sleep 1
wait_for menu-in-window "${MENU[0]}"
press_together alt Return
expect_mode fullscreen 2
wait_for menu-again "${MENU[0]}"

# Held past the keyboard's repeat delay, each switch key switches once: its repeats switch
# nothing, nor does the release the library reports if the focus moves, and the Enter held
# with Alt reaches no row. Every change of the window's state is watched meanwhile.
changes="$E2E_WORK/state-changes"
while read -r keys mode; do
    xprop -spy -id "$window" _NET_WM_STATE >"$changes" 2>&1 &
    spy_pid=$!
    for i in $(seq 50); do [ -s "$changes" ] && break; sleep 0.1; done
    down=() up=()
    for k in ${keys//+/ }; do down+=(keydown "$k"); up=(keyup "$k" "${up[@]}"); done
    xdotool "${down[@]}" sleep 1.5 "${up[@]}"
    expect_mode "$mode" 2
    sleep 1
    stop_process "$spy_pid"
    switches=$(awk '{ full = /_NET_WM_STATE_FULLSCREEN/ } NR > 1 && full != was { n++ } { was = full }
        END { print n + 0 }' "$changes")
    [ "$switches" = 1 ] || fail "$keys held for 1.5 s switched $switches times, not once: $(cat "$changes")"
    wait_for "menu-after-holding-$keys" "${MENU[0]}"
done <<'HELD'
F11 window
alt+Return fullscreen
HELD

press Return
samples="$E2E_WORK/samples"
: >"$samples"
# sample WHEN: notes two screenshots' times and ticks; each must show a tick of the lap.
sample()
{
    local n=0 tries line
    for tries in $(seq 10); do
        line=$(timed_tick)
        if [ "${line#* }" != 0 ]; then
            echo "$line $1" >>"$samples"
            n=$((n + 1))
            [ $n = 2 ] && return
        fi
        sleep 0.1
    done
    fail "$1: the screen showed no frame of the game (timed.png)"
}
# The first lap starts when the wipe ends; a sample too early would see the wipe.
sleep 1
sample "before switching"
while read -r keys mode; do
    press_together ${keys//+/ }
    expect_mode "$mode" 2
    sample "after $keys to $mode"
done <<'SWITCHES'
F11 window
F11 fullscreen
alt+Return window
alt+Return fullscreen
SWITCHES

# Each screenshot's tick against the first one's and the clock, in ticks, wrapped into a lap.
awk -v rate=$RATE -v lap=$LAP -v slack=$SLACK '
    NR == 1 { t0 = $1; p0 = $2 }
    {
        d = ($2 - p0) - rate * ($1 - t0)
        k = (d + lap / 2) / lap
        laps = int(k) > k ? int(k) - 1 : int(k)
        d -= lap * laps
        $1 = sprintf("%+.1f", d); $2 = ""
        print "  " $0
        if (d > slack || d < -slack) bad = 1
    }
    END { exit bad }' "$samples" >"$E2E_WORK/drift" ||
    fail "the game lost or gained ticks across the switches (ticks off the clock, per screenshot):
$(cat "$E2E_WORK/drift")"
cat "$E2E_WORK/drift"

"$E2E_CLOSE" "$window" || fail "the close message could not be sent"
expect_exit_0 "the close button after the switches"
echo "Alt+Enter and F11 switched both ways, once each when held; the menu kept its row and the game its pace"
