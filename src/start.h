// start.h: what start-up does once the library, keyboard, display and sound are up
#pragma once

// Creates the two buffers, loads the datafiles, reads the best score, places the snake
// and starts the music. Returns null, or a one-line reason when memory runs out or a
// datafile is unusable.
const char *start_program();

// For tests: the buffers that fail to allocate, as when memory runs out.
enum { FAIL_BACK_BUFFER = 1, FAIL_WIPE_BUFFER = 2 };
void fail_buffer_allocation(int buffers);

// Destroys the buffers and shuts the library down.
void shut_down();

struct ReplayGameStart;
// A kept replay starts where its game began: the options, the random numbers and the held
// codes as they were then, and the table read from the score files of that moment.
void start_kept_game(const ReplayGameStart &game);
// That, then the game screen entered as the menu enters it, and the menu after it.
void play_from_game_start(const ReplayGameStart &game);
