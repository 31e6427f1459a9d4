// game_screen.h: the game screen, its tick order and the pause dialog
#pragma once

extern int entering_name;

void reset_game();
void run_game();
