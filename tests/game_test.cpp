// game_test.cpp: the snake, its steering, the counters, food and bonus, one game tick
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include "data/assets.h"
#include "base/clock.h"
#include "base/host.h"
#include "base/settings.h"
#include "game/counters.h"
#include "game/game_screen.h"
#include "game/items.h"
#include "game/name_entry.h"
#include "game/ranking.h"
#include "game/snake.h"
#include "support.h"

// A game in its first state, with no score file, so that any finished game enters the table.
static void new_game()
{
    start_game_in_process();
    reset_game();
    clear_counters();
    food = Food{0, 0, 1};
    bonus = Bonus{};
    name_entry.active = 0;
    // Keep the food out of the way unless a test places it.
    food.food_respawn = 0;
    food.food_x = 580, food.food_y = 422;
    clear_trace();
}

// From the first state, up, right and down in three ticks: the third runs into the last
// body segment, at (346, 214). The trace keeps that tick alone.
static void crash_into_the_body()
{
    for (int key_code : {KEY_UP, KEY_RIGHT, KEY_DOWN}) {
        hold_keys({key_code});
        if (key_code == KEY_DOWN)
            clear_trace();
        run_game_tick();
    }
    release_keys();
}

struct Wait {
    std::vector<int> keys;   // held from this wait on
    int ticks;               // ticks that arrive
};
static const Wait *waits_left;
static int wait_count;

// The game's idle wait, taking the next step of a short script.
static void scripted_wait()
{
    if (wait_count == 0) {
        // The game would wait forever: stop at once rather than hang the test.
        fprintf(stderr, "game_test: the game waited once more than its script\n");
        abort();
    }
    hold_keys(waits_left->keys);
    tick_counter.fetch_add(waits_left->ticks);
    waits_left++, wait_count--;
}

// One game tick with Escape held opens the pause dialog; LEFT chooses quit and Y leaves.
static void quit_from_the_pause_dialog()
{
    static const Wait WAITS[] = {{{KEY_LEFT}, 1}, {{KEY_Y}, 0}};
    waits_left = WAITS, wait_count = 2;
    void (*saved_wait)() = host.wait;
    host.wait = scripted_wait;
    hold_keys({KEY_ESC});
    tick_counter.store(1);
    run_game();
    host.wait = saved_wait;
    release_keys();
    EXPECT_EQ(wait_count, 0);
}

static bool bonus_drawn()
{
    for (int sprite : BONUS_SPRITES)
        if (!traced("draw sprites " + std::to_string(sprite) + " ").empty())
            return true;
    return false;
}

class Game : public ::testing::Test {
protected:
    void SetUp() override { new_game(); }
};

TEST_F(Game, HeadCrossesEveryCellOfItsRowOrColumnAndWrapsOnceAtTheFarEdge)
{
    struct Case {
        Direction direction;
        int step;          // +1 or -1 along the column or row table
        bool horizontal;
        int head_sprite;   // theme 1's head facing that way
    };
    const Case CASES[] = {{DIR_LEFT, -1, true, SPRITE_HEAD_LEFT_1},
                          {DIR_RIGHT, 1, true, SPRITE_HEAD_RIGHT_1},
                          {DIR_UP, -1, false, SPRITE_HEAD_UP_1},
                          {DIR_DOWN, 1, false, SPRITE_HEAD_DOWN_1}};
    for (const Case &c : CASES) {
        const int *cells = c.horizontal ? GRID_X : GRID_Y;
        int count = c.horizontal ? (int)std::size(GRID_X) : (int)std::size(GRID_Y);
        int col = 9, row = 5;
        snake.direction = c.direction;
        snake.head_x = GRID_X[col], snake.head_y = GRID_Y[row];
        int at = c.horizontal ? col : row;
        // One lap: onto the last cell before the edge, across it, and back to the start.
        for (int n = 1; n <= count; n++) {
            clear_trace();
            move_head();
            at = (at + c.step + count) % count;
            int moved = c.horizontal ? snake.head_x : snake.head_y;
            int still = c.horizontal ? snake.head_y : snake.head_x;
            ASSERT_EQ(moved, cells[at]) << "direction " << c.direction << ", move " << n;
            ASSERT_EQ(still, c.horizontal ? GRID_Y[row] : GRID_X[col]) << "direction " << c.direction;
            std::string head = "draw sprites " + std::to_string(c.head_sprite) + " " +
                               std::to_string(snake.head_x) + " " + std::to_string(snake.head_y);
            ASSERT_EQ(traced("draw sprites"), std::vector<std::string>{head}) << "direction " << c.direction;
        }
    }
}

