// snake.cpp: the board, the snake and its steering
#include "game/snake.h"

#include <allegro.h>

#include "data/assets.h"
#include "input/keys.h"
#include "base/settings.h"

static const int RESET_BODY_X[4] = {320, 346, 372, 398};

Snake snake = {320, 214, DIR_LEFT, 0, 4, {320, 346, 372, 398}, {214, 214, 214, 214}, 0};

// Entries the trail may touch: the length, but never past the arrays.
static int trail_limit(int n)
{
    return n < TRAIL_ENTRIES ? n : TRAIL_ENTRIES - 1;
}

void reset_snake()
{
    snake.head_x = 320;
    snake.head_y = 214;
    snake.direction = DIR_LEFT;
    snake.turn_taken = 0;
    snake.length = 4;
    for (int i = 0; i < 4; i++) {
        snake.body_x[i] = RESET_BODY_X[i];
        snake.body_y[i] = 214;
    }
    snake.game_over = 0;
}

// Turns to `to` unless a turn was taken already or it would reverse onto the neck.
static void try_turn(int held, Direction opposite, Direction to)
{
    if (!snake.turn_taken && held && snake.direction != opposite) {
        snake.direction = to;
        snake.turn_taken = 1;
    }
}

void read_steering()
{
    try_turn(key_held(KEY_UP), DIR_DOWN, DIR_UP);
    try_turn(key_held(KEY_DOWN), DIR_UP, DIR_DOWN);
    try_turn(key_held(KEY_LEFT), DIR_RIGHT, DIR_LEFT);
    try_turn(key_held(KEY_RIGHT), DIR_LEFT, DIR_RIGHT);
    snake.turn_taken = 0;
}

// One cell in each direction, in Direction's order.
struct Step {
    int dx, dy;
};
static const Step STEPS[DIRECTION_COUNT] = {
    {0, CELL_SIZE},    // down
    {CELL_SIZE, 0},    // right
    {-CELL_SIZE, 0},   // left
    {0, -CELL_SIZE},   // up
};
static_assert(DIR_DOWN == 0 && DIR_RIGHT == 1 && DIR_LEFT == 2 && DIR_UP == 3, "STEPS follows Direction");

// A position that left the board by one cell comes back in at the other edge.
static int wrap(int position, int first, int last)
{
    return position < first ? last : position > last ? first : position;
}

void move_head()
{
    const Step &step = STEPS[snake.direction];
    snake.head_x = wrap(snake.head_x + step.dx, GRID_X[0], GRID_X[BOARD_COLUMNS - 1]);
    snake.head_y = wrap(snake.head_y + step.dy, GRID_Y[0], GRID_Y[BOARD_ROWS - 1]);
    draw_object(FILE_SPRITES, settings.SnakeSprites.*HEAD_SPRITES[snake.direction], snake.head_x, snake.head_y);
}

void check_self_collision()
{
    // The tail's cell (entry `length`) is left this tick, so it is not tested.
    int n = trail_limit(snake.length);
    for (int i = 0; i < n; i++) {
        if (snake.head_x == snake.body_x[i] && snake.head_y == snake.body_y[i]) {
            play_effect(SOUND_CRASH, 255);
            snake.game_over = 1;
        }
    }
}

void update_body()
{
    int n = trail_limit(snake.length);
    for (int i = 0; i < n; i++)
        draw_object(FILE_SPRITES, settings.SnakeSprites.body_sprite, snake.body_x[i], snake.body_y[i]);
    for (int i = n; i >= 1; i--) {
        snake.body_x[i] = snake.body_x[i - 1];
        snake.body_y[i] = snake.body_y[i - 1];
    }
    snake.body_x[0] = snake.head_x;
    snake.body_y[0] = snake.head_y;
}

void grow_snake()
{
    snake.length++;
    // A second growth in the same tick would leave the new last entry unwritten;
    // it takes the tail's cell instead, as the first one does.
    int last = trail_limit(snake.length);
    snake.body_x[last] = snake.body_x[last - 1];
    snake.body_y[last] = snake.body_y[last - 1];
}
