// items.h: the food and the timed bonus
#pragma once

#include "tables/layout.h"

// Once placed, both items hold coordinates from GRID_X and GRID_Y, so they compare directly with
// the snake's head.
struct Food {
    int food_x, food_y;
    int food_respawn;
};

struct Bonus {
    int bonus_x, bonus_y;
    int bonus_sprite;
    int foods_toward_bonus;
    // Set by the sixth food, cleared when spawn_bonus places the bonus.
    int bonus_due;
    int bonus_active;
    int bonus_timer;
};

extern Food food;
extern Bonus bonus;

const int FOODS_PER_BONUS = 6;
const int BONUS_TICKS = 140;
const int FALLBACK_X = GRID_X[0];
const int FALLBACK_Y = GRID_Y[0];

void spawn_food();
void spawn_bonus();
void check_food_eaten();
void update_items();
void reset_items();
