// draw_sprites.cpp: the snake themes, the food and the ten bonus treats, one 26-pixel cell each
#include "coil_assets.h"

#include <cmath>

#include "tables/datafiles.h"
#include "tables/layout.h"
#include "tables/sprites.h"

// Paints the pictures that draw_game_sprites returns, by working out a colour for the pixels of a
// 26-pixel cell. A snake picture takes a row of THEMES, asks its SkinPattern for skin colours at
// cell coordinates, shades them with lit and is then outlined. Treats go through BONUS_PAINTERS,
// and draw_bonus supplies their blank cell and outline. Pixels that no painter touches keep the
// mask colour, which is how outline_shape finds the edge of a shape, so outlining has to follow
// the filling. The rows of THEMES and BONUS_PAINTERS are matched by index to tables declared
// elsewhere.
static const int CELL = CELL_SIZE;

// Plain channel values with no clamping of their own; col() hands them to rgb(), which limits them
// to 0..255.
struct Rgb {
    int r, g, b;
};

static int col(Rgb c)
{
    return rgb(c.r, c.g, c.b);
}

// Declared ahead because SkinPattern's functions take a theme while SnakeTheme holds a SkinPattern
// by value.
struct SnakeTheme;
// A skin pattern: the colour of cell pixel (gx, gy), and the markings over a head's skin colour c
// at head coordinates (u, v); every period divides 26 so the skin runs on unbroken from cell to cell.
struct SkinPattern {
    Rgb (*skin)(const SnakeTheme &t, int gx, int gy);
    Rgb (*head)(const SnakeTheme &t, Rgb c, float u, float v);
};

struct SnakeTheme {
    const char *name;            // under its preview on the options screen
    Rgb base, mark, mark_edge;   // skin, the pattern on it, and the pattern's lighter border
    Rgb outline;
    Rgb eye, pupil;
    Rgb extra[2];                // further colours the pattern uses, as its comment says
    float pupil_half_width;      // a narrow pupil reads as a slit
    bool skin_on_snout;          // the skin pattern runs on over the front of the head
    SkinPattern pattern;
};

static Rgb darker(Rgb c, float f)
{
    // The casts drop the fraction. A factor above 1 brightens instead, as the eye ring in
    // draw_head uses it.
    return {(int)(c.r * f), (int)(c.g * f), (int)(c.b * f)};
}

static Rgb lighter(Rgb c, float f)
{
    // Moves each channel the fraction f of its way to 255: the neon base {36, 214, 236} with f =
    // 0.45 becomes {134, 232, 244}.
    return {c.r + (int)((255 - c.r) * f), c.g + (int)((255 - c.g) * f), c.b + (int)((255 - c.b) * f)};
}

// A net of darker scales, and a collar (extra[0]) with a dark front edge (extra[1]) behind the head.
static Rgb scales_skin(const SnakeTheme &t, int gx, int gy)
{
    // The two remainders number the two families of diagonals that cross into a net. gx - gy can
    // be as low as -25, and adding 26 keeps the remainder from going negative without shifting the
    // pattern.
    int a = (gx + gy) % 13, b = (gx - gy + 26) % 13;
    // Tested before the lighter border so that the dark lines stay unbroken where the families
    // cross.
    if (a == 0 || b == 0)
        return t.mark;
    if (a == 1 || b == 1)
        return t.mark_edge;
    return t.base;
}

static Rgb scales_head(const SnakeTheme &t, Rgb c, float u, float v)
{
    // Pixel centres lie at halves, so u = -10.5 takes extra[1] while -9.5 and -8.5 take extra[0].
    // The test on v leaves the middle six pixels, -2.5 to 2.5, as skin, which splits the collar in
    // two.
    if (u > -11.5f && u < -7.5f && fabsf(v) > 2.5f)
        return u < -10.0f ? t.extra[1] : t.extra[0];
    return c;
}

