// layout.h: where the game draws over its pictures, read also by the asset tool that paints them
#pragma once

#include <iterator>

#include "tables/speeds.h"
#include "tables/sprites.h"

struct ScreenPoint {
    int x, y;
};

// The board: cell (c, r) has its top-left corner at (GRID_X[c], GRID_Y[r]).
const int CELL_SIZE = 26;
const int BOARD_COLUMNS = 22, BOARD_ROWS = 16;
inline constexpr int GRID_X[BOARD_COLUMNS] = {34,  60,  86,  112, 138, 164, 190, 216, 242, 268, 294,
                                              320, 346, 372, 398, 424, 450, 476, 502, 528, 554, 580};
inline constexpr int GRID_Y[BOARD_ROWS] = {32,  58,  84,  110, 136, 162, 188, 214,
                                           240, 266, 292, 318, 344, 370, 396, 422};

// Main menu rows, top to bottom: the label the asset tool writes and the pointer's place
// beside it. The last row leaves the game; main_menu.cpp's ROW_SCREENS opens the others.
struct MenuRow {
    const char *label;
    int pointer_y;
};
const int MENU_POINTER_X = 204;
inline constexpr MenuRow MENU_ROWS[] = {
    {"play", 303}, {"options", 327}, {"high scores", 351}, {"information", 375}, {"exit", 399},
};
const int MAIN_MENU_ROWS = (int)std::size(MENU_ROWS);

// Options screen rows, counted from 1 as its cursor counts them.
enum {
    ROW_THEME = 1,
    ROW_SPEED_1,
    ROW_MUSIC_ON = ROW_SPEED_1 + SPEED_LEVEL_COUNT,
    ROW_MUSIC_OFF,
    ROW_EFFECTS_ON,
    ROW_EFFECTS_OFF,
    OPTION_ROWS = ROW_EFFECTS_OFF
};
inline constexpr ScreenPoint OPTION_POINTERS[] = {
    {92, 55},   {214, 133}, {212, 162}, {193, 191}, {220, 220},
    {190, 250}, {240, 335}, {240, 356}, {240, 412}, {240, 434},
};
// The theme previews stand in one row, each the highlight frame's size: centred on x 352 while
// the row clears the theme row's pointer, else starting just right of it.
const int THEME_PREVIEW_W = 120, THEME_PREVIEW_H = 62;
const int THEME_PREVIEW_GAP = 10;
const int THEME_PREVIEWS_Y = 39;
const int THEME_PREVIEWS_CENTRE_X = 352;
const int THEME_PREVIEWS_LEFT = 120, THEME_PREVIEWS_RIGHT = 630;   // past the pointer, short of the edge
inline constexpr ScreenPoint THEME_MARK_OFFSET = {68, 41};   // the mark under a preview, from its corner

// One place per theme, in theme order.
struct ThemePlaces {
    ScreenPoint at[THEME_COUNT];
    constexpr const ScreenPoint &operator[](int t) const { return at[t]; }
    constexpr const ScreenPoint *begin() const { return at; }
    constexpr const ScreenPoint *end() const { return at + THEME_COUNT; }
    constexpr int size() const { return THEME_COUNT; }
};

constexpr ThemePlaces theme_places(ScreenPoint offset)
{
    int step = THEME_PREVIEW_W + THEME_PREVIEW_GAP, width = THEME_COUNT * step - THEME_PREVIEW_GAP;
    int first = THEME_PREVIEWS_CENTRE_X - width / 2;
    if (first < THEME_PREVIEWS_LEFT)
        first = THEME_PREVIEWS_LEFT;
    ThemePlaces places{};
    for (int t = 0; t < THEME_COUNT; t++)
        places.at[t] = {first + t * step + offset.x, THEME_PREVIEWS_Y + offset.y};
    return places;
}
// Each theme's preview, with the highlight frame drawn at its corner and the mark below.
inline constexpr ThemePlaces THEME_HIGHLIGHTS = theme_places({0, 0});
inline constexpr ThemePlaces THEME_MARKS = theme_places(THEME_MARK_OFFSET);
static_assert(THEME_HIGHLIGHTS[THEME_COUNT - 1].x + THEME_PREVIEW_W <= THEME_PREVIEWS_RIGHT,
              "the theme previews fit across the options screen");
inline constexpr ScreenPoint SPEED_MARKS[] = {{371, 138}, {371, 167}, {390, 196}, {363, 225}, {392, 254}};
inline constexpr ScreenPoint MUSIC_MARKS[] = {{342, 339}, {354, 360}};
inline constexpr ScreenPoint EFFECTS_MARKS[] = {{342, 417}, {354, 438}};
static_assert(std::size(OPTION_POINTERS) == OPTION_ROWS, "one pointer place per options row");
static_assert(std::size(SPEED_MARKS) == SPEED_LEVEL_COUNT, "one mark per speed");

// Pause dialog: two panels over the last game frame, and the frame around the chosen key.
inline constexpr ScreenPoint PAUSE_UPPER_AT = {295, 150};
inline constexpr ScreenPoint PAUSE_LOWER_AT = {295, 226};
inline constexpr ScreenPoint PAUSE_QUIT_AT = {304, 242};
inline constexpr ScreenPoint PAUSE_RESUME_AT = {326, 242};

// Name entry: the panel over the board, and where each typed letter goes.
inline constexpr ScreenPoint NAME_PANEL_AT = {252, 200};
inline constexpr int NAME_ENTRY_X[6] = {266, 279, 292, 305, 318, 331};
inline constexpr int NAME_ENTRY_Y[6] = {236, 236, 236, 236, 236, 236};
// The cursor under the letter the pad is choosing, from that letter's corner.
inline constexpr ScreenPoint NAME_CURSOR_OFFSET = {-1, -2};

// High-score table screen: one row of glyphs per rank; digits ones first.
inline constexpr int TABLE_ROW_Y[10] = {81, 111, 141, 171, 201, 231, 261, 291, 321, 351};
inline constexpr int TABLE_NAME_X[6] = {130, 142, 154, 166, 178, 190};
inline constexpr int TABLE_SCORE_X[4] = {285, 273, 261, 249};
inline constexpr int TABLE_FOOD_X[3] = {385, 373, 361};
inline constexpr int TABLE_BONUS_X[2] = {455, 443};
inline constexpr int TABLE_LETTER_X[1] = {515};
// The pointer left of the rows' bands, and the mark of a row whose game is kept right of its
// speed letter, both at a row's y plus these.
const int TABLE_POINTER_X = 48, TABLE_POINTER_DY = 1;
const int TABLE_MARK_X = 540, TABLE_MARK_DY = 2;

// While a kept game is watched: a label under the board saying whose game it is, its name
// and score in the table's glyphs; digits ones first.
inline constexpr ScreenPoint REPLAY_LABEL_AT = {100, 451};
const int REPLAY_LABEL_W = 440, REPLAY_LABEL_H = 27;
inline constexpr int REPLAY_NAME_X[6] = {236, 248, 260, 272, 284, 296};
inline constexpr int REPLAY_SCORE_X[4] = {372, 360, 348, 336};
inline constexpr int REPLAY_GLYPH_Y[6] = {455, 455, 455, 455, 455, 455};

// The HUD above the board; digits ones first.
inline constexpr int HUD_Y[4] = {12, 12, 12, 12};
inline constexpr int HUD_SCORE_X[4] = {120, 110, 100, 90};
inline constexpr int HUD_FOOD_X[3] = {218, 208, 198};
inline constexpr int HUD_BONUS_X[2] = {290, 280};
inline constexpr int HUD_TOP_SCORE_X[4] = {592, 582, 572, 562};
