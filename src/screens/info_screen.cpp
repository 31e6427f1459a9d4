// info_screen.cpp: the information picture
#include "screens/info_screen.h"

#include "core/assets.h"
#include "screens/screen_loop.h"

static void draw_info_frame()
{
    draw_object(FILE_MENU, MENU_INFO, 0, 0);
}

void info_screen()
{
    run_until_escape(draw_info_frame);
}
