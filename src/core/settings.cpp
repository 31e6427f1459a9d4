// settings.cpp: the player's choices for this run, and the tables they come from
#include "core/settings.h"

const SnakeSpriteSet THEME_SPRITES[3] = {
    {0, 3, 4, 5, 2},
    {17, 19, 20, 21, 18},
    {22, 24, 25, 26, 23},
};

const SpeedLevel SPEED_LEVELS[5] = {
    {6, 'a'}, {10, 'b'}, {14, 'i'}, {18, 'e'}, {20, 'p'},
};

Settings settings;

void reset_settings()
{
    settings.theme = 1;
    settings.theme_cursor = 1;
    settings.SnakeSprites = THEME_SPRITES[0];
    settings.speed_level = 3;
    settings.game_speed = SPEED_LEVELS[2].game_speed;
    settings.menu_speed = 14;
    settings.difficulty_letter = SPEED_LEVELS[2].difficulty_letter;
    settings.music_on = 1;
    settings.effects_on = 1;
    settings.music_mark = 1;
    settings.effects_mark = 1;
}
