// default_scores.cpp: writes the score files a new player starts with, never over old ones
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "scores/challenge.h"
#include "scores/hiscore_file.h"
#include "tables/speeds.h"

struct DefaultRow {
    const char *name;
    int score, foods, bonuses;
    int speed_level;
};

// Scores that a player can beat on the first evening, some of them at the default speed.
static const DefaultRow DEFAULT_ROWS[10] = {
    {"coil", 250, 150, 10, 3}, {"adder", 212, 132, 8, 5}, {"mamba", 180, 110, 7, 3},
    {"viper", 151, 91, 6, 4},  {"cobra", 120, 70, 5, 3},  {"python", 96, 56, 4, 2},
    {"krait", 71, 41, 3, 3},   {"boa", 50, 30, 2, 1},     {"asp", 32, 22, 1, 3},
    {"taipan", 15, 15, 0, 3},
};

static void to_digits(int value, int *digits, int count)
{
    for (int i = 0; i < count; i++, value /= 10)
        digits[i] = value % 10;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: coil-default-scores DIR\n");
        return 1;
    }
    if (chdir(argv[1]) != 0) {
        perror(argv[1]);
        return 1;
    }
    struct stat info;
    if (stat(HIGH_SCORE_FILE, &info) == 0)
        return 0;   // a player's own table is never replaced
    for (int r = 0; r < 10; r++) {
        HighScoreEntry &row = new_table.rows[r];
        memset(row.name, ' ', sizeof row.name);
        memcpy(row.name, DEFAULT_ROWS[r].name, strlen(DEFAULT_ROWS[r].name));
        to_digits(DEFAULT_ROWS[r].score, row.score, 4);
        to_digits(DEFAULT_ROWS[r].foods, row.foods, 3);
        to_digits(DEFAULT_ROWS[r].bonuses, row.bonuses, 2);
        row.letter = SPEED_LEVELS[DEFAULT_ROWS[r].speed_level - 1].difficulty_letter;
    }
    save_high_scores();
    if (stat(CHALLENGE_FILE, &info) != 0)
        export_challenge();
    return 0;
}
