// assets.cpp: the five datafiles, the objects the game uses, and the sound rules
#include "data/assets.h"

#include <cstdint>
#include <cstdio>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/clock.h"
#include "data/datacheck.h"
#include "base/host.h"
#include "data/readers.h"
#include "display/redraw.h"
#include "base/settings.h"

// Loads the datafiles after checking them against ASSET_CATALOGUE, then draws their pictures and
// plays their sounds by index. load_assets has to succeed before the other public functions are
// used, as they index the loaded objects without a check. It also fills the opaque table, from
// which draw_object picks the cheapest way to copy a picture. Draw and sound calls are written to
// the trace before they act.
static_assert(KIND_PICTURE == DAT_BITMAP && KIND_SOUND == DAT_SAMPLE, "the catalogue's kinds are the library's");

DATAFILE *game_sprites = nullptr;
DATAFILE *digit_glyphs = nullptr;
DATAFILE *menu_images = nullptr;
DATAFILE *letter_glyphs = nullptr;
DATAFILE *sounds = nullptr;

// In AssetFile order, like ASSET_CATALOGUE, so one file number indexes both; a new datafile needs
// its place in each.
static DATAFILE **const HANDLES[ASSET_FILE_COUNT] = {
    &game_sprites, &digit_glyphs, &menu_images, &letter_glyphs, &sounds,
};

// Pictures without a single mask pixel look the same copied whole, which is far cheaper
// than draw_sprite's test of every pixel; the full-screen backgrounds are such pictures.
static bool opaque[ASSET_FILE_COUNT][64];

// Start-up scans every pixel of every picture, so the scan takes four pixels at a time.
static bool row_has_pixel(const uint32_t *row, int w, uint32_t pixel)
{
    // Shared by both loops: for a width of 10 the first covers pixels 0 to 7 and the second
    // finishes 8 and 9. Without SSE2 the second does the whole row.
    int x = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi32((int)pixel);
    for (; x + 4 <= w; x += 4)
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128((const __m128i *)(row + x)), wanted)))
            return true;
#endif
    for (; x < w; x++)
        if (row[x] == pixel)
            return true;
    return false;
}

static bool has_no_mask_pixel(BITMAP *b)
{
    int mask = bitmap_mask_color(b);
    // Only a 32-bit memory bitmap can be read as rows of uint32_t; others go through getpixel,
    // slower but right for any depth.
    if (is_memory_bitmap(b) && bitmap_color_depth(b) == 32) {
        for (int y = 0; y < b->h; y++)
            if (row_has_pixel((const uint32_t *)b->line[y], b->w, (uint32_t)mask))
                return false;
        return true;
    }
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            if (getpixel(b, x, y) == mask)
                return false;
    return true;
}

static const char *load_one(const AssetCatalogueEntry &entry, DATAFILE **handle)
{
    // Static because the caller gets a pointer to it; the next failure overwrites the text.
    static char reason[256];
    int types[64];
    int count = 0;
    const char *why = check_datafile(entry.file_name, types, 64, &count);
    if (!why && count < entry.object_count)
        why = "it holds too few objects";
    // Every step from here on runs only while why is null, so the first problem found is the one
    // reported. Objects past object_count are not looked at.
    for (int i = 0; !why && i < entry.object_count; i++)
        if (types[i] != entry.kind)
            why = entry.kind == KIND_PICTURE ? "an object the game draws is not a picture"
                                           : "an object the game plays is not a sound";
    if (!why) {
        *handle = load_datafile(entry.file_name);
        if (!*handle)
            why = "the library could not load it";
        // Checked again on what was really loaded, because the drawing and sound code casts dat by
        // the catalogue's kind alone.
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
    use_fast_datafile_readers(true);
    for (int f = 0; f < ASSET_FILE_COUNT; f++) {
        const AssetCatalogueEntry &entry = ASSET_CATALOGUE[f];
        // Stops at the first bad file; those loaded before it stay loaded.
        const char *why = load_one(entry, HANDLES[f]);
        if (why)
            return why;
        // Sounds are skipped, and their entries in opaque stay false.
        for (int i = 0; entry.kind == KIND_PICTURE && i < entry.object_count && i < 64; i++)
            opaque[f][i] = has_no_mask_pixel((BITMAP *)(*HANDLES[f])[i].dat);
    }
    return nullptr;
}

void draw_object(AssetFile file, int index, int x, int y)
{
    trace_event("draw %s %d %d %d", ASSET_CATALOGUE[file].trace_name, index, x, y);
    BITMAP *picture = (BITMAP *)(*HANDLES[file])[index].dat;
    // True when the picture covers all of back_buffer: a 640 x 480 one at (0, 0) does on a buffer
    // of that size, but at (1, 0) it leaves a column bare and takes the blit below.
    if (opaque[file][index] && x <= 0 && y <= 0 && x + picture->w >= back_buffer->w && y + picture->h >= back_buffer->h) {
        draw_backdrop(picture, x, y);
        return;
    }
    if (opaque[file][index])
        blit(picture, back_buffer, 0, 0, x, y, picture->w, picture->h);
    else
        draw_sprite(back_buffer, picture, x, y);
    // Reports the picture's full rectangle, transparent pixels included.
    note_drawn(x, y, picture->w, picture->h);
}

void start_sample(int sound, int volume, int pan, int frequency, int loop)
{
    trace_event("sound %d %d %d %d %d", sound, volume, pan, frequency, loop);
    // The trace line above is written even without a sound device, so a silent run still records
    // the request.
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
    // Tested before start_sample, so an effect that is switched off leaves no trace line either.
    // Pan 128 is the centre, 1000 the recorded pitch, and loop 0 plays it once.
    if (settings.effects_on == 1)
        start_sample(sound, volume, 128, 1000, 0);
}
