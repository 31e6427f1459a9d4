// start.h: what start-up does once the library, keyboard, display and sound are up
#pragma once

// Creates the two buffers, loads the datafiles, reads the best score, places the snake
// and starts the music. Returns null, or a one-line reason when a datafile is unusable.
const char *start_game();

// Destroys the buffers and shuts the library down.
void shut_down();
