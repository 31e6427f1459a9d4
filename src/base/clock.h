// clock.h: the tick counter, the tick rate and frame presentation
#pragma once

#include <atomic>

struct BITMAP;

// Ticks arrive from the timer into ticks_arrived; the main flow takes them into
// tick_counter at each wake-up, with the keys, and its frames consume them there.
extern std::atomic<int> ticks_arrived;
extern std::atomic<int> tick_counter;
extern BITMAP *back_buffer;
extern BITMAP *wipe_buffer;
extern long installed_period;   // the last period handed to the timer
extern int tick_rate;           // the last rate installed, in ticks per second
extern int frames_presented;

void tick_handler();
void set_tick_rate(int rate);
void present_frame();

// Nanoseconds on the monotonic clock, for the real game's waits and timeouts.
long long monotonic_ns();
