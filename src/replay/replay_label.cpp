// replay_label.cpp: the label under the board while a kept game is watched: whose game it is
#include "replay/replay_label.h"

#include "data/assets.h"
#include "display/glyphs.h"
#include "tables/layout.h"

static char label_name[6];
static int label_score[4];

void set_replay_label(const char name[6], const int score_digits[4])
{
    for (int i = 0; i < 6; i++)
        label_name[i] = name[i];
    for (int d = 0; d < 4; d++)
        label_score[d] = score_digits[d];
}

void draw_replay_label()
{
    draw_object(FILE_MENU, MENU_REPLAY_LABEL, REPLAY_LABEL_AT.x, REPLAY_LABEL_AT.y);
    draw_letters(6, label_name, REPLAY_NAME_X, REPLAY_GLYPH_Y);
    draw_digits(4, label_score, REPLAY_SCORE_X, REPLAY_GLYPH_Y);
}
