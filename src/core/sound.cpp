// sound.cpp: starts the sound device, or says in one line that there is none
#include "core/sound.h"

#include <allegro.h>

#include <dlfcn.h>

#include <cstdio>

// The ALSA library reports a missing device in several lines of its own; the game says it
// in one. The library is already loaded by then, as the library's sound modules need it.
// Its messages go for the whole run, as the game has nothing to do with any of them.
static void ignore_alsa_error(const char *, int, const char *, int, const char *, ...)
{
}

static void quiet_alsa()
{
    void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa)
        return;
    using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
    auto set_handler = (int (*)(Handler))dlsym(alsa, "snd_lib_error_set_handler");
    if (set_handler)
        set_handler(ignore_alsa_error);
    dlclose(alsa);
}

int start_sound()
{
    quiet_alsa();
    int ready = install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) == 0 ||
                install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
    if (ready)
        set_volume(255, 255);
    // The library falls back on its "no sound" driver, which plays nothing but is safe to call.
    if (!ready || !digi_driver || digi_driver->id == DIGI_NONE)
        fprintf(stderr, "coil: no sound device; playing without sound\n");
    return ready;
}
