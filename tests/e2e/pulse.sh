# pulse.sh: a private PulseAudio server with a null sink, recorded as a desktop's sound
# server would play it, and busy loops that load every core. For the sound tests and the
# benchmark; sourced after lib.sh, whose fail() and $E2E_WORK it uses.

pulse_pid=""
record_pid=""
PULSE_SOCKET=""
PULSE_ALSA_CONFIG=""
load_pids=()

# run_pulse_server SOCKET NAME: the server with the null sink, answering on SOCKET, its
# configuration and log NAME.pa and NAME.log in $E2E_WORK/pulse; sets pulse_pid.
run_pulse_server()
{
    local dir="$E2E_WORK/pulse" i
    cat >"$dir/$2.pa" <<EOF
load-module module-null-sink sink_name=coil rate=44100
load-module module-native-protocol-unix auth-anonymous=1 socket=$1
set-default-sink coil
EOF
    # A user-less server: its own home and runtime folder, no daemon, nothing left behind.
    HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" pulseaudio -n -F "$dir/$2.pa" --daemonize=no \
        --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-target=stderr >"$dir/$2.log" 2>&1 &
    pulse_pid=$!
    for i in $(seq 50); do
        PULSE_SERVER="unix:$1" pactl info >/dev/null 2>&1 && break
        kill -0 "$pulse_pid" 2>/dev/null || fail "PulseAudio did not start: $(tail -n 3 "$dir/$2.log")"
        sleep 0.1
    done
    PULSE_SERVER="unix:$1" pactl info >/dev/null 2>&1 || fail "PulseAudio did not answer"
}

# start_pulse: starts the server on a socket in $E2E_WORK/pulse and writes an ALSA
# configuration whose default device plays into it, at $PULSE_ALSA_CONFIG.
start_pulse()
{
    local dir="$E2E_WORK/pulse" i
    rm -rf "$dir"
    mkdir -p "$dir/runtime" "$dir/home"
    chmod 700 "$dir/runtime"
    PULSE_SOCKET="$dir/runtime/native"
    run_pulse_server "$PULSE_SOCKET" server
    cat >"$dir/asound.conf" <<EOF
pcm.!default { type pulse server "unix:$PULSE_SOCKET" }
ctl.!default { type pulse server "unix:$PULSE_SOCKET" }
EOF
    PULSE_ALSA_CONFIG="$dir/asound.conf"
    # Games started from here find the server as on a desktop, where ALSA's default device
    # plays into it too.
    export PULSE_SERVER="unix:$PULSE_SOCKET"
}

# start_recording FILE: records the null sink as 16-bit stereo at 44100 Hz. The recorder
# asks for a short latency, so the sink plays in real time as a sound card does, and a
# late refill shows as the silence a player would hear.
start_recording()
{
    PULSE_SERVER="unix:$PULSE_SOCKET" parec --latency-msec=20 -d coil.monitor --format=s16le --rate=44100 \
        --channels=2 --raw >"$1" 2>"$E2E_WORK/pulse/parec.log" &
    record_pid=$!
}

stop_recording()
{
    [ -z "$record_pid" ] || stop_process "$record_pid"
    record_pid=""
}

# start_load: two busy loops for every core, as a busy browser or a build would make.
start_load()
{
    local i
    for i in $(seq $((2 * $(nproc)))); do
        (while :; do :; done) &
        load_pids+=($!)
    done
}

stop_load()
{
    local pid
    for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    load_pids=()
}

# need_pulse: skips the test (status 77) unless the sound server, its tools and ALSA's
# pulse plugin are installed; the server and its recorder stop when the test ends.
need_pulse()
{
    need_tools pulseaudio pactl parec
    compgen -G "/usr/lib/*/alsa-lib/libasound_module_pcm_pulse.so" >/dev/null ||
        { echo "SKIP: ALSA's pulse plugin is not installed (./test.sh installs libasound2-plugins)"; exit 77; }
    trap 'e2e_status=$?; stop_pulse; cleanup' EXIT
}

stop_pulse()
{
    stop_load
    stop_recording
    [ -z "$pulse_pid" ] || stop_process "$pulse_pid"
    pulse_pid=""
    unset PULSE_SERVER
}
