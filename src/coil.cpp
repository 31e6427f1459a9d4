// coil.cpp: the game's main routine on a real display, keyboard, timer and sound card
#include <allegro.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/clock.h"
#include "core/host.h"
#include "core/startup.h"
#include "scores/challenge.h"
#include "screens/main_menu.h"

static std::atomic<int> close_requested{0};

static void close_button_pressed()
{
    close_requested.store(1);
}
END_OF_FUNCTION(close_button_pressed)

static void install_period(long period)
{
    install_int_ex(tick_handler, period);
}

// The close button leaves from any screen as the menu's exit row does.
static void wait_between_ticks()
{
    if (close_requested.load()) {
        export_challenge();
        shut_down();
        exit(0);
    }
    rest(1);
}

static void fail(const char *what, const char *detail)
{
    fprintf(stderr, "coil: %s%s%s\n", what, detail && *detail ? ": " : "", detail ? detail : "");
    exit(1);
}

int main()
{
    if (allegro_init() != 0)
        fail("cannot start: no display could be reached", allegro_error);
    install_keyboard();
    set_window_title("Coil");
    set_close_button_callback(close_button_pressed);
    set_color_depth(32);
    if (set_gfx_mode(GFX_AUTODETECT, 640, 480, 0, 0) != 0)
        fail("cannot set a 640x480 display at 32 bits per pixel", allegro_error);
    // Without a sound device the game runs silently.
    int sound = install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) == 0 ||
                install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
    if (sound)
        set_volume(255, 255);
    host.install_period = install_period;
    host.wait = wait_between_ticks;
    host.sound_ready = sound;
    host.display_ready = 1;
    const char *why = start_game();
    if (why)
        fail(why, nullptr);
    main_menu();
    shut_down();
    return 0;
}
END_OF_MAIN()
