// playback.h: a replay watched on screen, its recorded wake-ups handed to the game at the recorded pace
#pragma once

#include <string>

// Checks the whole replay at `path` line by line before anything opens, and keeps it open
// to read as it plays. Returns null, or one line saying why it cannot be played.
const char *load_replay(const char *path);
// The same for a replay's text, named `path` in what it says.
const char *read_replay(const char *path, const std::string &text);

// Whether the replay starts where a kept game began.
int replay_starts_at_game();

// Moves into a scratch folder with the replay's score files and links to the datafiles,
// so that the player's own files are never touched. Returns null, or why not.
const char *enter_replay_folder();
void leave_replay_folder();

// The timer's ticks while watching: they pace the replay, which hands the game its own;
// `ticks` at once while the game is played faster.
void pace_replay(int ticks);

// The row a kept replay ends by claiming, for the label while it is watched: its name
// (six letters with blanks) and its score's digits, ones first. 0 when it claims none.
int replay_row(char name[6], int score_digits[4]);

// Hands the game the next recorded wake-up once the timer has brought as many ticks as it
// holds. Returns 1 when it did, 0 while it waits and after the last.
int play_next_wake();
// Whether the last recorded wake-up has been handed over.
int replay_ended();

// After a watch, every key and pad code is let go, whatever the replay left held.
void release_every_code();

// The timer's ticks that came while the window was without the focus do not count.
void hold_replay();
