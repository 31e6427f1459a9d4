// layout_test.cpp: the words painted on the menu pictures stay clear of what the game draws
// over them, and what they show of the game's tables follows the tables
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/assets.h"
#include "support.h"
#include "tables/layout.h"

// A pointer needs a clear gap before its label to read as pointing at it; marks and
// glyphs only must not touch a word.
static const int POINTER_GAP = 8;
static const int GLYPH_GAP = 2;

struct Box {
    int picture;
    int x0, y0, x1, y1;
    std::string what;
    int letter_height = 0;
};

// The asset tool's own account of where it painted each text, picture by picture.
static std::vector<Box> painted_texts()
{
    std::vector<Box> texts;
    FILE *out = popen("'" COIL_ASSETS "' --text-boxes", "r");
    if (!out)
        return texts;
    char line[512];
    while (fgets(line, sizeof line, out)) {
        std::istringstream in(line);
        Box b;
        in >> b.picture >> b.x0 >> b.y0 >> b.x1 >> b.y1 >> b.letter_height;
        std::getline(in >> std::ws, b.what);
        texts.push_back(b);
    }
    pclose(out);
    return texts;
}

static BITMAP *picture(DATAFILE *file, int index)
{
    return (BITMAP *)file[index].dat;
}

// The places the game draws a sprite over the menu pictures, each grown by the gap it needs.
static std::vector<Box> kept_clear()
{
    std::vector<Box> boxes;
    auto keep = [&](int pic, int x, int y, BITMAP *sprite, int gap, const std::string &what) {
        std::string where = what + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        boxes.push_back({pic, x - gap, y - gap, x + sprite->w - 1 + gap, y + sprite->h - 1 + gap, where});
    };
    BITMAP *pointer = picture(menu_images, MENU_POINTER), *mark = picture(menu_images, MENU_CHECK_MARK);
    for (const MenuRow &row : MENU_ROWS)
        keep(MENU_MAIN, MENU_POINTER_X, row.pointer_y, pointer, POINTER_GAP, "the menu pointer");
    for (const ScreenPoint &p : OPTION_POINTERS)
        keep(MENU_OPTIONS, p.x, p.y, pointer, POINTER_GAP, "an options pointer");
    struct Marks {
        const ScreenPoint *at;
        int count;
    };
    const Marks MARKS[] = {{THEME_MARKS.begin(), THEME_MARKS.size()},
                           {SPEED_MARKS, (int)std::size(SPEED_MARKS)},
                           {MUSIC_MARKS, (int)std::size(MUSIC_MARKS)},
                           {EFFECTS_MARKS, (int)std::size(EFFECTS_MARKS)}};
    for (const Marks &m : MARKS)
        for (int i = 0; i < m.count; i++)
            keep(MENU_OPTIONS, m.at[i].x, m.at[i].y, mark, GLYPH_GAP, "a check mark");

    struct Field {
        const int *x;
        int count;
        DATAFILE *glyphs;
        const char *what;
    };
    const Field FIELDS[] = {{TABLE_NAME_X, 6, letter_glyphs, "a name letter"},
                            {TABLE_SCORE_X, 4, digit_glyphs, "a score digit"},
                            {TABLE_FOOD_X, 3, digit_glyphs, "a food digit"},
                            {TABLE_BONUS_X, 2, digit_glyphs, "a bonus digit"},
                            {TABLE_LETTER_X, 1, letter_glyphs, "the speed letter"}};
    for (int y : TABLE_ROW_Y)
        for (const Field &f : FIELDS)
            for (int i = 0; i < f.count; i++)
                keep(MENU_TABLE, f.x[i], y, picture(f.glyphs, 0), GLYPH_GAP, f.what);
    BITMAP *cursor = picture(menu_images, MENU_NAME_CURSOR);
    for (int i = 0; i < 6; i++) {
        for (int panel : {MENU_NAME_PANEL, MENU_NAME_PANEL_PAD})
            keep(panel, NAME_ENTRY_X[i], NAME_ENTRY_Y[i], picture(letter_glyphs, 0), GLYPH_GAP, "a typed letter");
        keep(MENU_NAME_PANEL_PAD, NAME_ENTRY_X[i] + NAME_CURSOR_OFFSET.x, NAME_ENTRY_Y[i] + NAME_CURSOR_OFFSET.y, cursor,
             GLYPH_GAP, "the cursor");
    }
    return boxes;
}

TEST(Layout, TextsOnTheMenuPicturesKeepClearOfPointersMarksAndGlyphs)
{
    start_game_in_process();
    std::vector<Box> texts = painted_texts();
    ASSERT_FALSE(texts.empty()) << "coil-assets --text-boxes printed nothing";
    for (const Box &clear : kept_clear())
        for (const Box &t : texts)
            EXPECT_FALSE(t.picture == clear.picture && t.x0 <= clear.x1 && clear.x0 <= t.x1 &&
                         t.y0 <= clear.y1 && clear.y0 <= t.y1)
                << "menu picture " << t.picture << ": \"" << t.what << "\" at (" << t.x0 << ", " << t.y0
                << ")-(" << t.x1 << ", " << t.y1 << ") is too close to " << clear.what;
}

