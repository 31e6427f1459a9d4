// screen_loop.h: the frame loop shared by the screens that Escape leaves
#pragma once

// Runs run_tick once per pending tick, which draws the frame and may act on keys, and
// presents it; between ticks, Escape plays the confirm sound and returns.
void run_until_escape(void (*run_tick)());

// A screen that shows one picture of the menu datafile until Escape.
void show_picture_until_escape(int menu_object);
