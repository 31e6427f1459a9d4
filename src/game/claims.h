// claims.h: what a game claims of itself as it plays, so that a replay can be checked against it
#pragma once

#include <cstddef>

#include "scores/hiscore_file.h"

// Game ticks between two checks of the game's state: three to eight seconds of play.
const int CHECK_TICKS = 50;

// A game begins: the checks count game ticks from the next one; `in_tick` when it begins
// within a tick (the one that ended the game before), which then does not count.
void start_claims(int in_tick);
// A game tick ran: every CHECK_TICKS, a check of the snake, the items, the counters and
// the random numbers drawn so far.
void claim_after_tick();
// The row a confirmed name makes: rank, name, score and speed letter.
void claim_row(int rank);
// The claim's text after its rank, ` "NAME" SCORE LETTER`, by which a replay is known for
// its row wherever later rows have moved it.
void row_claim_tail(const HighScoreEntry &row, char *tail, size_t size);