// Small letters stay legible on a handheld's screen filled to its height: 6 pixels at 640 x
// 480 are 10 on a 1280 x 800 screen. A lower-case letter without an ascender counts by its
// own height, not a capital's.
TEST(Layout, EveryWordOnTheMenuPicturesHasLettersAtLeastSixPixelsHigh)
{
    std::vector<Box> texts = painted_texts();
    ASSERT_FALSE(texts.empty()) << "coil-assets --text-boxes printed nothing";
    for (const Box &t : texts)
        if (t.letter_height > 0) {
            EXPECT_GE(t.letter_height, 6) << "menu picture " << t.picture << ": \"" << t.what << "\"";
        }
}

// Whether every opaque pixel of `sprite` shows on `bmp` with the sprite's corner at (x, y).
static bool shows(BITMAP *bmp, BITMAP *sprite, int x, int y)
{
    for (int sy = 0; sy < sprite->h; sy++)
        for (int sx = 0; sx < sprite->w; sx++) {
            int c = getpixel(sprite, sx, sy);
            if (c != bitmap_mask_color(sprite) && getpixel(bmp, x + sx, y + sy) != c)
                return false;
        }
    return true;
}

// The game frames theme t's preview at THEME_HIGHLIGHTS[t]: the frames stand side by side on
// the screen, clear of the theme row's pointer, and each holds its own theme's snake and no
// other, at the same place in every frame.
TEST(Layout, EachThemesPreviewShowsItsOwnSnakeWhereTheGameFramesIt)
{
    start_game_in_process();
    BITMAP *options = picture(menu_images, MENU_OPTIONS), *frame = picture(menu_images, MENU_THEME_HIGHLIGHT);
    BITMAP *pointer = picture(menu_images, MENU_POINTER);
    ScreenPoint p = OPTION_POINTERS[ROW_THEME - 1];
    ScreenPoint first_head = {-1, -1};
    for (int t = 0; t < THEME_COUNT; t++) {
        ScreenPoint at = THEME_HIGHLIGHTS[t];
        ASSERT_TRUE(at.x >= 0 && at.y >= 0 && at.x + frame->w <= options->w && at.y + frame->h <= options->h)
            << "theme " << t + 1 << "'s frame leaves the screen";
        if (t > 0) {
            EXPECT_GE(at.x, THEME_HIGHLIGHTS[t - 1].x + frame->w) << "theme " << t + 1 << "'s frame overlaps the last";
        }
        EXPECT_FALSE(at.x <= p.x + pointer->w && p.x <= at.x + frame->w && at.y <= p.y + pointer->h &&
                     p.y <= at.y + frame->h)
            << "theme " << t + 1 << "'s frame touches the theme row's pointer";
        for (int other = 0; other < THEME_COUNT; other++) {
            BITMAP *body = picture(game_sprites, THEME_SPRITES[other].body_sprite);
            BITMAP *head = picture(game_sprites, THEME_SPRITES[other].*HEAD_SPRITES[DIR_RIGHT]);
            bool body_seen = false;
            ScreenPoint head_seen = {-1, -1};   // from the frame's corner
            for (int y = at.y; y + body->h <= at.y + frame->h; y++)
                for (int x = at.x; x + body->w <= at.x + frame->w; x++) {
                    body_seen = body_seen || shows(options, body, x, y);
                    if (head_seen.x < 0 && shows(options, head, x, y))
                        head_seen = {x - at.x, y - at.y};
                }
            EXPECT_EQ(body_seen, other == t) << "theme " << other + 1 << "'s body in theme " << t + 1 << "'s frame";
            EXPECT_EQ(head_seen.x >= 0, other == t) << "theme " << other + 1 << "'s head in theme " << t + 1 << "'s frame";
            if (other == t && t == 0)
                first_head = head_seen;
            if (other == t && t > 0) {
                EXPECT_TRUE(head_seen.x == first_head.x && head_seen.y == first_head.y)
                    << "theme " << t + 1 << "'s snake sits elsewhere in its frame than theme 1's";
            }
        }
    }
}

