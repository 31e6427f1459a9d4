// random_game_test.cpp: a million game ticks with random keys, with the trail checked on the way
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "base/clock.h"
#include "base/host.h"
#include "display/redraw.h"
#include "game/counters.h"
#include "game/game_screen.h"
#include "game/items.h"
#include "game/name_entry.h"
#include "game/snake.h"
#include "support.h"

// Bounds come before the remainder, since x = 8 is also a whole number of steps from 34 (-26 % 26
// is 0) yet lies off the board. The cells are 22 columns by 16 rows: (580 - 34) / 26 = 21 and (422
// - 32) / 26 = 15, counted from 0.
static bool on_grid(int x, int y)
{
    return x >= 34 && x <= 580 && (x - 34) % 26 == 0 && y >= 32 && y <= 422 && (y - 32) % 26 == 0;
}

static void no_trace(const char *) {}

// The four arrows must stay first: press_random_keys draws its main key from entries 0 to 3 and
// the extra one from all eight.
static const int KEYS[] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_A, KEY_K, KEY_BACKSPACE, KEY_ENTER};

// Keys change now and then, as a player's would: one arrow, sometimes more keys.
static void press_random_keys(uint32_t *state)
{
    uint32_t s = *state;
    // A xorshift step: a state of 0 would stay 0 for ever, so the seeds must not be zero.
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    *state = s;
    // On the other values the keys stay as they are, so a key is held over several ticks.
    if (s % 6 == 0) {
        for (int k : KEYS)
            key[k] = 0;
        key[KEYS[(s >> 4) % 4]] = 1;
        if ((s >> 8) % 4 == 0)
            key[KEYS[(s >> 12) % 8]] = 1;
    }
}

TEST(RandomGame, AMillionTicksKeepEveryDrawnCellOnTheBoard)
{
    start_game_in_process();
    // One-pixel buffers clip every picture away, so the ticks cost only the game's rules.
    BITMAP *saved_back = back_buffer, *saved_screen = screen;
    back_buffer = create_bitmap(1, 1);
    screen = create_bitmap(1, 1);
    void (*saved_trace)(const char *) = host.trace;
    host.trace = no_trace;

    uint32_t state = 2463534242u;
    long crashes = 0, names = 0, longest = 0;
    for (long t = 0; t < 1000000; t++) {
        press_random_keys(&state);
        int was_entering = name_entry.active;
        run_game_tick();
        // Counts ticks, not events: each tick that ends with length 4 and the head at (294, 214)
        // adds one.
        crashes += snake.length == 4 && snake.head_x == 294 && snake.head_y == 214;
        names += was_entering && !name_entry.active;
        longest = std::max<long>(longest, snake.length);
        ASSERT_TRUE(on_grid(snake.head_x, snake.head_y)) << "tick " << t;
        ASSERT_GE(snake.length, 4);
        for (int i = 0; i < snake.length && i < TRAIL_ENTRIES; i++)
            ASSERT_TRUE(on_grid(snake.body_x[i], snake.body_y[i])) << "tick " << t << " entry " << i;
        ASSERT_TRUE(on_grid(food.food_x, food.food_y));
        ASSERT_TRUE(!bonus.bonus_active || on_grid(bonus.bonus_x, bonus.bonus_y));
        // The cast turns a negative length into a huge number, so one comparison checks 0 to 6.
        ASSERT_LE((unsigned)name_entry.length, 6u);
    }
    // These show that the random run got into crashes, name entry and growth; without them an idle
    // game would pass the checks above.
    EXPECT_GT(crashes, 100);
    EXPECT_GT(names, 0);
    EXPECT_GT(longest, 8);

    destroy_bitmap(back_buffer);
    destroy_bitmap(screen);
    back_buffer = saved_back;
    screen = saved_screen;
    host.trace = saved_trace;
}

TEST(RandomGame, PartialRedrawsOfTheBoardGiveWholeFrames)
{
    start_game_in_process();
    void (*saved_trace)(const char *) = host.trace;
    host.trace = no_trace;
    check_backdrop_restores(true);
    uint32_t state = 88172645u;
    long names = 0;
    for (long t = 0; t < 5000; t++) {
        press_random_keys(&state);
        int was_entering = name_entry.active;
        run_game_tick();
        names += was_entering && !name_entry.active;
    }
    BackdropCheck check = backdrop_check();
    check_backdrop_restores(false);
    host.trace = saved_trace;
    // The loop can end with keys still down, which the next test would otherwise start with.
    release_keys();
    EXPECT_GT(names, 0);
    // Without a count of the checks, no failures could also mean that nothing was compared.
    EXPECT_GT(check.checked, 4900);
    EXPECT_EQ(check.failed, 0);
}
