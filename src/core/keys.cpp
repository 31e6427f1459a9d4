// keys.cpp: the keyboard as the screens read it, without the keys the display takes for itself
#include "core/keys.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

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

// After a focus change the library lets go of every key in key[], Alt too, while the X
// server still reports Alt in the modifiers of each event, which _key_shifts follows.
int is_switch_key(int scancode)
{
    int alt = key[KEY_ALT] || key[KEY_ALTGR] || (_key_shifts & KB_ALT_FLAG);
    return scancode == KEY_F11 || ((scancode == KEY_ENTER || scancode == KEY_ENTER_PAD) && alt);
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

int key_taken(int scancode)
{
    return scancode > 0 && scancode < KEY_MAX && taken[scancode].load();
}
