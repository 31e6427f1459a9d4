// draw_board.cpp: the board picture, its framed playfield and the HUD strip above it
#include "coil_assets.h"

#include "tables/datafiles.h"
#include "tables/layout.h"

static const int FIELD_X = GRID_X[0], FIELD_Y = GRID_Y[0], CELL = CELL_SIZE, COLUMNS = BOARD_COLUMNS, ROWS = BOARD_ROWS;

struct DigitBox {
    int x0, x1;   // first pixel of the first digit, last pixel of the last
};

// Where the game prints its four numbers: from the highest digit to the last pixel of the ones.
static const DigitBox SCORE_BOX = {HUD_SCORE_X[3], HUD_SCORE_X[0] + 9}, FOOD_BOX = {HUD_FOOD_X[2], HUD_FOOD_X[0] + 9},
                      BONUS_BOX = {HUD_BONUS_X[1], HUD_BONUS_X[0] + 9},
                      BEST_BOX = {HUD_TOP_SCORE_X[3], HUD_TOP_SCORE_X[0] + 9};
static const int DIGIT_Y = HUD_Y[0];

static void speckle(BITMAP *bmp, int x0, int y0, int x1, int y1, int base, int count)
{
    for (int i = 0; i < count; i++) {
        int x = x0 + (int)(next_random() % (unsigned)(x1 - x0 + 1));
        int y = y0 + (int)(next_random() % (unsigned)(y1 - y0 + 1));
        putpixel(bmp, x, y, scale_colour(base, 0.8f + 0.5f * random_unit()));
    }
}

static void digit_well(BITMAP *bmp, DigitBox box)
{
    int x0 = box.x0 - 4, x1 = box.x1 + 3, y0 = DIGIT_Y - 4, y1 = DIGIT_Y + 17;
    rectfill(bmp, x0, y0, x1, y1, rgb(96, 112, 150));
    rectfill(bmp, x0, y0, x1 - 1, y1 - 1, rgb(8, 10, 20));
    rectfill(bmp, x0 + 1, y0 + 1, x1 - 1, y1 - 1, rgb(14, 18, 34));
    // faint unlit segments, so an empty well still reads as a counter
    for (int x = box.x0; x + 8 <= box.x1 + 2; x += 10)
        rectfill(bmp, x, DIGIT_Y, x + 7, DIGIT_Y + 13, rgb(20, 26, 46));
}

static void hud_label(BITMAP *bmp, int right, const char *text)
{
    TextStyle style = {2, rgb(200, 220, 255), rgb(120, 150, 210), rgb(6, 8, 16), -1};
    draw_text(bmp, right - text_width(text, 2), DIGIT_Y - 2, text, style);
}

BITMAP *draw_board()
{
    BITMAP *bmp = new_picture(SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    seed_random(0xB0A4D);
    vertical_gradient(bmp, 0, 0, 639, 479, rgb(22, 26, 46), rgb(14, 16, 30));
    speckle(bmp, 0, 0, 639, 479, rgb(34, 40, 66), 2600);

    // HUD strip
    vertical_gradient(bmp, 0, 0, 639, 30, rgb(44, 52, 84), rgb(26, 30, 52));
    hline(bmp, 0, 0, 639, rgb(90, 104, 150));
    digit_well(bmp, SCORE_BOX);
    digit_well(bmp, FOOD_BOX);
    digit_well(bmp, BONUS_BOX);
    digit_well(bmp, BEST_BOX);
    hud_label(bmp, SCORE_BOX.x0 - 7, "score");
    hud_label(bmp, BEST_BOX.x0 - 7, "best");
    draw_food_icon(bmp, FOOD_BOX.x0 - 32, 3);
    // a little gold star stands for the bonus count
    {
        BITMAP *star = new_picture(20, 20);
        int pts[20];
        static const int STAR[20] = {10, 1, 12, 7, 19, 7, 13, 11, 16, 18, 10, 14, 4, 18, 7, 11, 1, 7, 8, 7};
        for (int i = 0; i < 20; i++)
            pts[i] = STAR[i];
        polygon(star, 10, pts, rgb(250, 200, 40));
        floodfill(star, 10, 10, rgb(250, 200, 40));
        line(star, 9, 3, 8, 7, rgb(255, 246, 170));
        outline_shape(star, rgb(40, 24, 10));
        draw_sprite(bmp, star, BONUS_BOX.x0 - 29, 6);
        destroy_bitmap(star);
    }
    TextStyle title = {2, rgb(150, 230, 110), rgb(60, 150, 60), rgb(6, 8, 16), -1};
    draw_text_centred(bmp, 420, DIGIT_Y - 3, "C O I L", title);

    // frame around the playfield
    int fx0 = FIELD_X - 5, fy0 = FIELD_Y - 4, fx1 = FIELD_X + COLUMNS * CELL + 4, fy1 = FIELD_Y + ROWS * CELL + 4;
    rectfill(bmp, fx0, fy0, fx1, fy1, rgb(8, 8, 16));
    rect(bmp, fx0 + 1, fy0 + 1, fx1 - 1, fy1 - 1, rgb(120, 138, 186));
    rect(bmp, fx0 + 2, fy0 + 2, fx1 - 2, fy1 - 2, rgb(74, 86, 124));
    rect(bmp, fx0 + 3, fy0 + 3, fx1 - 3, fy1 - 3, rgb(10, 12, 22));
    if (FIELD_X - fx0 > 4)
        rect(bmp, fx0 + 4, fy0 + 4, fx1 - 4, fy1 - 4, rgb(10, 12, 22));

    // playfield: a quiet checker with a dot at each cell corner
    for (int r = 0; r < ROWS; r++)
        for (int c = 0; c < COLUMNS; c++) {
            int x = FIELD_X + c * CELL, y = FIELD_Y + r * CELL;
            int fill = (r + c) % 2 ? rgb(30, 44, 60) : rgb(34, 50, 66);
            rectfill(bmp, x, y, x + CELL - 1, y + CELL - 1, fill);
            putpixel(bmp, x, y, rgb(50, 70, 90));
        }
    for (int i = 0; i < 140; i++) {
        int x = FIELD_X + 2 + (int)(next_random() % (COLUMNS * CELL - 4));
        int y = FIELD_Y + 2 + (int)(next_random() % (ROWS * CELL - 4));
        int tone = getpixel(bmp, x, y);
        putpixel(bmp, x, y, scale_colour(tone, 1.18f));
    }
    return bmp;
}
