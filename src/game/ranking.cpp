// ranking.cpp: ranking a finished game and inserting it into the table
#include "game/ranking.h"

#include <cstdio>

#include "core/clock.h"
#include "core/host.h"
#include "core/settings.h"
#include "game/claims.h"
#include "game/counters.h"
#include "game/game_screen.h"
#include "game/items.h"
#include "game/name_entry.h"
#include "game/snake.h"
#include "scores/hiscore_file.h"
#include "scores/score_lock.h"

int current_total;
int entry_totals[11];
int rank_flags[11];
int saved_game_speed;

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

void digit_value(int position, int digit, int target)
{
    int value = digit_worth(position, digit);
    if (target == 0)
        current_total += value;
    else if (target >= 1 && target <= 10)
        entry_totals[target] += value;
}

// Loads the table and flags the rank the finished game's score takes in it; returns 0
// when it takes none.
static int rank_in_file()
{
    current_total = 0;
    for (int k = 0; k <= 10; k++)
        entry_totals[k] = rank_flags[k] = 0;
    load_high_scores();
    for (int position = 3; position >= 0; position--)
        digit_value(position, counters.score_digits[position], 0);
    for (int k = 1; k <= 10; k++)
        for (int position = 3; position >= 0; position--)
            digit_value(position, stored_table.rows[k - 1].score[position], k);

    int entered = 0;
    for (int k = 1; k <= 10; k++) {
        int fits = current_total >= entry_totals[k] && (k == 1 || current_total < entry_totals[k - 1]);
        rank_flags[k] = fits;
        entered |= fits;
    }
    return entered;
}

void rank_score()
{
    if (!rank_in_file())
        return;
    entering_name = 1;
    food.eating_enabled = 0;
    saved_game_speed = settings.game_speed;
    snake.steering_enabled = 0;
    settings.game_speed = NAME_ENTRY_SPEED;
    set_tick_rate(settings.game_speed);
}

static void copy_player_row(HighScoreEntry *row)
{
    for (int k = 0; k < 6; k++)
        row->name[k] = name_buffer[k];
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
        if (rank_flags[i] == 0 && !shifting)
            new_table.rows[i - 1] = stored_table.rows[i - 1];
        if (rank_flags[i] == 1 && !shifting) {
            copy_player_row(&new_table.rows[i - 1]);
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
    for (int k = 1; k <= 10; k++)
        if (rank_flags[k])
            claim_row(k);
}

int save_player_row()
{
    pause_in_save(SAVE_PAUSE_BEFORE_LOCK);
    lock_scores();
    // Another game in the same folder may have saved since this one was ranked.
    int entered = rank_in_file();
    pause_in_save(SAVE_PAUSE_HOLDING_LOCK);
    if (entered) {
        build_new_table();
        save_high_scores();
        if (host.row_saved)
            host.row_saved();
    } else {
        fprintf(stderr, "coil: %.*s's %d no longer makes the table, which other games filled meanwhile\n",
                name_length, name_buffer, current_total);
    }
    unlock_scores();
    return entered;
}
