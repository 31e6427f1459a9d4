// ranking.h: ranking a finished game and inserting it into the table
#pragma once

#include "scores/hiscore_file.h"

// Where a score stands in a table: the ranks it fits, each at or above the row it meets and
// below the row above that; a damaged, unsorted table may give more than one.
struct Ranking {
    int total;
    int fits[11];   // by rank, 1 to 10
    int rank;       // the first rank it fits, or 0 for none
};

// The last finished game's, ranked against the table on file.
extern Ranking ranking;

// A score, food or bonus count from its digits, ones first; a digit outside 0 to 9, which
// only a damaged table holds, is worth nothing.
int digits_total(const int *digits, int count);
Ranking rank_in_table(int total, const HighScoreTable &table);

// Loads the table and ranks the finished game's score in it; returns the rank, or 0.
int rank_finished_game();
// new_table: the stored table with the player's row at its rank and the rows below moved down.
void build_new_table();

// The name is confirmed: with the folder's scores locked, ranks the game again in the
// table as it now is on file, then writes that table with the player's row inserted and
// keeps its replay. Returns 0, after one line on stderr, when the row no longer ranks.
int save_player_row();
