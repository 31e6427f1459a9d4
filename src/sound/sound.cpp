// sound.cpp: the sound output: the library's sample calls mixed by the game into the desktop's sound server, or the library's own ALSA route
#include "sound/sound.h"

#include <allegro.h>

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/platform.h"

// ---------------------------------------------------------------------------------------
// The sound server's client library, loaded at run time: the game still starts, on the
// library's own route, where it is missing. Its interface is stable; only what is used
// here is declared.
// ---------------------------------------------------------------------------------------

struct pa_threaded_mainloop;
struct pa_mainloop_api;
struct pa_context;
struct pa_stream;
struct pa_sample_spec {
    int format;
    uint32_t rate;
    uint8_t channels;
};
struct pa_buffer_attr {
    uint32_t maxlength, tlength, prebuf, minreq, fragsize;
};
using pa_context_notify_cb_t = void (*)(pa_context *, void *);
using pa_stream_notify_cb_t = void (*)(pa_stream *, void *);
using pa_free_cb_t = void (*)(void *);

static const int PA_SAMPLE_S16LE = 3;
static const int PA_CONTEXT_NOAUTOSPAWN = 1;
static const int PA_CONTEXT_READY = 4, PA_CONTEXT_FAILED = 5, PA_CONTEXT_TERMINATED = 6;
static const int PA_STREAM_READY = 2, PA_STREAM_FAILED = 3, PA_STREAM_TERMINATED = 4;
static const int PA_STREAM_INTERPOLATE_TIMING = 0x0002, PA_STREAM_NOT_MONOTONIC = 0x0004,
                 PA_STREAM_AUTO_TIMING_UPDATE = 0x0008;
static const int PA_SEEK_RELATIVE = 0;

static struct {
    void *library;
    pa_threaded_mainloop *(*mainloop_new)();
    void (*mainloop_free)(pa_threaded_mainloop *);
    int (*mainloop_start)(pa_threaded_mainloop *);
    void (*mainloop_stop)(pa_threaded_mainloop *);
    void (*lock)(pa_threaded_mainloop *);
    void (*unlock)(pa_threaded_mainloop *);
    void (*wait)(pa_threaded_mainloop *);
    void (*signal)(pa_threaded_mainloop *, int);
    pa_mainloop_api *(*get_api)(pa_threaded_mainloop *);
    pa_context *(*context_new)(pa_mainloop_api *, const char *);
    void (*context_set_state_callback)(pa_context *, pa_context_notify_cb_t, void *);
    int (*context_connect)(pa_context *, const char *, int, const void *);
    int (*context_get_state)(const pa_context *);
    void (*context_disconnect)(pa_context *);
    void (*context_unref)(pa_context *);
    pa_stream *(*stream_new)(pa_context *, const char *, const pa_sample_spec *, const void *);
    void (*stream_set_state_callback)(pa_stream *, pa_stream_notify_cb_t, void *);
    int (*stream_connect_playback)(pa_stream *, const char *, const pa_buffer_attr *, int, const void *, pa_stream *);
    int (*stream_get_state)(const pa_stream *);
    size_t (*stream_writable_size)(const pa_stream *);
    int (*stream_write)(pa_stream *, const void *, size_t, pa_free_cb_t, int64_t, int);
    int (*stream_get_time)(pa_stream *, uint64_t *);
    int (*stream_disconnect)(pa_stream *);
    void (*stream_unref)(pa_stream *);
} pa;

