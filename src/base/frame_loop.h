// frame_loop.h: the one loop every screen runs: a frame per pending tick, and a look between ticks
#pragma once

// What a screen decides between two ticks.
enum BetweenTicks {
    TICKS_WAIT,    // nothing to do: sleep until a tick or a key arrives
    TICKS_GO_ON,   // something happened: look for ticks again at once
    TICKS_LEAVE,   // the screen is over
};

// While a tick is pending, runs `frame` and consumes the tick; a frame that returns
// nonzero ends the loop with its tick unconsumed. With none pending, asks `between`.
// When the loop ends, the presses the screen did not use are forgotten (forget_presses).
void run_frames(int (*frame)(), BetweenTicks (*between)());

// Set, every screen's loop ends at its next turn, however deep: a watched game ends this way.
extern int leaving_every_screen;
