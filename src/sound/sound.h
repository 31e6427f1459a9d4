// sound.h: starting the sound device for the real game
#pragma once

// Installs the library's sound calls over the game's own mixer, which plays into the
// desktop's sound server and places each new sound just ahead of the play position; where
// no server answers, the library's ALSA driver with a buffer that outlasts a busy machine.
// Without a usable device it says so in one line on stderr and the game plays silently.
// Returns 1 when play_sample may be called.
int start_sound();
