// screen_copy.cpp: sizing the picture, and copying parts of back_buffer to the screen scaled by a whole number or filled
#include "display/screen_copy.h"

#include <allegro.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/clock.h"

static const int FRAME_W = 640, FRAME_H = 480;

FramePlacement frame_placement = {FRAME_W, FRAME_H, 0, 0};

int whole_scale_fit(int room_w, int room_h)
{
    int by_w = room_w / FRAME_W, by_h = room_h / FRAME_H;
    return by_w < by_h ? by_w : by_h;
}

// The largest 4:3 picture in the room, the side that does not fill it rounded to the nearest pixel.
static PictureSize filled(int room_w, int room_h)
{
    int w = (8 * room_h + 3) / 6;
    if (w <= room_w)
        return {w, room_h};
    int h = (3 * room_w + 2) / 4;
    return {room_w, h < room_h ? h : room_h};
}

PictureSize picture_size(int room_w, int room_h, PictureFit fit, int scale)
{
    int whole = whole_scale_fit(room_w, room_h);
    if (scale < 1) {
        if (whole < 1)
            scale = 1;
        else if (fit == FIT_SHARP || (fit == FIT_AUTO && 5 * (room_h - FRAME_H * whole) <= room_h))
            scale = whole;
        else
            return filled(room_w, room_h);
    }
    return {FRAME_W * scale, FRAME_H * scale};
}

// Scaled rows go through a strip of this many frame rows (twice as many picture rows when
// filled): small enough to stay in the cache, and each strip is one request to the X server.
static const int STRIP_ROWS = 16;

static BITMAP *strip = nullptr;

// A filled picture's column covers part of the frame's column `from` and, when `weight` is
// short of 256, part of the next one too; weight is from's share in 1/256ths of the picture
// column (a row's likewise). Each share is rounded by at most 1/512, so a blend of two
// columns and two rows is off by less than one level before it is rounded to the nearest.
struct Span {
    int from;
    uint16_t weight;
};

static const uint16_t WEIGHT = 256;

// Two pixels' four channels each, in 16 bits a channel; the compiler turns arithmetic on
// them into the machine's vector instructions where it has them.
typedef uint16_t Lanes __attribute__((vector_size(16)));
typedef uint8_t TwoPixels __attribute__((vector_size(8)));

static struct {
    int w, h;   // the picture size the tables are for, or 0
    std::vector<Span> rows;
    // For each picture column, one more to make the count even: where in a frame row the
    // first of the two frame pixels it blends lies, and their weights on their four channels each.
    std::vector<size_t> col_from;
    std::vector<Lanes> col_weights;
    // A frame row blended across, two picture columns a Lanes, unrounded (in 1/256ths of a
    // level); the two slots hold an even and an odd row, the two a picture row may need.
    std::vector<Lanes> across[2];
    int row_held[2];
} fill;

void release_screen_copy()
{
    if (strip)
        destroy_bitmap(strip);
    strip = nullptr;
    fill.w = fill.h = 0;
    fill.rows = {};
    fill.col_from = {};
    fill.col_weights = {};
    fill.across[0] = fill.across[1] = {};
}

static bool make_strip(int w, int h)
{
    if (strip && strip->w == w && strip->h == h)
        return true;
    if (strip)
        destroy_bitmap(strip);
    strip = create_bitmap_ex(32, w, h);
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

static void copy_whole_scale(int x, int y, int w, int h, int scale)
{
    const FramePlacement &at = frame_placement;
    for (int row = y; row < y + h; row += STRIP_ROWS) {
        int rows = y + h - row < STRIP_ROWS ? y + h - row : STRIP_ROWS;
        scale_into_strip(x, row, w, rows, scale);
        blit(strip, screen, 0, 0, at.x + x * scale, at.y + row * scale, w * scale, rows * scale);
    }
}

static Span span(int d, int size, int frame)
{
    // In 1/size ths of a frame pixel, picture pixel d covers [d * frame, (d + 1) * frame).
    long start = (long)d * frame, end = start + frame;
    int from = (int)(start / size);
    long from_end = (long)(from + 1) * size;
    long share = (end < from_end ? end : from_end) - start;
    return {from, (uint16_t)((share * WEIGHT * 2 + frame) / (2 * frame))};
}

static void make_fill_tables(int w, int h)
{
    if (fill.w == w && fill.h == h)
        return;
    fill.rows.resize(h);
    for (int r = 0; r < h; r++)
        fill.rows[r] = span(r, h, FRAME_H);
    int columns = w + 1;
    fill.col_from.resize(columns);
    fill.col_weights.resize(columns);
    for (int c = 0; c < columns; c++) {
        Span s = span(c < w ? c : w - 1, w, FRAME_W);
        // Two neighbours are always read: the last frame column as the second of them.
        if (s.from == FRAME_W - 1)
            s = {FRAME_W - 2, 0};
        uint16_t k = s.weight, l = WEIGHT - s.weight;
        fill.col_from[c] = sizeof(uint32_t) * s.from;
        fill.col_weights[c] = Lanes{k, k, k, k, l, l, l, l};
    }
    fill.across[0].resize(columns / 2);
    fill.across[1].resize(columns / 2);
    fill.w = w;
    fill.h = h;
}

// Two neighbouring pixels at `from`, each channel widened to 16 bits. The compiler's own
// widening takes five instructions on x86-64 where one does.
static inline Lanes widen(const uint8_t *from)
{
#ifdef __SSE2__
    return (Lanes)_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(from)), _mm_setzero_si128());
