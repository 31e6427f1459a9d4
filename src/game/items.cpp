// items.cpp: the food and the timed bonus
#include "game/items.h"

#include "data/assets.h"
#include "base/random.h"
#include "game/counters.h"
#include "game/name_entry.h"
#include "game/snake.h"
#include "tables/sprites.h"

// Places, draws and tests the food and the bonus once per tick through update_items, against the
// head as the snake code has already moved it. Eating only sets flags: new food waits for the next
// tick's update, while a bonus that falls due is placed later in the same one. Both items keep
// their state in the two globals here.
Food food = {0, 0, 1};
Bonus bonus = {0, 0, 0, 0, 0, 0, 0};

// A random cell; one that meets the other item goes to the fallback cell, untested again.
static void place_item(int *x, int *y, int other_x, int other_y)
{
    *x = GRID_X[random_below(BOARD_COLUMNS)];
    *y = GRID_Y[random_below(BOARD_ROWS)];
    if (*x == other_x && *y == other_y) {
        *x = FALLBACK_X;
        *y = FALLBACK_Y;
    }
}

void spawn_food()
{
    // The bonus's last cell is avoided even when no bonus is active, since its coordinates outlast
    // it.
    place_item(&food.food_x, &food.food_y, bonus.bonus_x, bonus.bonus_y);
    food.food_respawn = 0;
}

void spawn_bonus()
{
    place_item(&bonus.bonus_x, &bonus.bonus_y, food.food_x, food.food_y);
    bonus.bonus_sprite = BONUS_SPRITES[random_below(BONUS_KINDS)];
    bonus.bonus_due = 0;
    bonus.bonus_active = 1;
}

void check_food_eaten()
{
    if (snake.head_x != food.food_x || snake.head_y != food.food_y)
        return;
    play_effect(SOUND_EAT, 255);
    grow_snake();
    food.food_respawn = 1;
    bonus.foods_toward_bonus++;
    // Food eaten while a bonus is out does not count, so the six start from zero once it has gone.
    if (bonus.bonus_active)
        bonus.foods_toward_bonus = 0;
    if (bonus.foods_toward_bonus == FOODS_PER_BONUS) {
        bonus.foods_toward_bonus = 0;
        bonus.bonus_due = 1;
    }
    add_food_points();
}

static void check_bonus_eaten()
{
    if (snake.head_x != bonus.bonus_x || snake.head_y != bonus.bonus_y)
        return;
    play_effect(SOUND_BONUS, 255);
    grow_snake();
    add_bonus_points();
    bonus.foods_toward_bonus = 0;
    bonus.bonus_due = 0;
    bonus.bonus_active = 0;
    bonus.bonus_timer = 0;
}

void update_items()
{
    if (food.food_respawn)
        spawn_food();
    draw_object(FILE_SPRITES, SPRITE_FOOD, food.food_x, food.food_y);
    // With no food eaten while a name is typed, no bonus falls due then either.
    if (!name_entry.active)
        check_food_eaten();
    if (bonus.bonus_due)
        spawn_bonus();
    if (bonus.bonus_active) {
        draw_object(FILE_SPRITES, bonus.bonus_sprite, bonus.bonus_x, bonus.bonus_y);
        check_bonus_eaten();
        bonus.bonus_timer++;
        if (bonus.bonus_timer == BONUS_TICKS) {
            bonus.bonus_active = 0;
            bonus.bonus_timer = 0;
        }
    }
}

void reset_items()
{
    // Coordinates stay as they were; this flag makes the next update_items place the food.
    food.food_respawn = 1;
    bonus.foods_toward_bonus = 0;
    bonus.bonus_timer = 0;
    bonus.bonus_due = 0;
    bonus.bonus_active = 0;
}
