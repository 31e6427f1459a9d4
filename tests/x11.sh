# x11.sh: a private X server and a bounded way to stop a process, for the scripts that run the real game.
# Sourced; the caller handles failures, since each script reports them its own way.

# start_xvfb WORK_DIR: starts Xvfb on a display it picks itself, and sets DISPLAY and
# xvfb_pid once the server accepts clients. Xvfb writes the number to fd 3 only when it
# is ready, which avoids the signal handshake that xvfb-run can miss under load. A desktop
# always has clients, so unlike a bare Xvfb it never resets when a game leaves: -noreset
# keeps each start of the game from waiting on the server's reset after the last.
start_xvfb()
{
    local work=$1 i
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for i in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    [ -s "$work/display" ] || return 1
    export DISPLAY=":$(head -n1 "$work/display")"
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
