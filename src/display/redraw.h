// redraw.h: drawing again only what changed, into back_buffer and onto the screen
#pragma once

struct BITMAP;

// Draws a picture that covers the whole of back_buffer. back_buffer is never cleared
// between frames, so the picture is copied again only where something was drawn over it
// since it was last drawn whole.
void draw_backdrop(BITMAP *picture, int x, int y);

// Every other picture drawn into back_buffer reports its area here.
void note_drawn(int x, int y, int w, int h);

// Copies back_buffer to the screen where it changed since the last frame, or whole.
void copy_frame_to_screen();

// Whatever writes to back_buffer or the screen other than the above must call this
// afterwards, so the next backdrop and the next frame are copied whole.
void forget_backdrop();

// For tests: while on, every partial redraw is compared with the whole picture, and the
// screen after every partial copy with the whole of back_buffer.
struct BackdropCheck {
    int checked;
    int failed;   // partial redraws or copies that did not give the whole picture
};
void check_backdrop_restores(bool on);
BackdropCheck backdrop_check();
