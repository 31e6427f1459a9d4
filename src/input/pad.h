// pad.h: a pad's sticks and buttons turned into the pad codes the screens read
#pragma once

#include <allegro.h>

// Reads the pad as the library last polled it and notes each pad code that changed since
// the last call as a press or a release.
void note_pad_state(const JOYSTICK_INFO *pad);

// The pad went away: whatever it held is let go, and a game in play pauses.
void pad_lost();
