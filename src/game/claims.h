// claims.h: what a game claims of itself as it plays, so that a replay can be checked against it
#pragma once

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
