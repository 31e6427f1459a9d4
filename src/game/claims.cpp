// claims.cpp: what a game claims of itself as it plays, so that a replay can be checked against it
#include "game/claims.h"

#include <cstdio>

#include "base/host.h"
#include "base/random.h"
#include "base/settings.h"
#include "game/counters.h"
#include "game/items.h"
#include "game/ranking.h"
#include "game/snake.h"
#include "scores/hiscore_file.h"

static long game_ticks = 0;

void start_claims(int in_tick)
{
    game_ticks = in_tick ? -1 : 0;
}

// The body's cells, folded into one number (FNV-1a), so that a check stays one short line.
static unsigned body_hash()
{
    unsigned h = 2166136261u;
    for (int i = 0; i < snake.length && i < TRAIL_ENTRIES; i++) {
        h = (h ^ (unsigned)snake.body_x[i]) * 16777619u;
        h = (h ^ (unsigned)snake.body_y[i]) * 16777619u;
    }
    return h;
}

void claim_after_tick()
{
    if (++game_ticks % CHECK_TICKS != 0 || game_ticks == 0)
        return;
    char line[256];
    snprintf(line, sizeof line,
             "check %ld snake %d,%d %d %d %08x food %d,%d bonus %d %d,%d %d score %d foods %d bonuses %d draws %ld",
             game_ticks, snake.head_x, snake.head_y, (int)snake.direction, snake.length, body_hash(), food.food_x,
             food.food_y, bonus.bonus_active, bonus.bonus_x, bonus.bonus_y, bonus.bonus_timer,
             digits_total(counters.score_digits, 4), digits_total(counters.food_digits, 3),
             digits_total(counters.bonus_digits, 2), random_draws());
    make_claim(line);
}

void row_claim_tail(const HighScoreEntry &row, char *tail, size_t size)
{
    snprintf(tail, size, " \"%.*s\" %d %c", name_length(row), row.name, digits_total(row.score, 4), row.letter);
}

void claim_row(int rank)
{
    char tail[64], line[96];
    row_claim_tail(new_table.rows[rank - 1], tail, sizeof tail);
    snprintf(line, sizeof line, "row %d%s", rank, tail);
    make_claim(line);
}
