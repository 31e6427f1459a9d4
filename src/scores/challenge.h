// challenge.h: the best default-speed row, copied out when the player leaves
#pragma once

#include "tables/datafiles.h"
#include "tables/speeds.h"

const char CHALLENGE_LETTER = SPEED_LEVELS[DEFAULT_SPEED_LEVEL - 1].difficulty_letter;

void export_challenge();
