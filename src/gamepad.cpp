// gamepad.cpp: the pad on the real machine: found when plugged in, polled, and missed when pulled out
#include "gamepad.h"

#include <allegro.h>
#include <unistd.h>

#include <cstring>

#include "base/clock.h"
#include "input/pad.h"

// The devices the library's Linux driver opens for the first pad, in its order: the one
// named in its configuration, else the kernel's joystick node, else the old one.
static char configured[256];
static const char *devices[3];
static int device_count = 0;
static const char *device_in_use;

static int pad_present = 0;
static long long next_look_ns = 0;
static void (*wake_timer)();

static const long long LOOK_PERIOD_NS = 1000000000LL;
// Presses are seen as the pad stands at each poll: one pressed and let go within a poll
// is missed, so the poll comes every 10 ms, well under the shortest press of a thumb.
static const int POLL_PERIOD_MS = 10;

void start_pad(void (*wake)())
{
    wake_timer = wake;
    const char *named = get_config_string("joystick", "joystick_device", nullptr);
    if (named && *named && strlen(named) < sizeof configured) {
        strcpy(configured, named);
        devices[device_count++] = configured;
        return;
    }
    devices[device_count++] = "/dev/input/js0";
    devices[device_count++] = "/dev/js0";
}

// A plugged-in pad shows as its device node; looking for it costs one system call, where
// asking the library to install a driver would open and probe.
static const char *device_there()
{
    for (int i = 0; i < device_count; i++)
        if (access(devices[i], R_OK) == 0)
            return devices[i];
    return nullptr;
}

static void plug_in()
{
    device_in_use = device_there();
    if (!device_in_use)
        return;
    if (install_joystick(JOY_TYPE_AUTODETECT) != 0 || num_joysticks < 1) {
        remove_joystick();
        return;
    }
    pad_present = 1;
    install_int_ex(wake_timer, MSEC_TO_TIMER(POLL_PERIOD_MS));
}

static void pull_out()
{
    remove_int(wake_timer);
    remove_joystick();
    pad_present = 0;
    pad_lost();
}

// Finds a pad that was plugged in and misses one pulled out; 1 while one is present.
static int pad_there()
{
    long long now = monotonic_ns();
    if (now >= next_look_ns) {
        next_look_ns = now + LOOK_PERIOD_NS;
        if (!pad_present)
            plug_in();
        else if (access(device_in_use, F_OK) != 0)
            pull_out();
    }
    return pad_present;
}

void look_after_pad()
{
    if (!pad_there())
        return;
    poll_joystick();
    note_pad_state(&joy[0]);
}

void look_after_pad_watching(int *back_held, int *right_held)
{
    *back_held = *right_held = 0;
    if (!pad_there())
        return;
    poll_joystick();
    // B, and the left stick or the d-pad past a third of its travel, as the game reads them.
    *back_held = joy[0].num_buttons > 1 && joy[0].button[1].b;
    static const int DIRECTION_STICKS[] = {0, 3};
    for (int s : DIRECTION_STICKS)
        if (s < joy[0].num_sticks && joy[0].stick[s].axis[0].pos > 127 / 3)
            *right_held = 1;
}
