// settings.cpp: the player's choices for this run, and the tables they come from
#include "core/settings.h"

Settings settings;

void reset_settings()
{
    settings.theme = 1;
    settings.theme_cursor = 1;
    settings.SnakeSprites = THEME_SPRITES[0];
    settings.speed_level = DEFAULT_SPEED_LEVEL;
    settings.game_speed = SPEED_LEVELS[DEFAULT_SPEED_LEVEL - 1].game_speed;
    settings.menu_speed = 14;
    settings.difficulty_letter = SPEED_LEVELS[DEFAULT_SPEED_LEVEL - 1].difficulty_letter;
    settings.music_on = 1;
    settings.effects_on = 1;
    settings.music_mark = 1;
    settings.effects_mark = 1;
}
