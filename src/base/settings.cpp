// settings.cpp: the player's choices for this run, and the tables they come from
#include "base/settings.h"

Settings settings;

void choose_speed_level(int level)
{
    settings.speed_level = level;
    settings.game_speed = SPEED_LEVELS[level - 1].game_speed;
    settings.difficulty_letter = SPEED_LEVELS[level - 1].difficulty_letter;
}

void reset_settings()
{
    settings.theme = 1;
    settings.theme_cursor = 1;
    settings.SnakeSprites = THEME_SPRITES[0];
    choose_speed_level(DEFAULT_SPEED_LEVEL);
    settings.menu_speed = 14;
    settings.music_on = 1;
    settings.effects_on = 1;
    settings.music_mark = 1;
    settings.effects_mark = 1;
}
