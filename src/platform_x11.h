// platform_x11.h: the library's X windows, which it names through no public call
#pragma once

#include <X11/X.h>

// The window the window manager shows, holding the names, the icon and the state; the
// library keeps its id to itself.
Window x_shown_window();

// The library's drawing window inside the shown one, whose id it keeps to itself as well.
Window x_drawing_window();

// The library's own call for the names of the shown window, declared only beside its
// internals.
void set_x_window_names(const char *name, const char *group);
