// contact_sheet.cpp: loads the five datafiles back and lays every picture out on one labelled PNG
#include "coil_assets.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "png.h"
#include "tables/datafiles.h"
#include "tables/layout.h"
#include "tables/speeds.h"
#include "tables/sprites.h"

// Reads the packed datafiles back and turns them into PNGs and printed figures for checking by
// eye. One pass flows every picture into rows on a tall scratch sheet, prints measurements for the
// sounds and saves the used part. The other rebuilds game screens by drawing sprites at the
// coordinates held in the layout tables. Both passes load through load_datafiles and return 0 on
// success or 1 on failure. The preview helpers take their pictures from preview_files, so they
// work only between its loading and the unloading at the end of make_previews.
static const int SHEET_W = 1360;

// Equal top and bottom colours give a flat fill; the two -1 values leave out shadow and outline.
static TextStyle caption_style()
{
    return {1, rgb(230, 230, 240), rgb(230, 230, 240), -1, -1};
}

// Expects 16-bit mono data: len is used directly as the number of 16-bit values.
static void print_sound_stats(const char *name, int index, SAMPLE *s)
{
    const unsigned short *data = (const unsigned short *)s->data;
    int peak = 0;
    double sum = 0.0;
    for (unsigned long i = 0; i < s->len; i++) {
        // Allegro keeps 16-bit samples unsigned around 0x8000, so 0x8000 becomes 0, 0xFFFF becomes
        // 32767 and 0 becomes -32768.
        int v = (int)data[i] - 0x8000;
        peak = abs(v) > peak ? abs(v) : peak;
        sum += v;
    }
    // A peak of 32767 gives 0 dBFS and 16384 about -6.02. Silence gets -999, since the logarithm
    // of zero has no finite value.
    double db = peak > 0 ? 20.0 * log10(peak / 32767.0) : -999.0;
    double mean = s->len ? sum / s->len : 0.0;
    printf("%s %d: %lu samples at %d Hz = %.3f s, peak %d (%.2f dBFS), mean %.0f (%+.2f %% of full scale)\n", name,
           index, s->len, s->freq, (double)s->len / s->freq, peak, db, mean, 100.0 * mean / 32768.0);
    // When the tune loops, its last sample is followed by its first. A step there much larger than
    // those inside the tune would be heard as a click, so both are printed.
    if (index == SOUND_MUSIC) {
        printf("  loop point, last 6 then first 6:");
        for (unsigned long i = s->len - 6; i < s->len; i++)
            printf(" %d", (int)data[i] - 0x8000);
        printf(" |");
        for (unsigned long i = 0; i < 6; i++)
            printf(" %d", (int)data[i] - 0x8000);
        int worst = 0;
        // Raw values will do here because the 0x8000 offset cancels: 0x8005 - 0x7FFB is 10, just
        // as 5 - (-5) is.
        for (unsigned long i = 1; i < s->len; i++)
            worst = MAX(worst, abs((int)data[i] - (int)data[i - 1]));
        printf("\n  step across the loop %d, largest step inside the tune %d\n",
               abs((int)data[0] - (int)data[s->len - 1]), worst);
    }
}