TEST_F(Game, FirstTickAfterAResetDrawsHeadThenBody)
{
    run_game_tick();
    std::vector<std::string> draws = traced("draw sprites");
    std::vector<std::string> expected = {"draw sprites 1 0 0",     "draw sprites 4 294 214",
                                         "draw sprites 0 320 214", "draw sprites 0 346 214",
                                         "draw sprites 0 372 214", "draw sprites 0 398 214",
                                         "draw sprites 6 580 422"};
    EXPECT_EQ(draws, expected);
    const int trail[5] = {294, 320, 346, 372, 398};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(snake.body_x[i], trail[i]);
        EXPECT_EQ(snake.body_y[i], 214);
    }
    EXPECT_EQ(traced("frame").size(), 1u);
}

TEST_F(Game, SteeringTestsUpDownLeftRightInOrder)
{
    struct Case {
        Direction heading;
        std::vector<int> keys;
        Direction expected;
    };
    const Case CASES[] = {
        {DIR_LEFT, {KEY_UP, KEY_DOWN}, DIR_UP},
        {DIR_UP, {KEY_UP, KEY_LEFT}, DIR_UP},
        {DIR_LEFT, {KEY_RIGHT}, DIR_LEFT},
        {DIR_RIGHT, {KEY_RIGHT, KEY_UP}, DIR_UP},
        {DIR_UP, {KEY_DOWN, KEY_RIGHT}, DIR_RIGHT},
        {DIR_DOWN, {KEY_LEFT, KEY_RIGHT}, DIR_LEFT},
        {DIR_LEFT, {}, DIR_LEFT},
    };
    for (const Case &c : CASES) {
        hold_keys(c.keys);
        snake.direction = c.heading;
        read_steering();
        EXPECT_EQ(snake.direction, c.expected) << "heading " << c.heading;
        EXPECT_EQ(snake.turn_taken, 0);
    }
}

TEST_F(Game, ReverseKeyNeverTurnsTheSnakeOntoItsNeck)
{
    struct Case {
        const char *heading;
        std::vector<int> turns;   // one tick each, from the first state
        int reverse_key;
        int dx, dy;               // one tick's move along the heading
    };
    const Case CASES[] = {
        {"left", {}, KEY_RIGHT, -CELL_SIZE, 0},
        {"up", {KEY_UP}, KEY_DOWN, 0, -CELL_SIZE},
        {"right", {KEY_UP, KEY_RIGHT}, KEY_LEFT, CELL_SIZE, 0},
        {"down", {KEY_DOWN}, KEY_UP, 0, CELL_SIZE},
    };
    for (const Case &c : CASES) {
        new_game();
        for (int turn : c.turns) {
            hold_keys({turn});
            run_game_tick();
        }
        hold_keys({c.reverse_key});
        for (int t = 1; t <= 3; t++) {
            int x = snake.head_x, y = snake.head_y;
            run_game_tick();
            EXPECT_EQ(snake.head_x, x + c.dx) << c.heading << ", tick " << t;
            EXPECT_EQ(snake.head_y, y + c.dy) << c.heading << ", tick " << t;
        }
        EXPECT_TRUE(traced("sound 4 ").empty()) << c.heading;
    }
}

TEST_F(Game, ThreeTurnsRunIntoTheBodyAndTheBodyCoversTheHead)
{
    crash_into_the_body();
    EXPECT_EQ(traced("sound"), std::vector<std::string>{"sound 4 255 128 1000 0"});
    // The head lands on a body cell and is drawn first, so the body sprite lies on top.
    std::string head = "draw sprites " + std::to_string(settings.SnakeSprites.head_down_sprite) + " 346 214";
    int h = find_line(trace_lines, head), b = find_line(trace_lines, "draw sprites 0 346 214");
    ASSERT_GE(h, 0);
    EXPECT_GT(b, h);
    // The crash ended the game: the next tick starts from the first state.
    run_game_tick();
    EXPECT_EQ(snake.head_x, 294);
    EXPECT_EQ(snake.head_y, 214);
}

