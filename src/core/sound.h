// sound.h: starting the sound device for the real game
#pragma once

// Installs the library's sound with a buffer that outlasts a busy machine, mixing on a thread
// of the game's own. Without a usable device it says so in one line on stderr and the game
// plays silently. Returns 1 when play_sample may be called.
int start_sound();
