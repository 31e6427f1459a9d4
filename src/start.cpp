// start.cpp: what start-up does once the library, keyboard, display and sound are up
#include "start.h"

#include <allegro.h>

#include "core/assets.h"
#include "core/clock.h"
#include "core/readers.h"
#include "core/redraw.h"
#include "core/settings.h"
#include "game/snake.h"
#include "scores/hiscore_file.h"

const char *start_game()
{
    reset_settings();
    back_buffer = create_bitmap(640, 480);
    prefault_bitmap(back_buffer);
    clear_bitmap(back_buffer);
    wipe_buffer = create_bitmap(640, 480);
    prefault_bitmap(wipe_buffer);
    clear_bitmap(wipe_buffer);
    forget_backdrop();
    const char *why = load_assets();
    if (why)
        return why;
    read_top_score();
    reset_snake();
    snake.steering_enabled = 1;
    start_sample(SOUND_MUSIC, 255, 128, 1000, 1);
    return nullptr;
}

void shut_down()
{
    destroy_bitmap(back_buffer);
    destroy_bitmap(wipe_buffer);
    back_buffer = wipe_buffer = nullptr;
    allegro_exit();
}
