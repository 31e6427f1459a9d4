// options_screen.cpp: theme, speed, music and effects
#include "screens/options_screen.h"

#include <allegro.h>

#include "data/assets.h"
#include "input/keys.h"
#include "base/settings.h"
#include "screens/screen_loop.h"
#include "tables/layout.h"

// Draws the options picture each tick and lets the arrow keys and Enter change the settings it
// marks. A tick paints the marks, moves the cursor, applies Enter to the row the cursor is then on
// and draws the pointer; the theme row also takes left and right. Cursors and marks count from 1,
// so table lookups subtract 1.
static int options_cursor = 1;

static void draw_at(int index, ScreenPoint at)
{
    draw_object(FILE_MENU, index, at.x, at.y);
}

static void choose_sound()
{
    start_sample(SOUND_BONUS, 150, 128, 1000, 0);
}

static void act_on_row(int enter)
{
    int row = options_cursor;
    if (!enter)
        return;
    // The speed rows are consecutive, so the offset gives the level: ROW_SPEED_1 chooses 1, the
    // row after it 2.
    if (row >= ROW_SPEED_1 && row < ROW_SPEED_1 + SPEED_LEVEL_COUNT) {
        play_effect(SOUND_BONUS, 150);
        choose_speed_level(row - ROW_SPEED_1 + 1);
    } else if (row == ROW_MUSIC_ON && settings.music_on == 0) {
        start_sample(SOUND_MUSIC, 255, 128, 1000, 1);
        play_effect(SOUND_BONUS, 150);
        settings.music_on = 1;
        // The mark is a position in MUSIC_MARKS, 1 for on and 2 for off, where music_on holds 1
        // and 0.
        settings.music_mark = 1;
    } else if (row == ROW_MUSIC_OFF && settings.music_on == 1) {
        stop_music();
        play_effect(SOUND_BONUS, 150);
        settings.music_on = 0;
        settings.music_mark = 2;
    } else if (row == ROW_EFFECTS_ON && settings.effects_on == 0) {
        // Played directly: it sounds although effects were off.
        choose_sound();
        settings.effects_on = 1;
        settings.effects_mark = 1;
    } else if (row == ROW_EFFECTS_OFF && settings.effects_on == 1) {
        choose_sound();
        settings.effects_on = 0;
        settings.effects_mark = 2;
    }
}

// Left and right move only the highlight, wrapping at both ends; the theme and its sprites change
// together, on Enter.
static void step_theme_row(int enter)
{
    if (key_steps(KEY_RIGHT)) {
        play_effect(SOUND_CLICK, 150);
        settings.theme_cursor = settings.theme_cursor == THEME_COUNT ? 1 : settings.theme_cursor + 1;
    }
    if (key_steps(KEY_LEFT)) {
        play_effect(SOUND_CLICK, 150);
        settings.theme_cursor = settings.theme_cursor == 1 ? THEME_COUNT : settings.theme_cursor - 1;
    }
    if (enter) {
        play_effect(SOUND_BONUS, 150);
        settings.theme = settings.theme_cursor;
        settings.SnakeSprites = THEME_SPRITES[settings.theme_cursor - 1];
    }
    draw_at(MENU_THEME_HIGHLIGHT, THEME_HIGHLIGHTS[settings.theme_cursor - 1]);
}

static void run_options_tick()
{
    draw_object(FILE_MENU, MENU_OPTIONS, 0, 0);
    // The marks show the settings as they were before this frame's keys.
    draw_at(MENU_CHECK_MARK, THEME_MARKS[settings.theme - 1]);
    draw_at(MENU_CHECK_MARK, SPEED_MARKS[settings.speed_level - 1]);
    draw_at(MENU_CHECK_MARK, MUSIC_MARKS[settings.music_mark - 1]);
    draw_at(MENU_CHECK_MARK, EFFECTS_MARKS[settings.effects_mark - 1]);
    // DOWN and UP held together cancel out, with a click each.
    if (key_steps(KEY_DOWN)) {
        play_effect(SOUND_CLICK, 150);
        options_cursor = options_cursor == OPTION_ROWS ? 1 : options_cursor + 1;
    }
    if (key_steps(KEY_UP)) {
        play_effect(SOUND_CLICK, 150);
        options_cursor = options_cursor == 1 ? OPTION_ROWS : options_cursor - 1;
    }
    // Read after the cursor has moved, so Down and Enter in one frame act on the new row.
    int enter = key_steps(KEY_ENTER) || key_steps(KEY_ENTER_PAD);
    act_on_row(enter);
    draw_at(MENU_POINTER, OPTION_POINTERS[options_cursor - 1]);
    if (options_cursor == ROW_THEME)
        step_theme_row(enter);
}

void options_screen()
{
    // Each visit begins on row 1; the theme highlight is kept in settings and is not reset here.
    options_cursor = 1;
    run_until_escape(run_options_tick);
}
