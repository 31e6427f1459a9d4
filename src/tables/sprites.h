// sprites.h: the sprites each snake theme and each bonus kind is drawn with
#pragma once

#include "tables/datafiles.h"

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
const int THEME_COUNT = sizeof THEME_SPRITES / sizeof THEME_SPRITES[0];

// A new bonus takes one of these at random.
inline constexpr int BONUS_SPRITES[] = {
    SPRITE_BONUS_FIRST,     SPRITE_BONUS_FIRST + 1, SPRITE_BONUS_FIRST + 2, SPRITE_BONUS_FIRST + 3,
    SPRITE_BONUS_FIRST + 4, SPRITE_BONUS_FIRST + 5, SPRITE_BONUS_FIRST + 6, SPRITE_BONUS_FIRST + 7,
    SPRITE_BONUS_FIRST + 8, SPRITE_BONUS_FIRST + 9,
};
const int BONUS_KINDS = sizeof BONUS_SPRITES / sizeof BONUS_SPRITES[0];