TEST_F(Game, HeadMayEnterTheCellTheTailLeaves)
{
    // A length-3 snake in a 2 x 2 square chases its own tail.
    snake.length = 3;
    snake.head_x = 60, snake.head_y = 58;
    const int xs[4] = {60, 60, 34, 34}, ys[4] = {58, 84, 84, 58};
    for (int i = 0; i < 4; i++)
        snake.body_x[i] = xs[i], snake.body_y[i] = ys[i];
    snake.direction = DIR_LEFT;
    for (int t = 0; t < 8; t++) {
        hold_keys({t % 4 == 0 ? KEY_LEFT : t % 4 == 1 ? KEY_DOWN : t % 4 == 2 ? KEY_RIGHT : KEY_UP});
        run_game_tick();
        ASSERT_TRUE(traced("sound 4 ").empty()) << "tick " << t;
        ASSERT_EQ(snake.length, 3) << "tick " << t;
    }
}

TEST_F(Game, CountersCarry)
{
    struct Case {
        int score, foods, bonuses;
        bool bonus;
        const char *expected;   // score, foods and bonuses as drawn, most significant first
    };
    const Case CASES[] = {
        {9, 0, 0, false, "0010 001 00"},   {99, 99, 0, false, "0100 100 00"},
        {999, 9, 0, false, "1000 010 00"}, {17, 0, 0, true, "0027 000 01"},
        {95, 0, 9, true, "0105 000 10"},   {990, 0, 0, true, "1000 000 01"},
    };
    for (const Case &c : CASES) {
        clear_counters();
        for (int i = 0, v = c.score; i < 4; i++, v /= 10)
            counters.score_digits[i] = v % 10;
        for (int i = 0, v = c.foods; i < 3; i++, v /= 10)
            counters.food_digits[i] = v % 10;
        for (int i = 0, v = c.bonuses; i < 2; i++, v /= 10)
            counters.bonus_digits[i] = v % 10;
        c.bonus ? add_bonus_points() : add_food_points();
        char shown[16];
        const Counters &k = counters;
        snprintf(shown, sizeof shown, "%d%d%d%d %d%d%d %d%d", k.score_digits[3], k.score_digits[2],
                 k.score_digits[1], k.score_digits[0], k.food_digits[2], k.food_digits[1], k.food_digits[0],
                 k.bonus_digits[1], k.bonus_digits[0]);
        EXPECT_STREQ(shown, c.expected) << c.score;
    }
}

TEST_F(Game, HudDrawsLeadingZerosAndSkipsADamagedTopDigit)
{
    int saved[4];
    memcpy(saved, top_score_digits, sizeof saved);
    top_score_digits[0] = 3, top_score_digits[1] = 12, top_score_digits[2] = 0, top_score_digits[3] = 1;
    draw_hud();
    std::vector<std::string> draws = traced("draw digits");
    EXPECT_EQ(draws.size(), 4u + 3 + 2 + 3);
    EXPECT_EQ(draws[0], "draw digits 9 120 12");
    EXPECT_EQ(find_line(draws, "draw digits 7 592 12"), 9);
    EXPECT_EQ(find_line(draws, "draw digits 9 572 12"), 10);
    EXPECT_EQ(find_line(draws, "draw digits 8 562 12"), 11);
    memcpy(top_score_digits, saved, sizeof saved);
}

TEST_F(Game, FoodOnTheHeadIsEatenAtOnceAndPlacedAgainNextTick)
{
    food.food_x = 294, food.food_y = 214;
    run_game_tick();
    EXPECT_EQ(traced("sound"), std::vector<std::string>{"sound 2 255 128 1000 0"});
    EXPECT_EQ(snake.length, 5);
    EXPECT_EQ(counters.score_digits[0], 1);
    EXPECT_EQ(counters.food_digits[0], 1);
    EXPECT_EQ(food.food_respawn, 1);
    // The eaten food is drawn over the head in its own tick.
    EXPECT_GT(find_line(trace_lines, "draw sprites 6 294 214"), find_line(trace_lines, "draw sprites 4 294 214"));
    run_game_tick();
    EXPECT_EQ(food.food_respawn, 0);
    // The tail stayed where it was for one tick.
    EXPECT_EQ(snake.body_x[5], 398);
}

TEST_F(Game, CrashAndEatInOneTickRanksTheFoodsPoint)
{
    // The head will land on body entry 3, where the food waits.
    hold_keys({KEY_UP});
    run_game_tick();
    hold_keys({KEY_RIGHT});
    run_game_tick();
    hold_keys({KEY_DOWN});
    food.food_x = 346, food.food_y = 214;
    clear_trace();
    run_game_tick();
    EXPECT_EQ(traced("sound"), (std::vector<std::string>{"sound 4 255 128 1000 0", "sound 2 255 128 1000 0"}));
    EXPECT_EQ(ranking.total, 1);
    EXPECT_EQ(snake.head_x, 320);
    EXPECT_EQ(snake.length, 4);
}

