// game_screen.h: the game screen, its tick order and the pause dialog
#pragma once

void reset_game();
// One game tick in its fixed order, ending with the presented frame.
void run_game_tick();
void run_game();
