// keys.cpp: the keyboard as the screens read it, without the keys the display takes for itself
#include "core/keys.h"

#include <allegro.h>

std::atomic<int> focus_losses{0};

static std::atomic<bool> filtering{false};
static std::atomic<char> held[KEY_MAX];
static std::atomic<char> taken[KEY_MAX];

int key_held(int scancode)
{
    if (filtering.load(std::memory_order_acquire))
        return held[scancode].load(std::memory_order_acquire);
    return key[scancode] != 0;
}

void filter_keys(int on)
{
    filtering.store(on != 0, std::memory_order_release);
}

int is_switch_key(int scancode)
{
    return scancode == KEY_F11 ||
           ((scancode == KEY_ENTER || scancode == KEY_ENTER_PAD) && (key[KEY_ALT] || key[KEY_ALTGR]));
}

int note_key(int scancode, int pressed, int take)
{
    if (scancode <= 0 || scancode >= KEY_MAX)
        return 0;
    if (!pressed) {
        held[scancode].store(0, std::memory_order_release);
        taken[scancode].store(0, std::memory_order_release);
        return 0;
    }
    // Repeats of a held key keep it as it was: taken or seen.
    if (taken[scancode].load() || held[scancode].load())
        return 0;
    if (take) {
        taken[scancode].store(1, std::memory_order_release);
        return 1;
    }
    held[scancode].store(1, std::memory_order_release);
    return 0;
}
