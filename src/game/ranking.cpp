// ranking.cpp: ranking a finished game and inserting it into the table
#include "game/ranking.h"

#include <cstdio>

#include "base/clock.h"
#include "base/host.h"
#include "base/settings.h"
#include "game/claims.h"
#include "game/counters.h"
#include "game/name_entry.h"
#include "scores/hiscore_file.h"
#include "scores/score_lock.h"

Ranking ranking;

static const int POWERS_OF_TEN[4] = {1, 10, 100, 1000};

// A digit outside 0 to 9, which only a damaged table holds, is worth nothing.
static int digit_worth(int position, int digit)
{
    return position >= 0 && position <= 3 && digit >= 0 && digit <= 9 ? digit * POWERS_OF_TEN[position] : 0;
}

int digits_total(const int *digits, int count)
{
    int total = 0;
    for (int position = 0; position < count; position++)
        total += digit_worth(position, digits[position]);
    return total;
}

Ranking rank_in_table(int total, const HighScoreTable &table)
{
    Ranking r{};
    r.total = total;
    int above = 0;
    for (int k = 1; k <= 10; k++) {
        int row_total = digits_total(table.rows[k - 1].score, 4);
        r.fits[k] = total >= row_total && (k == 1 || total < above);
        if (r.fits[k] && !r.rank)
            r.rank = k;
        above = row_total;
    }
    return r;
}

int rank_finished_game()
{
    load_high_scores();
    ranking = rank_in_table(digits_total(counters.score_digits, 4), stored_table);
    return ranking.rank;
}

static void copy_player_row(HighScoreEntry *row)
{
    for (int k = 0; k < 6; k++)
        row->name[k] = name_entry.name[k];
    for (int n = 0; n < 4; n++)
        row->score[n] = counters.score_digits[n];
    for (int n = 0; n < 3; n++)
        row->foods[n] = counters.food_digits[n];
    for (int n = 0; n < 2; n++)
        row->bonuses[n] = counters.bonus_digits[n];
    row->letter = settings.difficulty_letter;
}

void build_new_table()
{
    int shifting = 0;
    for (int i = 1; i <= 10; i++) {
        if (ranking.fits[i] == 0 && !shifting)
            new_table.rows[i - 1] = stored_table.rows[i - 1];
        if (ranking.fits[i] == 1 && !shifting) {
            copy_player_row(&new_table.rows[i - 1]);
            claim_row(i);
            shifting = 1;
        }
        if (shifting) {
            // The rows below move down one rank; stored rank 10 drops out.
            if (i < 10)
                new_table.rows[i] = stored_table.rows[i - 1];
            else
                shifting = 0;
        }
    }
}

int save_player_row()
{
    pause_in_save(SAVE_PAUSE_BEFORE_LOCK);
    lock_scores();
    // Another game in the same folder may have saved since this one was ranked.
    int entered = rank_finished_game() != 0;
    pause_in_save(SAVE_PAUSE_HOLDING_LOCK);
    if (entered) {
        build_new_table();
        // A table that did not reach the disk keeps its old rows there, so their replays stay as linked.
        if (save_high_scores() && host.row_saved)
            host.row_saved();
    } else {
        fprintf(stderr, "coil: %.*s's %d no longer makes the table, which other games filled meanwhile\n",
                name_entry.length, name_entry.name, ranking.total);
    }
    unlock_scores();
    return entered;
}
