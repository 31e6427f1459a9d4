// options_screen.h: theme, speed, music and effects
#pragma once

extern int options_cursor;

void options_screen();
