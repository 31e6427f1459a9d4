// screen_loop.cpp: the frame loop shared by the screens that Escape leaves
#include "screens/screen_loop.h"

#include <allegro.h>

#include "core/assets.h"
#include "core/clock.h"
#include "core/host.h"
#include "core/keys.h"

void run_until_escape(void (*run_tick)())
{
    for (;;) {
        if (tick_counter.load() > 0) {
            read_frame_keys();
            run_tick();
            present_frame();
            tick_counter.fetch_sub(1);
        } else if (end_key_held(KEY_ESC)) {
            play_effect(SOUND_CONFIRM, 255);
            return;
        } else {
            idle_wait();
        }
    }
}
