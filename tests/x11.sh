# x11.sh: private X servers (Xvfb, alone or with a window manager, and the X server of a
# headless Wayland desktop) and a bounded way to stop a process, for the scripts that run
# the real game. Sourced; the caller handles failures, since each script reports them its
# own way, and stops what it started with stop_process.

# start_xvfb WORK_DIR [WIDTHxHEIGHT]: starts Xvfb (1024x768 unless told) on a display it
# picks itself, and sets DISPLAY and xvfb_pid once the server accepts clients. Xvfb writes
# the number to fd 3 only when it is ready, which avoids the signal handshake that xvfb-run
# can miss under load. A desktop always has clients, so unlike a bare Xvfb it never resets
# when a game leaves: -noreset keeps each start of the game from waiting on the server's
# reset after the last.
start_xvfb()
{
    local work=$1 size=${2:-1024x768} i
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for i in $(seq 200); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    [ -s "$work/display" ] || return 1
    export DISPLAY=":$(head -n1 "$work/display")"
}

# wm_ready PID: waits up to 20 s for a window manager to name itself on the root window,
# which it does once it manages the screen.
wm_ready()
{
    local i
    for i in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# start_wm WORK_DIR NAME: starts the window manager NAME (openbox or xfwm4) on DISPLAY
# with its packaged defaults, and sets wm_pid once it manages the screen. xfwm4 reads
# its settings, key bindings included, from xfconfd, which a session bus starts on
# demand: that bus is started here too (bus_pid).
start_wm()
{
    local work=$1 name=$2 i
    # A player's own configuration must not change what the tests see.
    rm -rf "$work/wm-home"
    mkdir -p "$work/wm-home"
    if [ "$name" = xfwm4 ]; then
        rm -f "$work/bus"
        dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" >"$work/bus.log" 2>&1 &
        bus_pid=$!
        for i in $(seq 100); do [ -S "$work/bus" ] && break; sleep 0.1; done
        [ -S "$work/bus" ] || return 1
    fi
    case $name in
    openbox) HOME="$work/wm-home" XDG_CONFIG_HOME="$work/wm-home" openbox --sm-disable ;;
    xfwm4) HOME="$work/wm-home" XDG_CONFIG_HOME="$work/wm-home" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus" \
        xfwm4 --compositor=off --sm-client-disable ;;
    *) return 1 ;;
    esac >"$work/$name.log" 2>&1 &
    wm_pid=$!
    wm_ready "$wm_pid" && wm_mapping "$work"
}

# wm_mapping WORK_DIR: waits until the window manager shows a window it is asked to map.
# Just after it names itself, openbox sometimes leaves the first map request unanswered
# (one start in seven here), which left the game's window unshown; a throwaway window,
# asked for again each second, takes that first request.
wm_mapping()
{
    local i probe
    xlogo -geometry 16x16+0+0 -name coil-wm-probe >/dev/null 2>&1 &
    probe=$!
    for i in $(seq 100); do
        xdotool search --onlyvisible --classname coil-wm-probe >/dev/null 2>&1 && break
        [ $((i % 10)) != 0 ] || xdotool search --classname coil-wm-probe 2>/dev/null | xargs -r -n1 xdotool windowmap || true
        sleep 0.1
    done
    stop_process "$probe"
}

# start_weston WORK_DIR [WIDTHxHEIGHT]: starts a Wayland desktop, weston on its headless
# back-end (1920x1080 unless told), with its X server, and sets DISPLAY and weston_pid
# once that server answers and weston's X window manager runs. weston starts Xwayland only
# when the first X client connects, which takes a second or two; stopping weston stops
# Xwayland too.
start_weston()
{
    local work=$1 size=${2:-1920x1080} i number=""
    export XDG_RUNTIME_DIR="$work/runtime"
    rm -rf "$XDG_RUNTIME_DIR" "$work/weston.log"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # Xwayland listens where every X server does; a machine that never ran one lacks the folder.
    [ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; } || return 1
    weston --backend=headless-backend.so --xwayland --no-config --idle-time=0 --socket=coil-test \
        --width="${size%x*}" --height="${size#*x}" --log="$work/weston.log" >"$work/weston.out" 2>&1 &
    weston_pid=$!
    for i in $(seq 200); do
        number=$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$work/weston.log" 2>/dev/null)
        [ -n "$number" ] && break
        kill -0 "$weston_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    [ -n "$number" ] || return 1
    export DISPLAY=":$number"
    wm_ready "$weston_pid"
}

# stop_servers: stops whatever start_xvfb, start_wm and start_weston started, the window
# manager first so that it does not report the server's end as a failure.
stop_servers()
{
    local pid
    for pid in "${wm_pid:-}" "${bus_pid:-}" "${xvfb_pid:-}" "${weston_pid:-}"; do
        [ -z "$pid" ] || stop_process "$pid"
    done
    wm_pid="" bus_pid="" xvfb_pid="" weston_pid=""
}

# stop_process PID: asks a child process to end and waits for it, killing it outright if
# it has not gone within five seconds, so a hang in someone's exit path cannot stall a test.
stop_process()
{
    local pid=$1 i
    kill "$pid" 2>/dev/null || true
    for i in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
