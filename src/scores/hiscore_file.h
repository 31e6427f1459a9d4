// hiscore_file.h: the ten-row table, in memory and in hiscore.dat
#pragma once

#include "tables/datafiles.h"

struct HighScoreEntry {
    char name[6];
    int score[4];     // ones first
    int foods[3];
    int bonuses[2];
    char letter;
};

struct HighScoreTable {
    HighScoreEntry rows[10];   // rank 1 first
};

extern HighScoreTable stored_table;
extern HighScoreTable new_table;


// How many of the row's six name letters stand before the blanks that end it.
int name_length(const HighScoreEntry &row);

void load_high_scores();
int save_high_scores();
void read_top_score();

