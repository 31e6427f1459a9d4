// datafiles.h: the files the game opens and the objects each datafile holds, for the game, the asset tool and the build
#pragma once

// CMake reads the file names from the catalogue rows and the score file lines below, so
// each stays on one line of its own.

enum AssetFile { FILE_SPRITES, FILE_DIGITS, FILE_MENU, FILE_LETTERS, FILE_SOUNDS, ASSET_FILE_COUNT };

// game_sprites
enum {
    SPRITE_BODY_1 = 0,
    SPRITE_BOARD = 1,
    SPRITE_HEAD_DOWN_1 = 2,
    SPRITE_HEAD_RIGHT_1 = 3,
    SPRITE_HEAD_LEFT_1 = 4,
    SPRITE_HEAD_UP_1 = 5,
    SPRITE_FOOD = 6,
    SPRITE_BONUS_FIRST = 7,   // the ten bonus items are 7 to 16
    SPRITE_BODY_2 = 17,
    SPRITE_HEAD_DOWN_2 = 18,
    SPRITE_HEAD_RIGHT_2 = 19,
    SPRITE_HEAD_LEFT_2 = 20,
    SPRITE_HEAD_UP_2 = 21,
    SPRITE_BODY_3 = 22,
    SPRITE_HEAD_DOWN_3 = 23,
    SPRITE_HEAD_RIGHT_3 = 24,
    SPRITE_HEAD_LEFT_3 = 25,
    SPRITE_HEAD_UP_3 = 26,
    GAME_SPRITE_COUNT = 27
};

// menu_images
enum {
    MENU_MAIN = 0,
    MENU_POINTER = 1,
    MENU_INFO = 2,
    MENU_OPTIONS = 3,
    MENU_THEME_HIGHLIGHT = 4,
    MENU_CHECK_MARK = 5,
    MENU_TABLE = 6,
    MENU_PAUSE_LOWER = 7,
    MENU_PAUSE_QUIT = 8,
    MENU_PAUSE_RESUME = 9,
    MENU_PAUSE_UPPER = 10,
    MENU_NAME_PANEL = 11,
    // The same with the pad's buttons, shown while the pad was the last thing used.
    MENU_PAUSE_UPPER_PAD = 12,
    MENU_PAUSE_LOWER_PAD = 13,
    MENU_NAME_PANEL_PAD = 14,
    MENU_NAME_CURSOR = 15,   // under the letter the pad is choosing
    MENU_REPLAY_MARK = 16,   // beside a table row whose game is kept
    MENU_REPLAY_LABEL = 17,  // under the board while a kept game is watched
    MENU_IMAGE_COUNT = 18
};

// sounds
enum {
    SOUND_MUSIC = 0,
    SOUND_CLICK = 1,
    SOUND_EAT = 2,
    SOUND_BONUS = 3,
    SOUND_CRASH = 4,
    SOUND_CONFIRM = 5,
    SOUND_COUNT = 6
};

const int DIGIT_GLYPH_COUNT = 10;
const int LETTER_GLYPH_COUNT = 26;   // 'a' to 'z'

// The digit datafile is not in numeric order: object DIGIT_GLYPH_INDEX[d] shows digit d.
inline constexpr int DIGIT_GLYPH_INDEX[DIGIT_GLYPH_COUNT] = {9, 8, 1, 7, 4, 0, 5, 6, 3, 2};

// Object kinds as the datafile format writes them: the library's DAT_BITMAP and DAT_SAMPLE.
constexpr int datafile_type(char a, char b, char c, char d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}
const int KIND_PICTURE = datafile_type('B', 'M', 'P', ' ');
const int KIND_SOUND = datafile_type('S', 'A', 'M', 'P');

// One row per datafile: where it lives, what the trace calls it, and what it must hold.
struct AssetCatalogueEntry {
    const char *file_name;
    const char *trace_name;
    int object_count;
    int kind;   // KIND_PICTURE or KIND_SOUND, for every object 0 .. object_count - 1
};

inline constexpr AssetCatalogueEntry ASSET_CATALOGUE[ASSET_FILE_COUNT] = {
    {"bitmapgioco.dat", "sprites", GAME_SPRITE_COUNT, KIND_PICTURE},
    {"datidisplay.dat", "digits", DIGIT_GLYPH_COUNT, KIND_PICTURE},
    {"datimenu.dat", "menu", MENU_IMAGE_COUNT, KIND_PICTURE},
    {"datiscore.dat", "letters", LETTER_GLYPH_COUNT, KIND_PICTURE},
    {"melodie.dat", "sounds", SOUND_COUNT, KIND_SOUND},
};

// The two score files, kept in the player's own folder.
inline constexpr const char *HIGH_SCORE_FILE = "hiscore.dat";
inline constexpr const char *CHALLENGE_FILE = "qvnsfida.dat";
inline constexpr const char *SCORE_FILES[] = {HIGH_SCORE_FILE, CHALLENGE_FILE};
// Beside hiscore.dat: the games sharing a folder take turns by it (src/scores/score_lock.h).
inline constexpr const char *SCORE_LOCK_FILE = "hiscore.lock";
inline constexpr int SCORE_FILE_COUNT = 2;
