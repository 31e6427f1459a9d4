// table_screen.cpp: the high-score table screen, with a pointer to watch the rows whose game is kept
#include "screens/table_screen.h"

#include <allegro.h>

#include "data/assets.h"
#include "base/clock.h"
#include "base/frame_loop.h"
#include "display/glyphs.h"
#include "base/host.h"
#include "input/keys.h"
#include "scores/hiscore_file.h"
#include "tables/layout.h"

// Draws the table from memory, column by column. The file is read once as the screen opens, and
// each frame then paints the background picture before the glyphs, which would otherwise be
// covered.
void draw_table_rows()
{
    int ys[10][6];
    // The glyph calls take one y per glyph, so a row's y is repeated six times, enough for the
    // name, the longest field.
    for (int r = 0; r < 10; r++)
        for (int &y : ys[r])
            y = TABLE_ROW_Y[r];
    const HighScoreEntry *rows = stored_table.rows;
    for (int r = 0; r < 10; r++)
        draw_letters(6, rows[r].name, TABLE_NAME_X, ys[r]);
    for (int r = 0; r < 10; r++)
        draw_digits(4, rows[r].score, TABLE_SCORE_X, ys[r]);
    for (int r = 0; r < 10; r++)
        draw_digits(3, rows[r].foods, TABLE_FOOD_X, ys[r]);
    for (int r = 0; r < 10; r++)
        draw_digits(2, rows[r].bonuses, TABLE_BONUS_X, ys[r]);
    for (int r = 0; r < 10; r++)
        draw_letters(1, &rows[r].letter, TABLE_LETTER_X, ys[r]);
}

static int table_pointer = 1;
static int kept[11];   // by rank, 1 to 10: the row's game can be watched

static void look_for_kept_rows()
{
    for (int &k : kept)
        k = 0;
    int newest = host.kept_rows ? host.kept_rows(kept) : 0;
    table_pointer = newest ? newest : 1;
}

static int table_frame()
{
    read_frame_keys();
    draw_object(FILE_MENU, MENU_TABLE, 0, 0);
    draw_table_rows();
    for (int rank = 1; rank <= 10; rank++)
        if (kept[rank])
            draw_object(FILE_MENU, MENU_REPLAY_MARK, TABLE_MARK_X, TABLE_ROW_Y[rank - 1] + TABLE_MARK_DY);
    // Down is served first, as in the menu; the pad's directions read as the arrows.
    if (key_steps(KEY_DOWN)) {
        play_effect(SOUND_CLICK, 150);
        table_pointer = table_pointer == 10 ? 1 : table_pointer + 1;
    } else if (key_steps(KEY_UP)) {
        play_effect(SOUND_CLICK, 150);
        table_pointer = table_pointer == 1 ? 10 : table_pointer - 1;
    }
    draw_object(FILE_MENU, MENU_POINTER, TABLE_POINTER_X, TABLE_ROW_Y[table_pointer - 1] + TABLE_POINTER_DY);
    present_frame();
    return 0;
}

// Escape leaves for the menu; Enter (or the pad's A) on a marked row watches its game and
// comes back to the table with the pointer where it was.
static BetweenTicks table_between()
{
    if (end_key_held(KEY_ESC)) {
        play_effect(SOUND_CONFIRM, 255);
        return TICKS_LEAVE;
    }
    if (!end_key_held(KEY_ENTER) && !end_key_held(KEY_ENTER_PAD))
        return TICKS_WAIT;
    if (!kept[table_pointer] || !host.watch_row)
        return TICKS_WAIT;
    play_effect(SOUND_CONFIRM, 255);
    int rank = table_pointer;
    host.watch_row(rank);
    load_high_scores();
    look_for_kept_rows();
    table_pointer = rank;
    return TICKS_GO_ON;
}

void high_score_screen()
{
    load_high_scores();
    look_for_kept_rows();
    run_frames(table_frame, table_between);
}
