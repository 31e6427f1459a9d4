// assets.cpp: the five datafiles, the objects the game uses, and the sound rules
#include "core/assets.h"

#include <cstdio>

#include "core/clock.h"
#include "core/datacheck.h"
#include "core/host.h"
#include "core/settings.h"

const AssetCatalogueEntry ASSET_CATALOGUE[ASSET_FILE_COUNT] = {
    {"bitmapgioco.dat", "sprites", GAME_SPRITE_COUNT, DAT_BITMAP},
    {"datidisplay.dat", "digits", 10, DAT_BITMAP},
    {"datimenu.dat", "menu", MENU_IMAGE_COUNT, DAT_BITMAP},
    {"datiscore.dat", "letters", 26, DAT_BITMAP},
    {"melodie.dat", "sounds", SOUND_COUNT, DAT_SAMPLE},
};

DATAFILE *game_sprites = nullptr;
DATAFILE *digit_glyphs = nullptr;
DATAFILE *menu_images = nullptr;
DATAFILE *letter_glyphs = nullptr;
DATAFILE *sounds = nullptr;

static DATAFILE **const HANDLES[ASSET_FILE_COUNT] = {
    &game_sprites, &digit_glyphs, &menu_images, &letter_glyphs, &sounds,
};

static const char *load_one(const AssetCatalogueEntry &entry, DATAFILE **handle)
{
    static char reason[256];
    int types[64];
    int count = 0;
    const char *why = check_datafile(entry.file_name, types, 64, &count);
    if (!why && count < entry.object_count)
        why = "it holds too few objects";
    for (int i = 0; !why && i < entry.object_count; i++)
        if (types[i] != entry.kind)
            why = entry.kind == DAT_BITMAP ? "an object the game draws is not a picture"
                                           : "an object the game plays is not a sound";
    if (!why) {
        *handle = load_datafile(entry.file_name);
        if (!*handle)
            why = "the library could not load it";
        for (int i = 0; !why && i < entry.object_count; i++)
            if ((*handle)[i].type != entry.kind || !(*handle)[i].dat)
                why = "the library loaded an object of the wrong kind";
    }
    if (!why)
        return nullptr;
    snprintf(reason, sizeof reason, "cannot use datafile %s: %s", entry.file_name, why);
    return reason;
}

const char *load_assets()
{
    for (int f = 0; f < ASSET_FILE_COUNT; f++) {
        const char *why = load_one(ASSET_CATALOGUE[f], HANDLES[f]);
        if (why)
            return why;
    }
    return nullptr;
}

void draw_object(AssetFile file, int index, int x, int y)
{
    trace_event("draw %s %d %d %d", ASSET_CATALOGUE[file].trace_name, index, x, y);
    draw_sprite(back_buffer, (BITMAP *)(*HANDLES[file])[index].dat, x, y);
}

void start_sample(int sound, int volume, int pan, int frequency, int loop)
{
    trace_event("sound %d %d %d %d %d", sound, volume, pan, frequency, loop);
    if (host.sound_ready)
        play_sample((SAMPLE *)sounds[sound].dat, volume, pan, frequency, loop);
}

void stop_music()
{
    trace_event("stop %d", SOUND_MUSIC);
    if (host.sound_ready)
        stop_sample((SAMPLE *)sounds[SOUND_MUSIC].dat);
}

void play_effect(int sound, int volume)
{
    if (settings.effects_on == 1)
        start_sample(sound, volume, 128, 1000, 0);
}
