// info_screen.cpp: the information picture
#include "screens/info_screen.h"

#include "data/assets.h"
#include "screens/screen_loop.h"

void info_screen()
{
    show_picture_until_escape(MENU_INFO);
}
