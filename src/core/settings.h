// settings.h: the player's choices for this run, and the tables they come from
#pragma once

struct SnakeSpriteSet {
    int body_sprite;
    int head_right_sprite;
    int head_left_sprite;
    int head_up_sprite;
    int head_down_sprite;
};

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

struct SpeedLevel {
    int game_speed;
    char difficulty_letter;
};

extern Settings settings;

// Row n - 1 holds theme n and speed level n.
extern const SnakeSpriteSet THEME_SPRITES[3];
extern const SpeedLevel SPEED_LEVELS[5];

void reset_settings();
