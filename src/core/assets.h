// assets.h: the five datafiles, the objects the game uses, and the sound rules
#pragma once

#include <allegro.h>

enum AssetFile { FILE_SPRITES, FILE_DIGITS, FILE_MENU, FILE_LETTERS, FILE_SOUNDS, ASSET_FILE_COUNT };

// One row per datafile: where it lives, what the trace calls it, and what it must hold.
struct AssetCatalogueEntry {
    const char *file_name;
    const char *trace_name;
    int object_count;
    int kind;   // DAT_BITMAP or DAT_SAMPLE, for every object 0 .. object_count - 1
};

extern const AssetCatalogueEntry ASSET_CATALOGUE[ASSET_FILE_COUNT];

extern DATAFILE *game_sprites;
extern DATAFILE *digit_glyphs;
extern DATAFILE *menu_images;
extern DATAFILE *letter_glyphs;
extern DATAFILE *sounds;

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
    MENU_IMAGE_COUNT = 12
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

// Checks every datafile, then loads it; returns null, or a one-line reason for failing.
const char *load_assets();

// Draws object `index` of datafile `file` into back_buffer with its mask transparent.
void draw_object(AssetFile file, int index, int x, int y);

// Starts a sample whatever effects_on says; the music and a few sounds go this way.
void start_sample(int sound, int volume, int pan, int frequency, int loop);
void stop_music();
void play_effect(int sound, int volume);
