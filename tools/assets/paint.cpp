// paint.cpp: colours, masks, outlines and the generator's own random numbers
#include "coil_assets.h"

#include <cmath>

// Holds the drawing helpers shared by the generator's painters, which use one mask colour for
// transparent pixels, and a repeatable random sequence kept in this one state.
static uint32_t random_state = 0x2545F491u;

int rgb(int r, int g, int b)
{
    // Clamping here lets callers overshoot when they brighten or blend.
    return makecol32(MID(0, r, 255), MID(0, g, 255), MID(0, b, 255));
}

int mask_colour()
{
    // Allegro's own transparent colour at 32 bits, which draw_sprite skips, so no visible pixel
    // may use it.
    return makecol32(255, 0, 255);
}

BITMAP *new_picture(int w, int h)
{
    // The caller owns the bitmap and must destroy it.
    BITMAP *bmp = create_bitmap_ex(32, w, h);
    clear_to_color(bmp, mask_colour());
    return bmp;
}

bool is_mask(BITMAP *bmp, int x, int y)
{
    // Outside counts as transparent, so neighbour tests at the border need no checks.
    if (x < 0 || y < 0 || x >= bmp->w || y >= bmp->h)
        return true;
    return getpixel(bmp, x, y) == mask_colour();
}

int mix_colour(int a, int b, float t)
{
    return rgb((int)lroundf(getr32(a) + (getr32(b) - getr32(a)) * t),
               (int)lroundf(getg32(a) + (getg32(b) - getg32(a)) * t),
               (int)lroundf(getb32(a) + (getb32(b) - getb32(a)) * t));
}

int scale_colour(int c, float f)
{
    return rgb((int)lroundf(getr32(c) * f), (int)lroundf(getg32(c) * f), (int)lroundf(getb32(c) * f));
}

void outline_shape(BITMAP *bmp, int colour)
{
    // Tests read an untouched copy; otherwise fresh outline pixels would count as shape and the
    // outline would spread. Diagonal neighbours do not count.
    BITMAP *copy = create_bitmap_ex(32, bmp->w, bmp->h);
    blit(bmp, copy, 0, 0, 0, 0, bmp->w, bmp->h);
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
            if (is_mask(copy, x, y) && (!is_mask(copy, x - 1, y) || !is_mask(copy, x + 1, y) ||
                                        !is_mask(copy, x, y - 1) || !is_mask(copy, x, y + 1)))
                putpixel(bmp, x, y, colour);
    destroy_bitmap(copy);
}

void vertical_gradient(BITMAP *bmp, int x0, int y0, int x1, int y1, int top, int bottom)
{
    for (int y = y0; y <= y1; y++)
        hline(bmp, x0, y, x1, mix_colour(top, bottom, y1 > y0 ? (float)(y - y0) / (y1 - y0) : 0.0f));
}

void bevel_panel(BITMAP *bmp, int x0, int y0, int x1, int y1, int fill, int light, int dark)
{
    // Each fill leaves one pixel of the last showing: a dark frame, light at top and left, shade
    // at right and bottom.
    rectfill(bmp, x0, y0, x1, y1, dark);
    rectfill(bmp, x0 + 1, y0 + 1, x1 - 1, y1 - 1, light);
    rectfill(bmp, x0 + 2, y0 + 2, x1 - 1, y1 - 1, scale_colour(fill, 0.7f));
    rectfill(bmp, x0 + 2, y0 + 2, x1 - 2, y1 - 2, fill);
}

void seed_random(uint32_t seed)
{
    // Zero is replaced because the shifts and XORs below would return zero for ever.
    random_state = seed ? seed : 0x2545F491u;
}

uint32_t next_random()
{
    random_state ^= random_state << 13;
    random_state ^= random_state >> 17;
    random_state ^= random_state << 5;
    return random_state;
}

float random_unit()
{
    // The upper 24 bits over 2 to the 24th fit a float exactly, so the result stays below 1.
    return (next_random() >> 8) / 16777216.0f;
}

void free_pictures(std::vector<BITMAP *> &pictures)
{
    for (BITMAP *bmp : pictures)
        destroy_bitmap(bmp);
    pictures.clear();
}
