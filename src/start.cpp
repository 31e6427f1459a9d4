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

static int failing_buffers = 0;

void fail_buffer_allocation(int buffers)
{
    failing_buffers = buffers;
}

// A black 640 x 480 memory bitmap, or null when memory runs out.
static BITMAP *new_buffer(int which)
{
    BITMAP *b = failing_buffers & which ? nullptr : create_bitmap(640, 480);
    if (b) {
        prefault_bitmap(b);
        clear_bitmap(b);
    }
    return b;
}

const char *start_program()
{
    reset_settings();
    back_buffer = new_buffer(FAIL_BACK_BUFFER);
    wipe_buffer = new_buffer(FAIL_WIPE_BUFFER);
    if (!back_buffer || !wipe_buffer)
        return "cannot create the drawing buffers: out of memory";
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