#else
    TwoPixels bytes;
    memcpy(&bytes, from, sizeof bytes);
    return __builtin_convertvector(bytes, Lanes);
#endif
}

// Frame row `row` blended across `pairs` pairs of picture columns from c0.
static const Lanes *blend_across(int row, int c0, int pairs)
{
    int slot = row & 1;
    Lanes *out = fill.across[slot].data();
    if (fill.row_held[slot] == row)
        return out;
    const uint8_t *from = back_buffer->line[row];
    const size_t *col_from = fill.col_from.data() + c0;
    const Lanes *weights = fill.col_weights.data() + c0;
    for (int p = 0; p < pairs; p++) {
        Lanes a = widen(from + col_from[2 * p]) * weights[2 * p];
        Lanes b = widen(from + col_from[2 * p + 1]) * weights[2 * p + 1];
        out[p] = __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11) +
                 __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15);
    }
    fill.row_held[slot] = row;
    return out;
}

// Picture rows [r0, r1) and `pairs` pairs of columns from c0 into the top of the strip. A
// row between two frame rows weighs the high and low bytes of each blended channel apart,
// so that every product fits in 16 bits, and only the sum of the two is rounded.
static void fill_into_strip(int c0, int pairs, int r0, int r1)
{
    for (int r = r0; r < r1; r++) {
        const Span &row = fill.rows[r];
        const Lanes *above = blend_across(row.from, c0, pairs);
        uint8_t *to = strip->line[r - r0];
        if (row.weight == WEIGHT) {
            for (int p = 0; p < pairs; p++) {
                TwoPixels out = __builtin_convertvector((above[p] + 128) >> 8, TwoPixels);
                memcpy(to + sizeof out * p, &out, sizeof out);
            }
            continue;
        }
        const Lanes *below = blend_across(row.from + 1, c0, pairs);
        uint16_t m = row.weight, n = WEIGHT - row.weight;
        for (int p = 0; p < pairs; p++) {
            Lanes high = (above[p] >> 8) * m + (below[p] >> 8) * n;
            Lanes low = (above[p] & 255) * m + (below[p] & 255) * n;
            TwoPixels out = __builtin_convertvector((high + (low >> 8) + 128) >> 8, TwoPixels);
            memcpy(to + sizeof out * p, &out, sizeof out);
        }
    }
}

// The picture columns (rows) that show any of frame columns [from, from + count).
static void picture_range(int from, int count, int size, int frame, int *first, int *end)
{
    *first = (int)((long)from * size / frame);
    *end = (int)(((long)(from + count) * size + frame - 1) / frame);
}

static void copy_filled(int x, int y, int w, int h)
{
    const FramePlacement &at = frame_placement;
    int c0, c1, r0, r1;
    picture_range(x, w, at.w, FRAME_W, &c0, &c1);
    picture_range(y, h, at.h, FRAME_H, &r0, &r1);
    fill.row_held[0] = fill.row_held[1] = -1;
    const int rows = 2 * STRIP_ROWS;
    for (int r = r0; r < r1; r += rows) {
        int end = r1 - r < rows ? r1 : r + rows;
        fill_into_strip(c0, (c1 - c0 + 1) / 2, r, end);
        blit(strip, screen, 0, 0, at.x + c0, at.y + r, c1 - c0, end - r);
    }
}

void copy_to_screen(int x, int y, int w, int h)
{
    const FramePlacement &at = frame_placement;
    int scale = at.w / FRAME_W;
    bool whole = at.w == FRAME_W * scale && at.h == FRAME_H * scale;
    bool plain = bitmap_color_depth(back_buffer) == 32 && back_buffer->w == FRAME_W && back_buffer->h == FRAME_H;
    if (whole && scale == 1) {
        blit(back_buffer, screen, x, y, at.x + x, at.y + y, w, h);
    } else if (plain && whole && make_strip(FRAME_W * scale, STRIP_ROWS * scale)) {
        copy_whole_scale(x, y, w, h, scale);
    } else if (plain && !whole && make_strip(at.w + 1, 2 * STRIP_ROWS)) {
        make_fill_tables(at.w, at.h);
        copy_filled(x, y, w, h);
    } else {
        // Without the strip's memory, the library's nearest-pixel stretch still shows the frame.
        stretch_blit(back_buffer, screen, x, y, w, h, at.x + x * at.w / FRAME_W, at.y + y * at.h / FRAME_H,
                     w * at.w / FRAME_W, h * at.h / FRAME_H);
    }
}
