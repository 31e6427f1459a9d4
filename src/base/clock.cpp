// clock.cpp: the tick counter, the tick rate and frame presentation
#include "base/clock.h"

#include <allegro.h>

#include <ctime>

#include "base/host.h"
#include "display/redraw.h"

// Counts timer ticks and presents finished frames, leaving the timer itself to the host. The
// handler touches only ticks_arrived, which idle_wait later empties into tick_counter.
std::atomic<int> ticks_arrived{0};
std::atomic<int> tick_counter{0};
BITMAP *back_buffer = nullptr;
BITMAP *wipe_buffer = nullptr;
long installed_period = 0;
int tick_rate = 0;
int frames_presented = 0;

void tick_handler()
{
    ticks_arrived.fetch_add(1);
}
END_OF_FUNCTION(tick_handler)

void set_tick_rate(int rate)
{
    installed_period = BPS_TO_TIMER(rate);
    tick_rate = rate;
    trace_event("rate %d", rate);
    host.install_period(installed_period);
}

void present_frame()
{
    // The retrace wait comes before the overlay and the copy; without a display it is skipped, but
    // the copy call and the frame count still happen.
    if (host.display_ready) {
        host.near_retrace();
        vsync();
    }
    if (host.overlay)
        host.overlay();
    copy_frame_to_screen();
    frames_presented++;
    trace_event("frame %d", frames_presented);
}

long long monotonic_ns()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}
