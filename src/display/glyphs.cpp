// glyphs.cpp: rows of digit and letter pictures, each glyph at its own place
#include "display/glyphs.h"

#include "data/assets.h"

void draw_digits(int count, const int *digits, const int *xs, const int *ys)
{
    for (int i = 0; i < count; i++) {
        // A digit read past the end of a file, or damaged, draws nothing.
        if ((unsigned)digits[i] > 9)
            continue;
        draw_object(FILE_DIGITS, DIGIT_GLYPH_INDEX[digits[i]], xs[i], ys[i]);
    }
}

void draw_letters(int count, const char *chars, const int *xs, const int *ys)
{
    for (int i = 0; i < count; i++) {
        unsigned char c = (unsigned char)chars[i];
        if (c >= 'a' && c <= 'z')
            draw_object(FILE_LETTERS, c - 'a', xs[i], ys[i]);
    }
}