// Broad rings with a thin inner line (extra[0]) on a flecked skin; the snout (extra[1]) ringed too.
static Rgb rings_skin(const SnakeTheme &t, int gx, int gy)
{
    // Across the 26 diagonals, 10 to 16 are the ring, 9 its thin line, and 6 to 8 and 17 to 19 its
    // border. The ring has to be tested first because the border's range encloses it.
    int band = (gx + gy) % 26;
    if (band >= 9 && band <= 16)
        return band == 9 ? t.extra[0] : t.mark;
    if (band >= 6 && band <= 19)
        return t.mark_edge;
    if ((gx * 7 + gy * 3) % 11 == 0)
        return darker(t.base, 0.8f);
    return t.base;
}

static Rgb rings_head(const SnakeTheme &t, Rgb c, float u, float v)
{
    // From the snout back: extra[1] beyond 7.5, the ring colour down to 0.5, the border colour
    // down to -4.5, then the skin colour passed in. The bands run straight across the head, so v
    // plays no part.
    return u > 0.5f ? (u > 7.5f ? t.extra[1] : t.mark) : (u > -4.5f ? t.mark_edge : c);
}

// Narrow diagonal stripes, each with a soft shade (extra[0]) beside it, and a glowing snout.
static Rgb stripes_skin(const SnakeTheme &t, int gx, int gy)
{
    // The stripe is centred between diagonals 0 and 1 and wraps round the end of the period: 12
    // and 2 flank the bright pair, 11 and 3 shade it, and 4 to 10 stay base.
    int band = (gx + gy) % 13;
    if (band == 0 || band == 1)
        return t.mark_edge;
    if (band == 2 || band == 12)
        return t.mark;
    if (band == 3 || band == 11)
        return t.extra[0];
    return t.base;
}

static Rgb stripes_head(const SnakeTheme &t, Rgb c, float u, float v)
{
    // Replaces the skin colour outright, so the snout is one even tone whatever c was.
    if (u > 5.0f)
        return lighter(t.base, 0.45f);
    return c;
}

// These three must stay above THEMES, whose rows copy them when the program starts.
static const SkinPattern SCALES = {scales_skin, scales_head};
static const SkinPattern RINGS = {rings_skin, rings_head};
static const SkinPattern STRIPES = {stripes_skin, stripes_head};

// One row per theme, in THEME_SPRITES' order.
static const SnakeTheme THEMES[] = {
    // grass snake: leafy green under a net of darker scales, a yellow collar behind the head
    {"grass", {78, 164, 64}, {46, 116, 48}, {124, 204, 90}, {14, 44, 22}, {252, 250, 236}, {16, 16, 20},
     {{246, 220, 90}, {24, 36, 20}}, 1.1f, false, SCALES},
    // coral snake: red with yellow-edged black rings
    {"coral", {222, 56, 50}, {28, 22, 32}, {252, 214, 70}, {44, 10, 16}, {255, 248, 228}, {16, 12, 18},
     {{70, 62, 80}, {58, 50, 66}}, 1.1f, true, RINGS},
    // neon: electric cyan with magenta light stripes
    {"neon", {36, 214, 236}, {250, 60, 196}, {255, 170, 230}, {26, 8, 64}, {250, 255, 150}, {30, 8, 60},
     {{120, 130, 230}, {0, 0, 0}}, 0.6f, false, STRIPES},
};
// Compares the number of rows only; a row in the wrong place would compile and give a theme
// another one's look.
static_assert(std::size(THEMES) == THEME_COUNT, "every theme in the sprite table has its look here");

const char *theme_name(int theme)
{
    // The index is not checked and must be below THEME_COUNT. The result is a string literal, so
    // the caller must not free it.
    return THEMES[theme].name;
}

// Used for the body and for the rear of the head, so both have the same rounding where they meet.
static const float BODY_RADIUS = 7.0f;

