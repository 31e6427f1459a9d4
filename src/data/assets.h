// assets.h: the five datafiles, the objects the game uses, and the sound rules
#pragma once

#include <allegro.h>

#include "tables/datafiles.h"

extern DATAFILE *game_sprites;
extern DATAFILE *digit_glyphs;
extern DATAFILE *menu_images;
extern DATAFILE *letter_glyphs;
extern DATAFILE *sounds;

// Checks every datafile, then loads it; returns null, or a one-line reason for failing.
const char *load_assets();

// Draws object `index` of datafile `file` into back_buffer with its mask transparent.
void draw_object(AssetFile file, int index, int x, int y);

// Starts a sample whatever effects_on says; the music and a few sounds go this way.
void start_sample(int sound, int volume, int pan, int frequency, int loop);
void stop_music();
void play_effect(int sound, int volume);
