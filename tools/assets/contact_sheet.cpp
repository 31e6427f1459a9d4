// contact_sheet.cpp: loads the five datafiles back and lays every picture out on one labelled PNG
#include "coil_assets.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/assets.h"
#include "png.h"

static const int SHEET_W = 1360;

static TextStyle caption_style()
{
    return {1, rgb(230, 230, 240), rgb(230, 230, 240), -1, -1};
}

static void print_sound_stats(const char *name, int index, SAMPLE *s)
{
    const unsigned short *data = (const unsigned short *)s->data;
    int peak = 0;
    for (unsigned long i = 0; i < s->len; i++) {
        int v = (int)data[i] - 0x8000;
        peak = abs(v) > peak ? abs(v) : peak;
    }
    double db = peak > 0 ? 20.0 * log10(peak / 32767.0) : -999.0;
    printf("%s %d: %lu samples at %d Hz = %.3f s, peak %d (%.2f dBFS)\n", name, index, s->len, s->freq,
           (double)s->len / s->freq, peak, db);
    if (index == SOUND_MUSIC) {
        printf("  loop point, last 6 then first 6:");
        for (unsigned long i = s->len - 6; i < s->len; i++)
            printf(" %d", (int)data[i] - 0x8000);
        printf(" |");
        for (unsigned long i = 0; i < 6; i++)
            printf(" %d", (int)data[i] - 0x8000);
        int worst = 0;
        for (unsigned long i = 1; i < s->len; i++)
            worst = MAX(worst, abs((int)data[i] - (int)data[i - 1]));
        printf("\n  step across the loop %d, largest step inside the tune %d\n",
               abs((int)data[0] - (int)data[s->len - 1]), worst);
    }
}

int make_contact_sheet(const char *data_dir, const char *png_path)
{
    DATAFILE *files[ASSET_FILE_COUNT] = {};
    for (int f = 0; f < ASSET_FILE_COUNT; f++) {
        std::string path = std::string(data_dir) + "/" + DATAFILE_NAMES[f].file_name;
        files[f] = load_datafile(path.c_str());
        if (!files[f]) {
            fprintf(stderr, "coil-assets: cannot load %s\n", path.c_str());
            return 1;
        }
    }
    BITMAP *sheet = create_bitmap_ex(32, SHEET_W, 3000);
    clear_to_color(sheet, rgb(70, 70, 84));
    int x = 10, y = 10, row_h = 0, bottom = 0;
    for (int f = 0; f < ASSET_FILE_COUNT; f++) {
        for (int i = 0; files[f][i].type != DAT_END; i++) {
            char label[64];
            snprintf(label, sizeof label, "%s %d", DATAFILE_NAMES[f].file_name, i);
            if (files[f][i].type == DAT_SAMPLE) {
                print_sound_stats(DATAFILE_NAMES[f].file_name, i, (SAMPLE *)files[f][i].dat);
                continue;
            }
            BITMAP *bmp = (BITMAP *)files[f][i].dat;
            int zoom_num = bmp->w >= 300 ? 1 : (bmp->w <= 30 ? 3 : 2), zoom_den = bmp->w >= 300 ? 2 : 1;
            int w = bmp->w * zoom_num / zoom_den, h = bmp->h * zoom_num / zoom_den;
            int cell_w = MAX(w, text_width(label, 1)) + 12;
            if (x + cell_w > SHEET_W) {
                x = 10;
                y += row_h + 8;
                row_h = 0;
            }
            rectfill(sheet, x - 1, y - 1, x + w, y + h, rgb(40, 40, 48));
            stretch_sprite(sheet, bmp, x, y, w, h);
            draw_text(sheet, x, y + h + 3, label, caption_style());
            row_h = MAX(row_h, h + 14);
            bottom = MAX(bottom, y + row_h);
            x += cell_w;
        }
        x = 10;
        y += row_h + 16;
        row_h = 0;
    }
    BITMAP *out = create_bitmap_ex(32, SHEET_W, bottom + 10);
    blit(sheet, out, 0, 0, 0, 0, out->w, out->h);
    int rc = save_png(png_path, out);
    destroy_bitmap(out);
    destroy_bitmap(sheet);
    for (DATAFILE *d : files)
        unload_datafile(d);
    if (rc != 0) {
        fprintf(stderr, "coil-assets: cannot write %s\n", png_path);
        return 1;
    }
    printf("coil-assets: wrote %s\n", png_path);
    return 0;
}