// Signed distance from a rounded box centred at the origin, negative inside.
static float rounded_box(float px, float py, float half_x, float half_y, float radius)
{
    // qx and qy measure how far the point lies beyond the box that is left after taking the radius
    // off each side. With half sizes of 13 and a radius of 7, the point (12.5, 0.5) gives 6.5 and
    // -5.5, hence a distance of 6.5 - 7 = -0.5, just inside. The point (12.5, 12.5) gives 6.5
    // twice, hence 9.19 - 7 = 2.19, outside the rounded corner.
    float qx = fabsf(px) - (half_x - radius), qy = fabsf(py) - (half_y - radius);
    float ox = qx > 0 ? qx : 0, oy = qy > 0 ? qy : 0;
    float inner = qx > qy ? qx : qy;
    return sqrtf(ox * ox + oy * oy) + (inner < 0 ? inner : 0) - radius;
}

// Light falls from the top left; only the rounded corners and the rim are shaded, so joins stay seamless.
static Rgb lit(Rgb c, float px, float py, float depth, bool corner)
{
    // The rim comes first so that it stays dark even in the top left corner, where the next test
    // would lighten it.
    if (corner && depth < 1.3f)
        return darker(c, 0.62f);
    if (corner && px + py < 0 && px < 0 && py < 0)
        return lighter(c, 0.28f);
    if (corner && px > 0 && py > 0)
        return darker(c, 0.8f);
    return c;
}

static bool in_corner(float px, float py, float half_x, float half_y, float radius)
{
    // True where both coordinates lie past the straight part of the sides, beyond 6 each way for
    // the body. Pixels along a straight side fail one of the tests and so keep their flat colour.
    return fabsf(px) > half_x - radius && fabsf(py) > half_y - radius;
}

static BITMAP *draw_body(const SnakeTheme &t)
{
    BITMAP *bmp = new_picture(CELL, CELL);
    for (int y = 0; y < CELL; y++)
        for (int x = 0; x < CELL; x++) {
            // Measures from the middle of the pixel to the middle of the cell, so x from 0 to 25
            // becomes -12.5 to 12.5, the same on both sides.
            float px = x + 0.5f - 13.0f, py = y + 0.5f - 13.0f;
            float depth = -rounded_box(px, py, 13.0f, 13.0f, BODY_RADIUS);
            // Skipped pixels keep the mask colour, which makes the cut corners transparent and
            // gives outline_shape an edge to follow.
            if (depth <= 0)
                continue;
            Rgb c = t.pattern.skin(t, x, y);
            // A small glint near the top left: a square of four by four pixels, -6.5 to -3.5 each
            // way, less the six nearest the corner, where the sum is -11 or lower.
            if (px > -7 && px < -3 && py > -7 && py < -3 && (px + py) > -11)
                c = lighter(c, 0.35f);
            putpixel(bmp, x, y, col(lit(c, px, py, depth, in_corner(px, py, 13, 13, BODY_RADIUS))));
        }
    // The straight sides reach the border of the cell, so the outline lands just in the cut
    // corners and draws no line where two cells meet.
    outline_shape(bmp, col(t.outline));
    return bmp;
}

// Local head coordinates: u runs from the neck (-13) to the snout, v across.
static void head_axes(Direction dir, float px, float py, float *u, float *v)
{
    // LEFT and UP flip u without flipping v. That does no harm because the shapes and markings on
    // the head are the same on both sides of v = 0.
    switch (dir) {
    case DIR_RIGHT: *u = px; *v = py; break;
    case DIR_LEFT: *u = -px; *v = py; break;
    case DIR_DOWN: *u = py; *v = px; break;
    default: *u = -py; *v = px; break;
    }
}

static const float SNOUT = 9.5f;   // the head stops short of the cell edge to leave room for the tongue

