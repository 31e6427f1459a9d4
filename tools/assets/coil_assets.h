// coil_assets.h: what the generator's drawing, sound, file and preview parts share
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tables/datafiles.h"

const int SCREEN_W_PIXELS = 640, SCREEN_H_PIXELS = 480;

// paint.cpp
int rgb(int r, int g, int b);
int mask_colour();
BITMAP *new_picture(int w, int h);
bool is_mask(BITMAP *bmp, int x, int y);
int mix_colour(int a, int b, float t);
int scale_colour(int c, float f);
void outline_shape(BITMAP *bmp, int colour);
void vertical_gradient(BITMAP *bmp, int x0, int y0, int x1, int y1, int top, int bottom);
void bevel_panel(BITMAP *bmp, int x0, int y0, int x1, int y1, int fill, int light, int dark);
void seed_random(uint32_t seed);
uint32_t next_random();
float random_unit();
void free_pictures(std::vector<BITMAP *> &pictures);

// pixel_font.cpp
struct TextStyle {
    int scale;
    int top;      // fill colour of the glyphs' top row
    int bottom;   // fill colour of the glyphs' bottom row
    int shadow;   // -1 for none; otherwise drawn one screen pixel down and right
    int outline;  // -1 for none; otherwise a one-pixel ring around every glyph
};
const int FONT_ROWS = 9;      // seven above the baseline, two for descenders
const int FONT_BASELINE = 7;
int text_width(const char *text, int scale);
void draw_text(BITMAP *bmp, int x, int y, const char *text, const TextStyle &style);
void draw_text_centred(BITMAP *bmp, int centre_x, int y, const char *text, const TextStyle &style);
int glyph_width(char32_t c);
// Where a text's ink (outline and shadow included) landed on a full-screen picture.
struct TextBox {
    int picture;
    int x0, y0, x1, y1;
    int letter_height;   // of its shortest letter or digit, from its top to the baseline
    std::string text;
};
void note_texts(std::vector<TextBox> *notes, int picture);   // null stops noting
void note_panel_texts(BITMAP *panel, int x, int y);           // and those on this panel, drawn at (x, y)

// draw_sprites.cpp, draw_board.cpp, draw_glyphs.cpp, draw_menus.cpp
std::vector<BITMAP *> draw_game_sprites();
const char *theme_name(int theme);   // theme counted from 0, as THEME_SPRITES' rows
BITMAP *draw_board();
std::vector<BITMAP *> draw_digit_glyphs();
std::vector<BITMAP *> draw_letter_glyphs();
TextStyle glyph_style();   // the digits' and letters' look, for pictures that explain them
std::vector<BITMAP *> draw_menu_images(const std::vector<BITMAP *> &sprites, std::vector<TextBox> *texts = nullptr);
void draw_food_icon(BITMAP *bmp, int x, int y);

// synth.cpp
struct Sound {
    int frequency;
    std::vector<int16_t> samples;
};
std::vector<Sound> make_sounds();

// datafile_writer.cpp
bool write_picture_datafile(const char *path, const std::vector<BITMAP *> &pictures);
bool write_sound_datafile(const char *path, const std::vector<Sound> &sounds);

// contact_sheet.cpp
int make_contact_sheet(const char *data_dir, const char *png_path);
int make_previews(const char *data_dir, const char *out_dir);
