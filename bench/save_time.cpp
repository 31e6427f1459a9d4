// save_time.cpp: how long a confirmed name takes to save, for the save benchmark: the save
// as the game makes it now (lock, the table read again, written whole, the file and its
// folder flushed to disk) beside the save as it was before (the table written in place
// byte by byte, nothing flushed), each repeated in the folder it is run in.
// Usage: save_time COUNT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <vector>

#include "game/counters.h"
#include "game/name_entry.h"
#include "game/ranking.h"
#include "scores/hiscore_file.h"
#include "tables/datafiles.h"

static double now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The save before it was made durable: fopen "r+b", 160 putc calls, fclose.
static void save_as_before()
{
    FILE *file = fopen(HIGH_SCORE_FILE, "r+b");
    if (!file)
        return;
    const HighScoreTable &t = new_table;
    for (const HighScoreEntry &row : t.rows)
        for (char c : row.name)
            putc((unsigned char)c, file);
    for (const HighScoreEntry &row : t.rows)
        for (int d : row.score)
            putc(d & 0xFF, file);
    for (const HighScoreEntry &row : t.rows)
        for (int d : row.foods)
            putc(d & 0xFF, file);
    for (const HighScoreEntry &row : t.rows)
        for (int d : row.bonuses)
            putc(d & 0xFF, file);
    for (const HighScoreEntry &row : t.rows)
        putc((unsigned char)row.letter, file);
    fclose(file);
}

static void print(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    size_t n = times.size();
    printf("name save, %s: median %.3f ms, 90th percentile %.3f ms, slowest %.3f ms (%zu saves)\n", what,
           times[n / 2], times[n * 9 / 10], times[n - 1], n);
}

int main(int argc, char **argv)
{
    int count = argc > 1 ? atoi(argv[1]) : 100;
    // A table that every save of score 0 enters at rank 10.
    unsigned char table[160] = {};
    FILE *file = fopen(HIGH_SCORE_FILE, "wb");
    if (!file || fwrite(table, 1, sizeof table, file) != sizeof table || fclose(file) != 0) {
        perror(HIGH_SCORE_FILE);
        return 1;
    }
    clear_counters();
    memcpy(name_entry.name, "bench ", 6);
    name_entry.length = 5;
    std::vector<double> before, after;
    for (int i = 0; i < count; i++) {
        rank_finished_game();
        build_new_table();
        double start = now_ms();
        save_as_before();
        before.push_back(now_ms() - start);
        start = now_ms();
        save_player_row();
        after.push_back(now_ms() - start);
    }
    print("before (in place, not flushed)", before);
    print("now (locked, read again, flushed with its folder)", after);
    return 0;
}
