// score_lock.h: one game at a time reads or changes the table and the kept replays of a shared folder
#pragma once

#include "tables/datafiles.h"

// SCORE_LOCK_FILE lies beside hiscore.dat in the player's folder. Every game holds it
// exclusively (flock) while it reads the table; while it reads the table again, inserts
// its row, writes the table and links the row's kept replay; and while it tidies the kept
// replays at start-up.

// How long a game waits for another to let go before it goes on without the lock: far
// longer than any save takes, short enough that a stopped game never freezes this one.
const int SCORE_LOCK_WAIT_MS = 5000;

// Takes the lock; calls nest, and only the outermost takes and lets go of the file's lock.
// Where the lock file cannot be opened (a read-only folder) or the wait runs out, it says
// so in one line on stderr, not again until a lock is taken, and the game goes on unlocked.
void lock_scores();
void unlock_scores();

// For tests, so that two games' saves meet whatever the timing: a save waits this long
// before it takes the lock, and holds the lock this long once it has read the table again.
enum SavePause { SAVE_PAUSE_BEFORE_LOCK, SAVE_PAUSE_HOLDING_LOCK };
void set_save_pauses(int before_lock_ms, int holding_lock_ms);
void pause_in_save(SavePause where);
