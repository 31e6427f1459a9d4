// options_screen.h: theme, speed, music and effects
#pragma once

void options_screen();