// Loads the five datafiles from data_dir into files; says which one failed.
static bool load_datafiles(const char *data_dir, DATAFILE **files)
{
    // Slot f always holds catalogue row f, which lets callers index files and ASSET_CATALOGUE with
    // the same number.
    for (int f = 0; f < ASSET_FILE_COUNT; f++) {
        std::string path = std::string(data_dir) + "/" + ASSET_CATALOGUE[f].file_name;
        files[f] = load_datafile(path.c_str());
        if (!files[f]) {
            fprintf(stderr, "coil-assets: cannot load %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

int make_contact_sheet(const char *data_dir, const char *png_path)
{
    DATAFILE *files[ASSET_FILE_COUNT] = {};
    if (!load_datafiles(data_dir, files))
        return 1;
    // The final height is known only after the layout, so drawing goes to this scratch sheet
    // first. The layout has to end within 3000 rows, as Allegro clips whatever falls outside a
    // bitmap.
    BITMAP *sheet = create_bitmap_ex(32, SHEET_W, 3000);
    clear_to_color(sheet, rgb(70, 70, 84));
    // x and y are the top left of the next picture, row_h is the tallest cell of the current row,
    // and bottom is the lowest edge used so far.
    int x = 10, y = 10, row_h = 0, bottom = 0;
    for (int f = 0; f < ASSET_FILE_COUNT; f++) {
        for (int i = 0; files[f][i].type != DAT_END; i++) {
            char label[64];
            snprintf(label, sizeof label, "%s %d", ASSET_CATALOGUE[f].file_name, i);
            if (files[f][i].type == DAT_SAMPLE) {
                print_sound_stats(ASSET_CATALOGUE[f].file_name, i, (SAMPLE *)files[f][i].dat);
                continue;
            }
            BITMAP *bmp = (BITMAP *)files[f][i].dat;
            // Halves wide pictures, triples tiny ones and doubles the rest: 640 pixels become 320,
            // 26 become 78 and 118 become 236.
            int zoom_num = bmp->w >= 300 ? 1 : (bmp->w <= 30 ? 3 : 2), zoom_den = bmp->w >= 300 ? 2 : 1;
            int w = bmp->w * zoom_num / zoom_den, h = bmp->h * zoom_num / zoom_den;
            int cell_w = MAX(w, text_width(label, 1)) + 12;
            // Cells 332 wide start at 10, 342, 674 and 1006; a fifth at 1338 would end at 1670,
            // past 1360, so it opens a new row.
            if (x + cell_w > SHEET_W) {
                x = 10;
                y += row_h + 8;
                row_h = 0;
            }
            // The backing reaches one pixel past the picture on each side and shows through its
            // mask-coloured pixels, which stretch_sprite skips.
            rectfill(sheet, x - 1, y - 1, x + w, y + h, rgb(40, 40, 48));
            stretch_sprite(sheet, bmp, x, y, w, h);
            draw_text(sheet, x, y + h + 3, label, caption_style());
            // The 14 covers the 3-pixel gap and the caption's 9 font rows, with 2 to spare.
            row_h = MAX(row_h, h + 14);
            bottom = MAX(bottom, y + row_h);
            x += cell_w;
        }
        // Each datafile starts on a fresh row, even when the last one was not full.
        x = 10;
        y += row_h + 16;
        row_h = 0;
    }
    BITMAP *out = create_bitmap_ex(32, SHEET_W, bottom + 10);
    blit(sheet, out, 0, 0, 0, 0, out->w, out->h);
    // The result is kept until the bitmaps and datafiles are released, so cleanup runs whether or
    // not the save worked.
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

// Game screens as the player sees them, every overlay the game draws put at its documented place.
static DATAFILE *preview_files[ASSET_FILE_COUNT];

// The bitmap still belongs to its datafile: callers must not destroy it or keep it past the
// unload.
static BITMAP *object(int file, int index)
{
    return (BITMAP *)preview_files[file][index].dat;
}

// Works from the ones digit leftwards, so x is the place of the highest digit. Short values get
// leading zeros (6 in two digits is 06) and digits beyond the count are dropped. The value must
// not be negative, as its remainder is an index.
static void number(BITMAP *bmp, int value, int digits, int x, int y, int pitch)
{
    for (int i = digits - 1; i >= 0; i--, value /= 10)
        draw_sprite(bmp, object(FILE_DIGITS, DIGIT_GLYPH_INDEX[value % 10]), x + i * pitch, y);
}

// Takes only lowercase a to z, because the glyph index is the distance from 'a'.
static void word(BITMAP *bmp, const char *text, int x, int y, int pitch)
{
    for (int i = 0; text[i]; i++)
        draw_sprite(bmp, object(FILE_LETTERS, text[i] - 'a'), x + i * pitch, y);
}

// The board is copied over the whole bitmap first, so callers can reuse one bitmap without
// clearing it.
static void board_with_snake(BITMAP *bmp, int theme)
{
    const SnakeSpriteSet &sprites = THEME_SPRITES[theme];
    blit(object(FILE_SPRITES, SPRITE_BOARD), bmp, 0, 0, 0, 0, 640, 480);
    static const int PATH[][2] = {{3, 3}, {4, 3}, {5, 3}, {6, 3}, {6, 4}, {6, 5}, {7, 5}, {8, 5}, {8, 4},
                                  {8, 3}, {9, 3}, {10, 3}, {10, 4}, {10, 5}, {10, 6}, {9, 6}, {8, 6}};
    int n = (int)std::size(PATH);
    for (int i = 0; i < n - 1; i++)
        draw_sprite(bmp, object(FILE_SPRITES, sprites.body_sprite), GRID_X[PATH[i][0]], GRID_Y[PATH[i][1]]);
    // The path runs from tail to head and ends with a step from column 9 to column 8, hence the
    // left-facing head.
    draw_sprite(bmp, object(FILE_SPRITES, sprites.head_left_sprite), GRID_X[PATH[n - 1][0]], GRID_Y[PATH[n - 1][1]]);
    // the four heads side by side, each behind a body cell it grows out of
    static const int HX[DIRECTION_COUNT][4] = {{14, 2, 14, 3}, {13, 6, 14, 6}, {17, 6, 16, 6}, {19, 4, 19, 3}};
    // Each row holds the body cell, then the head cell, and must follow the order of HEAD_SPRITES.
    // Row 0 goes from 14, 2 to 14, 3, so that head looks down.
    for (int d = 0; d < DIRECTION_COUNT; d++) {
        draw_sprite(bmp, object(FILE_SPRITES, sprites.body_sprite), GRID_X[HX[d][0]], GRID_Y[HX[d][1]]);
        draw_sprite(bmp, object(FILE_SPRITES, sprites.*HEAD_SPRITES[d]), GRID_X[HX[d][2]], GRID_Y[HX[d][3]]);
    }
    draw_sprite(bmp, object(FILE_SPRITES, SPRITE_FOOD), GRID_X[4], GRID_Y[10]);
    for (int k = 0; k < BONUS_KINDS; k++)
        draw_sprite(bmp, object(FILE_SPRITES, BONUS_SPRITES[k]), GRID_X[2 + 2 * k], GRID_Y[13]);
    // The HUD x tables count decimal places from the ones, so entry 3 is the thousands, where a
    // four-digit number begins.
    number(bmp, 1234, 4, HUD_SCORE_X[3], HUD_Y[0], 10);
    number(bmp, 567, 3, HUD_FOOD_X[2], HUD_Y[0], 10);
    number(bmp, 89, 2, HUD_BONUS_X[1], HUD_Y[0], 10);
    number(bmp, 9870, 4, HUD_TOP_SCORE_X[3], HUD_Y[0], 10);
}

static bool save_preview(BITMAP *bmp, const char *dir, const char *name)
{
    std::string path = std::string(dir) + "/" + name;
    if (save_png(path.c_str(), bmp) != 0) {
        fprintf(stderr, "coil-assets: cannot write %s\n", path.c_str());
        return false;
    }
    printf("coil-assets: wrote %s\n", path.c_str());
    return true;
}

int make_previews(const char *data_dir, const char *out_dir)
{
    if (!load_datafiles(data_dir, preview_files))
        return 1;
    BITMAP *bmp = create_bitmap_ex(32, 640, 480);
    bool ok = true;
    BITMAP *pointer = object(FILE_MENU, MENU_POINTER), *check = object(FILE_MENU, MENU_CHECK_MARK);

    blit(object(FILE_MENU, MENU_MAIN), bmp, 0, 0, 0, 0, 640, 480);
    // The pointer is drawn on all rows at once, so one picture shows every position.
    for (const MenuRow &row : MENU_ROWS)
        draw_sprite(bmp, pointer, MENU_POINTER_X, row.pointer_y);
    // The save stands left of && so that it still runs after an earlier failure; the other way
    // round, the remaining pictures would be skipped.
    ok = save_preview(bmp, out_dir, "main-menu.png") && ok;

    blit(object(FILE_MENU, MENU_OPTIONS), bmp, 0, 0, 0, 0, 640, 480);
    draw_sprite(bmp, object(FILE_MENU, MENU_THEME_HIGHLIGHT), THEME_HIGHLIGHTS[1].x, THEME_HIGHLIGHTS[1].y);
    for (const ScreenPoint &p : OPTION_POINTERS)
        draw_sprite(bmp, pointer, p.x, p.y);
    for (const ScreenPoint &c : THEME_MARKS)
        draw_sprite(bmp, check, c.x, c.y);
    for (const ScreenPoint &c : SPEED_MARKS)
        draw_sprite(bmp, check, c.x, c.y);
    for (const ScreenPoint &c : MUSIC_MARKS)
        draw_sprite(bmp, check, c.x, c.y);
    for (const ScreenPoint &c : EFFECTS_MARKS)
        draw_sprite(bmp, check, c.x, c.y);
    ok = save_preview(bmp, out_dir, "options.png") && ok;

    blit(object(FILE_MENU, MENU_INFO), bmp, 0, 0, 0, 0, 640, 480);
    ok = save_preview(bmp, out_dir, "information.png") && ok;

    blit(object(FILE_MENU, MENU_TABLE), bmp, 0, 0, 0, 0, 640, 480);
    static const char *const NAMES[10] = {"zoe", "mwmwmw", "quincy", "ada", "bjorn", "kay", "lily", "max", "pj", "yggy"};
    for (int k = 0; k < 10; k++) {
        int y = TABLE_ROW_Y[k];
        word(bmp, NAMES[k], TABLE_NAME_X[0], y, 12);
        // The steps keep every value within its digits: by the last row the score is 2106, the
        // food 42, shown as 042, and the bonus 6, shown as 06.
        number(bmp, 9999 - k * 877, 4, TABLE_SCORE_X[3], y, 12);
        number(bmp, 321 - k * 31, 3, TABLE_FOOD_X[2], y, 12);
        number(bmp, 42 - k * 4, 2, TABLE_BONUS_X[1], y, 12);
        // The zero ends the string for word, and the remainder starts the speed levels again when
        // the rows outnumber them.
        char letter[2] = {SPEED_LEVELS[k % SPEED_LEVEL_COUNT].difficulty_letter, 0};
        word(bmp, letter, TABLE_LETTER_X[0], y, 12);
    }
    ok = save_preview(bmp, out_dir, "table.png") && ok;

    for (int theme = 0; theme < THEME_COUNT; theme++) {
        board_with_snake(bmp, theme);
        char name[32];
        snprintf(name, sizeof name, "board-%d.png", theme + 1);
        ok = save_preview(bmp, out_dir, name) && ok;
        BITMAP *zoom = create_bitmap_ex(32, 26 * 19 * 2, 26 * 8 * 2);
        // Takes 34, 32 as the first cell's corner, so the window starts at 86, 58 and covers
        // columns 2 to 20 and rows 1 to 8, where the snake and the four heads lie.
        stretch_blit(bmp, zoom, 34 + 26 * 2, 32 + 26 * 1, 26 * 19, 26 * 8, 0, 0, zoom->w, zoom->h);
        snprintf(name, sizeof name, "board-%d-zoom.png", theme + 1);
        ok = save_preview(zoom, out_dir, name) && ok;
        destroy_bitmap(zoom);
    }

    // The dialog and the name panel with the keys, then with the pad's buttons.
    const struct {
        // Goes into the file names, so the pad's pictures do not overwrite the keyboard's.
        const char *suffix;
        int upper, lower, name_panel;
    } DEVICES[] = {{"", MENU_PAUSE_UPPER, MENU_PAUSE_LOWER, MENU_NAME_PANEL},
                   {"-pad", MENU_PAUSE_UPPER_PAD, MENU_PAUSE_LOWER_PAD, MENU_NAME_PANEL_PAD}};
    for (const auto &d : DEVICES) {
        char name[32];
        board_with_snake(bmp, 0);
        draw_sprite(bmp, object(FILE_MENU, d.upper), PAUSE_UPPER_AT.x, PAUSE_UPPER_AT.y);
        draw_sprite(bmp, object(FILE_MENU, d.lower), PAUSE_LOWER_AT.x, PAUSE_LOWER_AT.y);
        draw_sprite(bmp, object(FILE_MENU, MENU_PAUSE_QUIT), PAUSE_QUIT_AT.x, PAUSE_QUIT_AT.y);
        snprintf(name, sizeof name, "pause-quit%s.png", d.suffix);
        ok = save_preview(bmp, out_dir, name) && ok;
        // Painting the lower half again covers the quit highlight before the resume one is drawn.
        draw_sprite(bmp, object(FILE_MENU, d.lower), PAUSE_LOWER_AT.x, PAUSE_LOWER_AT.y);
        draw_sprite(bmp, object(FILE_MENU, MENU_PAUSE_RESUME), PAUSE_RESUME_AT.x, PAUSE_RESUME_AT.y);
        snprintf(name, sizeof name, "pause-resume%s.png", d.suffix);
        ok = save_preview(bmp, out_dir, name) && ok;

        board_with_snake(bmp, 1);
        draw_sprite(bmp, object(FILE_MENU, d.name_panel), NAME_PANEL_AT.x, NAME_PANEL_AT.y);
        // With the pad, the fifth letter is still being chosen on its cursor.
        int typed = d.name_panel == MENU_NAME_PANEL_PAD ? 4 : 6;
        // With the pad this writes "wiza", and typed, now 4, is also the index of the cell where
        // the cursor goes.
        word(bmp, std::string("wizard").substr(0, typed).c_str(), NAME_ENTRY_X[0], NAME_ENTRY_Y[0], 13);
        if (typed < 6) {
            // The cursor is a filled tile, so it has to be drawn before its letter or it would
            // hide it.
            draw_sprite(bmp, object(FILE_MENU, MENU_NAME_CURSOR), NAME_ENTRY_X[typed] + NAME_CURSOR_OFFSET.x,
                        NAME_ENTRY_Y[typed] + NAME_CURSOR_OFFSET.y);
            word(bmp, "r", NAME_ENTRY_X[typed], NAME_ENTRY_Y[typed], 13);
        }
        snprintf(name, sizeof name, "name%s.png", d.suffix);
        ok = save_preview(bmp, out_dir, name) && ok;
    }

    // every cell sprite at four times size on the board's own colours, to judge them pixel by pixel
    BITMAP *cells = create_bitmap_ex(32, 26 * 9, 26 * 3);
    blit(object(FILE_SPRITES, SPRITE_BOARD), cells, 34 + 26 * 4, 32 + 26 * 4, 0, 0, cells->w, cells->h);
    for (int i = 0, slot = 0; i < GAME_SPRITE_COUNT; i++)
        if (i != SPRITE_BOARD && slot < 27) {
            // slot advances only for sprites drawn, so leaving out the board makes no gap. Slot 10
            // lands in column 1 of row 1, at 26, 26; the 9 by 3 grid ends at slot 26.
            draw_sprite(cells, object(FILE_SPRITES, i), 26 * (slot % 9), 26 * (slot / 9));
            slot++;
        }
    BITMAP *zoom = create_bitmap_ex(32, cells->w * 4, cells->h * 4);
    stretch_blit(cells, zoom, 0, 0, cells->w, cells->h, 0, 0, zoom->w, zoom->h);
    ok = save_preview(zoom, out_dir, "cells-zoom.png") && ok;
    destroy_bitmap(zoom);
    destroy_bitmap(cells);

    destroy_bitmap(bmp);
    // Looping by reference lets the shared entries themselves be cleared, so none is left pointing
    // at freed data.
    for (DATAFILE *&d : preview_files) {
        unload_datafile(d);
        d = nullptr;
    }
    return ok ? 0 : 1;
}
