// mixer.cpp: plays known tones through the game's own sound output, or measures a recording of them, for the mixer test
//   coil-e2e-mixer play                       starts the sound as the game does, prints its driver's name, plays
//                                             TONES, then prints when each was started and stopped, "start|stop I MS",
//                                             and for how long the mixer was kept from running after it, "late I MS"
//   coil-e2e-mixer measure FILE [GAP_MS]      one line per sound in a 16-bit stereo recording at 44100 Hz:
//                                             "start_ms S end_ms E max_delta D at_s A to_s B" (S and E from the
//                                             first sound's start, A and B in the recording)
// Sounds in a recording are split by GAP_MS (100 by default) of exact silence.
#include <allegro.h>

#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sound/sound.h"

static const int RATE = 44100;
// 441 Hz: a whole period in 100 frames, so every tone starts and ends at a zero.
static const int TONE_HZ = 441;

// A tone played from START_MS; a looped one is stopped at STOP_MS. COPIES of it start together.
// LATE_MS keeps the mixer from running for that long after the tone is started.
struct Tone {
    int start_ms, length_ms, amplitude, volume, pan, loop, stop_ms, copies, late_ms;
};
// The mixer test's expectations follow this order and these times.
static const Tone TONES[] = {
    {0, 400, 16384, 255, 128, 0, 0, 1, 0},      // centre: half of the tone in each channel
    {700, 400, 16384, 255, 0, 0, 0, 1, 0},      // full left: the whole tone left, nothing right
    {1400, 400, 16384, 128, 0, 0, 0, 1, 0},     // half volume, full left: half as loud
    {2100, 300, 32767, 255, 0, 0, 0, 2, 0},     // a full-scale tone twice over itself, left: clipped
    {2800, 2000, 16384, 255, 128, 1, 3100, 1, 0},  // looped, stopped after 300 ms
    {3500, 200, 16384, 255, 128, 0, 0, 1, 15},  // the mixer 15 ms late: still in its place
};
static const int END_MS = 4000;

static SAMPLE *make_tone(const Tone &t)
{
    int frames = RATE * t.length_ms / 1000;
    SAMPLE *s = create_sample(16, 0, RATE, frames);
    unsigned short *d = (unsigned short *)s->data;
    for (int i = 0; i < frames; i++)
        d[i] = (unsigned short)(0x8000 + (int)lround(t.amplitude * sin(2 * M_PI * TONE_HZ * i / RATE)));
    return s;
}