// The dialog is drawn as two pictures with the choice's frame over the lower one, every
// tick, with the keys or with the pad's buttons.
static void expect_one_panel_with_words_clear(int upper_index, int lower_index)
{
    BITMAP *upper = picture(menu_images, upper_index), *lower = picture(menu_images, lower_index);
    ASSERT_EQ(PAUSE_UPPER_AT.y + upper->h, PAUSE_LOWER_AT.y) << "a gap or an overlap between the two panels";
    ASSERT_EQ(PAUSE_UPPER_AT.x, PAUSE_LOWER_AT.x);
    int pink = makecol32(255, 0, 255);
    for (int x = 0; x < std::max(upper->w, lower->w); x++) {
        bool above = x < upper->w && getpixel(upper, x, upper->h - 1) != pink;
        bool below = x < lower->w && getpixel(lower, x, 0) != pink;
        EXPECT_EQ(above, below) << "the panels do not meet at x " << PAUSE_UPPER_AT.x + x;
    }

    std::vector<Box> words;
    for (const Box &t : painted_texts())
        if (t.picture == lower_index)
            words.push_back(t);
    ASSERT_FALSE(words.empty()) << "coil-assets --text-boxes noted no word on the lower panel";
    struct Frame {
        int index;
        ScreenPoint at;
    };
    for (const Frame &f : {Frame{MENU_PAUSE_QUIT, PAUSE_QUIT_AT}, Frame{MENU_PAUSE_RESUME, PAUSE_RESUME_AT}}) {
        BITMAP *frame = picture(menu_images, f.index);
        for (int y = 0; y < frame->h; y++)
            for (int x = 0; x < frame->w; x++) {
                if (getpixel(frame, x, y) == pink)
                    continue;
                int sx = f.at.x + x, sy = f.at.y + y, lx = sx - PAUSE_LOWER_AT.x, ly = sy - PAUSE_LOWER_AT.y;
                // Only where the lower panel is opaque does its next drawing wipe a frame no longer chosen.
                ASSERT_TRUE(lx >= 0 && ly >= 0 && lx < lower->w && ly < lower->h && getpixel(lower, lx, ly) != pink)
                    << "menu picture " << f.index << " reaches off the lower panel at (" << sx << ", " << sy << ")";
                for (const Box &w : words)
                    ASSERT_FALSE(w.x0 <= sx && sx <= w.x1 && w.y0 <= sy && sy <= w.y1)
                        << "menu picture " << f.index << " covers \"" << w.what << "\" at (" << sx << ", " << sy << ")";
            }
    }
}

TEST(Layout, PauseDialogIsOnePanelAndItsFramesCoverNoWord)
{
    start_game_in_process();
    {
        SCOPED_TRACE("with the keys");
        expect_one_panel_with_words_clear(MENU_PAUSE_UPPER, MENU_PAUSE_LOWER);
    }
    SCOPED_TRACE("with the pad");
    expect_one_panel_with_words_clear(MENU_PAUSE_UPPER_PAD, MENU_PAUSE_LOWER_PAD);
}

// The texts painted on menu picture `pic` whose box holds the point (x, y).
static std::vector<Box> texts_at(const std::vector<Box> &texts, int pic, int x, int y)
{
    std::vector<Box> out;
    for (const Box &t : texts)
        if (t.picture == pic && t.x0 <= x && x <= t.x1 && t.y0 <= y && y <= t.y1)
            out.push_back(t);
    return out;
}

// The table screen's legend: each speed's letter as the table's own glyph draws it, slowest
// first in reading order, each just left of the name the options screen gives that speed.
TEST(Layout, SpeedLegendShowsTheLevelsLettersInOrderBesideTheirNames)
{
    start_game_in_process();
    std::vector<Box> texts = painted_texts();
    ASSERT_FALSE(texts.empty()) << "coil-assets --text-boxes printed nothing";
    BITMAP *table = picture(menu_images, MENU_TABLE), *pointer = picture(menu_images, MENU_POINTER);
    const int below_rows = TABLE_ROW_Y[std::size(TABLE_ROW_Y) - 1] + 26;
    ScreenPoint last = {-1, -1};
    for (int s = 0; s < SPEED_LEVEL_COUNT; s++) {
        char letter = SPEED_LEVELS[s].difficulty_letter;
        BITMAP *glyph = picture(letter_glyphs, letter - 'a');
        std::vector<ScreenPoint> seen;
        for (int y = below_rows; y + glyph->h <= table->h; y++)
            for (int x = 0; x + glyph->w <= table->w; x++)
                if (shows(table, glyph, x, y))
                    seen.push_back({x, y});
        ASSERT_EQ(seen.size(), 1u) << "speed " << s + 1 << "'s letter " << letter << " below the table's rows";
        ScreenPoint at = seen[0];
        EXPECT_TRUE(at.y > last.y + glyph->h || (at.y == last.y && at.x > last.x))
            << "speed " << s + 1 << "'s letter comes before the slower speed's";
        last = at;

        ScreenPoint row = OPTION_POINTERS[ROW_SPEED_1 - 1 + s];
        std::vector<Box> label;
        for (int x = row.x + pointer->w; x < 640 && label.empty(); x++)
            label = texts_at(texts, MENU_OPTIONS, x, row.y + pointer->h / 2);
        ASSERT_EQ(label.size(), 1u) << "no label beside speed " << s + 1 << "'s pointer on the options screen";
        std::vector<Box> name;
        for (int x = at.x + glyph->w; x < at.x + glyph->w + 20 && name.empty(); x++)
            for (int y = at.y; y < at.y + glyph->h && name.empty(); y++)
                name = texts_at(texts, MENU_TABLE, x, y);
        ASSERT_EQ(name.size(), 1u) << "no name just right of speed " << s + 1 << "'s letter";
        EXPECT_EQ(name[0].what, label[0].what) << "beside speed " << s + 1 << "'s letter " << letter;
    }
}
