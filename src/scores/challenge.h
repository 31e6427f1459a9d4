// challenge.h: the best default-speed row, copied out when the player leaves
#pragma once

const char CHALLENGE_LETTER = 'i';
extern const char *const CHALLENGE_FILE;

void export_challenge();