static BITMAP *draw_head(const SnakeTheme &t, Direction dir)
{
    BITMAP *bmp = new_picture(CELL, CELL);
    for (int y = 0; y < CELL; y++)
        for (int x = 0; x < CELL; x++) {
            float px = x + 0.5f - 13.0f, py = y + 0.5f - 13.0f, u, v;
            head_axes(dir, px, py, &u, &v);
            // The box runs from u = -13 to SNOUT, which puts its centre at -1.75 and its half
            // length at 11.25.
            float centre_u = (SNOUT - 13.0f) / 2.0f, half_u = (SNOUT + 13.0f) / 2.0f;
            // A rounder front than back. The radius can switch at the centre without a step in the
            // outline because the sides are still straight there: the front curve starts 0.75 past
            // the centre.
            float radius = u > centre_u ? 10.5f : BODY_RADIUS;
            float depth = -rounded_box(u - centre_u, v, half_u, 13.0f, radius);
            if (depth <= 0)
                continue;
            // The skin is looked up by cell pixel and the markings by head coordinates, so the
            // skin runs on from the body in any direction while the markings turn with the head.
            Rgb c = t.pattern.head(t, t.pattern.skin(t, x, y), u, v);
            // Without skin_on_snout, everything ahead of u = -4 starts again from the plain base
            // colour. The markings are applied a second time because this replaces the first
            // result.
            if (u > -4.0f && !t.skin_on_snout)
                c = t.pattern.head(t, t.base, u, v);
            bool corner = in_corner(u - centre_u, v, half_u, 13.0f, radius);
            // Lighting uses px and py rather than u and v, so light comes from the top left
            // whichever way the head points. Beyond u = 4 the whole front is shaded like a corner.
            c = lit(c, px, py, depth, corner || u > 4.0f);
            // The glint is also fixed on the screen, about 2.2 pixels wide round (-4, -4.5). The
            // limit on u keeps it off the back of the head, so it shows on heads facing left or up
            // and drops out for right and down, where that spot has u near -4.
            float hx = px + 4.0f, hy = py + 4.5f;
            if (hx * hx + hy * hy < 5.0f && u > -2.0f)
                c = lighter(c, 0.4f);
            // One pass for each side of the head, v = -6 and v = 6 for the eyes. This follows the
            // lighting so that eyes keep their flat colours.
            for (int side = -1; side <= 1; side += 2) {
                float eu = u - 2.5f, ev = v - side * 6.0f;
                float r2 = eu * eu + ev * ev;
                if (r2 < 8.5f) {
                    c = t.eye;
                    // eu comes out as whole numbers here, so the range admits 0 and 1: the pupil
                    // is two pixels long and sits towards the snout.
                    if (eu > -0.6f && eu < 1.9f && fabsf(ev) < t.pupil_half_width)
                        c = t.pupil;
                } else if (r2 < 14.0f) {
                    c = darker(t.outline, 1.2f);
                }
                // The nostril is one pixel on each side, at u = 8.5 and v = 2.5 or -2.5; the next
                // pixel forward, at u = 9.5, already lies outside the head.
                float nu = u - 9.0f, nv = v - side * 2.5f;
                if (fabsf(nu) < 0.6f && fabsf(nv) < 0.6f)
                    c = darker(c, 0.45f);
            }
            putpixel(bmp, x, y, col(c));
        }
    outline_shape(bmp, col(t.outline));
    // the forked tongue goes on after the outline so it stays a thin flick of red
    for (int y = 0; y < CELL; y++)
        for (int x = 0; x < CELL; x++) {
            float px = x + 0.5f - 13.0f, py = y + 0.5f - 13.0f, u, v;
            head_axes(dir, px, py, &u, &v);
            // The stem is the two pixels at u = 10.5, one step past the outline at 9.5, which
            // therefore stays whole. The fork is at u = 11.5 and 12.5 with v = 1.5 or -1.5,
            // leaving a gap between its tips.
            bool stem = u > SNOUT && u < 11.0f && fabsf(v) < 0.6f;
            bool fork = u > 11.0f && fabsf(v) > 0.6f && fabsf(v) < 1.6f;
            if (stem || fork)
                putpixel(bmp, x, y, col(fork ? Rgb{255, 90, 110} : Rgb{220, 30, 60}));
        }
    return bmp;
}

