// table_screen.cpp: the high-score table screen
#include "screens/table_screen.h"

#include "core/assets.h"
#include "core/glyphs.h"
#include "scores/hiscore_file.h"
#include "screens/screen_loop.h"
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

static void draw_table_frame()
{
    draw_object(FILE_MENU, MENU_TABLE, 0, 0);
    draw_table_rows();
}

void high_score_screen()
{
    load_high_scores();
    run_until_escape(draw_table_frame);
}
