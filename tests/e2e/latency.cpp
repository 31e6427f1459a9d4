// latency.cpp: times an effect from the frame that shows its event to the sound a player hears, for the latency test and the benchmark
//   coil-e2e-latency press WINDOW WxH+X+Y TRIALS
//       On $DISPLAY and the sound server of the environment: for each trial, writes a
//       reference burst through a low-latency stream, presses Down or Up (in turn) in the
//       menu, and polls the region of WINDOW until a frame changes it. Prints one line a
//       trial: "REFERENCE_NS FRAME_NS", the monotonic time the burst's first sample plays
//       and the time the frame was first seen.
//   coil-e2e-latency measure RECORDING DATAFILE INDEX TIMES
//       Finds each burst and, after it, the sample INDEX of DATAFILE in RECORDING (16-bit
//       stereo at 44100 Hz, the sink as recorded), and prints the milliseconds from each
//       frame to its sound, then "median M max X min N n T left_out L" (trials whose
//       burst was broken by a stall are left out).
#include <allegro.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static const int RATE = 44100;
// The burst is noise, which matches nothing in the game's sounds: 20 ms at half scale.
static const int BURST_FRAMES = 882;
static const int BURST_SEED = 12345;
static const int CHUNK_FRAMES = 220;
// A press shorter than a menu tick, so that it moves the pointer at most one row.
static const long HOLD_NS = 40000000;
static const long NO_FRAME_NS = 600000000;

static int64_t now_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static void sleep_ns(int64_t ns)
{
    timespec t = {(time_t)(ns / 1000000000), (long)(ns % 1000000000)};
    nanosleep(&t, nullptr);
}

static std::vector<float> burst()
{
    std::vector<float> b(BURST_FRAMES);
    uint32_t x = BURST_SEED;
    for (float &v : b) {
        x = x * 1664525u + 1013904223u;
        v = ((int)(x >> 16) - 32768) / 65536.0f;
    }
    return b;
}

// --- press: the reference stream, the key and the screen ------------------------------

static pa_simple *reference;
static std::atomic<int> burst_wanted{0};
static std::atomic<int64_t> burst_plays_ns{0};
static std::atomic<int> writing{1};

// Keeps the reference stream fed with silence, so that its latency stays at its target
// (60 ms: short, yet longer than most of this thread's stalls on a busy machine), and
// writes the burst when asked, noting when its first sample will play.
static void *write_reference(void *)
{
    std::vector<int16_t> silence(CHUNK_FRAMES * 2, 0), noise(BURST_FRAMES * 2);
    std::vector<float> b = burst();
    for (int i = 0; i < BURST_FRAMES; i++)
        noise[2 * i] = noise[2 * i + 1] = (int16_t)(b[i] * 32767);
    int error;
    while (writing.load()) {
        if (burst_wanted.load()) {
            int64_t t = now_ns();
            pa_usec_t latency = pa_simple_get_latency(reference, &error);
            pa_simple_write(reference, noise.data(), noise.size() * 2, &error);
            burst_plays_ns.store(t + (int64_t)latency * 1000);
            burst_wanted.store(0);
        } else if (pa_simple_write(reference, silence.data(), silence.size() * 2, &error) < 0) {
            fprintf(stderr, "coil-e2e-latency: writing the reference: %s\n", pa_strerror(error));
            return nullptr;
        }
    }
    return nullptr;
}

