// draw_glyphs.cpp: the HUD and table digits and the name letters, in Coil's pixel font at double size
#include "coil_assets.h"

static const int DIGIT_W = 9, DIGIT_H = 15;
static const int LETTER_W = 11, LETTER_H = 19;

TextStyle glyph_style()
{
    return {2, rgb(255, 246, 200), rgb(250, 172, 60), rgb(24, 12, 28), -1};
}

static BITMAP *glyph_picture(char c, int w, int h)
{
    BITMAP *bmp = new_picture(w, h);
    char text[2] = {c, 0};
    // Twice the glyph's width plus one more column: a glyph 3 units wide gives 7, so it starts at
    // x = 1 in a 9-pixel digit picture.
    int ink = glyph_width(c) * 2 + 1;
    draw_text(bmp, (w - ink) / 2, 0, text, glyph_style());
    return bmp;
}

std::vector<BITMAP *> draw_digit_glyphs()
{
    std::vector<BITMAP *> out(DIGIT_GLYPH_COUNT, nullptr);
    // The index table picks the slot, so the vector need not run from 0 to 9; a slot the table
    // passed over would stay null.
    for (int d = 0; d < DIGIT_GLYPH_COUNT; d++)
        out[DIGIT_GLYPH_INDEX[d]] = glyph_picture((char)('0' + d), DIGIT_W, DIGIT_H);
    return out;
}

std::vector<BITMAP *> draw_letter_glyphs()
{
    std::vector<BITMAP *> out;
    for (char c = 'a'; c <= 'z'; c++)
        out.push_back(glyph_picture(c, LETTER_W, LETTER_H));
    return out;
}
