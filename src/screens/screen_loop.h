// screen_loop.h: the frame loop shared by the screens that Escape leaves
#pragma once

// Draws one frame per pending tick with draw_frame; between ticks, Escape plays the
// confirm sound and returns.
void run_until_escape(void (*draw_frame)());