static void sleep_until(const timespec &start, int ms)
{
    timespec at = start;
    at.tv_sec += ms / 1000;
    at.tv_nsec += (long)(ms % 1000) * 1000000;
    if (at.tv_nsec >= 1000000000) {
        at.tv_sec++;
        at.tv_nsec -= 1000000000;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

static double ms_since(const timespec &start)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000.0 + (now.tv_nsec - start.tv_nsec) / 1e6;
}

// Every thread but this one, which the library and the sound output started.
static std::vector<pid_t> other_threads()
{
    std::vector<pid_t> out;
    DIR *tasks = opendir("/proc/self/task");
    while (dirent *e = tasks ? readdir(tasks) : nullptr)
        if (e->d_name[0] != '.' && atoi(e->d_name) != (pid_t)syscall(SYS_gettid))
            out.push_back(atoi(e->d_name));
    if (tasks)
        closedir(tasks);
    return out;
}

// The other threads share this one's core: at the idle class, a sound started wakes the
// mixer without its running before this thread sleeps.
static void hold_other_threads(int policy)
{
    sched_param none = {0};
    for (pid_t t : other_threads())
        if (sched_setscheduler(t, policy, &none) != 0)
            perror("sched_setscheduler");
}

// Stops the whole process for MS, so that the mixer, held at the idle class from before
// the tone was started, is woken that late; a child wakes it again.
static void stop_for(int ms)
{
    pid_t parent = getpid(), child = fork();
    if (child == 0) {
        timespec pause = {0, ms * 1000000L};
        nanosleep(&pause, nullptr);
        kill(parent, SIGCONT);
        _exit(0);
    }
    if (child > 0) {
        kill(parent, SIGSTOP);
        waitpid(child, nullptr, 0);
    }
    hold_other_threads(SCHED_OTHER);
}

static int play()
{
    // Every thread the sound output starts shares this one's core (see hold_other_threads).
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    // The library keeps its list of sound drivers with its system driver, here the X one.
    if (allegro_init() != 0)
        return 1;
    if (!start_sound() || !digi_driver)
        return 1;
    printf("driver %s\n", digi_driver->name);
    fflush(stdout);
    const int count = (int)(sizeof TONES / sizeof TONES[0]);
    std::vector<SAMPLE *> samples;
    for (const Tone &t : TONES)
        samples.push_back(make_tone(t));
    // The tones' starts and the looped tones' stops, in time order.
    struct Event {
        int ms, tone, stop;
    };
    std::vector<Event> events;
    for (int i = 0; i < count; i++) {
        events.push_back({TONES[i].start_ms, i, 0});
        if (TONES[i].loop)
            events.push_back({TONES[i].stop_ms, i, 1});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.ms < b.ms; });
    // On a busy machine a call comes later than planned: the times told are the calls' own.
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    char told[1024] = "";
    for (const Event &e : events) {
        sleep_until(start, e.ms);
        const Tone &t = TONES[e.tone];
        size_t at = strlen(told);
        snprintf(told + at, sizeof told - at, "%s %d %.3f\n", e.stop ? "stop" : "start", e.tone, ms_since(start));
        if (e.stop) {
            stop_sample(samples[e.tone]);
            continue;
        }
        if (t.late_ms)
            hold_other_threads(SCHED_IDLE);
        // A sample started again while it sounds plays a second time over itself.
        for (int c = 0; c < t.copies; c++)
            play_sample(samples[e.tone], t.volume, t.pan, 1000, t.loop);
        if (t.late_ms) {
            double from = ms_since(start);
            stop_for(t.late_ms);
            at = strlen(told);
            snprintf(told + at, sizeof told - at, "late %d %.3f\n", e.tone, ms_since(start) - from);
        }
    }
    sleep_until(start, END_MS);
    remove_sound();
    for (SAMPLE *sample : samples)
        destroy_sample(sample);
    fputs(told, stdout);
    return 0;
}

static int measure(const char *path, double gap_ms)
{
    FILE *in = fopen(path, "rb");
    if (!in) {
        perror(path);
        return 1;
    }
    std::vector<int16_t> data;
    int16_t buffer[8192];
    size_t n;
    while ((n = fread(buffer, 2, 8192, in)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    fclose(in);
    size_t frames = data.size() / 2, gap = (size_t)(gap_ms * RATE / 1000);
    long first = -1, begin = -1, last = -1, max_delta = 0;
    for (size_t f = 0; f <= frames; f++) {
        bool sound = f < frames && (data[2 * f] != 0 || data[2 * f + 1] != 0);
        if (sound) {
            if (begin < 0) {
                begin = (long)f;
                max_delta = 0;
                if (first < 0)
                    first = begin;
            }
            for (int c = 0; c < 2 && f > 0; c++)
                max_delta = std::max(max_delta, labs((long)data[2 * f + c] - data[2 * (f - 1) + c]));
            last = (long)f;
        } else if (begin >= 0 && (f == frames || f - (size_t)last > gap)) {
            printf("start_ms %.1f end_ms %.1f max_delta %ld at_s %.6f to_s %.6f\n", (begin - first) * 1000.0 / RATE,
                   (last + 1 - first) * 1000.0 / RATE, max_delta, (double)begin / RATE, (last + 1.0) / RATE);
            begin = -1;
        }
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 2 && !strcmp(argv[1], "play"))
        return play();
    if ((argc == 3 || argc == 4) && !strcmp(argv[1], "measure"))
        return measure(argv[2], argc == 4 ? atof(argv[3]) : 100.0);
    fprintf(stderr, "usage: coil-e2e-mixer play | measure FILE [GAP_MS]\n");
    return 2;
}
