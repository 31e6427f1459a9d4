// options_screen.h: theme, speed, music and effects
#pragma once

struct ScreenPoint {
    int x, y;
};

extern int options_cursor;
extern const ScreenPoint OPTION_POINTERS[10];        // rows 1 to 10
extern const ScreenPoint THEME_MARKS[3];
extern const ScreenPoint SPEED_MARKS[5];
extern const ScreenPoint MUSIC_MARKS[2];
extern const ScreenPoint EFFECTS_MARKS[2];
extern const ScreenPoint THEME_HIGHLIGHTS[3];

void options_screen();
