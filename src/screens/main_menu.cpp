// main_menu.cpp: the main menu, which owns the navigation between screens
#include "screens/main_menu.h"

#include <allegro.h>

#include "data/assets.h"
#include "base/clock.h"
#include "base/frame_loop.h"
#include "input/keys.h"
#include "base/settings.h"
#include "display/wipe.h"
#include "game/game_screen.h"
#include "scores/challenge.h"
#include "screens/info_screen.h"
#include "screens/options_screen.h"
#include "screens/table_screen.h"
#include "tables/layout.h"

static int menu_cursor = 1;

// The screen each row but the last leads to; the last row leaves the game.
static void (*const ROW_SCREENS[])() = {run_game, options_screen, high_score_screen, info_screen};
static_assert(std::size(ROW_SCREENS) == MAIN_MENU_ROWS - 1, "a screen for every row but the exit row");

static int run_menu_tick()
{
    read_frame_keys();
    draw_object(FILE_MENU, MENU_MAIN, 0, 0);
    // DOWN is served first; UP counts only when DOWN is not held.
    if (key_held(KEY_DOWN)) {
        if (key_steps(KEY_DOWN)) {
            play_effect(SOUND_CLICK, 150);
            menu_cursor = menu_cursor == MAIN_MENU_ROWS ? 1 : menu_cursor + 1;
        }
    } else if (key_steps(KEY_UP)) {
        play_effect(SOUND_CLICK, 150);
        menu_cursor = menu_cursor == 1 ? MAIN_MENU_ROWS : menu_cursor - 1;
    }
    draw_object(FILE_MENU, MENU_POINTER, MENU_POINTER_X, MENU_ROWS[menu_cursor - 1].pointer_y);
    present_frame();
    return 0;
}

static BetweenTicks row_chosen()
{
    return end_key_held(KEY_ENTER) || end_key_held(KEY_ENTER_PAD) ? TICKS_LEAVE : TICKS_WAIT;
}

int menu_pointer_row()
{
    return menu_cursor;
}

void main_menu()
{
    for (;;) {
        set_tick_rate(settings.menu_speed);
        run_frames(run_menu_tick, row_chosen);
        play_effect(SOUND_CONFIRM, 255);
        wipe_screen();
        if (menu_cursor == MAIN_MENU_ROWS)
            break;
        ROW_SCREENS[menu_cursor - 1]();
        menu_cursor = 1;
        wipe_screen();
    }
    export_challenge();
}
