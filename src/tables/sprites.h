// sprites.h: the sprites each snake theme and each bonus kind is drawn with
#pragma once

#include <iterator>

#include "tables/datafiles.h"

// The ways a snake's head faces, in the order each theme's head sprites lie in the datafile.
enum Direction { DIR_DOWN, DIR_RIGHT, DIR_LEFT, DIR_UP, DIRECTION_COUNT };

struct SnakeSpriteSet {
    int body_sprite;
    int head_right_sprite;
    int head_left_sprite;
    int head_up_sprite;
    int head_down_sprite;
};

// Row n - 1 holds theme n; the options screen shows them left to right.
inline constexpr SnakeSpriteSet THEME_SPRITES[] = {
    {SPRITE_BODY_1, SPRITE_HEAD_RIGHT_1, SPRITE_HEAD_LEFT_1, SPRITE_HEAD_UP_1, SPRITE_HEAD_DOWN_1},
    {SPRITE_BODY_2, SPRITE_HEAD_RIGHT_2, SPRITE_HEAD_LEFT_2, SPRITE_HEAD_UP_2, SPRITE_HEAD_DOWN_2},
    {SPRITE_BODY_3, SPRITE_HEAD_RIGHT_3, SPRITE_HEAD_LEFT_3, SPRITE_HEAD_UP_3, SPRITE_HEAD_DOWN_3},
};
const int THEME_COUNT = (int)std::size(THEME_SPRITES);

// The head sprite of a set that faces each direction.
inline constexpr int SnakeSpriteSet::*HEAD_SPRITES[DIRECTION_COUNT] = {
    &SnakeSpriteSet::head_down_sprite,
    &SnakeSpriteSet::head_right_sprite,
    &SnakeSpriteSet::head_left_sprite,
    &SnakeSpriteSet::head_up_sprite,
};
static_assert(HEAD_SPRITES[DIR_DOWN] == &SnakeSpriteSet::head_down_sprite &&
                  HEAD_SPRITES[DIR_RIGHT] == &SnakeSpriteSet::head_right_sprite &&
                  HEAD_SPRITES[DIR_LEFT] == &SnakeSpriteSet::head_left_sprite &&
                  HEAD_SPRITES[DIR_UP] == &SnakeSpriteSet::head_up_sprite,
              "HEAD_SPRITES follows Direction");

constexpr bool heads_follow_direction_order()
{
    for (const SnakeSpriteSet &set : THEME_SPRITES)
        for (int d = 0; d < DIRECTION_COUNT; d++)
            if (set.*HEAD_SPRITES[d] != set.head_down_sprite + d)
                return false;
    return true;
}
static_assert(heads_follow_direction_order(), "every theme's four heads lie one after another in Direction's order");

// A new bonus takes one of these at random.
inline constexpr int BONUS_SPRITES[] = {
    SPRITE_BONUS_FIRST,     SPRITE_BONUS_FIRST + 1, SPRITE_BONUS_FIRST + 2, SPRITE_BONUS_FIRST + 3,
    SPRITE_BONUS_FIRST + 4, SPRITE_BONUS_FIRST + 5, SPRITE_BONUS_FIRST + 6, SPRITE_BONUS_FIRST + 7,
    SPRITE_BONUS_FIRST + 8, SPRITE_BONUS_FIRST + 9,
};
const int BONUS_KINDS = (int)std::size(BONUS_SPRITES);
