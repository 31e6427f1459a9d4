// screen_loop.cpp: the frame loop shared by the screens that Escape leaves
#include "screens/screen_loop.h"

#include <allegro.h>

#include "data/assets.h"
#include "base/clock.h"
#include "base/frame_loop.h"
#include "input/keys.h"

// Wraps a screen's tick in key reading and presenting until Escape. The functions given to
// run_frames take no arguments, so the tick and the picture number reach them through static
// variables.
static void (*screen_tick)();

static int screen_frame()
{
    read_frame_keys();
    screen_tick();
    present_frame();
    return 0;
}

static BetweenTicks escape_pressed()
{
    if (!end_key_held(KEY_ESC))
        return TICKS_WAIT;
    play_effect(SOUND_CONFIRM, 255);
    return TICKS_LEAVE;
}

void run_until_escape(void (*run_tick)())
{
    // There is one slot, so a tick that called run_until_escape itself would be replaced.
    screen_tick = run_tick;
    run_frames(screen_frame, escape_pressed);
}

static int shown_picture;

static void draw_shown_picture()
{
    draw_object(FILE_MENU, shown_picture, 0, 0);
}

void show_picture_until_escape(int menu_object)
{
    shown_picture = menu_object;
    run_until_escape(draw_shown_picture);
}
