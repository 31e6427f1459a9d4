// random.h: the game's random numbers, counted, so that a replay can start where a game began
#pragma once

// A number from 0 to n - 1 from the C library's rand(), never seeded.
int random_below(int n);

// How many numbers were drawn since the program started.
long random_draws();

// Back to where a run was after `count` draws, from the start, so that the next number is
// the one it drew next: a kept game starts there, and a run after watching one.
void restore_random_draws(long count);
