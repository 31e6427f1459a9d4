// options_screen.h: theme, speed, music and effects
#pragma once

#include "tables/speeds.h"
#include "tables/sprites.h"

struct ScreenPoint {
    int x, y;
};

extern int options_cursor;
extern const ScreenPoint OPTION_POINTERS[10];        // rows 1 to 10
extern const ScreenPoint THEME_MARKS[THEME_COUNT];
extern const ScreenPoint SPEED_MARKS[SPEED_LEVEL_COUNT];
extern const ScreenPoint MUSIC_MARKS[2];
extern const ScreenPoint EFFECTS_MARKS[2];
extern const ScreenPoint THEME_HIGHLIGHTS[THEME_COUNT];

void options_screen();