TEST_F(Game, FoodAndBonusOnTheFallbackCellAreEatenTogether)
{
    snake.head_x = 60, snake.head_y = 32;
    food.food_x = 34, food.food_y = 32;
    bonus.bonus_active = 1;
    bonus.bonus_x = 34, bonus.bonus_y = 32;
    bonus.bonus_sprite = 9;
    counters.score_digits[0] = 4;
    snake.direction = DIR_LEFT;
    // Trail of the moved snake: entries 1 to 4 after the shift.
    int before_x[5], before_y[5];
    run_game_tick();
    EXPECT_EQ(traced("sound"), (std::vector<std::string>{"sound 2 255 128 1000 0", "sound 3 255 128 1000 0"}));
    EXPECT_EQ(snake.length, 6);
    EXPECT_EQ(counters.score_digits[0], 5);
    EXPECT_EQ(counters.score_digits[1], 1);
    EXPECT_EQ(counters.food_digits[0], 1);
    EXPECT_EQ(counters.bonus_digits[0], 1);
    for (int i = 0; i < 5; i++)
        before_x[i] = snake.body_x[i], before_y[i] = snake.body_y[i];
    // The next frame draws six segments, all on cells of the trail: the two new ones on the tail's.
    clear_trace();
    run_game_tick();
    std::vector<std::string> body = traced("draw sprites 0 ");
    ASSERT_EQ(body.size(), 6u);
    std::string tail = "draw sprites 0 " + std::to_string(before_x[4]) + " " + std::to_string(before_y[4]);
    EXPECT_EQ(body[4], tail);
    EXPECT_EQ(body[5], tail);
}

TEST_F(Game, OnlyItemsMeetingOnOneCellMoveToTheFallback)
{
    struct Case {
        const char *placed;     // the item placed now; the other one waits
        int other_col, other_row;   // the other item's cell, counted from the new item's drawn cell
        bool to_fallback;
    };
    const Case CASES[] = {
        {"food", 0, 0, true},   {"food", 3, 0, false},  {"food", 0, 3, false},
        {"bonus", 0, 0, true},  {"bonus", 3, 0, false}, {"bonus", 0, 3, false},
    };
    for (const Case &c : CASES) {
        bool placing_food = std::string(c.placed) == "food";
        // The test may seed the generator to know the cell of the next draw; the game never does.
        srand(4242);
        int col = rand() % std::size(GRID_X), row = rand() % std::size(GRID_Y);
        ASSERT_NE(GRID_X[col] * 1000 + GRID_Y[row], FALLBACK_X * 1000 + FALLBACK_Y);
        int other_x = GRID_X[(col + c.other_col) % std::size(GRID_X)];
        int other_y = GRID_Y[(row + c.other_row) % std::size(GRID_Y)];
        // A bonus that has already gone still pushes the food away.
        bonus = Bonus{};
        if (placing_food)
            bonus.bonus_x = other_x, bonus.bonus_y = other_y;
        else
            food.food_x = other_x, food.food_y = other_y;
        srand(4242);
        placing_food ? spawn_food() : spawn_bonus();
        int x = placing_food ? food.food_x : bonus.bonus_x, y = placing_food ? food.food_y : bonus.bonus_y;
        std::string where = std::string(c.placed) + " beside " + std::to_string(other_x) + "," + std::to_string(other_y);
        EXPECT_EQ(x, c.to_fallback ? FALLBACK_X : GRID_X[col]) << where;
        EXPECT_EQ(y, c.to_fallback ? FALLBACK_Y : GRID_Y[row]) << where;
        EXPECT_EQ(food.food_respawn, 0) << where;
        EXPECT_EQ(bonus.bonus_active, placing_food ? 0 : 1) << where;
    }
    EXPECT_NE(std::find(BONUS_SPRITES, BONUS_SPRITES + BONUS_KINDS, bonus.bonus_sprite), BONUS_SPRITES + BONUS_KINDS);
}

