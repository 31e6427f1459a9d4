// table_screen.h: the high-score table screen
#pragma once

// Draws the stored table's glyphs into back_buffer, over whatever is there.
void draw_table_rows();
void high_score_screen();
