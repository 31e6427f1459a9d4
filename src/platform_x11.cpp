// platform_x11.cpp: the library's X windows, which it names through no public call
#include "platform_x11.h"

#include <allegro.h>
#include <xalleg.h>

Window x_shown_window()
{
    return _xwin.wm_window;
}

Window x_drawing_window()
{
    return _xwin.window;
}

void set_x_window_names(const char *name, const char *group)
{
    xwin_set_window_name(name, group);
}
