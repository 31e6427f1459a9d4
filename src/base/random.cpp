// random.cpp: the game's random numbers, counted, so that a replay can start where a game began
#include "base/random.h"

#include <cstdlib>

static long draws = 0;

int random_below(int n)
{
    draws++;
    return rand() % n;
}

long random_draws()
{
    return draws;
}

void restore_random_draws(long count)
{
    // An unseeded rand() starts as srand(1) does.
    srand(1);
    for (long i = 0; i < count; i++)
        rand();
    draws = count;
}
