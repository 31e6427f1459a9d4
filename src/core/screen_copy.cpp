// screen_copy.cpp: copying parts of back_buffer to the screen, scaled by a whole number
#include "core/screen_copy.h"

#include <allegro.h>

#include <cstdint>
#include <cstring>

#include "core/clock.h"

FramePlacement frame_placement = {1, 0, 0};

// Scaled rows go through a strip of this many frame rows: small enough to stay in the
// cache, and each strip is one request to the X server.
static const int STRIP_ROWS = 16;

static BITMAP *strip = nullptr;
static int strip_scale = 0;

void release_screen_copy()
{
    if (strip)
        destroy_bitmap(strip);
    strip = nullptr;
    strip_scale = 0;
}

static bool make_strip(int scale)
{
    if (strip && strip_scale == scale)
        return true;
    release_screen_copy();
    strip = create_bitmap_ex(32, back_buffer->w * scale, STRIP_ROWS * scale);
    strip_scale = strip ? scale : 0;
    return strip != nullptr;
}

// Widens `rows` rows of back_buffer from (x, y) into the top of the strip.
static void scale_into_strip(int x, int y, int w, int rows, int scale)
{
    size_t bytes = sizeof(uint32_t) * w * scale;
    for (int r = 0; r < rows; r++) {
        const uint32_t *from = reinterpret_cast<const uint32_t *>(back_buffer->line[y + r]) + x;
        uint32_t *to = reinterpret_cast<uint32_t *>(strip->line[r * scale]);
        for (int i = 0; i < w; i++)
            for (int k = 0; k < scale; k++)
                *to++ = from[i];
        for (int k = 1; k < scale; k++)
            memcpy(strip->line[r * scale + k], strip->line[r * scale], bytes);
    }
}

void copy_to_screen(int x, int y, int w, int h)
{
    const FramePlacement &at = frame_placement;
    if (at.scale == 1) {
        blit(back_buffer, screen, x, y, at.x + x, at.y + y, w, h);
        return;
    }
    if (bitmap_color_depth(back_buffer) != 32 || !make_strip(at.scale)) {
        stretch_blit(back_buffer, screen, x, y, w, h, at.x + x * at.scale, at.y + y * at.scale, w * at.scale,
                     h * at.scale);
        return;
    }
    for (int row = y; row < y + h; row += STRIP_ROWS) {
        int rows = y + h - row < STRIP_ROWS ? y + h - row : STRIP_ROWS;
        scale_into_strip(x, row, w, rows, at.scale);
        blit(strip, screen, 0, 0, at.x + x * at.scale, at.y + row * at.scale, w * at.scale, rows * at.scale);
    }
}