static int load_pulse()
{
    if (pa.library)
        return 1;
    void *library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 0;
    struct Entry {
        void *at;
        const char *name;
    };
    const Entry ENTRIES[] = {
        {&pa.mainloop_new, "pa_threaded_mainloop_new"},
        {&pa.mainloop_free, "pa_threaded_mainloop_free"},
        {&pa.mainloop_start, "pa_threaded_mainloop_start"},
        {&pa.mainloop_stop, "pa_threaded_mainloop_stop"},
        {&pa.lock, "pa_threaded_mainloop_lock"},
        {&pa.unlock, "pa_threaded_mainloop_unlock"},
        {&pa.wait, "pa_threaded_mainloop_wait"},
        {&pa.signal, "pa_threaded_mainloop_signal"},
        {&pa.get_api, "pa_threaded_mainloop_get_api"},
        {&pa.context_new, "pa_context_new"},
        {&pa.context_set_state_callback, "pa_context_set_state_callback"},
        {&pa.context_connect, "pa_context_connect"},
        {&pa.context_get_state, "pa_context_get_state"},
        {&pa.context_disconnect, "pa_context_disconnect"},
        {&pa.context_unref, "pa_context_unref"},
        {&pa.stream_new, "pa_stream_new"},
        {&pa.stream_set_state_callback, "pa_stream_set_state_callback"},
        {&pa.stream_connect_playback, "pa_stream_connect_playback"},
        {&pa.stream_get_state, "pa_stream_get_state"},
        {&pa.stream_writable_size, "pa_stream_writable_size"},
        {&pa.stream_write, "pa_stream_write"},
        {&pa.stream_get_time, "pa_stream_get_time"},
        {&pa.stream_disconnect, "pa_stream_disconnect"},
        {&pa.stream_unref, "pa_stream_unref"},
    };
    for (const Entry &e : ENTRIES) {
        void *f = dlsym(library, e.name);
        if (!f) {
            dlclose(library);
            return 0;
        }
        memcpy(e.at, &f, sizeof f);
    }
    pa.library = library;
    return 1;
}

// ---------------------------------------------------------------------------------------
// The mixer. The server keeps a long queue of mixed sound, so that a busy machine never
// lets it run dry; a sound that starts or stops is mixed into that queue from just ahead
// of the play position, and what follows is written again over what was queued.
// ---------------------------------------------------------------------------------------

static const int RATE = 44100;
// The queue the server keeps: longer than any stall of the game's threads under load.
static const int QUEUE_MS = 350;
// A sound is placed this far after the play position at the moment it was started: room
// for the mixing thread to be woken and for its write to reach the server on a busy
// machine, and about when the frame that shows its event reaches the screen. When the
// thread comes later than that, the sound goes at least MIN_LEAD_MS ahead of the play
// position as the thread finds it.
static const int LEAD_MS = 25;
static const int MIN_LEAD_MS = 5;
static const long MIX_PERIOD_NS = 20000000;
// What the mixer has written, before clipping, for as far back as a rewrite can reach.
static const int HISTORY = 1 << 16;
static const int VOICES = 16;
static const int64_t NEVER = INT64_MAX;

struct Voice {
    const SAMPLE *sample;
    int volume, pan, frequency, loop;
    int64_t start, stop;  // frames of the output; start is NEVER until placed
    int starting, stopping, started;
    int64_t asked_ns;  // when the game started or stopped it
};

// The library's voices, then stopped ones whose sound is still to be taken out of the
// queue: the library may give a stopped voice's number to a new sound at once.
static Voice voices[2 * VOICES];
static std::mutex voices_lock;
static int32_t history[HISTORY][2];
static int64_t written;  // frames given to the server
static int64_t stream_start;  // the frame the server's stream began with

static pa_threaded_mainloop *loop;
static pa_context *context;
static pa_stream *stream;
static pthread_t out_thread;
static pthread_mutex_t wake_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t wake;
static int out_running, out_woken;

// The sample's value at a 16.16 position, linearly interpolated, in -32768..32767 per channel.
static void sample_at(const SAMPLE *s, uint64_t position, int64_t loop_start, int64_t end, int loop, int out[2])
{
    int64_t i = (int64_t)(position >> 16), next = i + 1;
    int frac = (int)(position & 0xffff);
    if (next >= end)
        next = loop ? loop_start : i;
    int channels = s->stereo ? 2 : 1;
    for (int c = 0; c < 2; c++) {
        int ch = channels == 2 ? c : 0;
        int a, b;
        if (s->bits == 8) {
            const unsigned char *d = (const unsigned char *)s->data;
            a = (d[i * channels + ch] - 128) << 8;
            b = (d[next * channels + ch] - 128) << 8;
        } else {
            const unsigned short *d = (const unsigned short *)s->data;
            a = d[i * channels + ch] - 32768;
            b = d[next * channels + ch] - 32768;
        }
        out[c] = a + (int)(((int64_t)(b - a) * frac) >> 16);
    }
}

