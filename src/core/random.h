// random.h: the game's random numbers, counted, so that a replay can start where a game began
#pragma once

// A number from 0 to n - 1 from the C library's rand(), never seeded.
int random_below(int n);

// How many numbers were drawn since the program started.
long random_draws();

// Draws and drops `count` numbers, so that the next is the one a run had after as many.
void skip_random_draws(long count);

// Back to where a run was after `count` draws, from the start: a watched game drew its own.
void restore_random_draws(long count);
