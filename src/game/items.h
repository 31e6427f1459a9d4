// items.h: the food and the timed bonus
#pragma once

struct Food {
    int food_x, food_y;
    int food_respawn;
    int eating_enabled;
};

struct Bonus {
    int bonus_x, bonus_y;
    int bonus_sprite;
    int foods_toward_bonus;
    int bonus_due;
    int bonus_active;
    int bonus_timer;
};

extern Food food;
extern Bonus bonus;

const int FOODS_PER_BONUS = 6;
const int BONUS_TICKS = 140;
const int FALLBACK_X = 34;
const int FALLBACK_Y = 32;

void spawn_food();
void spawn_bonus();
void check_food_eaten();
void update_items();
void reset_items();
