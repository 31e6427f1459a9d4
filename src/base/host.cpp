// host.cpp: the seam between the game and whatever runs it
#include "base/host.h"

#include <cstdarg>
#include <cstdio>

#include "base/clock.h"
#include "input/keys.h"
#include "replay/recorder.h"

// Holds the one Host table, which starts with waits that do nothing and null hooks, and the calls
// that go through it.
static void no_period(long) {}
static void no_wait() {}

Host host = {no_period, no_wait, no_wait, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

void idle_wait()
{
    settle_end_keys();
    host.wait();
    if (host.poll_pad)
        host.poll_pad();
    // The exchange reads and clears the count in one atomic step, so a tick that arrives meanwhile
    // stays for the next wake-up.
    int ticks = ticks_arrived.exchange(0);
    tick_counter.fetch_add(ticks);
    take_key_events();
    record_wake(ticks, take_focus_losses());
}

void make_claim(const char *line)
{
    record_claim(line);
    if (host.claim)
        host.claim(line);
}

void trace_event(const char *format, ...)
{
    if (!host.trace)
        return;
    char line[128];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    host.trace(line);
}
