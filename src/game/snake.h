// snake.h: the board, the snake and its steering
#pragma once

#include "tables/layout.h"

// One entry per board cell, and two spare ones for a full board that still eats.
const int TRAIL_ENTRIES = 354;

struct Snake {
    int head_x, head_y;
    Direction direction;
    int turn_taken;
    int length;
    int body_x[TRAIL_ENTRIES];
    int body_y[TRAIL_ENTRIES];
    int game_over;
};

extern Snake snake;

void reset_snake();
void read_steering();
void move_head();
void check_self_collision();
void update_body();
void grow_snake();