// Adds (sign 1) or takes away (sign -1) the voice's sound over output frames [from, to)
// in the history; returns 0 once the voice has nothing more to play after TO.
static int mix_voice(const Voice &v, int64_t from, int64_t to, int sign)
{
    const SAMPLE *s = v.sample;
    if (!s || v.start == NEVER || s->len == 0)
        return 0;
    from = from > v.start ? from : v.start;
    to = to < v.stop ? to : v.stop;
    uint64_t step = ((uint64_t)v.frequency << 16) / RATE;
    int64_t loop_start = s->loop_start, end = v.loop ? (int64_t)s->loop_end : (int64_t)s->len;
    if (end > (int64_t)s->len)
        end = s->len;
    if (v.loop && loop_start >= end)
        loop_start = 0;
    uint64_t loop_span = (uint64_t)(end - loop_start) << 16;
    // A sound at volume 255 in the centre plays at half of full scale in each channel, as
    // loud as the library's own mixer played it.
    int64_t gain_l = (int64_t)v.volume * (256 - v.pan) * sign, gain_r = (int64_t)v.volume * v.pan * sign;
    uint64_t position = (uint64_t)(from - v.start) * step;
    if (v.loop && position >= (uint64_t)end << 16)
        position = ((uint64_t)loop_start << 16) + (position - ((uint64_t)loop_start << 16)) % loop_span;
    for (int64_t f = from; f < to; f++) {
        if (position >= (uint64_t)end << 16) {
            if (!v.loop)
                return 0;
            position -= loop_span;
        }
        int value[2];
        sample_at(s, position, loop_start, end, v.loop, value);
        int32_t *h = history[f & (HISTORY - 1)];
        h[0] += (int32_t)(value[0] * gain_l / (255 * 256));
        h[1] += (int32_t)(value[1] * gain_r / (255 * 256));
        position += step;
    }
    return to < v.stop && (v.loop || position < (uint64_t)end << 16);
}

// Sends output frames [from, to) from the history, clipped, to the server, whose queue
// ends at WRITTEN: frames before it are written over what was queued there.
static void send(int64_t from, int64_t to)
{
    static int16_t out[HISTORY][2];
    for (int64_t f = from; f < to; f++) {
        const int32_t *h = history[f & (HISTORY - 1)];
        for (int c = 0; c < 2; c++)
            out[f - from][c] = (int16_t)(h[c] > 32767 ? 32767 : h[c] < -32768 ? -32768 : h[c]);
    }
    pa.stream_write(stream, out, (size_t)(to - from) * 4, nullptr, (from - written) * 4, PA_SEEK_RELATIVE);
    if (to > written)
        written = to;
}

static int64_t now_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

// Where a sound started or stopped at ASKED_NS goes in the output: LEAD_MS after the play
// position of that moment, but never before what the server may already have played, nor
// after the end of the queue.
static int64_t place(int64_t asked_ns)
{
    uint64_t usec = 0;
    if (!stream || pa.stream_get_time(stream, &usec) != 0)
        return written;
    int64_t playing = stream_start + (int64_t)(usec * RATE / 1000000);
    int64_t at = playing + (RATE * LEAD_MS / 1000) - (now_ns() - asked_ns) * RATE / 1000000000;
    if (at < playing + RATE * MIN_LEAD_MS / 1000)
        at = playing + RATE * MIN_LEAD_MS / 1000;
    if (at > written)
        at = written;
    if (at < written - (HISTORY - RATE))
        at = written - (HISTORY - RATE);
    return at < 0 ? 0 : at;
}

