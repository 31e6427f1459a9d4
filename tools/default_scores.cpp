// default_scores.cpp: writes the score files a new player starts with, never over old ones
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "scores/challenge.h"
#include "scores/hiscore_file.h"

struct DefaultRow {
    const char *name;
    int score, foods, bonuses;
    char letter;
};

// Scores that a player can beat on the first evening, some of them at the default speed.
static const DefaultRow DEFAULT_ROWS[10] = {
    {"coil", 250, 150, 10, 'i'}, {"adder", 212, 132, 8, 'p'}, {"mamba", 180, 110, 7, 'i'},
    {"viper", 151, 91, 6, 'e'},  {"cobra", 120, 70, 5, 'i'},  {"python", 96, 56, 4, 'b'},
    {"krait", 71, 41, 3, 'i'},   {"boa", 50, 30, 2, 'a'},     {"asp", 32, 22, 1, 'i'},
    {"taipan", 15, 15, 0, 'i'},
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
        row.letter = DEFAULT_ROWS[r].letter;
    }
    save_high_scores();
    if (stat(CHALLENGE_FILE, &info) != 0)
        export_challenge();
    return 0;
}
