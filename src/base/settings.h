// settings.h: the player's choices for this run, and the tables they come from
#pragma once

#include "tables/speeds.h"
#include "tables/sprites.h"

struct Settings {
    int theme;
    int theme_cursor;
    SnakeSpriteSet SnakeSprites;
    int speed_level;
    int game_speed;
    int menu_speed;
    char difficulty_letter;
    int music_on;
    int effects_on;
    int music_mark;
    int effects_mark;
};

extern Settings settings;

void reset_settings();

// Speed level `level`, 1 to SPEED_LEVEL_COUNT, with its game rate and its table letter.
void choose_speed_level(int level);
