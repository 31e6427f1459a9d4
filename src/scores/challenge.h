// challenge.h: the best default-speed row, copied out when the player leaves
#pragma once

#include "tables/datafiles.h"

const char CHALLENGE_LETTER = 'i';

void export_challenge();
