// png.cpp: writes a bitmap as a PNG file, for the runner's snapshots and the contact sheet
#include "png.h"

#include <allegro.h>
#include <libpng16/png.h>  // the system header, not ours

#include <cstdio>
#include <vector>

int save_png(const char *path, BITMAP *bitmap)
{
    FILE *out = fopen(path, "wb");
    if (!out)
        return -1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(out);
        return -1;
    }
    int w = bitmap->w, h = bitmap->h, depth = bitmap_color_depth(bitmap);
    png_init_io(png, out);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Colours go through the library so that BGR and RGB layouts both come out right.
    std::vector<png_byte> row(3 * w);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            int c = getpixel(bitmap, x, y);
            row[3 * x] = getr_depth(depth, c);
            row[3 * x + 1] = getg_depth(depth, c);
            row[3 * x + 2] = getb_depth(depth, c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(out) == 0 ? 0 : -1;
}
