// glyphs.h: rows of digit and letter pictures, each glyph at its own place
#pragma once

void draw_digits(int count, const int *digits, const int *xs, const int *ys);
void draw_letters(int count, const char *chars, const int *xs, const int *ys);