static int press(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    Window window = strtoul(argv[2], nullptr, 0);
    unsigned w, h;
    int x, y;
    if (sscanf(argv[3], "%ux%u+%d+%d", &w, &h, &x, &y) != 4)
        return 2;
    int trials = atoi(argv[4]);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "coil-e2e-latency: no display\n");
        return 1;
    }
    pa_sample_spec sample_format = {PA_SAMPLE_S16LE, RATE, 2};
    pa_buffer_attr attr;
    attr.maxlength = (uint32_t)-1;
    attr.tlength = (uint32_t)pa_usec_to_bytes(60000, &sample_format);
    attr.prebuf = (uint32_t)-1;
    attr.minreq = (uint32_t)pa_usec_to_bytes(5000, &sample_format);
    attr.fragsize = (uint32_t)-1;
    int error;
    reference = pa_simple_new(nullptr, "coil-e2e-latency", PA_STREAM_PLAYBACK, nullptr, "reference", &sample_format, nullptr,
                              &attr, &error);
    if (!reference) {
        fprintf(stderr, "coil-e2e-latency: no sound server: %s\n", pa_strerror(error));
        return 1;
    }
    pthread_t writer;
    pthread_create(&writer, nullptr, write_reference, nullptr);
    sleep_ns(300000000);

    KeyCode keys[2] = {XKeysymToKeycode(display, XK_Down), XKeysymToKeycode(display, XK_Up)};
    std::vector<char> before;
    auto grab = [&](std::vector<char> &into) {
        XImage *image = XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap);
        if (!image)
            return false;
        into.assign(image->data, image->data + (size_t)image->bytes_per_line * h);
        XDestroyImage(image);
        return true;
    };
    srand(7);
    int done = 0;
    for (int attempt = 0; done < trials && attempt < 3 * trials; attempt++) {
        if (!grab(before)) {
            fprintf(stderr, "coil-e2e-latency: cannot read window %s\n", argv[2]);
            return 1;
        }
        burst_wanted.store(1);
        while (burst_wanted.load())
            sleep_ns(1000000);
        // The press falls anywhere within a tick of the reference, 200 to 271 ms after it.
        sleep_ns(200000000 + (int64_t)(rand() % 71) * 1000000);
        KeyCode key = keys[done % 2];
        int64_t pressed = now_ns(), seen = 0, last_same = pressed;
        XTestFakeKeyEvent(display, key, True, 0);
        XFlush(display);
        int released = 0;
        std::vector<char> image;
        while (now_ns() - pressed < NO_FRAME_NS) {
            if (!released && now_ns() - pressed >= HOLD_NS) {
                XTestFakeKeyEvent(display, key, False, 0);
                XFlush(display);
                released = 1;
            }
            int64_t asked = now_ns();
            if (!grab(image))
                return 1;
            if (image != before) {
                // The frame reached the server between the last unchanged reply and this request.
                seen = (last_same + asked) / 2;
                break;
            }
            last_same = now_ns();
        }
        if (!released) {
            sleep_ns(std::max<int64_t>(0, HOLD_NS - (now_ns() - pressed)));
            XTestFakeKeyEvent(display, key, False, 0);
            XFlush(display);
        }
        if (seen) {
            printf("%lld %lld\n", (long long)burst_plays_ns.load(), (long long)seen);
            fflush(stdout);
            done++;
        }
        // The effect ends, and a late one is heard, well before the next burst.
        sleep_ns(1200000000);
    }
    writing.store(0);
    pthread_join(writer, nullptr);
    pa_simple_free(reference);
    XCloseDisplay(display);
    if (done < trials) {
        fprintf(stderr, "coil-e2e-latency: only %d of %d presses showed a frame\n", done, trials);
        return 1;
    }
    return 0;
}

// --- measure: onsets in the recording -------------------------------------------------

// The sample-to-sample differences: the music's low notes mostly drop out, while the
// effect and the burst, rich in high frequencies, keep their shapes.
static std::vector<float> slope(const std::vector<float> &x)
{
    std::vector<float> d(x.size());
    for (size_t i = 1; i < x.size(); i++)
        d[i] = x[i] - x[i - 1];
    return d;
}

// The position in [from, to) where the template fits the signal best, by normalised
// cross-correlation, and how well (1 is a perfect fit).
struct Fit {
    long at;
    double score;
};

static Fit best_fit(const std::vector<float> &signal, const std::vector<float> &shape, long from, long to)
{
    double shape_energy = 0;
    for (float v : shape)
        shape_energy += (double)v * v;
    Fit best = {-1, -1.0};
    long n = (long)shape.size();
    from = std::max(0L, from);
    to = std::min(to, (long)signal.size() - n);
    for (long i = from; i < to; i++) {
        double dot = 0, energy = 0;
        for (long k = 0; k < n; k++) {
            dot += (double)signal[i + k] * shape[k];
            energy += (double)signal[i + k] * signal[i + k];
        }
        double score = energy > 0 ? dot / sqrt(energy * shape_energy) : 0;
        if (score > best.score)
            best = {i, score};
    }
    return best;
}

// The first position in [from, to) whose fit reaches THRESHOLD, moved to the best fit
// within the template's length after it: the onset of the first occurrence.
static Fit first_fit(const std::vector<float> &signal, const std::vector<float> &shape, long from, long to,
                     double threshold)
{
    long step = 64;
    for (long i = std::max(0L, from); i < to; i += step) {
        Fit f = best_fit(signal, shape, i, std::min(to, i + step));
        if (f.score >= threshold)
            return best_fit(signal, shape, f.at, std::min(to, f.at + (long)shape.size()));
    }
    return {-1, -1.0};
}

