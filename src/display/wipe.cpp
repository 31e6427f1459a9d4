// wipe.cpp: the right-to-left wipe between two screens
#include "display/wipe.h"

#include <allegro.h>

#include "base/clock.h"
#include "base/frame_loop.h"
#include "base/host.h"
#include "display/redraw.h"
#include "display/screen_copy.h"

static int wipe_width = 0;

static int cut_once()
{
    wipe_width -= 100;
    // The screen gets the picture as it was before this tick's cut.
    copy_to_screen(0, 0, 640, 480);
    trace_event("wipe %d", wipe_width);
    clear_bitmap(wipe_buffer);
    if (wipe_width > 0)
        blit(back_buffer, wipe_buffer, 0, 0, 0, 0, wipe_width, 480);
    clear_bitmap(back_buffer);
    if (wipe_width > 0)
        blit(wipe_buffer, back_buffer, 0, 0, 0, 0, wipe_width, 480);
    forget_backdrop();
    return 0;
}

static BetweenTicks wiped()
{
    return wipe_width < 1 ? TICKS_LEAVE : TICKS_WAIT;
}

void wipe_screen()
{
    wipe_width = 640;
    run_frames(cut_once, wiped);
}
