// sound.cpp: starts the sound device; the library's mixing runs on a thread of the game's own
#include "core/sound.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The library's ALSA driver refills the device from the library's background thread, at
// most one fragment (1024 frames, 23 ms) every 10 ms, and that thread also reads the X
// events and waits for the display lock whenever the game's thread draws. On a busy
// machine it went 100 to 350 ms without a refill, longer than the driver's buffer of five
// fragments (116 ms), and every underrun was a silence. Here the driver's refill routine
// runs on a thread that waits for nothing but the device, and the buffer holds twelve
// fragments (279 ms): the stalls of the device's own path, the sound server's client
// thread included, stayed below that with more than two busy loops per core.
static const char SOUND_SETTINGS[] = "[sound]\nalsa_fragsize = 1024\nalsa_numfrags = 12\n";

// The driver writes at most one fragment (23 ms) a call and returns at once when the device
// has no room, so the thread wakes every 20 ms and offers it three calls: it keeps up at
// three times the pace of play, catches up quickly after a stall, and costs 50 wake-ups a
// second where one call every 4 ms cost 250 and a point of CPU.
static const long MIX_PERIOD_NS = 20000000;
static const int REFILLS_PER_WAKE = 3;

static bg_manager *library_bg_man;
static bg_manager own_bg_man;
static bg_func refill;
static std::atomic<int> mixing{0};
static std::atomic<int> capturing{0};
static pthread_t mix_thread;

static void *mix_loop(void *)
{
    // Signals belong to the game's own thread, as on the library's threads.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    timespec pause = {0, MIX_PERIOD_NS};
    while (mixing.load()) {
        for (int i = 0; i < REFILLS_PER_WAKE; i++)
            refill(1);
        nanosleep(&pause, nullptr);
    }
    return nullptr;
}

// The driver registers its refill routine while the sound is installed: that one is kept
// for the mixing thread, everything else goes to the library's background thread.
static int register_func(bg_func f)
{
    if (capturing.load() && !refill) {
        refill = f;
        mixing.store(1);
        if (pthread_create(&mix_thread, nullptr, mix_loop, nullptr) == 0)
            return 0;
        mixing.store(0);
        refill = nullptr;
    }
    return library_bg_man->register_func(f);
}

static int unregister_func(bg_func f)
{
    if (!refill || f != refill)
        return library_bg_man->unregister_func(f);
    mixing.store(0);
    if (!pthread_equal(pthread_self(), mix_thread))
        pthread_join(mix_thread, nullptr);
    refill = nullptr;
    return 0;
}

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
    // The library keeps one block of settings over its configuration files, read by the
    // driver as it starts; writing them with set_config_* would save a file at exit.
    override_config_data(SOUND_SETTINGS, (int)strlen(SOUND_SETTINGS));
    // The stand-in stays after start-up, so that the driver's removal at exit reaches it.
    if (_unix_bg_man && _unix_bg_man->multi_threaded) {
        library_bg_man = _unix_bg_man;
        own_bg_man = *library_bg_man;
        own_bg_man.register_func = register_func;
        own_bg_man.unregister_func = unregister_func;
        _unix_bg_man = &own_bg_man;
        capturing.store(1);
    }
    int ready = install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) == 0 ||
                install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
    capturing.store(0);
    if (ready)
        set_volume(255, 255);
    // The library falls back on its "no sound" driver, which plays nothing but is safe to call.
    if (!ready || !digi_driver || digi_driver->id == DIGI_NONE)
        fprintf(stderr, "coil: no sound device; playing without sound\n");
    return ready;
}
