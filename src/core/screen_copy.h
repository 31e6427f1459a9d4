// screen_copy.h: where the 640 x 480 frame sits on the screen, and copying parts of it there scaled
#pragma once

// Each frame pixel shows as a scale x scale block with the frame's corner at (x, y). The
// headless runner and the tests keep {1, 0, 0}: the screen is then the frame itself.
struct FramePlacement {
    int scale;
    int x, y;
};

extern FramePlacement frame_placement;

// Copies the area (x, y, w, h) of back_buffer to the screen, scaled and placed.
void copy_to_screen(int x, int y, int w, int h);

// Frees the scaling strip; the next scaled copy makes one for the scale then in use.
void release_screen_copy();