// Mixes the sounds that started or stopped since the last pass into the queue, then tops
// the queue up by ROOM frames. Called with the server's lock held, or with no server, when
// the mixing goes on at the pace of play and nothing is sent, so that sounds still end.
static void mix_pass(int64_t room)
{
    std::lock_guard<std::mutex> hold(voices_lock);
    int64_t rewrite = written;
    for (Voice &v : voices) {
        if (!v.starting && !v.stopping)
            continue;
        int64_t at = place(v.asked_ns);
        if (v.starting) {
            v.start = at;
            v.starting = 0;
            mix_voice(v, at, written, 1);
        }
        if (v.stopping) {
            mix_voice(v, at, written, -1);
            v.stop = at > v.start ? at : v.start;
            v.stopping = 0;
            v.sample = nullptr;
        }
        rewrite = at < rewrite ? at : rewrite;
    }
    if (stream && rewrite < written)
        send(rewrite, written);
    if (room > HISTORY / 2)
        room = HISTORY / 2;
    if (room <= 0)
        return;
    int64_t from = written;
    for (int64_t f = from; f < from + room; f++)
        history[f & (HISTORY - 1)][0] = history[f & (HISTORY - 1)][1] = 0;
    for (Voice &v : voices)
        if (v.start != NEVER && !mix_voice(v, from, from + room, 1) && v.stop == NEVER)
            v.stop = from + room;
    if (stream)
        send(from, from + room);
    else
        written = from + room;
}

static int open_server();
static void close_server();

// A desktop restarts its sound server now and then: the game then plays on silently and
// looks for the server again about once a second, carrying on each sound where it is.
static const int64_t RETRY_NS = 1000000000;
static int64_t silent_since_ns, silent_frames, last_try_ns;

static void lose_server()
{
    close_server();
    fprintf(stderr, "coil: the sound server went away; playing silently until it is back\n");
    silent_since_ns = last_try_ns = now_ns();
    silent_frames = 0;
}

static void play_silently()
{
    int64_t due = (now_ns() - silent_since_ns) * RATE / 1000000000;
    mix_pass(due - silent_frames);
    silent_frames = due;
    if (now_ns() - last_try_ns < RETRY_NS)
        return;
    last_try_ns = now_ns();
    if (!open_server())
        return;
    // The new stream's first frame is the next one mixed.
    stream_start = written;
    fprintf(stderr, "coil: the sound server is back\n");
}

static void *out_loop(void *)
{
    // Signals belong to the game's own thread, as on the library's threads.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    pthread_mutex_lock(&wake_lock);
    while (out_running) {
        pthread_mutex_unlock(&wake_lock);
        if (stream) {
            pa.lock(loop);
            int state = pa.stream_get_state(stream), link = pa.context_get_state(context);
            if (state == PA_STREAM_READY)
                mix_pass((int64_t)pa.stream_writable_size(stream) / 4);
            pa.unlock(loop);
            if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED || link == PA_CONTEXT_FAILED ||
                link == PA_CONTEXT_TERMINATED)
                lose_server();
        } else {
            play_silently();
        }
        pthread_mutex_lock(&wake_lock);
        if (!out_woken && out_running) {
            timespec until;
            clock_gettime(CLOCK_MONOTONIC, &until);
            until.tv_nsec += MIX_PERIOD_NS;
            if (until.tv_nsec >= 1000000000) {
                until.tv_sec++;
                until.tv_nsec -= 1000000000;
            }
            pthread_cond_timedwait(&wake, &wake_lock, &until);
        }
        out_woken = 0;
    }
    pthread_mutex_unlock(&wake_lock);
    return nullptr;
}

static void wake_mixer()
{
    pthread_mutex_lock(&wake_lock);
    out_woken = 1;
    pthread_cond_signal(&wake);
    pthread_mutex_unlock(&wake_lock);
}

// --- the library's voice calls ----------------------------------------------------------

static void server_init_voice(int voice, const SAMPLE *sample)
{
    std::lock_guard<std::mutex> hold(voices_lock);
    voices[voice] = {sample, 255, 128, sample->freq, 0, NEVER, NEVER, 0, 0, 0, 0};
}

