// counters.cpp: the score, food and bonus counters as digit arrays, and the HUD
#include "game/counters.h"

#include "display/glyphs.h"
#include "scores/hiscore_file.h"
#include "tables/layout.h"

Counters counters;

int (&top_score_digits)[4] = stored_table.rows[0].score;

void clear_counters()
{
    counters = Counters{};
}

// Adds one at `from` and carries upward; the highest digit has no limit.
static void add_digit(int *digits, int count, int from)
{
    for (int i = from; i < count; i++) {
        digits[i]++;
        if (digits[i] != 10 || i == count - 1)
            return;
        digits[i] = 0;
    }
}

void add_food_points()
{
    add_digit(counters.score_digits, 4, 0);
    add_digit(counters.food_digits, 3, 0);
}

void add_bonus_points()
{
    add_digit(counters.score_digits, 4, 1);
    add_digit(counters.bonus_digits, 2, 0);
}

static void draw_counters()
{
    draw_digits(4, counters.score_digits, HUD_SCORE_X, HUD_Y);
    draw_digits(3, counters.food_digits, HUD_FOOD_X, HUD_Y);
    draw_digits(2, counters.bonus_digits, HUD_BONUS_X, HUD_Y);
}

void draw_hud()
{
    draw_counters();
    draw_digits(4, top_score_digits, HUD_TOP_SCORE_X, HUD_Y);
}
