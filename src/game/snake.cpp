// snake.cpp: the board, the snake and its steering
#include "game/snake.h"

#include <allegro.h>

#include "core/assets.h"
#include "core/keys.h"
#include "core/settings.h"

const int GRID_X[BOARD_COLUMNS] = {34,  60,  86,  112, 138, 164, 190, 216, 242, 268, 294,
                        320, 346, 372, 398, 424, 450, 476, 502, 528, 554, 580};
const int GRID_Y[BOARD_ROWS] = {32, 58, 84, 110, 136, 162, 188, 214, 240, 266, 292, 318, 344, 370, 396, 422};

static const int RESET_BODY_X[4] = {320, 346, 372, 398};

Snake snake = {320, 214, DIR_LEFT, 0, 4, {320, 346, 372, 398}, {214, 214, 214, 214}, 0, 1};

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

void move_head()
{
    int sprite = 0;
    switch (snake.direction) {
    case DIR_LEFT:
        snake.head_x -= CELL_SIZE;
        if (snake.head_x <= 33)
            snake.head_x = 580;
        sprite = settings.SnakeSprites.head_left_sprite;
        break;
    case DIR_UP:
        snake.head_y -= CELL_SIZE;
        if (snake.head_y <= 31)
            snake.head_y = 422;
        sprite = settings.SnakeSprites.head_up_sprite;
        break;
    case DIR_DOWN:
        snake.head_y += CELL_SIZE;
        if (snake.head_y > 422)
            snake.head_y = 32;
        sprite = settings.SnakeSprites.head_down_sprite;
        break;
    case DIR_RIGHT:
        snake.head_x += CELL_SIZE;
        if (snake.head_x > 580)
            snake.head_x = 34;
        sprite = settings.SnakeSprites.head_right_sprite;
        break;
    }
    draw_object(FILE_SPRITES, sprite, snake.head_x, snake.head_y);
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