static void server_release_voice(int voice)
{
    std::lock_guard<std::mutex> hold(voices_lock);
    Voice &v = voices[voice];
    // A voice let go while it plays goes on in the queue until it ends by itself.
    if (!v.started)
        v.sample = nullptr;
}

static void server_start_voice(int voice)
{
    {
        std::lock_guard<std::mutex> hold(voices_lock);
        Voice &v = voices[voice];
        if (v.started)
            return;
        v.started = 1;
        v.starting = 1;
        v.asked_ns = now_ns();
    }
    wake_mixer();
}

static void server_stop_voice(int voice)
{
    {
        std::lock_guard<std::mutex> hold(voices_lock);
        Voice &v = voices[voice];
        if (!v.started || v.stop != NEVER) {
            v.started = 0;
            return;
        }
        // Stopped before it was ever mixed, there is nothing to take back.
        Voice *fading = nullptr;
        for (int i = VOICES; i < 2 * VOICES && !v.starting && !fading; i++)
            if (!voices[i].sample)
                fading = &voices[i];
        if (fading) {
            *fading = v;
            fading->stopping = 1;
            fading->asked_ns = now_ns();
        }
        v = Voice{nullptr, 0, 0, 0, 0, NEVER, NEVER, 0, 0, 0, 0};
    }
    wake_mixer();
}

static void server_loop_voice(int voice, int playmode)
{
    std::lock_guard<std::mutex> hold(voices_lock);
    voices[voice].loop = (playmode & PLAYMODE_LOOP) != 0;
}

// -1 once the voice has played to its end or was stopped, so the library may reuse it.
static int server_get_position(int voice)
{
    std::lock_guard<std::mutex> hold(voices_lock);
    const Voice &v = voices[voice];
    if (!v.started || (v.stop != NEVER && v.stop <= written))
        return -1;
    return v.start == NEVER ? 0 : (int)(((written - v.start) * (int64_t)v.frequency) / RATE);
}

static void server_set_position(int, int) {}

static int server_get_volume(int voice)
{
    return voices[voice].volume;
}

static void server_set_volume(int voice, int volume)
{
    std::lock_guard<std::mutex> hold(voices_lock);
    voices[voice].volume = volume;
}

static int server_get_frequency(int voice)
{
    return voices[voice].frequency;
}

static void server_set_frequency(int voice, int frequency)
{
    std::lock_guard<std::mutex> hold(voices_lock);
    voices[voice].frequency = frequency;
}

static int server_get_pan(int voice)
{
    return voices[voice].pan;
}

static void server_set_pan(int voice, int pan)
{
    std::lock_guard<std::mutex> hold(voices_lock);
    voices[voice].pan = pan;
}

// The game ramps and sweeps nothing; having them keeps the library from starting a timer
// to imitate them.
static void server_ramp_volume(int voice, int, int volume)
{
    server_set_volume(voice, volume);
}
static void server_stop_ramp(int) {}
static void server_sweep_frequency(int voice, int, int frequency)
{
    server_set_frequency(voice, frequency);
}
static void server_sweep_pan(int voice, int, int pan)
{
    server_set_pan(voice, pan);
}

// --- connecting to the server -------------------------------------------------------------

static void context_changed(pa_context *, void *)
{
    pa.signal(loop, 0);
}

static void stream_changed(pa_stream *, void *)
{
    pa.signal(loop, 0);
}

static void close_server()
{
    if (loop && (stream || context)) {
        pa.lock(loop);
        if (stream) {
            pa.stream_disconnect(stream);
            pa.stream_unref(stream);
        }
        if (context) {
            pa.context_disconnect(context);
            pa.context_unref(context);
        }
        pa.unlock(loop);
        stream = nullptr;
        context = nullptr;
    }
    if (loop) {
        pa.mainloop_stop(loop);
        pa.mainloop_free(loop);
        loop = nullptr;
    }
}

