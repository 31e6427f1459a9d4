// screen_copy.h: how large the 640 x 480 frame is shown and where, and copying parts of it there scaled
#pragma once

// How the picture is sized to the room it is shown in.
enum PictureFit {
    FIT_AUTO,    // the largest whole-number scale, or filled when that leaves more than a fifth of the height unused
    FIT_FILL,    // the largest picture of the frame's shape, whatever its scale
    FIT_SHARP,   // the largest whole-number scale only
};

struct PictureSize {
    int w, h;
};

// The picture for a room of room_w x room_h: the frame times `scale` when it is above 0,
// otherwise as `fit` says; never smaller than the frame, even in a smaller room.
PictureSize picture_size(int room_w, int room_h, PictureFit fit, int scale);

// The largest whole-number scale whose picture fits the room, or 0 when none does.
int whole_scale_fit(int room_w, int room_h);

// The frame shown as a w x h picture with its corner at (x, y). At a whole-number scale each
// frame pixel is a block of screen pixels; at any other size it is a block with at most one
// blended row and column at its edges. The headless runner and the tests keep {640, 480, 0, 0}:
// the screen is then the frame itself.
struct FramePlacement {
    int w, h;
    int x, y;
};

extern FramePlacement frame_placement;

// Copies the area (x, y, w, h) of back_buffer to the screen, scaled and placed.
void copy_to_screen(int x, int y, int w, int h);

// Frees the scaling strip and tables; the next scaled copy makes them for the size then in use.
void release_screen_copy();
