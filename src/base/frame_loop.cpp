// frame_loop.cpp: the one loop every screen runs: a frame per pending tick, and a look between ticks
#include "base/frame_loop.h"

#include "base/clock.h"
#include "base/host.h"
#include "input/keys.h"

int leaving_every_screen = 0;

static void run_until_over(int (*frame)(), BetweenTicks (*between)())
{
    while (!leaving_every_screen) {
        if (tick_counter.load() > 0) {
            if (frame())
                return;
            tick_counter.fetch_sub(1);
            continue;
        }
        BetweenTicks next = between();
        if (next == TICKS_LEAVE)
            return;
        if (next == TICKS_WAIT)
            idle_wait();
    }
}

void run_frames(int (*frame)(), BetweenTicks (*between)())
{
    run_until_over(frame, between);
    forget_presses();
}
