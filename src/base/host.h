// host.h: what differs between the real machine and the headless runner
#pragma once

// The real game fills these with the timer, its waits and the sound card; the headless
// runner fills them with its script reader and its trace.
struct Host {
    void (*install_period)(long period);  // hand a timer period to the clock
    void (*wait)();                       // the idle branch of every screen loop
    void (*near_retrace)();               // sleeps until shortly before the next retrace
    void (*trace)(const char *line);      // null in the real game
    int sound_ready;                      // play_sample may be called
    int display_ready;                    // vsync() may be called
    void (*poll_pad)();                   // reads the pad into the key queue; null without one
    void (*game_over)();                  // a game ended and was ranked, its counters still set
    void (*row_saved)();                  // a name was confirmed and the table written
    void (*claim)(const char *line);      // the game claims this of its state; null unless a replay is checked
    int (*kept_rows)(int kept[11]);       // flags the loaded table's ranks whose game is kept; returns the newest, or 0
    void (*watch_row)(int rank);          // plays that rank's kept game, and returns when it is over
    void (*overlay)();                    // draws over each frame before it is presented, while a game is watched
};

extern Host host;

// The wait between frames: sleeps until something arrives, then takes in the ticks, key
// events and focus losses that did, in one go, and records them when a replay is kept.
void idle_wait();
// What the game claims of itself as it plays ("check ...", "row ..."): written into the
// recording, and handed to a runner that checks a replay's claims.
void make_claim(const char *line);

void trace_event(const char *format, ...) __attribute__((format(printf, 1, 2)));
