// sound.h: starting the sound device for the real game
#pragma once

// Installs the library's sound. Without a usable device it says so in one line on stderr
// and the game plays silently. Returns 1 when play_sample may be called.
int start_sound();