// Lit disc: flat colour in four tones, light from the top left.
static void lit_disc(BITMAP *bmp, float cx, float cy, float r, Rgb base)
{
    // The box is a pixel larger than the disc on each side so that the casts to int cannot cut off
    // its edge; the distance test below then rounds it.
    for (int y = (int)(cy - r - 1); y <= (int)(cy + r + 1); y++)
        for (int x = (int)(cx - r - 1); x <= (int)(cx + r + 1); x++) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy > r * r)
                continue;
            // The position along the light's direction, from 1 at the upper left rim to -1 at the
            // lower right. (0.6, 0.8) has length 1, so dividing by r is enough to give that range.
            float l = -(dx * 0.6f + dy * 0.8f) / r;
            Rgb c = base;
            if (l > 0.55f && dx * dx + dy * dy > r * r * 0.12f)
                c = {base.r + (255 - base.r) * 2 / 3, base.g + (255 - base.g) * 2 / 3, base.b + (255 - base.b) * 2 / 3};
            else if (l > 0.15f)
                c = {base.r + (255 - base.r) / 4, base.g + (255 - base.g) / 4, base.b + (255 - base.b) / 4};
            else if (l < -0.45f)
                c = darker(base, 0.68f);
            putpixel(bmp, x, y, col(c));
        }
}

static void apple(BITMAP *bmp, int ox, int oy)
{
    Rgb red = {214, 40, 46};
    // Drawn on a cell of its own because outline_shape outlines whatever is not mask colour, and
    // the target may already hold a picture. draw_sprite then skips the mask pixels, so the target
    // shows through round the apple.
    BITMAP *cell = new_picture(CELL, CELL);
    lit_disc(cell, 10.5f, 15.0f, 8.5f, red);
    lit_disc(cell, 15.5f, 15.0f, 8.5f, red);
    // The third disc goes over the seam of the two side ones; what is left of them forms the
    // shoulders.
    lit_disc(cell, 13.0f, 16.0f, 8.8f, red);
    putpixel(cell, 12, 8, col({150, 20, 30}));
    putpixel(cell, 13, 8, col({150, 20, 30}));
    line(cell, 13, 8, 14, 3, col({110, 70, 36}));
    line(cell, 14, 8, 15, 3, col({90, 56, 30}));
    ellipsefill(cell, 18, 5, 3, 2, col({90, 190, 70}));
    putpixel(cell, 17, 4, col({170, 230, 120}));
    putpixel(cell, 7, 12, col({255, 240, 240}));
    putpixel(cell, 7, 13, col({255, 220, 220}));
    outline_shape(cell, col({50, 10, 16}));
    draw_sprite(bmp, cell, ox, oy);
    destroy_bitmap(cell);
}

void draw_food_icon(BITMAP *bmp, int x, int y)
{
    apple(bmp, x, y);
}

static BITMAP *draw_food()
{
    BITMAP *bmp = new_picture(CELL, CELL);
    apple(bmp, 0, 0);
    return bmp;
}

static void cherries(BITMAP *b)
{
    int stem = col({70, 130, 50});
    // Two lines a pixel apart make a stem two pixels thick. The fruit is painted later and covers
    // the lower ends.
    line(b, 8, 15, 14, 4, stem);
    line(b, 9, 15, 15, 4, stem);
    line(b, 18, 16, 15, 4, stem);
    line(b, 19, 16, 16, 4, stem);
    ellipsefill(b, 19, 5, 4, 2, col({100, 190, 70}));
    lit_disc(b, 8.0f, 18.5f, 5.2f, {206, 24, 44});
    lit_disc(b, 18.0f, 19.0f, 5.2f, {190, 20, 40});
}