static int measure(int argc, char **argv)
{
    if (argc != 6)
        return 2;
    FILE *in = fopen(argv[2], "rb");
    if (!in) {
        perror(argv[2]);
        return 1;
    }
    std::vector<float> signal;
    int16_t frame[2];
    while (fread(frame, sizeof frame, 1, in) == 1)
        signal.push_back((frame[0] + frame[1]) / 65536.0f);
    fclose(in);
    signal = slope(signal);

    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    DATAFILE *file = load_datafile(argv[3]);
    int index = atoi(argv[4]), count = 0;
    while (file && file[count].type != DAT_END)
        count++;
    if (index < 0 || index >= count || file[index].type != DAT_SAMPLE) {
        fprintf(stderr, "coil-e2e-latency: no sample %d in %s\n", index, argv[3]);
        unload_datafile(file);
        return 1;
    }
    const SAMPLE *s = (const SAMPLE *)file[index].dat;
    if (s->bits != 16 || s->stereo || s->freq != RATE) {
        fprintf(stderr, "coil-e2e-latency: sample %d is not 16-bit mono at %d Hz\n", index, RATE);
        unload_datafile(file);
        return 1;
    }
    // The first 20 ms of the effect, from its first sound: enough to tell it from the music.
    std::vector<float> effect;
    unsigned long start = 0;
    const unsigned short *data = (const unsigned short *)s->data;
    while (start < s->len && abs(data[start] - 32768) < 64)
        start++;
    for (unsigned long i = start; i < s->len && effect.size() < 882; i++)
        effect.push_back((data[i] - 32768) / 32768.0f);
    unload_datafile(file);
    effect = slope(effect);
    std::vector<float> noise = slope(burst());

    FILE *times = fopen(argv[5], "r");
    if (!times) {
        perror(argv[5]);
        return 1;
    }
    std::vector<double> latencies;
    long long reference_ns, frame_ns;
    double offset = 0;  // recording position minus reference time at the last burst, in frames
    int trial = 0, left_out = 0;
    while (fscanf(times, "%lld %lld", &reference_ns, &frame_ns) == 2) {
        trial++;
        long from, to;
        if (trial == 1) {
            from = 0;
            to = (long)signal.size();
        } else {
            // Bursts are a second apart: a quarter of a second either way finds only this one.
            long expected = (long)(reference_ns / 1e9 * RATE + offset);
            from = expected - RATE / 4;
            to = expected + RATE / 4;
        }
        Fit mark = first_fit(signal, noise, from, to, 0.3);
        if (mark.at < 0 && trial == 1) {
            fprintf(stderr, "coil-e2e-latency: no reference burst in the recording\n");
            return 1;
        }
        if (mark.at >= 0)
            offset = mark.at - reference_ns / 1e9 * RATE;
        // A burst broken by a stall of the reference stream did not play when it was meant to.
        if (mark.score < 0.9) {
            printf("trial %d: left out, its burst was broken (fit %.2f)\n", trial, mark.score);
            left_out++;
            continue;
        }
        // The effect is where it fits best between the end of the burst and 0.9 s after the
        // frame, before the next trial's burst.
        long frame_at = mark.at + (long)((frame_ns - reference_ns) / 1e9 * RATE);
        Fit heard = best_fit(signal, effect, mark.at + BURST_FRAMES, frame_at + RATE * 9 / 10);
        if (heard.score < 0.5) {
            fprintf(stderr, "coil-e2e-latency: trial %d: no effect within 0.9 s of the frame (best fit %.2f)\n",
                    trial, heard.score);
            return 1;
        }
        double ms = (heard.at - frame_at) * 1000.0 / RATE;
        printf("trial %d: %.1f ms (fit %.2f, burst fit %.2f)\n", trial, ms, heard.score, mark.score);
        latencies.push_back(ms);
    }
    fclose(times);
    if (latencies.empty()) {
        fprintf(stderr, "coil-e2e-latency: no trials in %s\n", argv[5]);
        return 1;
    }
    std::vector<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    printf("median %.1f max %.1f min %.1f n %zu left_out %d\n", median, sorted.back(), sorted.front(), n, left_out);
    return 0;
}

int main(int argc, char **argv)
{
    int status = 2;
    if (argc >= 2 && strcmp(argv[1], "press") == 0)
        status = press(argc, argv);
    else if (argc >= 2 && strcmp(argv[1], "measure") == 0)
        status = measure(argc, argv);
    if (status == 2)
        fprintf(stderr, "usage: coil-e2e-latency press WINDOW WxH+X+Y TRIALS\n"
                        "       coil-e2e-latency measure RECORDING DATAFILE INDEX TIMES\n");
    return status;
}
