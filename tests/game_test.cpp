// game_test.cpp: the snake, its steering, the counters, food and bonus, one game tick
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>

#include "core/assets.h"
#include "core/settings.h"
#include "game/counters.h"
#include "game/game_screen.h"
#include "game/items.h"
#include "game/ranking.h"
#include "game/snake.h"
#include "support.h"

class Game : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_game_in_process();
        reset_game();
        snake.steering_enabled = 1;
        clear_counters();
        food = Food{0, 0, 1, 1};
        bonus = Bonus{};
        entering_name = 0;
        // Keep the food out of the way unless a test places it.
        food.food_respawn = 0;
        food.food_x = 580, food.food_y = 422;
        clear_trace();
    }

    // The snake's own steps of one tick, without the rest of the game.
    static void step_snake()
    {
        if (snake.steering_enabled)
            read_steering();
        move_head();
        check_self_collision();
        update_body();
    }
};

TEST_F(Game, HeadWrapsAtEveryEdge)
{
    struct Case {
        Direction direction;
        int x, y, to_x, to_y;
    };
    const Case CASES[] = {
        {DIR_LEFT, 34, 110, 580, 110},
        {DIR_RIGHT, 580, 110, 34, 110},
        {DIR_UP, 138, 32, 138, 422},
        {DIR_DOWN, 138, 422, 138, 32},
        {DIR_LEFT, 60, 110, 34, 110},
    };
    for (const Case &c : CASES) {
        snake.direction = c.direction;
        snake.head_x = c.x, snake.head_y = c.y;
        move_head();
        EXPECT_EQ(snake.head_x, c.to_x) << c.direction;
        EXPECT_EQ(snake.head_y, c.to_y) << c.direction;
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

TEST_F(Game, ThreeTurnsRunIntoTheBodyAndTheBodyCoversTheHead)
{
    for (int key_code : {KEY_UP, KEY_RIGHT}) {
        hold_keys({key_code});
        step_snake();
        EXPECT_EQ(snake.game_over, 0);
    }
    hold_keys({KEY_DOWN});
    clear_trace();
    step_snake();
    EXPECT_EQ(snake.game_over, 1);
    EXPECT_EQ(traced("sound"), std::vector<std::string>{"sound 4 255 128 1000 0"});
    // The head lands on a body cell and is drawn first, so the body sprite lies on top.
    std::string head = "draw sprites 2 " + std::to_string(snake.head_x) + " " + std::to_string(snake.head_y);
    std::string body = "draw sprites 0 " + std::to_string(snake.head_x) + " " + std::to_string(snake.head_y);
    int h = find_line(trace_lines, head), b = find_line(trace_lines, body);
    ASSERT_GE(h, 0);
    EXPECT_GT(b, h);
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
        step_snake();
        ASSERT_EQ(snake.game_over, 0) << "tick " << t;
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
    hold_keys({KEY_UP});
    step_snake();
    hold_keys({KEY_RIGHT});
    step_snake();
    hold_keys({KEY_DOWN});
    // The head will land on body entry 3, where the food waits.
    food.food_x = 346, food.food_y = 214;
    clear_trace();
    run_game_tick();
    EXPECT_EQ(traced("sound"), (std::vector<std::string>{"sound 4 255 128 1000 0", "sound 2 255 128 1000 0"}));
    EXPECT_EQ(current_total, 1);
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

TEST_F(Game, ItemsMeetingOnOneCellMoveToTheFallback)
{
    // The test may seed the generator to know the cell of the next draw; the game never does.
    srand(4242);
    int col = rand() % 22, row = rand() % 16;
    // A bonus that has already gone still pushes the food away.
    bonus.bonus_x = GRID_X[col], bonus.bonus_y = GRID_Y[row];
    bonus.bonus_active = 0;
    srand(4242);
    spawn_food();
    EXPECT_EQ(food.food_x, FALLBACK_X);
    EXPECT_EQ(food.food_y, FALLBACK_Y);
    EXPECT_EQ(food.food_respawn, 0);

    srand(99);
    col = rand() % 22, row = rand() % 16;
    food.food_x = GRID_X[col], food.food_y = GRID_Y[row];
    srand(99);
    spawn_bonus();
    EXPECT_EQ(bonus.bonus_x, FALLBACK_X);
    EXPECT_EQ(bonus.bonus_y, FALLBACK_Y);
    EXPECT_EQ(bonus.bonus_active, 1);
    EXPECT_GE(bonus.bonus_sprite, 7);
    EXPECT_LE(bonus.bonus_sprite, 16);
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

TEST_F(Game, BonusLastsOneFortyTicksOrOneThirtyNineAfterAnEatenOne)
{
    EXPECT_EQ(bonus_lifetime(), 140);
    EXPECT_EQ(bonus.bonus_timer, 0);
    bonus.bonus_due = 1;
    update_items();
    snake.head_x = bonus.bonus_x, snake.head_y = bonus.bonus_y;
    update_items();
    EXPECT_EQ(bonus.bonus_active, 0);
    EXPECT_EQ(bonus.bonus_timer, 1);
    EXPECT_EQ(bonus_lifetime(), 139);
    EXPECT_EQ(bonus_lifetime(), 140);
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
    snake.length = 351;
    for (int i = 0; i < TRAIL_ENTRIES; i++)
        snake.body_x[i] = GRID_X[i % 22], snake.body_y[i] = GRID_Y[(i / 22) % 16];
    grow_snake();
    grow_snake();
    EXPECT_EQ(snake.length, 353);
    step_snake();
    EXPECT_EQ(snake.game_over, 1);
    grow_snake();
    step_snake();
    EXPECT_EQ(snake.length, 354);
}