static void strawberry(BITMAP *b)
{
    for (int y = 7; y < 24; y++)
        for (int x = 2; x < 24; x++) {
            float px = x + 0.5f - 13.0f, py = y + 0.5f - 8.0f;
            // Half the width of the row, narrowing faster further down: row 8 has 10.39, which
            // fills 20 pixels, and row 17 has 5.44, which fills 10.
            float half = 10.5f - py * py * 0.035f - py * 0.2f;
            if (fabsf(px) > half || py > 15.0f)
                continue;
            if (py > 9 && fabsf(px) > (15.5f - py) * 1.1f)
                continue;
            Rgb c = {224, 44, 58};
            if (px + py * 0.5f < -5)
                c = {248, 100, 104};
            if (px - py * 0.2f > 5)
                c = {170, 24, 44};
            // On every third row, a seed every seven pixels, shifted from one such row to the
            // next: x = 6, 13, 20 on row 9 and 8, 15, 22 on row 12. It comes after the shading so
            // that seeds keep their colour.
            if ((x * 3 + y * 5) % 7 == 0 && (y % 3 == 0))
                c = {255, 228, 120};
            putpixel(b, x, y, col(c));
        }
    int leaf = col({70, 170, 60});
    triangle(b, 6, 6, 13, 9, 10, 10, leaf);
    triangle(b, 20, 6, 13, 9, 16, 10, leaf);
    triangle(b, 13, 3, 11, 9, 15, 9, col({90, 190, 70}));
    rectfill(b, 12, 2, 13, 4, col({60, 120, 40}));
}

static void grapes(BITMAP *b)
{
    static const float SPOTS[][2] = {{8, 10}, {13, 9}, {18, 10}, {10.5f, 14}, {15.5f, 14},
                                     {8, 18}, {18, 18}, {13, 18.5f}, {13, 22.5f}};
    line(b, 13, 3, 13, 7, col({110, 74, 40}));
    ellipsefill(b, 17, 5, 3, 2, col({90, 180, 70}));
    // The spots overlap, and later ones cover earlier ones, so the lower grapes lie in front.
    for (auto &s : SPOTS)
        lit_disc(b, s[0], s[1], 3.4f, {140, 60, 180});
}

static void banana(BITMAP *b)
{
    for (int y = 0; y < CELL; y++)
        for (int x = 0; x < CELL; x++) {
            float dx = x + 0.5f - 20.0f, dy = y + 0.5f - 4.0f;
            float d1 = sqrtf(dx * dx + dy * dy);
            float ex = x + 0.5f - 23.0f, ey = y + 0.5f - 0.0f;
            float d2 = sqrtf(ex * ex + ey * ey);
            // A crescent: inside the circle round (20, 4) but outside the one round (23, 0). The
            // outer edge is dark and the inner edge pale. Pixel (9, 13) has d1 = 14.2 and d2 =
            // 19.1 and gets the middle yellow, while (10, 12) has d2 = 17.7 and gets the pale one.
            if (d1 < 18.0f && d2 > 16.5f && y > 2 && x > 2) {
                Rgb c = d1 > 15.5f ? Rgb{222, 170, 30} : (d2 < 18.5f ? Rgb{255, 246, 150} : Rgb{252, 218, 60});
                if (y < 6)
                    c = y < 4 ? Rgb{110, 80, 36} : Rgb{170, 150, 60};
                if (x < 5)
                    c = Rgb{80, 60, 30};
                putpixel(b, x, y, col(c));
            }
        }
}

static void watermelon(BITMAP *b)
{
    for (int y = 0; y < CELL; y++)
        for (int x = 0; x < CELL; x++) {
            float dx = x + 0.5f - 13.0f, dy = y + 0.5f - 8.0f;
            float d = sqrtf(dx * dx + dy * dy);
            // Keeps the lower half of a disc, with the flat cut along the top of row 8. From the
            // outside in, the radius then gives green rind, pale rind and flesh.
            if (dy < 0 || d > 12.0f)
                continue;
            Rgb c = d > 10.0f ? Rgb{40, 130, 50} : (d > 8.5f ? Rgb{200, 240, 170} : Rgb{240, 60, 70});
            if (d <= 8.5f && dy < 2.5f)
                c = {255, 120, 120};
            putpixel(b, x, y, col(c));
        }
    static const int SEEDS[][2] = {{9, 11}, {13, 13}, {17, 11}, {11, 15}, {15, 15}};
    for (auto &s : SEEDS) {
        putpixel(b, s[0], s[1], col({30, 20, 20}));
        putpixel(b, s[0], s[1] + 1, col({30, 20, 20}));
    }
}

