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


void load_high_scores();
int save_high_scores();
void read_top_score();

