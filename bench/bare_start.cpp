// bare_start.cpp: the least any start of the game can do before its first frame at scale 2,
// for the benchmark to print beside the game's own: the library, the keyboard, a 1280 x 960
// screen, the tick and retrace timers as the game installs them, one tick and one vsync().
// No datafiles, buffers or sound. It then idles until it is stopped.
#include <allegro.h>

#include <atomic>

static std::atomic<int> ticks{0};

static void tick()
{
    ticks++;
}

// The game keeps the timer thread waking at the simulated retrace rate, or vsync() waits longer.
static void retrace_pace()
{
}

int main()
{
    allegro_init();
    install_keyboard();
    set_color_depth(32);
    if (set_gfx_mode(GFX_XWINDOWS, 1280, 960, 0, 0) != 0)
        return 1;
    install_int_ex(tick, BPS_TO_TIMER(14));
    install_int_ex(retrace_pace, BPS_TO_TIMER(70));
    while (!ticks)
        rest(1);
    vsync();
    for (;;)
        rest(100);
}
END_OF_MAIN()
