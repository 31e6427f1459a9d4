// keys.h: the keyboard as the screens read it, without the keys the display takes for itself
#pragma once

#include <atomic>

// Whether a key is held, for every key read of the screens. Until keys are filtered this
// is the library's key[] (the headless runner and the tests write that directly).
int key_held(int scancode);

// The real game reports every press and release to note_key from the library's keyboard
// callback, which runs only after key[] has changed; while filter_keys(1) holds,
// key_held() reads only what was reported, so a taken key is never seen held, not even
// for a moment. A press is taken when `take` is set; the key then stays hidden until it
// is released. note_key returns 1 for a taken key's first press (not its repeats).
void filter_keys(int on);
int note_key(int scancode, int pressed, int take);

// Whether a key's press was taken and it has not been released since.
int key_taken(int scancode);

// Whether a press is one the display takes to switch between full screen and a window:
// F11, or Enter with Alt held.
int is_switch_key(int scancode);

// Keyboard focus lost while the game can see it, counted by the real game; the game
// screen pauses when the count moves during play.
extern std::atomic<int> focus_losses;
