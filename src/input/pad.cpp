// pad.cpp: a pad's sticks and buttons turned into the pad codes the screens read
#include "input/pad.h"

#include <iterator>

#include "input/keys.h"

// The library gives stick positions from -127 to 127; a third of the way out is a press.
static const int DEAD_ZONE = 127 / 3;

// Buttons as the kernel numbers them on an Xbox-layout pad.
static const struct {
    int button;
    int code;
} BUTTONS[] = {{0, PAD_A}, {1, PAD_B}, {7, PAD_START}};
// The pad codes after the four directions are buttons, each read from one of these.
static_assert(std::size(BUTTONS) == KEY_CODES - PAD_A, "a button for every pad code past the directions");

// The left stick and the d-pad, which the library pairs as the first and fourth sticks of
// an Xbox-layout pad. The sticks between pair each trigger with a right-stick axis, and a
// trigger at rest reads as pushed all the way, so they are never read.
static const int DIRECTION_STICKS[] = {0, 3};

static char was_held[PAD_CODE_COUNT];

static void set_held(char *held, int code)
{
    held[code - PAD_UP] = 1;
}

void note_pad_state(const JOYSTICK_INFO *pad)
{
    char held[PAD_CODE_COUNT] = {};
    for (int s : DIRECTION_STICKS) {
        if (s >= pad->num_sticks || pad->stick[s].num_axis != 2)
            continue;
        int x = pad->stick[s].axis[0].pos, y = pad->stick[s].axis[1].pos;
        if (x < -DEAD_ZONE)
            set_held(held, PAD_LEFT);
        if (x > DEAD_ZONE)
            set_held(held, PAD_RIGHT);
        if (y < -DEAD_ZONE)
            set_held(held, PAD_UP);
        if (y > DEAD_ZONE)
            set_held(held, PAD_DOWN);
    }
    for (const auto &b : BUTTONS)
        if (b.button < pad->num_buttons && pad->button[b.button].b)
            set_held(held, b.code);
    for (int i = 0; i < PAD_CODE_COUNT; i++)
        if (held[i] != was_held[i]) {
            note_pad(PAD_UP + i, held[i]);
            was_held[i] = held[i];
        }
}

void pad_lost()
{
    for (int i = 0; i < PAD_CODE_COUNT; i++)
        if (was_held[i]) {
            note_pad(PAD_UP + i, 0);
            was_held[i] = 0;
        }
    focus_losses.fetch_add(1);
}
