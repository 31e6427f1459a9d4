// table_screen.h: the high-score table screen
#pragma once

extern const int TABLE_ROW_Y[10];
extern const int TABLE_NAME_X[6];
extern const int TABLE_SCORE_X[4];
extern const int TABLE_FOOD_X[3];
extern const int TABLE_BONUS_X[2];
extern const int TABLE_LETTER_X[1];

// Draws the stored table's glyphs into back_buffer, over whatever is there.
void draw_table_rows();
void high_score_screen();
