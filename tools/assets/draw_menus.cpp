// draw_menus.cpp: the menu, options, information and table screens and the small pieces drawn over them
#include "coil_assets.h"

#include <cmath>
#include <cstdio>

#include "tables/datafiles.h"
#include "tables/layout.h"
#include "tables/speeds.h"
#include "tables/sprites.h"

// Unlike the other styles here it sets the fifth colour, and its scale is left to the caller: 3
// for screen titles, 2 for column titles and option headings.
static TextStyle heading_style(int scale)
{
    return {scale, rgb(255, 236, 140), rgb(240, 150, 50), rgb(6, 4, 14), rgb(40, 20, 30)};
}

// Code that lines up words in this style measures them with text_width at the same scale of 2, as
// the options screen and the pause dialog do. Changing the scale here alone would put them out of
// line.
static TextStyle label_style()
{
    return {2, rgb(250, 246, 232), rgb(196, 206, 236), rgb(8, 8, 20), -1};
}

static TextStyle note_style()
{
    return {2, rgb(170, 190, 230), rgb(130, 150, 200), rgb(8, 8, 20), -1};
}

// The dark night-garden backdrop every full screen starts from.
static BITMAP *backdrop(uint32_t seed)
{
    BITMAP *bmp = new_picture(SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    // Each screen seeds the generator itself, so its dots do not depend on which pictures were
    // drawn before it.
    seed_random(seed);
    vertical_gradient(bmp, 0, 0, 639, 479, rgb(26, 30, 56), rgb(12, 14, 28));
    // Lightens every third dot of a staggered lattice, so the pattern runs on a slant. Row 0
    // lights x = 0, 48, 96; row 2 starts 8 pixels in and lights x = 40, 88, 136.
    for (int y = 0; y < 480; y += 2)
        for (int x = (y / 2) % 2 * 8; x < 640; x += 16)
            if (((x / 16) + (y / 2)) % 3 == 0)
                putpixel(bmp, x, y, scale_colour(getpixel(bmp, x, y), 1.25f));
    for (int i = 0; i < 90; i++) {
        int x = (int)(next_random() % 640), y = (int)(next_random() % 480);
        int glow = rgb(120 + (int)(next_random() % 100), 140, 200);
        putpixel(bmp, x, y, glow);
    }
    return bmp;
}

// Draws a body sprite on each cell but the last, then the head there, turned along the final step.
// Cells are column and row pairs on a 26-pixel grid from x0, y0. The count must be at least 2,
// because the heading comes from the last two cells.
static void draw_snake_path(BITMAP *bmp, const std::vector<BITMAP *> &sprites, const SnakeSpriteSet &theme,
                            const int (*cells)[2], int count, int x0, int y0)
{
    for (int i = 0; i < count - 1; i++)
        draw_sprite(bmp, sprites[theme.body_sprite], x0 + cells[i][0] * 26, y0 + cells[i][1] * 26);
    int dx = cells[count - 1][0] - cells[count - 2][0], dy = cells[count - 1][1] - cells[count - 2][1];
    // Down is tested first, then right and left, and up is what remains. A last step of (1, 0)
    // gives DIR_RIGHT; two equal cells at the end would give DIR_UP.
    Direction facing = dy > 0 ? DIR_DOWN : dx > 0 ? DIR_RIGHT : dx < 0 ? DIR_LEFT : DIR_UP;
    // HEAD_SPRITES holds member pointers, so the direction chooses which field of the theme
    // supplies the head's sprite index. Its entries must stand in the order of the Direction
    // values.
    draw_sprite(bmp, sprites[theme.*HEAD_SPRITES[facing]], x0 + cells[count - 1][0] * 26,
                y0 + cells[count - 1][1] * 26);
}

static BITMAP *draw_pointer()
{
    BITMAP *bmp = new_picture(18, 18);
    int pts[6] = {2, 1, 16, 9, 2, 17};
    polygon(bmp, 3, pts, rgb(250, 190, 50));
    // Lightens the half above the pointer's axis at y = 9. The outline comes last, so that it
    // follows the finished shape and none of the fills cover it.
    triangle(bmp, 2, 1, 16, 9, 2, 9, rgb(255, 236, 130));
    line(bmp, 3, 3, 3, 8, rgb(255, 255, 230));
    outline_shape(bmp, rgb(40, 16, 10));
    return bmp;
}

static BITMAP *draw_check_mark()
{
    BITMAP *bmp = new_picture(16, 15);
    int dark = rgb(40, 110, 40), bright = rgb(120, 230, 90);
    // Three copies of the same two strokes, each one pixel lower, give the mark its thickness. The
    // strokes share the point (6, 10 + t), so they join without a gap.
    for (int t = 0; t < 3; t++) {
        line(bmp, 2, 7 + t, 6, 11 + t - 1, bright);
        line(bmp, 6, 11 + t - 1, 13, 2 + t, bright);
    }
    line(bmp, 3, 7, 6, 10, rgb(220, 255, 190));
    line(bmp, 6, 10, 12, 2, rgb(220, 255, 190));
    // Two outlines, one round the other. The strokes keep to x 2 to 13 and y 2 to 12 in a picture
    // of 16 by 15, which leaves exactly two free pixels on each side; a thicker mark would need a
    // larger picture.
    outline_shape(bmp, dark);
    outline_shape(bmp, rgb(10, 30, 10));
    return bmp;
}

// Frame with a see-through middle; the game draws it over the chosen theme's preview.
static BITMAP *draw_theme_highlight()
{
    const int w = THEME_PREVIEW_W, h = THEME_PREVIEW_H;
    BITMAP *bmp = new_picture(w, h);
    int gold = rgb(255, 210, 70), light = rgb(255, 246, 180), dark = rgb(60, 30, 10);
    rect(bmp, 0, 0, w - 1, h - 1, dark);
    rect(bmp, 1, 1, w - 2, h - 2, gold);
    rect(bmp, 2, 2, w - 3, h - 3, gold);
    hline(bmp, 2, 1, w - 3, light);
    vline(bmp, 1, 2, h - 3, light);
    rect(bmp, 3, 3, w - 4, h - 4, dark);
    for (int c = 0; c < 4; c++) {
        // The low bit of c picks the right side and the high bit the bottom. The studs are 8
        // pixels square, so the far ones start at w - 8 and h - 8 and end on the last pixel.
        int x = c % 2 ? w - 1 - 7 : 0, y = c / 2 ? h - 1 - 7 : 0;
        rectfill(bmp, x, y, x + 7, y + 7, gold);
        rect(bmp, x, y, x + 7, y + 7, dark);
        putpixel(bmp, x + 2, y + 2, light);
    }
    return bmp;
}

// The title in big pixel letters covered in grass-snake scales.
static void draw_title(BITMAP *bmp, const char *text, int centre_x, int y, int scale)
{
    // The extra 8 pixels leave a margin of 4 on each side of the letters, enough for the two
    // outlines added at the end.
    int w = text_width(text, scale) + 8, h = FONT_BASELINE * scale + 8;
    BITMAP *art = new_picture(w, h);
    // White serves as a stencil: the text is drawn flat in it, then each white pixel is repainted
    // with its scale colour. The loop visits a pixel once, so a new colour cannot be taken for the
    // stencil.
    int key = rgb(255, 255, 255);
    draw_text(art, 4, 4, text, {scale, key, key, -1, -1});
    for (int py = 0; py < h; py++)
        for (int px = 0; px < w; px++) {
            if (getpixel(art, px, py) != key)
                continue;
            int cx = (px - 4) % scale, cy = (py - 4) % scale;
            // Two sets of diagonals, 13 pixels apart, cross to form the scales. px - py can be
            // negative and % would keep the sign, so a multiple of 13 is added first, which leaves
            // the phase alone: px = 3, py = 10 gives 513 % 13 = 6.
            int a = (px + py) % 13, b = (px - py + 13 * 40) % 13;
            int c = rgb(86, 176, 70);
            if (a == 0 || b == 0)
                c = rgb(46, 118, 50);
            else if (a == 1 || b == 1)
                c = rgb(140, 214, 100);
            // t runs from 0 at the top of the letters to about 1 at the bottom. The tint is light
            // above the middle and dark below it, and its share grows from 0 at the middle to 0.35
            // at either end.
            float t = (float)(py - 4) / (h - 8);
            c = mix_colour(c, t < 0.5f ? rgb(200, 250, 150) : rgb(20, 70, 40), fabsf(t - 0.5f) * 0.7f);
            // Lightens the first column and row of each enlarged font pixel, so the big letters
            // still show the blocks they are built from.
            if (cx == 0 || cy == 0)
                c = mix_colour(c, rgb(255, 255, 255), 0.12f);
            putpixel(art, px, py, c);
        }
    outline_shape(art, rgb(20, 60, 30));
    outline_shape(art, rgb(6, 16, 12));
    int x = centre_x - w / 2;
    // The shadow copies the silhouette of the art with its outlines, so it has to be made after
    // them. It is drawn first, 6 pixels right and down, and the art then covers all but its lower
    // right edge.
    BITMAP *shadow = new_picture(w, h);
    for (int py = 0; py < h; py++)
        for (int px = 0; px < w; px++)
            if (!is_mask(art, px, py))
                putpixel(shadow, px, py, rgb(4, 6, 14));
    draw_sprite(bmp, shadow, x + 6, y + 6);
    draw_sprite(bmp, art, x, y);
    destroy_bitmap(shadow);
    destroy_bitmap(art);
}

static BITMAP *draw_main_menu(const std::vector<BITMAP *> &sprites)
{
    BITMAP *bmp = backdrop(0xC011);
    draw_title(bmp, "COIL", 320, 28, 13);
    TextStyle tag = {2, rgb(200, 220, 255), rgb(140, 160, 220), rgb(6, 6, 16), -1};
    draw_text_centred(bmp, 320, 146, "a snake game", tag);

    static const int PATH[][2] = {{0, 2},  {1, 2},  {2, 2},  {2, 1},  {2, 0},  {3, 0},  {4, 0},
                                  {5, 0},  {5, 1},  {5, 2},  {6, 2},  {7, 2},  {8, 2},  {8, 1},
                                  {8, 0},  {9, 0},  {10, 0}, {11, 0}, {11, 1}, {11, 2}, {12, 2},
                                  {13, 2}, {14, 2}};
    int n = (int)std::size(PATH);
    draw_snake_path(bmp, sprites, THEME_SPRITES[0], PATH, n, 112, 180);
    // The path ends at cell (14, 2) heading right, so food at cell (16, 2) leaves one empty cell
    // in front of the head. Changing the end of PATH means moving the food too.
    draw_sprite(bmp, sprites[SPRITE_FOOD], 112 + 16 * 26, 180 + 2 * 26);

    // The panel is measured from the first and last pointer rows, so it follows the layout table.
    // It ends at row MAIN_MENU_ROWS - 1 while the labels run over the whole of MENU_ROWS, so the
    // two must agree.
    bevel_panel(bmp, 184, MENU_ROWS[0].pointer_y - 13, 456, MENU_ROWS[MAIN_MENU_ROWS - 1].pointer_y + 29,
                rgb(30, 36, 66), rgb(90, 104, 150), rgb(6, 6, 14));
    for (const MenuRow &row : MENU_ROWS)
        draw_text(bmp, MENU_POINTER_X + 28, row.pointer_y, row.label, label_style());
    return bmp;
}

static void draw_lines(BITMAP *bmp, int x, int y, int step, const char *const *lines, int count,
                       const TextStyle &style)
{
    for (int i = 0; i < count; i++)
        draw_text(bmp, x, y + i * step, lines[i], style);
}

static BITMAP *draw_information(const std::vector<BITMAP *> &sprites)
{
    BITMAP *bmp = backdrop(0x1AF0);
    draw_text_centred(bmp, 320, 8, "how to play", heading_style(3));
    static const char *const RULES[] = {
        "steer the snake to the food: every bite makes it grow",
        "longer. the edges wrap round. bite your tail and a new",
        "snake starts at once. top-ten games are kept: in high",
        "scores, enter or A on a marked row watches one again.",
    };
    draw_lines(bmp, 40, 48, 20, RULES, 4, label_style());

    bevel_panel(bmp, 36, 134, 604, 228, rgb(30, 36, 66), rgb(90, 104, 150), rgb(6, 6, 14));
    draw_text(bmp, 52, 145, "food", label_style());
    draw_text(bmp, 190, 145, "1 point", heading_style(2));
    draw_sprite(bmp, sprites[SPRITE_FOOD], 330, 140);
    draw_text(bmp, 52, 175, "bonus treat", label_style());
    draw_text(bmp, 190, 175, "10 points", heading_style(2));
    for (int k = 0; k < BONUS_KINDS; k++)
        draw_sprite(bmp, sprites[BONUS_SPRITES[k]], 330 + k * 26, 170);
    draw_text(bmp, 52, 203, "treats soon vanish, so be quick!", note_style());

    draw_text_centred(bmp, 104, 238, "keys", heading_style(3));
    draw_text_centred(bmp, 244, 238, "pad", heading_style(3));
    // Y quits only once Left has chosen quit, and N resumes only while resume is chosen;
    // the pad's A answers whichever is chosen.
    static const char *const KEYS[] = {"arrow keys", "escape",    "← then y", "→ then n",
                                       "letters",    "backspace", "enter"};
    static const char *const PAD[] = {"d-pad, stick", "B or start", "← then A", "→ then A",
                                      "↑↓ then A",    "B or ←",     "start"};
    static const char *const WHAT[] = {"steer the snake",
                                       "pause the game",
                                       "when paused: quit to the menu",
                                       "when paused: back to the game",
                                       "type your name for the table",
                                       "rub out the last letter",
                                       "save your name"};
    for (int i = 0; i < 7; i++) {
        int y = 276 + i * 28;
        bevel_panel(bmp, 40, y - 5, 168, y + 20, rgb(44, 52, 90), rgb(110, 124, 180), rgb(6, 6, 14));
        draw_text_centred(bmp, 104, y, KEYS[i], heading_style(2));
        bevel_panel(bmp, 174, y - 5, 314, y + 20, rgb(44, 52, 90), rgb(110, 124, 180), rgb(6, 6, 14));
        draw_text_centred(bmp, 244, y, PAD[i], heading_style(2));
        draw_text(bmp, 326, y, WHAT[i], label_style());
    }
    return bmp;
}

// The index is shared with SPEED_LEVELS. The options screen takes row and bar count from it, and
// the table's legend pairs each name with a difficulty letter by it, so both lists must keep the
// same order. The assertion below checks only the count.
static const char *const SPEED_NAMES[] = {"sleepy worm", "garden snake", "hungry python", "quick racer",
                                           "lightning cobra"};
static_assert(std::size(SPEED_NAMES) == SPEED_LEVEL_COUNT, "every speed has a name");
static const int SPEED_LABEL_CENTRE_X = 297;

// Where the game puts the pointer on options row `row`, counted from 1.
static ScreenPoint pointer_on(int row)
{
    // Row 1 is entry 0, so a row of 0 would read before the start of the array.
    return OPTION_POINTERS[row - 1];
}

// Small icons beside the option headings, one string per pixel row.
static const char *const NOTE_ICON[] = {
    "......####", "....######", "...#######", "...####..#", "...#.....#", "...#.....#", "...#.....#",
    "...#...###", ".###..####", "####..####", "####...##.", ".##.......",
};
static const char *const SPEAKER_ICON[] = {
    ".....#......", "....##...#..", "...###....#.", "######..#..#", "######...#.#", "######...#.#",
    "######..#..#", "...###....#.", "....##...#..", ".....#......",
};

// Paints the '#' cells one pixel in from the top left, which leaves room for the outline there.
// The 14 by 16 scratch picture has space for 12 columns and 14 rows plus outline; SPEAKER_ICON
// uses all 12 columns. The count must be the number of strings in rows.
static void draw_icon(BITMAP *bmp, int x, int y, const char *const *rows, int count, int colour)
{
    BITMAP *icon = new_picture(14, 16);
    for (int r = 0; r < count; r++)
        for (int c = 0; rows[r][c]; c++)
            if (rows[r][c] == '#')
                putpixel(icon, 1 + c, 1 + r, colour);
    outline_shape(icon, rgb(10, 8, 20));
    draw_sprite(bmp, icon, x, y);
    destroy_bitmap(icon);
}

static BITMAP *draw_options(const std::vector<BITMAP *> &sprites)
{
    BITMAP *bmp = backdrop(0x0B7);
    draw_text_centred(bmp, 357, 8, "options", heading_style(3));
    TextStyle head = heading_style(2);

    // Its outline and shadow reach two pixels past the letters; eight more stay clear of the pointer.
    draw_text(bmp, pointer_on(ROW_THEME).x - 10 - text_width("theme", 2), pointer_on(ROW_THEME).y, "theme", head);
    for (int t = 0; t < THEME_COUNT; t++) {
        // The preview's rim lies 3 pixels in, on the same line as the inner dark edge of
        // draw_theme_highlight, so the frame covers the rim exactly. The snake starts 8 pixels
        // from the left, just past the frame's corner studs.
        int x = THEME_HIGHLIGHTS[t].x, y = THEME_HIGHLIGHTS[t].y;
        rectfill(bmp, x + 4, y + 4, x + THEME_PREVIEW_W - 5, y + THEME_PREVIEW_H - 5, rgb(30, 44, 60));
        rect(bmp, x + 3, y + 3, x + THEME_PREVIEW_W - 4, y + THEME_PREVIEW_H - 4, rgb(70, 84, 120));
        static const int PATH[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
        draw_snake_path(bmp, sprites, THEME_SPRITES[t], PATH, 4, x + 8, y + 7);
        draw_text(bmp, x + 10, y + 38, theme_name(t), label_style());
    }

    hline(bmp, 30, 114, 610, rgb(60, 70, 110));
    draw_text(bmp, 34, 133, "speed", head);
    for (int s = 0; s < SPEED_LEVEL_COUNT; s++) {
        const char *name = SPEED_NAMES[s];
        // The speed rows must be consecutive, since the row for speed s is counted on from
        // ROW_SPEED_1.
        int y = pointer_on(ROW_SPEED_1 + s).y;
        draw_text_centred(bmp, SPEED_LABEL_CENTRE_X, y, name, label_style());
        // Speed s gets s + 1 bars, each 3 pixels taller than the one before, all standing on y +
        // 15. Bar 0 starts at y + 14 and is 2 pixels high; bar 4 starts at y + 2 and is 14 high.
        for (int b = 0; b <= s; b++) {
            int x = 430 + b * 9, top = y + 14 - 3 * b;
            rectfill(bmp, x, top, x + 5, y + 15, rgb(90 + 30 * b, 200 - 20 * b, 90));
        }
    }

    // The on/off words stand as far from their pointer as the first speed's label does from its own.
    int switch_x =
        pointer_on(ROW_MUSIC_ON).x + SPEED_LABEL_CENTRE_X - text_width(SPEED_NAMES[0], 2) / 2 - pointer_on(ROW_SPEED_1).x;
    hline(bmp, 30, 300, 610, rgb(60, 70, 110));
    draw_text(bmp, 34, pointer_on(ROW_MUSIC_ON).y, "music", head);
    draw_icon(bmp, 100, 334, NOTE_ICON, 12, rgb(140, 220, 250));
    draw_text(bmp, switch_x, pointer_on(ROW_MUSIC_ON).y, "on", label_style());
    draw_text(bmp, switch_x, pointer_on(ROW_MUSIC_OFF).y, "off", label_style());
    hline(bmp, 30, 392, 610, rgb(60, 70, 110));
    draw_text(bmp, 34, pointer_on(ROW_EFFECTS_ON).y, "effects", head);
    draw_icon(bmp, 124, 413, SPEAKER_ICON, 10, rgb(140, 220, 250));
    draw_text(bmp, switch_x, pointer_on(ROW_EFFECTS_ON).y, "on", label_style());
    draw_text(bmp, switch_x, pointer_on(ROW_EFFECTS_OFF).y, "off", label_style());
    return bmp;
}

// What the table's speed letters stand for, in the letters' own look, slowest first on two centred lines.
static void draw_speed_legend(BITMAP *bmp, int y)
{
    // The two counts must add up to SPEED_LEVEL_COUNT: fewer would leave speeds out, more would
    // read past the end of the names and letters.
    const int per_line[2] = {3, 2}, gap = 28;
    TextStyle letter = glyph_style(), name = note_style();
    // The step adds the finished line's count to s before line moves on, so s goes 0, 3, 5.
    // Swapping the two would add the wrong line's count.
    for (int line = 0, s = 0; line < 2; s += per_line[line], line++) {
        char letters[SPEED_LEVEL_COUNT][2];
        // Starts at minus one gap because the loop adds a gap after the last entry as well.
        // Entries of 100 and 120 pixels give -28 + 128 + 148 = 248, so the line starts at 320 -
        // 124 = 196.
        int width = -gap;
        for (int k = s; k < s + per_line[line]; k++) {
            letters[k][0] = SPEED_LEVELS[k].difficulty_letter;
            letters[k][1] = 0;
            width += text_width(letters[k], 2) + 10 + text_width(SPEED_NAMES[k], 2) + gap;
        }
        int x = 320 - width / 2;
        // Advances by the same 10 and gap as the measuring loop above; if they differed, the line
        // would no longer be centred.
        for (int k = s; k < s + per_line[line]; k++) {
            draw_text(bmp, x, y + 26 * line, letters[k], letter);
            x += text_width(letters[k], 2) + 10;
            draw_text(bmp, x, y + 26 * line, SPEED_NAMES[k], name);
            x += text_width(SPEED_NAMES[k], 2) + gap;
        }
    }
}

static BITMAP *draw_table()
{
    BITMAP *bmp = backdrop(0x7AB1E);
    draw_text_centred(bmp, 320, 8, "high scores", heading_style(3));
    // Digit positions are indexed from the ones, so a number column begins at its highest index
    // and ends at index 0. Name letters are indexed from the left, so theirs runs from 0 to 5.
    struct Column {
        const char *title;
        int x0, x1;
    };
    // From the first pixel of a column's first glyph to the last pixel of its last.
    static const Column COLUMNS[] = {{"name", TABLE_NAME_X[0], TABLE_NAME_X[5] + 11},
                                     {"score", TABLE_SCORE_X[3], TABLE_SCORE_X[0] + 9},
                                     {"food", TABLE_FOOD_X[2], TABLE_FOOD_X[0] + 9},
                                     {"bonus", TABLE_BONUS_X[1], TABLE_BONUS_X[0] + 9},
                                     {"speed", TABLE_LETTER_X[0], TABLE_LETTER_X[0] + 10}};
    for (const Column &c : COLUMNS)
        draw_text_centred(bmp, (c.x0 + c.x1) / 2, 48, c.title, heading_style(2));
    for (int k = 0; k < 10; k++) {
        int y = TABLE_ROW_Y[k];
        int band = k % 2 ? rgb(26, 32, 58) : rgb(34, 42, 74);
        rectfill(bmp, 70, y - 4, 570, y + 22, band);
        hline(bmp, 70, y - 4, 570, scale_colour(band, 1.35f));
        char rank[4];
        snprintf(rank, sizeof rank, "%d", k + 1);
        // Subtracting the width makes the ranks end at x = 112, so the 0 of 10 stands under the 9
        // above it.
        draw_text(bmp, 112 - text_width(rank, 2), y, rank, note_style());
    }
    draw_speed_legend(bmp, 392);
    return bmp;
}

static BITMAP *draw_panel(int w, int h)
{
    BITMAP *bmp = new_picture(w, h);
    bevel_panel(bmp, 0, 0, w - 1, h - 1, rgb(34, 40, 74), rgb(120, 136, 190), rgb(6, 6, 14));
    return bmp;
}

// A keyboard key seen from above: a light face over a darker front edge, corners left to the picture beneath.
static void draw_key_cap(BITMAP *bmp, int x, int y, int w, int h, const char *label, int scale, int label_dy)
{
    // The corner pixels are saved before the fills and put back afterwards, which rounds the cap
    // over any background. Reading them later would only return the rim colour.
    int corners[4] = {getpixel(bmp, x, y), getpixel(bmp, x + w - 1, y), getpixel(bmp, x, y + h - 1),
                      getpixel(bmp, x + w - 1, y + h - 1)};
    rectfill(bmp, x, y, x + w - 1, y + h - 1, rgb(6, 6, 14));
    rectfill(bmp, x + 1, y + 1, x + w - 2, y + h - 2, rgb(128, 136, 170));
    // The face stops two rows above the end of the darker fill, and those rows form the front
    // edge. On a cap 24 high the face covers rows 1 to 20, the edge rows 21 and 22, and the rim
    // rows 0 and 23.
    rectfill(bmp, x + 1, y + 1, x + w - 2, y + h - 4, rgb(222, 226, 240));
    hline(bmp, x + 2, y + 1, x + w - 3, rgb(255, 255, 255));
    putpixel(bmp, x, y, corners[0]);
    putpixel(bmp, x + w - 1, y, corners[1]);
    putpixel(bmp, x, y + h - 1, corners[2]);
    putpixel(bmp, x + w - 1, y + h - 1, corners[3]);
    TextStyle ink = {scale, rgb(24, 26, 48), rgb(24, 26, 48), -1, -1};
    draw_text_centred(bmp, x + w / 2, y + label_dy, label, ink);
}

// Which buttons a picture names: the keyboard's, or the pad's when the pad was the last thing used.
enum Device { KEYBOARD, PAD };

// The pad's round face buttons, as an Xbox-layout pad colours them: 20 pixels across.
static const int PAD_BUTTON_SIZE = 20;

static void draw_pad_button(BITMAP *bmp, int x, int y, const char *label, int colour)
{
    int r = PAD_BUTTON_SIZE / 2, cx = x + r, cy = y + r;
    circlefill(bmp, cx, cy, r - 1, rgb(6, 6, 14));
    circlefill(bmp, cx, cy, r - 2, scale_colour(colour, 0.6f));
    circlefill(bmp, cx, cy - 1, r - 3, colour);
    TextStyle ink = {2, rgb(255, 255, 255), rgb(230, 236, 246), scale_colour(colour, 0.35f), -1};
    draw_text_centred(bmp, cx + 1, y + 3, label, ink);
}

static void draw_a_button(BITMAP *bmp, int x, int y)
{
    draw_pad_button(bmp, x, y, "A", rgb(70, 170, 60));
}

static void draw_b_button(BITMAP *bmp, int x, int y)
{
    draw_pad_button(bmp, x, y, "B", rgb(200, 60, 50));
}

// Start, a small rounded bar with its name on it; returns its width.
static int draw_start_button(BITMAP *bmp, int x, int y)
{
    int w = text_width("start", 2) + 12, h = PAD_BUTTON_SIZE;
    int dark = rgb(6, 6, 14), face = rgb(72, 78, 100);
    rectfill(bmp, x + 3, y, x + w - 4, y + h - 1, dark);
    rectfill(bmp, x, y + 3, x + w - 1, y + h - 4, dark);
    circlefill(bmp, x + 3, y + 3, 3, dark);
    circlefill(bmp, x + w - 4, y + 3, 3, dark);
    circlefill(bmp, x + 3, y + h - 4, 3, dark);
    circlefill(bmp, x + w - 4, y + h - 4, 3, dark);
    rectfill(bmp, x + 3, y + 1, x + w - 4, y + h - 2, face);
    rectfill(bmp, x + 1, y + 3, x + w - 2, y + h - 4, face);
    hline(bmp, x + 3, y + 1, x + w - 4, rgb(130, 138, 166));
    draw_text_centred(bmp, x + w / 2, y + 3, "start", {2, rgb(255, 255, 255), rgb(220, 226, 240), rgb(20, 22, 34), -1});
    return w;
}

// The d-pad, a cross 21 pixels across, with the arms in `lit` (Direction bits) lit and pointed.
static const int DPAD_SIZE = 21;

static void draw_dpad(BITMAP *bmp, int x, int y, int lit)
{
    const int arm = 7, s = DPAD_SIZE;
    int dark = rgb(6, 6, 14), face = rgb(72, 78, 100), glow = rgb(255, 214, 80);
    rectfill(bmp, x + arm - 1, y, x + 2 * arm, y + s - 1, dark);
    rectfill(bmp, x, y + arm - 1, x + s - 1, y + 2 * arm, dark);
    rectfill(bmp, x + arm, y + 1, x + 2 * arm - 1, y + s - 2, face);
    rectfill(bmp, x + 1, y + arm, x + s - 2, y + 2 * arm - 1, face);
    // Each arm: its box and the point of its arrow, outwards.
    const struct {
        int dir, x0, y0, x1, y1, tip_x, tip_y, base_ax, base_ay, base_bx, base_by;
    } ARMS[] = {
        {DIR_UP, arm, 1, 2 * arm - 1, arm - 1, 10, 2, 7, 5, 13, 5},
        {DIR_DOWN, arm, 2 * arm, 2 * arm - 1, s - 2, 10, 18, 7, 15, 13, 15},
        {DIR_LEFT, 1, arm, arm - 1, 2 * arm - 1, 2, 10, 5, 7, 5, 13},
        {DIR_RIGHT, 2 * arm, arm, s - 2, 2 * arm - 1, 18, 10, 15, 7, 15, 13},
    };
    for (const auto &a : ARMS) {
        int on = lit & (1 << a.dir);
        if (on)
            rectfill(bmp, x + a.x0, y + a.y0, x + a.x1, y + a.y1, rgb(120, 110, 60));
        triangle(bmp, x + a.tip_x, y + a.tip_y, x + a.base_ax, y + a.base_ay, x + a.base_bx, y + a.base_by,
                 on ? glow : rgb(40, 44, 60));
    }
}

static int arms(std::initializer_list<Direction> dirs)
{
    int bits = 0;
    for (Direction d : dirs)
        bits |= 1 << d;
    return bits;
}

// The pause dialog is one panel cut in two where the lower picture begins, so the halves
// meet without a seam; it reaches as far below the board's middle as it starts above it.
static const int DIALOG_W = 118;
static const int BOARD_MIDDLE_Y = (GRID_Y[0] + GRID_Y[BOARD_ROWS - 1] + CELL_SIZE) / 2;
// The last row of the dialog, counted inclusively. If the board's middle were 240 and the dialog
// started at 180, this would give 299: 60 rows above the middle and 60 from it down.
static const int DIALOG_BOTTOM = 2 * BOARD_MIDDLE_Y - PAUSE_UPPER_AT.y - 1;

// The two choices, quit on the left and resume on the right as Left and Right move between
// them; the frame that marks the chosen one is drawn over its tile's rim, clear of its words.
struct ChoiceTile {
    int x, y, w, h;       // on the screen
    const char *key, *word;
};
static const int TILE_W = 47, TILE_H = 58, TILE_GAP = 6, TILE_Y = 258;
static constexpr ChoiceTile QUIT_TILE = {PAUSE_QUIT_AT.x, TILE_Y, TILE_W, TILE_H, "Y", "quit"};
static constexpr ChoiceTile RESUME_TILE = {PAUSE_QUIT_AT.x + TILE_W + TILE_GAP, TILE_Y, TILE_W, TILE_H, "N", "play"};
static_assert(QUIT_TILE.x >= PAUSE_QUIT_AT.x && QUIT_TILE.y >= PAUSE_QUIT_AT.y && RESUME_TILE.x >= PAUSE_RESUME_AT.x &&
                  RESUME_TILE.y >= PAUSE_RESUME_AT.y,
              "a highlight can only reach right of and below where it is drawn");
// The tiles and their gap take 47 + 6 + 47 = 100 of the dialog's 118 pixels, so this holds only
// with a margin of 9 on each side. A change to any of these widths has to keep the sum.
static_assert(RESUME_TILE.x + TILE_W == PAUSE_UPPER_AT.x + DIALOG_W - (QUIT_TILE.x - PAUSE_UPPER_AT.x),
              "the tiles leave the same margin on either side");

// With the pad, A answers whichever tile is chosen, so both tiles show it.
static void draw_tile(BITMAP *bmp, const ChoiceTile &t, int dx, int dy, Device device)
{
    int x = t.x - dx, y = t.y - dy;
    rectfill(bmp, x, y, x + t.w - 1, y + t.h - 1, rgb(22, 26, 50));
    rect(bmp, x + 1, y + 1, x + t.w - 2, y + t.h - 2, rgb(70, 80, 126));
    if (device == PAD)
        draw_a_button(bmp, x + (t.w - PAD_BUTTON_SIZE) / 2, y + 9);
    else
        draw_key_cap(bmp, x + (t.w - 22) / 2, y + 7, 22, 24, t.key, 2, 4);
    draw_text_centred(bmp, x + t.w / 2, y + 35, t.word, label_style());
}

static BITMAP *draw_pause_dialog(Device device)
{
    BITMAP *bmp = draw_panel(DIALOG_W, DIALOG_BOTTOM - PAUSE_UPPER_AT.y + 1);
    note_panel_texts(bmp, PAUSE_UPPER_AT.x, PAUSE_UPPER_AT.y);
    int dx = PAUSE_UPPER_AT.x, dy = PAUSE_UPPER_AT.y, mid = DIALOG_W / 2;
    draw_text_centred(bmp, mid, 8, "paused", heading_style(2));
    // First the arrows (or the d-pad) choose, then the chosen tile's own key answers.
    const char *pick = "pick,";
    int cy = 40;
    if (device == PAD) {
        int w = DPAD_SIZE + 8 + text_width(pick, 2), cx = mid - w / 2;
        draw_dpad(bmp, cx, cy - 1, arms({DIR_LEFT, DIR_RIGHT}));
        draw_text(bmp, cx + DPAD_SIZE + 8, cy + 3, pick, label_style());
    } else {
        int w = 22 + 3 + 22 + 8 + text_width(pick, 2), cx = mid - w / 2;
        draw_key_cap(bmp, cx, cy, 22, 19, "←", 2, 0);
        draw_key_cap(bmp, cx + 25, cy, 22, 19, "→", 2, 0);
        draw_text(bmp, cx + 55, cy + 3, pick, label_style());
    }
    draw_text_centred(bmp, mid, PAUSE_LOWER_AT.y - dy + 5, "then press", label_style());
    draw_tile(bmp, QUIT_TILE, dx, dy, device);
    draw_tile(bmp, RESUME_TILE, dx, dy, device);
    return bmp;
}

// Rows first to last of the whole dialog, as a picture of their own.
static BITMAP *dialog_rows(BITMAP *dialog, int first, int last)
{
    BITMAP *bmp = new_picture(dialog->w, last - first + 1);
    blit(dialog, bmp, 0, first, 0, 0, dialog->w, bmp->h);
    return bmp;
}

static BITMAP *draw_pause_upper(BITMAP *dialog)
{
    // Ends one row before draw_pause_lower begins, so the halves neither share a row nor miss one.
    // If the lower picture began 70 rows down, this one would hold rows 0 to 69.
    return dialog_rows(dialog, 0, PAUSE_LOWER_AT.y - PAUSE_UPPER_AT.y - 1);
}

static BITMAP *draw_pause_lower(BITMAP *dialog)
{
    return dialog_rows(dialog, PAUSE_LOWER_AT.y - PAUSE_UPPER_AT.y, dialog->h - 1);
}

// A bright frame over the chosen tile's rim, drawn from the highlight's fixed corner.
static BITMAP *draw_choice_highlight(ScreenPoint at, const ChoiceTile &t, int colour, int light)
{
    int x = t.x - at.x, y = t.y - at.y, x1 = x + t.w - 1, y1 = y + t.h - 1;
    // The picture reaches from the highlight's corner to the far edge of the tile: with an offset
    // of 3, a 47-pixel tile needs 50 columns. The offset strip and the middle are left unpainted,
    // so the dialog shows through when it is drawn as a sprite.
    BITMAP *bmp = new_picture(x1 + 1, y1 + 1);
    rect(bmp, x, y, x1, y1, rgb(10, 6, 10));
    rect(bmp, x + 1, y + 1, x1 - 1, y1 - 1, colour);
    rect(bmp, x + 2, y + 2, x1 - 2, y1 - 2, colour);
    hline(bmp, x + 1, y + 1, x1 - 1, light);
    vline(bmp, x + 1, y + 1, y1 - 1, light);
    rect(bmp, x + 3, y + 3, x1 - 3, y1 - 3, rgb(10, 6, 10));
    return bmp;
}

// The name panel, from its fixed corner: the heading, the field the game types into, how
// to save beside it, and below it how to type or choose letters and rub them out.
static const int NAME_PANEL_W = 260, NAME_PANEL_H = 120;

// A key cap sized to its label at the label's own scale; returns its width.
static int draw_word_key(BITMAP *bmp, int x, int y, const char *label)
{
    int w = text_width(label, 2) + 12;
    draw_key_cap(bmp, x, y, w, 23, label, 2, 3);
    return w;
}

// A row of the panel's hints: pictures and words side by side from x, the words 3 pixels
// lower so that they sit level with the pictures' middles.
struct HintRow {
    BITMAP *bmp;
    int x, y;
    void word(const char *text, int gap_after = 10)
    {
        draw_text(bmp, x, y + 3, text, label_style());
        x += text_width(text, 2) + gap_after;
    }
    void space(int w) { x += w; }
    void dpad(int lit)
    {
        draw_dpad(bmp, x, y, lit);
        space(DPAD_SIZE + 5);
    }
    // A face button or a d-pad arm, either of which does what the word says.
    void button_or_arm(void (*button)(BITMAP *, int, int), Direction arm, const char *what)
    {
        button(bmp, x, y);
        space(PAD_BUTTON_SIZE + 5);
        word("or", 5);
        dpad(arms({arm}));
        word(what);
    }
};

static void draw_name_hints(BITMAP *bmp, int field_right, int field_top, int rows_y, Device device)
{
    HintRow save = {bmp, field_right + 10, field_top + 1};
    HintRow first = {bmp, 10, rows_y}, second = {bmp, 10, rows_y + 26};
    if (device == PAD) {
        save.space(draw_start_button(bmp, save.x, save.y + 1) + 6);
        save.word("save");
        first.dpad(arms({DIR_UP, DIR_DOWN}));
        first.word("choose", 12);
        first.button_or_arm(draw_a_button, DIR_RIGHT, "take");
        second.button_or_arm(draw_b_button, DIR_LEFT, "rub out");
    } else {
        save.space(draw_word_key(bmp, save.x, save.y, "enter") + 6);
        save.word("save");
        first.word("type your name");
        second.space(draw_word_key(bmp, second.x, second.y - 1, "backspace") + 6);
        second.word("rub out");
    }
}

static BITMAP *draw_name_panel(Device device)
{
    const int w = NAME_PANEL_W, h = NAME_PANEL_H;
    BITMAP *bmp = draw_panel(w, h);
    note_panel_texts(bmp, NAME_PANEL_AT.x, NAME_PANEL_AT.y);
    draw_text_centred(bmp, w / 2, 5, "top ten!", heading_style(2));
    // The field around the letters the game types into it.
    int fx0 = NAME_ENTRY_X[0] - 4 - NAME_PANEL_AT.x, fx1 = NAME_ENTRY_X[5] + 15 - NAME_PANEL_AT.x;
    int fy0 = NAME_ENTRY_Y[0] - 3 - NAME_PANEL_AT.y, fy1 = NAME_ENTRY_Y[0] + 22 - NAME_PANEL_AT.y;
    rectfill(bmp, fx0, fy0, fx1, fy1, rgb(100, 116, 170));
    rectfill(bmp, fx0, fy0, fx1 - 1, fy1 - 1, rgb(6, 6, 14));
    rectfill(bmp, fx0 + 1, fy0 + 1, fx1 - 1, fy1 - 1, rgb(16, 20, 38));
    for (int i = 0; i < 6; i++)
        hline(bmp, NAME_ENTRY_X[i] - NAME_PANEL_AT.x, fy1 - 3, NAME_ENTRY_X[i] - NAME_PANEL_AT.x + 10, rgb(60, 70, 110));
    draw_name_hints(bmp, fx1, fy0, fy1 + 8, device);
    return bmp;
}

// A lit tile under the letter being chosen, with a bright bar beneath it, so that it never
// reads as a letter already taken.
static BITMAP *draw_name_cursor()
{
    const int w = 13, h = 23;
    BITMAP *bmp = new_picture(w, h);
    rectfill(bmp, 0, 0, w - 1, h - 1, rgb(6, 6, 14));
    rectfill(bmp, 1, 1, w - 2, h - 2, rgb(150, 196, 255));
    rectfill(bmp, 2, 2, w - 3, h - 5, rgb(44, 92, 190));
    rectfill(bmp, 2, h - 4, w - 3, h - 2, rgb(255, 214, 80));
    return bmp;
}

// A film frame with a play triangle: this row's game can be watched.
static BITMAP *draw_replay_mark()
{
    BITMAP *bmp = new_picture(22, 17);
    rectfill(bmp, 1, 1, 20, 15, rgb(30, 34, 60));
    rect(bmp, 1, 1, 20, 15, rgb(150, 170, 230));
    for (int x = 3; x < 20; x += 4) {
        putpixel(bmp, x, 3, rgb(150, 170, 230));
        putpixel(bmp, x, 13, rgb(150, 170, 230));
    }
    int pts[6] = {8, 5, 15, 8, 8, 11};
    polygon(bmp, 3, pts, rgb(110, 220, 90));
    line(bmp, 9, 6, 9, 9, rgb(200, 255, 170));
    outline_shape(bmp, rgb(6, 6, 14));
    return bmp;
}

// The watched game's label: what it is, then room for the name's and the score's glyphs.
static BITMAP *draw_replay_label()
{
    BITMAP *bmp = new_picture(REPLAY_LABEL_W, REPLAY_LABEL_H);
    bevel_panel(bmp, 0, 0, REPLAY_LABEL_W - 1, REPLAY_LABEL_H - 1, rgb(34, 40, 74), rgb(120, 136, 190), rgb(6, 6, 14));
    int y = REPLAY_GLYPH_Y[0] - REPLAY_LABEL_AT.y + 3;
    draw_text(bmp, 10, y, "replay of", heading_style(2));
    draw_text(bmp, REPLAY_SCORE_X[3] - REPLAY_LABEL_AT.x - 18, y, "-", note_style());
    const char hint[] = "hold right: x4";
    draw_text(bmp, REPLAY_LABEL_W - 10 - text_width(hint, 2), y, hint, note_style());
    return bmp;
}

std::vector<BITMAP *> draw_menu_images(const std::vector<BITMAP *> &sprites, std::vector<TextBox> *texts)
{
    std::vector<BITMAP *> out(MENU_IMAGE_COUNT, nullptr);
    note_texts(texts, MENU_MAIN);
    out[MENU_MAIN] = draw_main_menu(sprites);
    out[MENU_POINTER] = draw_pointer();
    note_texts(texts, MENU_INFO);
    out[MENU_INFO] = draw_information(sprites);
    note_texts(texts, MENU_OPTIONS);
    out[MENU_OPTIONS] = draw_options(sprites);
    out[MENU_THEME_HIGHLIGHT] = draw_theme_highlight();
    out[MENU_CHECK_MARK] = draw_check_mark();
    note_texts(texts, MENU_TABLE);
    out[MENU_TABLE] = draw_table();
    // Each dialog is painted whole and cut in two; its texts below the cut are the lower picture's.
    const struct {
        Device device;
        int upper, lower;
    } DIALOGS[] = {{KEYBOARD, MENU_PAUSE_UPPER, MENU_PAUSE_LOWER}, {PAD, MENU_PAUSE_UPPER_PAD, MENU_PAUSE_LOWER_PAD}};
    for (const auto &d : DIALOGS) {
        note_texts(texts, d.upper);
        BITMAP *dialog = draw_pause_dialog(d.device);
        if (texts)
            for (TextBox &t : *texts)
                if (t.picture == d.upper && t.y0 >= PAUSE_LOWER_AT.y)
                    t.picture = d.lower;
        note_texts(nullptr, -1);
        out[d.upper] = draw_pause_upper(dialog);
        out[d.lower] = draw_pause_lower(dialog);
        destroy_bitmap(dialog);
    }
    out[MENU_PAUSE_QUIT] = draw_choice_highlight(PAUSE_QUIT_AT, QUIT_TILE, rgb(240, 80, 70), rgb(255, 180, 160));
    out[MENU_PAUSE_RESUME] =
        draw_choice_highlight(PAUSE_RESUME_AT, RESUME_TILE, rgb(110, 220, 90), rgb(200, 255, 170));
    note_texts(texts, MENU_NAME_PANEL);
    out[MENU_NAME_PANEL] = draw_name_panel(KEYBOARD);
    note_texts(texts, MENU_NAME_PANEL_PAD);
    out[MENU_NAME_PANEL_PAD] = draw_name_panel(PAD);
    note_texts(nullptr, -1);
    out[MENU_NAME_CURSOR] = draw_name_cursor();
    out[MENU_REPLAY_MARK] = draw_replay_mark();
    note_texts(texts, MENU_REPLAY_LABEL);
    out[MENU_REPLAY_LABEL] = draw_replay_label();
    note_texts(nullptr, -1);
    return out;
}
