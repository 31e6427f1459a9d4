// desktop.h: the game's window on an X desktop: full screen or a window, scaled, switched at any moment
#pragma once

#include "base/command_line.h"

// Before allegro_init: the window gets Coil's icon instead of the library's.
void prepare_desktop();

// After allegro_init and set_color_depth: opens the first display mode. Returns null, or
// a one-line reason with the exit status (1, or 2 for a scale that does not fit).
const char *open_desktop(const Options &options, int *status);

// Keyboard callback side: switch between full screen and a window; and whether a
// switch key is down on the keyboard itself, whatever the library says.
void request_switch();
int switch_key_down(int scancode);

// Display-switch callback side: the keyboard focus came or went.
void note_focus_change();

// Main flow, before every frame and in every idle wait: switches when asked, and counts a
// focus loss in focus_losses. Exits with the one-line error if no mode can be set.
void tend_desktop();

// A replay watched: the window's focus losses are not the game's, and it waits while the
// window is without the focus.
void set_focus_losses_silent(int silent);
int window_focused();
