// speeds.h: the game speeds a player chooses from, and the letter the table records each with
#pragma once

#include <iterator>

struct SpeedLevel {
    int game_speed;           // ticks per second
    char difficulty_letter;   // kept with a score in the high-score table
};

// Row n - 1 holds speed level n; the options screen lists them top to bottom.
inline constexpr SpeedLevel SPEED_LEVELS[] = {
    {6, 'a'}, {10, 'b'}, {14, 'i'}, {18, 'e'}, {20, 'p'},
};
const int SPEED_LEVEL_COUNT = (int)std::size(SPEED_LEVELS);

// The level every run starts at; the challenge file keeps the best row played at it.
const int DEFAULT_SPEED_LEVEL = 3;
