// ranking.h: ranking a finished game and inserting it into the table
#pragma once

extern int current_total;
extern int entry_totals[11];   // by rank, 1 to 10
extern int rank_flags[11];     // by rank, 1 to 10
extern int saved_game_speed;

const int NAME_ENTRY_SPEED = 10;

void digit_value(int position, int digit, int target);
// A score, food or bonus count from its digits, ones first, valued as the ranking values them.
int digits_total(const int *digits, int count);
void rank_score();
void build_new_table();

// The name is confirmed: with the folder's scores locked, ranks the game again in the
// table as it now is on file, then writes that table with the player's row inserted and
// keeps its replay. Returns 0, after one line on stderr, when the row no longer ranks.
int save_player_row();