// Connects to the desktop's sound server, never starting one, and opens the stream.
static int open_server()
{
    if (!load_pulse())
        return 0;
    loop = pa.mainloop_new();
    if (!loop)
        return 0;
    context = pa.context_new(pa.get_api(loop), "Coil");
    if (!context || pa.mainloop_start(loop) < 0) {
        close_server();
        return 0;
    }
    pa.lock(loop);
    pa.context_set_state_callback(context, context_changed, nullptr);
    int state = -1;
    if (pa.context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0) {
        while ((state = pa.context_get_state(context)) != PA_CONTEXT_READY && state != PA_CONTEXT_FAILED &&
               state != PA_CONTEXT_TERMINATED)
            pa.wait(loop);
    }
    if (state == PA_CONTEXT_READY) {
        pa_sample_spec sample_format = {PA_SAMPLE_S16LE, RATE, 2};
        stream = pa.stream_new(context, "Coil", &sample_format, nullptr);
    }
    if (stream) {
        pa.stream_set_state_callback(stream, stream_changed, nullptr);
        uint32_t frame_bytes = 4;
        pa_buffer_attr attr = {(uint32_t)-1, (uint32_t)(RATE * QUEUE_MS / 1000) * frame_bytes, (uint32_t)-1,
                               (uint32_t)(RATE / 100) * frame_bytes, (uint32_t)-1};
        // The play position is guessed between the server's reports, and the guess runs on
        // while the server has not begun to play; the position may go back to the truth.
        int flags = PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_NOT_MONOTONIC | PA_STREAM_AUTO_TIMING_UPDATE;
        if (pa.stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) == 0) {
            while ((state = pa.stream_get_state(stream)) != PA_STREAM_READY && state != PA_STREAM_FAILED &&
                   state != PA_STREAM_TERMINATED)
                pa.wait(loop);
        } else {
            state = PA_STREAM_FAILED;
        }
    }
    pa.unlock(loop);
    if (!stream || state != PA_STREAM_READY) {
        close_server();
        return 0;
    }
    return 1;
}

// Loading the client library takes 10 to 15 ms, a tenth of the start, so it is loaded only
// where a server is named or has its socket in one of the usual places.
static int server_known()
{
    const char *named = getenv("PULSE_SERVER");
    if (named && *named)
        return 1;
    char path[512];
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && snprintf(path, sizeof path, "%s/pulse/native", runtime) < (int)sizeof path && access(path, F_OK) == 0)
        return 1;
    return access("/run/pulse/native", F_OK) == 0;
}

static int server_detect(int input)
{
    return !input && server_known() && load_pulse();
}

static int server_init(int input, int)
{
    if (input || !server_known() || !open_server())
        return -1;
    memset(voices, 0, sizeof voices);
    for (Voice &v : voices)
        v.start = v.stop = NEVER;
    written = stream_start = 0;
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&wake, &attr);
    pthread_condattr_destroy(&attr);
    out_running = 1;
    if (pthread_create(&out_thread, nullptr, out_loop, nullptr) != 0) {
        close_server();
        return -1;
    }
    return 0;
}

static void server_exit(int input)
{
    if (input || !out_running)
        return;
    pthread_mutex_lock(&wake_lock);
    out_running = 0;
    pthread_cond_signal(&wake);
    pthread_mutex_unlock(&wake_lock);
    pthread_join(out_thread, nullptr);
    close_server();
}