static void donut(BITMAP *b)
{
    for (int y = 0; y < CELL; y++)
        for (int x = 0; x < CELL; x++) {
            // Stretching dy by 1.15 flattens the ring: it reaches 11 pixels sideways but about 9.6
            // up and down.
            float dx = x + 0.5f - 13.0f, dy = (y + 0.5f - 14.0f) * 1.15f;
            float d = sqrtf(dx * dx + dy * dy);
            if (d > 11.0f || d < 3.8f)
                continue;
            // The sine gives the icing a wavy lower edge, and the tighter limits on d leave a
            // border of dough round the outside and round the hole.
            bool icing = dy < 3.5f - 1.2f * sinf(dx * 0.9f) && d < 10.0f && d > 4.6f;
            Rgb c = icing ? Rgb{250, 120, 180} : Rgb{214, 150, 80};
            if (!icing && dy > 5)
                c = {170, 110, 56};
            if (icing && dx + dy < -8)
                c = {255, 190, 220};
            putpixel(b, x, y, col(c));
        }
    static const int SPRINKLES[][3] = {{8, 9, 0}, {12, 6, 1}, {17, 8, 2}, {19, 12, 0}, {7, 14, 1}, {15, 5, 2}};
    static const Rgb SPRINKLE[3] = {{255, 255, 255}, {90, 210, 240}, {255, 220, 60}};
    // The third number of a row picks the sprinkle's colour; each sprinkle is two pixels wide.
    for (auto &s : SPRINKLES)
        rectfill(b, s[0], s[1], s[0] + 1, s[1], col(SPRINKLE[s[2]]));
}

static void ice_cream(BITMAP *b)
{
    for (int y = 12; y < 25; y++) {
        // The cone narrows from a half width of 5.46 on row 12 to 0.84 on row 23. Row 24 has 0.42,
        // less than the half pixel to the nearest centre, so it stays empty.
        float half = (25 - y) * 0.42f;
        for (int x = 0; x < CELL; x++) {
            float dx = x + 0.5f - 13.0f;
            if (fabsf(dx) > half)
                continue;
            // Two sets of diagonals make the waffle. Adding 40, a multiple of 4, keeps x - y from
            // going negative without moving the lines.
            bool cross = (x + y) % 4 == 0 || (x - y + 40) % 4 == 0;
            putpixel(b, x, y, col(cross ? Rgb{186, 120, 56} : Rgb{232, 178, 96}));
        }
    }
    // Painted from the bottom up, so each ball covers the top of what is below it.
    lit_disc(b, 13.0f, 12.0f, 6.2f, {130, 220, 170});
    lit_disc(b, 13.0f, 7.0f, 5.0f, {250, 140, 180});
    lit_disc(b, 14.0f, 2.8f, 1.6f, {220, 30, 50});
}

static void lollipop(BITMAP *b)
{
    rectfill(b, 12, 16, 13, 24, col({240, 240, 230}));
    for (int y = 0; y < CELL; y++)
        for (int x = 0; x < CELL; x++) {
            float dx = x + 0.5f - 13.0f, dy = y + 0.5f - 10.0f;
            float d = sqrtf(dx * dx + dy * dy);
            if (d > 8.5f)
                continue;
            float a = atan2f(dy, dx);
            // The angle counts for two periods a turn and the distance for one in every 3.4
            // pixels, which winds two red arms outwards. Adding 10 keeps the fmodf argument
            // positive, since the angle's part can be as low as -1. Pixel (13, 10) gives 0.25 +
            // 0.21, so s is about 0.46 and it is red.
            float s = fmodf(a / 6.2832f * 2.0f + d / 3.4f + 10.0f, 1.0f);
            Rgb c = s < 0.5f ? Rgb{236, 40, 80} : Rgb{255, 244, 236};
            if (dx + dy > 7)
                c = darker(c, 0.8f);
            putpixel(b, x, y, col(c));
        }
}