TEST_F(Game, AGameEndingWithABonusOnTheBoardLeavesNoneInTheNext)
{
    struct Case {
        const char *end;
        void (*finish)();
    };
    const Case CASES[] = {
        {"crash", crash_into_the_body},
        {"quit", quit_from_the_pause_dialog},
    };
    for (const Case &c : CASES) {
        new_game();
        // The bonus waits where the next game's head goes second, its time half run.
        bonus.bonus_active = 1;
        bonus.bonus_x = 268, bonus.bonus_y = 214;
        bonus.bonus_sprite = BONUS_SPRITES[0];
        bonus.bonus_timer = BONUS_TICKS / 2;
        c.finish();
        clear_trace();
        for (int t = 0; t < 3; t++)
            run_game_tick();
        EXPECT_FALSE(bonus_drawn()) << c.end;
        EXPECT_TRUE(traced("sound 3 ").empty()) << c.end;
        EXPECT_EQ(counters.bonus_digits[0], 0) << c.end;
    }
}

TEST_F(Game, TheSnakeThatSlidesDuringNameEntryNeverEats)
{
    // Cells on the new snake's way left along its row: its first step, the first column, and
    // the last column, which it reaches by wrapping.
    const int FOOD_X[] = {294, 34, 580};
    for (int food_x : FOOD_X) {
        new_game();
        counters.score_digits[0] = 7, counters.food_digits[0] = 7;
        crash_into_the_body();
        ASSERT_EQ(name_entry.active, 1);
        food.food_x = food_x, food.food_y = 214;
        food.food_respawn = 0;
        clear_trace();
        for (int t = 0; t < 16; t++)
            run_game_tick();
        ASSERT_EQ(name_entry.active, 1);
        // Past all three cells: 294 in the first tick, 34 in the eleventh, 580 in the twelfth.
        EXPECT_EQ(snake.head_x, 476);
        EXPECT_TRUE(traced("sound").empty()) << food_x;
        EXPECT_EQ(snake.length, 4) << food_x;
        EXPECT_EQ(counters.score_digits[0], 7) << food_x;
        EXPECT_EQ(counters.food_digits[0], 7) << food_x;
        EXPECT_EQ(traced("draw sprites 6 ").size(), 16u) << food_x;
        EXPECT_EQ(food.food_x, food_x);
    }
}

// Runs item steps with the head off the board until the bonus goes; returns its ticks on the board.
static int bonus_lifetime()
{
    snake.head_x = -100;
    bonus.bonus_due = 1;
    int ticks = 0;
    do {
        clear_trace();
        update_items();
        ticks += !traced("draw sprites " + std::to_string(bonus.bonus_sprite)).empty();
    } while (bonus.bonus_active && ticks < 1000);
    return ticks;
}

TEST_F(Game, BonusLastsItsFullTimeOrOneTickLessAfterAnEatenOne)
{
    EXPECT_EQ(bonus_lifetime(), BONUS_TICKS);
    EXPECT_EQ(bonus.bonus_timer, 0);
    bonus.bonus_due = 1;
    update_items();
    snake.head_x = bonus.bonus_x, snake.head_y = bonus.bonus_y;
    update_items();
    EXPECT_EQ(bonus.bonus_active, 0);
    EXPECT_EQ(bonus.bonus_timer, 1);
    EXPECT_EQ(bonus_lifetime(), BONUS_TICKS - 1);
    EXPECT_EQ(bonus_lifetime(), BONUS_TICKS);
}

TEST_F(Game, SixthFoodBringsABonusUnlessOneIsOnTheBoard)
{
    for (int eaten = 1; eaten <= 6; eaten++) {
        food.food_x = snake.head_x = 34, food.food_y = snake.head_y = 32;
        check_food_eaten();
        EXPECT_EQ(bonus.bonus_due, eaten == 6) << eaten;
    }
    bonus.bonus_due = 0;
    bonus.bonus_active = 1;
    for (int eaten = 1; eaten <= 6; eaten++)
        check_food_eaten();
    EXPECT_EQ(bonus.bonus_due, 0);
    EXPECT_EQ(bonus.foods_toward_bonus, 0);
}

TEST_F(Game, AFullBoardThatStillEatsStaysInsideTheTrail)
{
    // A snake that fills the board ate food and bonus at once, and now crashes onto a food.
    snake.length = 351;
    for (int i = 0; i < TRAIL_ENTRIES; i++)
        snake.body_x[i] = GRID_X[i % 22], snake.body_y[i] = GRID_Y[(i / 22) % 16];
    grow_snake();
    grow_snake();
    EXPECT_EQ(snake.length, 353);
    food.food_x = 294, food.food_y = 214;
    run_game_tick();
    EXPECT_EQ(traced("sound"), (std::vector<std::string>{"sound 4 255 128 1000 0", "sound 2 255 128 1000 0"}));
    EXPECT_EQ(snake.length, 4);
}