static char server_name[] = "Sound server";
static DIGI_DRIVER server_driver = {
    AL_ID('C', 'O', 'I', 'L'), server_name, server_name, server_name, VOICES, 0, VOICES, 8,
    server_detect, server_init, server_exit, nullptr, nullptr,
    nullptr, nullptr, nullptr,
    server_init_voice, server_release_voice, server_start_voice, server_stop_voice, server_loop_voice,
    server_get_position, server_set_position,
    server_get_volume, server_set_volume, server_ramp_volume, server_stop_ramp,
    server_get_frequency, server_set_frequency, server_sweep_frequency, server_stop_ramp,
    server_get_pan, server_set_pan, server_sweep_pan, server_stop_ramp,
    nullptr, nullptr, nullptr,
    0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// ---------------------------------------------------------------------------------------
// The library's ALSA route, where no sound server answers.
// ---------------------------------------------------------------------------------------

// The library's ALSA driver refills the device from the library's background thread, at
// most one fragment (1024 frames, 23 ms) every 10 ms, and that thread also reads the X
// events and waits for the display lock whenever the game's thread draws. On a busy
// machine it went 100 to 350 ms without a refill, longer than the driver's buffer of five
// fragments (116 ms), and every underrun was a silence. Here the driver's refill routine
// runs on a thread that waits for nothing but the device, and the buffer holds twelve
// fragments (279 ms): the stalls of the device's own path, the sound server's client
// thread included, stayed below that with more than two busy loops per core.
static const char SOUND_SETTINGS[] = "[sound]\nalsa_fragsize = 1024\nalsa_numfrags = 12\n";

// The driver writes at most one fragment (23 ms) a call and returns at once when the device
// has no room, so the thread wakes every 20 ms and offers it three calls: it keeps up at
// three times the pace of play, catches up quickly after a stall, and costs 50 wake-ups a
// second where one call every 4 ms cost 250 and a point of CPU.
static const long REFILL_PERIOD_NS = 20000000;
static const int REFILLS_PER_WAKE = 3;

static BackgroundRoutine refill;
static std::atomic<int> mixing{0};
static std::atomic<int> capturing{0};
static pthread_t mix_thread;

static void *mix_loop(void *)
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    timespec pause = {0, REFILL_PERIOD_NS};
    while (mixing.load()) {
        for (int i = 0; i < REFILLS_PER_WAKE; i++)
            refill(1);
        nanosleep(&pause, nullptr);
    }
    return nullptr;
}

// The driver hands over its refill routine while the sound is installed: that one is kept
// for the mixing thread, everything else goes on to the library's background thread.
static int take_refill(BackgroundRoutine f)
{
    if (!capturing.load() || refill)
        return 0;
    refill = f;
    mixing.store(1);
    if (pthread_create(&mix_thread, nullptr, mix_loop, nullptr) == 0)
        return 1;
    mixing.store(0);
    refill = nullptr;
    return 0;
}

static int drop_refill(BackgroundRoutine f)
{
    if (!refill || f != refill)
        return 0;
    mixing.store(0);
    if (!pthread_equal(pthread_self(), mix_thread))
        pthread_join(mix_thread, nullptr);
    refill = nullptr;
    return 1;
}

// The ALSA library reports a missing device in several lines of its own; the game says it
// in one. The library is already loaded by then, as the library's sound modules need it.
// Its messages go for the whole run, as the game has nothing to do with any of them.
static void ignore_alsa_error(const char *, int, const char *, int, const char *, ...)
{
}

static void quiet_alsa()
{
    void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa)
        return;
    using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
    auto set_handler = (int (*)(Handler))dlsym(alsa, "snd_lib_error_set_handler");
    if (set_handler)
        set_handler(ignore_alsa_error);
    dlclose(alsa);
}

static int start_library_route()
{
    // The library keeps one block of settings over its configuration files, read by the
    // driver as it starts; writing them with set_config_* would save a file at exit.
    override_config_data(SOUND_SETTINGS, (int)strlen(SOUND_SETTINGS));
    // The diversion stays after start-up, so that the driver's removal at exit reaches it.
    if (divert_background_routines(take_refill, drop_refill))
        capturing.store(1);
    int ready = install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) == 0 ||
                install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
    capturing.store(0);
    return ready;
}

int start_sound()
{
    quiet_alsa();
    // Not autodetected, so the ALSA route stays as it was.
    add_sound_driver(&server_driver);
    int ready = install_sound(server_driver.id, MIDI_NONE, nullptr) == 0;
    if (!ready)
        ready = start_library_route();
    if (ready)
        set_volume(255, 255);
    // The library falls back on its "no sound" driver, which plays nothing but is safe to call.
    if (!ready || !digi_driver || digi_driver->id == DIGI_NONE)
        fprintf(stderr, "coil: no sound device; playing without sound\n");
    return ready;
}