static void mushroom(BITMAP *b)
{
    rectfill(b, 10, 13, 16, 23, col({244, 232, 204}));
    vline(b, 15, 14, 23, col({210, 192, 160}));
    vline(b, 16, 14, 23, col({200, 180, 150}));
    // Stopping at row 14 leaves the upper half of an ellipse centred on (13, 14). It is painted
    // after the stalk and covers its top, and its last two rows become the dark underside.
    for (int y = 0; y < 15; y++)
        for (int x = 0; x < CELL; x++) {
            float dx = (x + 0.5f - 13.0f) / 11.5f, dy = (y + 0.5f - 14.0f) / 11.0f;
            if (dx * dx + dy * dy > 1.0f)
                continue;
            Rgb c = {220, 40, 40};
            if (dx + dy < -0.95f)
                c = {255, 110, 100};
            if (y >= 13)
                c = {160, 24, 30};
            putpixel(b, x, y, col(c));
        }
    static const int SPOTS[][3] = {{8, 7, 2}, {15, 5, 2}, {19, 10, 1}, {12, 11, 1}, {4, 11, 1}};
    for (auto &s : SPOTS)
        circlefill(b, s[0], s[1], s[2], col({255, 250, 240}));
}

static void star(BITMAP *b)
{
    int pts[20];
    for (int i = 0; i < 10; i++) {
        // Points and notches alternate, starting straight up and turning a tenth of a circle each
        // time. For i = 1 the radius 5 gives the corner (16, 10).
        float r = i % 2 ? 5.0f : 11.5f;
        float a = -1.5708f + i * 0.62832f;
        pts[2 * i] = (int)lroundf(13.0f + r * cosf(a));
        pts[2 * i + 1] = (int)lroundf(14.0f + r * sinf(a));
    }
    polygon(b, 10, pts, col({250, 200, 40}));
    for (int y = 0; y < CELL; y++)
        for (int x = 0; x < CELL; x++)
            if (!is_mask(b, x, y)) {
                float dx = x - 13.0f, dy = y - 14.0f;
                if (dx + dy < -4)
                    putpixel(b, x, y, col({255, 244, 150}));
                else if (dx + dy > 5)
                    putpixel(b, x, y, col({220, 150, 20}));
            }
    putpixel(b, 11, 12, col({40, 30, 10}));
    putpixel(b, 11, 13, col({40, 30, 10}));
    putpixel(b, 15, 12, col({40, 30, 10}));
    putpixel(b, 15, 13, col({40, 30, 10}));
}

static void (*const BONUS_PAINTERS[])(BITMAP *) = {
    cherries, strawberry, grapes, banana, watermelon, donut, ice_cream, lollipop, mushroom, star,
};
// Checks the count but not the order, and position k must hold the treat meant for
// BONUS_SPRITES[k].
static_assert(std::size(BONUS_PAINTERS) == BONUS_KINDS, "every bonus kind is painted here");

static BITMAP *draw_bonus(int k)
{
    BITMAP *bmp = new_picture(CELL, CELL);
    // The painters rely on a cell already cleared to the mask colour, and leave the outline to the
    // next call.
    BONUS_PAINTERS[k](bmp);
    outline_shape(bmp, col({36, 20, 30}));
    return bmp;
}

std::vector<BITMAP *> draw_game_sprites()
{
    // The position in the vector is the sprite number, so the drawing order below is free. The
    // bitmaps pass to the caller, who releases them with free_pictures.
    std::vector<BITMAP *> out(GAME_SPRITE_COUNT, nullptr);
    for (int theme = 0; theme < THEME_COUNT; theme++) {
        const SnakeSpriteSet &sprites = THEME_SPRITES[theme];
        out[sprites.body_sprite] = draw_body(THEMES[theme]);
        for (int d = 0; d < DIRECTION_COUNT; d++)
            out[sprites.*HEAD_SPRITES[d]] = draw_head(THEMES[theme], (Direction)d);
    }
    out[SPRITE_BOARD] = draw_board();
    out[SPRITE_FOOD] = draw_food();
    for (int k = 0; k < BONUS_KINDS; k++)
        out[BONUS_SPRITES[k]] = draw_bonus(k);
    return out;
}
