// kept_replays.h: the replay of every high-score row, kept in the player's folder beside the table
#pragma once

// Where replays are kept, relative to the player's folder the game runs in.
extern const char REPLAY_FOLDER[];

// Takes away what earlier runs left behind: the recordings of runs that never got to
// leave, and kept replays whose row is no longer in the table.
void tidy_replays();

// Records this run into the replay folder, so that a game that makes the table can be
// kept. Returns 0, after one line on stderr, when the folder cannot be used.
int record_session();

// A name was confirmed and the table written: the replay so far is kept, named by the
// date, score and name, and linked to its row in the side file; replays whose row
// dropped out are removed.
void keep_row_replay();

// Flags the ranks of the table as last loaded whose replay is kept and can be watched from
// its game's start; returns the rank kept most recently of those, or 0 when none is.
int kept_rows(int kept[11]);
// The kept replay of a rank, as a path from the player's folder, or null.
const char *kept_row_path(int rank);
