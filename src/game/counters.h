// counters.h: the score, food and bonus counters as digit arrays, and the HUD
#pragma once

struct Counters {
    int score_digits[4];   // ones first
    int food_digits[3];
    int bonus_digits[2];
};

extern Counters counters;

// The best stored score: the rank-1 score row of the stored table itself.
extern int (&top_score_digits)[4];

void clear_counters();
void add_food_points();
void add_bonus_points();
void draw_hud();
