// pixel_font.cpp: Coil's own proportional pixel font and the text painter that letters every picture
#include "coil_assets.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

// Holds a proportional pixel font as rows of characters and paints text from it, one filled square
// per ink pixel. Measuring and painting both decode the UTF-8 text a character at a time, look up
// its glyph and step by the glyph's width plus a one-pixel gap, so their spacing must change
// together. Drawing a text runs up to three kinds of pass, outline, shadow and face, while
// file-level variables gather the bounds of everything painted. If a list has been registered
// beforehand, the finished text is added to it with those bounds in screen coordinates. Because
// that state is shared, texts must be drawn one at a time.
struct FontGlyph {
    char32_t ch;
    const char *rows[FONT_ROWS];   // '#' is ink; rows left null are blank
};

// The first row of a glyph sets its width, so it must be present and as wide as the widest row:
// 'i' is one pixel wide, 'm' five. Columns past that width are not painted. Glyphs such as 'g' and
// ',' fill rows beyond the seventh to hang below the baseline.
static const FontGlyph FONT_GLYPHS[] = {
    {' ', {"...", "...", "...", "...", "...", "...", "..."}},
    {'a', {"....", "....", ".##.", "...#", ".###", "#..#", ".###"}},
    {'b', {"#...", "#...", "###.", "#..#", "#..#", "#..#", "###."}},
    {'c', {"....", "....", ".###", "#...", "#...", "#...", ".###"}},
    {'d', {"...#", "...#", ".###", "#..#", "#..#", "#..#", ".###"}},
    {'e', {"....", "....", ".##.", "#..#", "####", "#...", ".###"}},
    {'f', {".##", "#..", "###", "#..", "#..", "#..", "#.."}},
    {'g', {"....", "....", ".###", "#..#", "#..#", "#..#", ".###", "...#", "###."}},
    {'h', {"#...", "#...", "###.", "#..#", "#..#", "#..#", "#..#"}},
    {'i', {"#", ".", "#", "#", "#", "#", "#"}},
    {'j', {"..#", "...", "..#", "..#", "..#", "..#", "..#", "..#", "##."}},
    {'k', {"#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#"}},
    {'l', {"#.", "#.", "#.", "#.", "#.", "#.", ".#"}},
    {'m', {".....", ".....", "####.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},
    {'n', {"....", "....", "###.", "#..#", "#..#", "#..#", "#..#"}},
    {'o', {"....", "....", ".##.", "#..#", "#..#", "#..#", ".##."}},
    {'p', {"....", "....", "###.", "#..#", "#..#", "#..#", "###.", "#...", "#..."}},
    {'q', {"....", "....", ".###", "#..#", "#..#", "#..#", ".###", "...#", "...#"}},
    {'r', {"....", "....", "#.##", "##..", "#...", "#...", "#..."}},
    {'s', {"....", "....", ".###", "#...", ".##.", "...#", "###."}},
    {'t', {".#.", ".#.", "###", ".#.", ".#.", ".#.", "..#"}},
    {'u', {"....", "....", "#..#", "#..#", "#..#", "#..#", ".###"}},
    {'v', {".....", ".....", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'w', {".....", ".....", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'y', {"....", "....", "#..#", "#..#", "#..#", "#..#", ".###", "...#", "###."}},
    {'z', {"....", "....", "####", "...#", ".##.", "#...", "####"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."}},
    {'1', {"..#.", ".##.", "..#.", "..#.", "..#.", "..#.", ".###"}},
    {'2', {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"}},
    {'3', {"###.", "...#", "...#", ".##.", "...#", "...#", "###."}},
    {'4', {"#..#", "#..#", "#..#", "####", "...#", "...#", "...#"}},
    {'5', {"####", "#...", "#...", "###.", "...#", "...#", "###."}},
    {'6', {".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."}},
    {'7', {"####", "...#", "...#", "..#.", ".#..", ".#..", ".#.."}},
    {'8', {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."}},
    {'9', {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."}},
    {'.', {".", ".", ".", ".", ".", ".", "#"}},
    {',', {".", ".", ".", ".", ".", ".", "#", "#"}},
    {':', {".", ".", "#", ".", ".", ".", "#"}},
    {'!', {"#", "#", "#", "#", "#", ".", "#"}},
    {'?', {".##.", "#..#", "...#", "..#.", ".#..", "....", ".#.."}},
    {'-', {"...", "...", "...", "###", "...", "...", "..."}},
    {'\'', {"#", "#", ".", ".", ".", ".", "."}},
    {'(', {".#", "#.", "#.", "#.", "#.", "#.", ".#"}},
    {')', {"#.", ".#", ".#", ".#", ".#", ".#", "#."}},
    {'/', {"...#", "...#", "..#.", ".##.", ".#..", "#...", "#..."}},
    {'+', {"...", "...", ".#.", "###", ".#.", "...", "..."}},
    {'=', {"...", "...", "###", "...", "###", "...", "..."}},
    {'>', {"...", "#..", ".#.", "..#", ".#.", "#..", "..."}},
    {'<', {"...", "..#", ".#.", "#..", ".#.", "..#", "..."}},
    {U'←', {".......", "..#....", ".##....", "#######", ".##....", "..#....", "......."}},
    {U'→', {".......", "....#..", "....##.", "#######", "....##.", "....#..", "......."}},
    {U'↑', {"..#..", ".###.", "#.#.#", "..#..", "..#..", "..#..", "..#.."}},
    {U'↓', {"..#..", "..#..", "..#..", "..#..", "#.#.#", ".###.", "..#.."}},
};

static const FontGlyph *find_glyph(char32_t c)
{
    for (const FontGlyph &g : FONT_GLYPHS)
        if (g.ch == c)
            return &g;
    // An unknown character is drawn as the first table entry, so the space has to stay at the head
    // of the table.
    return &FONT_GLYPHS[0];
}

// Width in unscaled font pixels, without the gap that follows the glyph.
int glyph_width(char32_t c)
{
    return (int)strlen(find_glyph(c)->rows[0]);
}

// Texts are UTF-8 so that the arrows can be written as they look; a broken sequence reads as a space.
static char32_t next_char(const char *&p)
{
    unsigned char lead = (unsigned char)*p++;
    if (lead < 0x80)
        return lead;
    // The lead byte tells how many continuation bytes follow, and the shifted mask keeps its
    // payload bits. The left arrow is E2 86 90: two extra bytes, mask 0x0F, giving 2, then 0x86,
    // then 0x2190.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = lead & (0x3F >> extra);
    for (int i = 0; i < extra; i++) {
        // The offending byte is left unread, so a sequence cut short by the end of the string
        // cannot carry the pointer past the terminator.
        if ((*p & 0xC0) != 0x80)
            return ' ';
        c = (c << 6) | (*p++ & 0x3F);
    }
    // A stray continuation byte, 0x80 to 0xBF, arrives here with no extra bytes and becomes a
    // space.
    return extra ? c : ' ';
}

static bool glyph_ink(const FontGlyph *g, int col, int row)
{
    // A null row, or a column beyond a short row, counts as blank, which lets table entries leave
    // out their empty lower rows.
    const char *line = row < FONT_ROWS ? g->rows[row] : nullptr;
    return line && col >= 0 && col < (int)strlen(line) && line[col] == '#';
}

int text_width(const char *text, int scale)
{
    int w = 0;
    for (const char *p = text; *p;) {
        char32_t c = next_char(p);
        // The pointer has already moved on, so the gap is added only when another character
        // follows. "Hi" at scale 2 is (5 + 1) * 2 + 1 * 2 = 14 pixels.
        w += (glyph_width(c) + (*p ? 1 : 0)) * scale;
    }
    return w;
}

// The list is borrowed, not owned: it must stay alive until noting is switched to another list or
// turned off with null.
static std::vector<TextBox> *noted_texts = nullptr;
static int noted_picture = -1;
static BITMAP *noted_panel = nullptr;
static int panel_x, panel_y;
static int ink_x0, ink_y0, ink_x1, ink_y1;   // what the text being drawn has painted so far

// Starts noting for one picture, or stops it when the list is null. It also forgets the panel, so
// a panel has to be announced after this call.
void note_texts(std::vector<TextBox> *notes, int picture)
{
    noted_texts = notes;
    noted_picture = picture;
    noted_panel = nullptr;
}

// Gives the screen position of a panel's top left corner, which is added to the bounds of texts
// drawn on that bitmap. The panel is recognised by its address alone.
void note_panel_texts(BITMAP *panel, int x, int y)
{
    noted_panel = panel;
    panel_x = x;
    panel_y = y;
}

// Corners are inclusive, hence the minus one: side 3 at x 10 covers 10 to 12. The bounds grow by
// the requested square, even where it falls outside the bitmap.
static void paint_square(BITMAP *bmp, int x, int y, int side, int colour)
{
    rectfill(bmp, x, y, x + side - 1, y + side - 1, colour);
    ink_x0 = std::min(ink_x0, x), ink_y0 = std::min(ink_y0, y);
    ink_x1 = std::max(ink_x1, x + side - 1), ink_y1 = std::max(ink_y1, y + side - 1);
}

// Paints every ink pixel of the text in one colour at an offset; the row colour comes from the style.
static void paint_ink(BITMAP *bmp, int x, int y, const char *text, const TextStyle &style, int dx, int dy,
                      int solid)
{
    int s = style.scale;
    for (const char *p = text; *p;) {
        const FontGlyph *g = find_glyph(next_char(p));
        int w = (int)strlen(g->rows[0]);
        for (int row = 0; row < FONT_ROWS; row++) {
            // A negative solid colour selects the style's blend. Its fraction runs from 0 on the
            // top row to 1 on the last row above the baseline, and rows below the baseline stay at
            // 1.
            int colour = solid >= 0 ? solid
                                    : mix_colour(style.top, style.bottom,
                                                 row >= FONT_BASELINE ? 1.0f : row / (float)(FONT_BASELINE - 1));
            for (int col = 0; col < w; col++)
                if (glyph_ink(g, col, row))
                    paint_square(bmp, x + col * s + dx, y + row * s + dy, s, colour);
        }
        // This step must match the spacing used in text_width, or centred texts would drift off
        // centre.
        x += (w + 1) * s;
    }
}

// The height of the text's shortest letter or digit above the baseline: what a reader must make out.
static int shortest_letter(const char *text, int scale)
{
    int shortest = 0;
    for (const char *p = text; *p;) {
        char32_t c = next_char(p);
        // The range test comes first because isalnum is defined only for unsigned char values and
        // EOF, and arrows lie far above that.
        if (!(c < 128 && isalnum((int)c)))
            continue;
        const FontGlyph *g = find_glyph(c);
        int top = 0;
        // Counts the blank rows above the ink. For 'a' there are two, so its height is
        // FONT_BASELINE - 2 rows times the scale; parts below the baseline do not count.
        while (top < FONT_BASELINE && !strchr(g->rows[top] ? g->rows[top] : "", '#'))
            top++;
        int h = (FONT_BASELINE - top) * scale;
        shortest = shortest == 0 ? h : std::min(shortest, h);
    }
    return shortest;
}

// A negative outline or shadow colour turns that pass off. The noted box includes the ink of every
// pass, not just the face.
void draw_text(BITMAP *bmp, int x, int y, const char *text, const TextStyle &style)
{
    // Inverted limits let the first square set all four bounds. A text without ink, such as an
    // empty one, leaves them inverted and is not noted.
    ink_x0 = ink_y0 = INT_MAX;
    ink_x1 = ink_y1 = INT_MIN;
    // Eight copies, each shifted by one bitmap pixel whatever the scale, form the rim around the
    // letters.
    if (style.outline >= 0)
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (dx || dy)
                    paint_ink(bmp, x, y, text, style, dx, dy, style.outline);
    if (style.shadow >= 0) {
        // The shadow's offset grows with large lettering: scales 1 and 2 give 1, scale 3 gives 2
        // and scale 4 gives 3.
        int d = style.scale >= 3 ? style.scale / 2 + 1 : 1;
        paint_ink(bmp, x, y, text, style, d, d, style.shadow);
        // The outline already reaches one pixel out, so a second copy one step further lets the
        // shadow show beyond it. At scale 1 the copies sit at offsets 1 and 2.
        if (style.outline >= 0)
            paint_ink(bmp, x, y, text, style, d + 1, d + 1, style.shadow);
    }
    // The face goes on last so that neither outline nor shadow covers it.
    paint_ink(bmp, x, y, text, style, 0, 0, -1);
    // Only a full-screen picture, or a panel whose place is known, shows its texts where the
    // game draws on it; lettering drawn on a scrap bitmap first, like the title, has no place yet.
    if (!noted_texts || ink_x0 > ink_x1)
        return;
    int height = shortest_letter(text, style.scale);
    // Panel bounds are shifted to the screen: ink starting at x 8 on a panel placed at 100 is
    // noted at 108.
    if (bmp == noted_panel)
        noted_texts->push_back(
            {noted_picture, ink_x0 + panel_x, ink_y0 + panel_y, ink_x1 + panel_x, ink_y1 + panel_y, height, text});
    else if (bmp->w == SCREEN_W_PIXELS && bmp->h == SCREEN_H_PIXELS)
        noted_texts->push_back({noted_picture, ink_x0, ink_y0, ink_x1, ink_y1, height, text});
}

// Centres the face alone, leaving outline and shadow out of the width. A 14 pixel text centred on
// 160 starts at 153 and ends at 166.
void draw_text_centred(BITMAP *bmp, int centre_x, int y, const char *text, const TextStyle &style)
{
    draw_text(bmp, centre_x - text_width(text, style.scale) / 2, y, text, style);
}
