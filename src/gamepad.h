// gamepad.h: the pad on the real machine: found when plugged in, polled, and missed when pulled out
#pragma once

// Reads where the library looks for a pad; `wake` is installed as a timer while a pad is
// present, so that a loop asleep between ticks wakes to poll it.
void start_pad(void (*wake)());

// From the main flow at every wake-up: looks for a pad once a second while
// there is none, and otherwise polls it into the key queue.
void look_after_pad();

// The same while a replay is watched, when the pad's presses are not the game's: only
// whether B (which ends the watch) and a rightward push (which plays it faster) are held.
void look_after_pad_watching(int *back_held, int *right_held);
