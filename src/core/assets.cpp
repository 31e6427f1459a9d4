// assets.cpp: the five datafiles, the objects the game uses, and the sound rules
#include "core/assets.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/clock.h"
#include "core/datacheck.h"
#include "core/host.h"
#include "core/readers.h"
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

// The order must be that of ASSET_CATALOGUE, since load_assets and draw_object use one index for
// both.
static DATAFILE **const HANDLES[ASSET_FILE_COUNT] = {
    &game_sprites, &digit_glyphs, &menu_images, &letter_glyphs, &sounds,
};

// Pictures without a single mask pixel look the same copied whole, which is far cheaper
// than draw_sprite's test of every pixel; the full-screen backgrounds are such pictures.
static bool opaque[ASSET_FILE_COUNT][64];

// Start-up scans every pixel of every picture, so the scan takes four pixels at a time.
static bool row_has_pixel(const uint32_t *row, int w, uint32_t pixel)
{
    int x = 0;
#ifdef __SSE2__
    // A match in any of the four lanes makes the byte mask nonzero. The load is the unaligned one,
    // so a row may start anywhere. With w = 10, two steps cover pixels 0 to 7 and the plain loop
    // below finishes 8 and 9.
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
    // Only a 32-bit memory bitmap has rows that can be read as an array of uint32_t; other bitmaps
    // go through getpixel.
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
    use_fast_datafile_readers(true);
    for (int f = 0; f < ASSET_FILE_COUNT; f++) {
        const AssetCatalogueEntry &entry = ASSET_CATALOGUE[f];
        const char *why = load_one(entry, HANDLES[f]);
        if (why)
            return why;
        for (int i = 0; entry.kind == DAT_BITMAP && i < entry.object_count && i < 64; i++)
            opaque[f][i] = has_no_mask_pixel((BITMAP *)(*HANDLES[f])[i].dat);
    }
    return nullptr;
}

// back_buffer is never cleared between frames and nearly every frame starts with the same
// full-screen picture as the one before, so that picture is copied again only where
// something was drawn over it since: the same pixels for a small part of the copying.
struct DrawnArea {
    int x, y, w, h;
};

static const int MAX_DRAWN_AREAS = 1024;

static struct {
    BITMAP *target;    // the back_buffer described, or null when its contents are unknown
    BITMAP *picture;   // the full-screen picture it holds under the areas
    int area_count;    // MAX_DRAWN_AREAS + 1 once too many to keep
    DrawnArea areas[MAX_DRAWN_AREAS];
} backdrop;

static bool checking_backdrop = false;
static BackdropCheck backdrop_checked;

// The screen keeps the last frame presented, so a new frame is copied to it only where
// back_buffer changed since: the same picture on the screen for a small part of the copying.
static const int MAX_CHANGED_AREAS = 1024;

static struct {
    BITMAP *target;    // the screen that holds the last frame, or null when that is unknown
    int area_count;    // MAX_CHANGED_AREAS + 1 once too many to keep
    DrawnArea areas[MAX_CHANGED_AREAS];
} presented;

static void note_changed(int x, int y, int w, int h)
{
    if (presented.area_count > MAX_CHANGED_AREAS)
        return;
    if (presented.area_count == MAX_CHANGED_AREAS)
        presented.area_count++;
    else
        presented.areas[presented.area_count++] = {x, y, w, h};
}

void forget_backdrop()
{
    backdrop.target = nullptr;
    presented.target = nullptr;
}

void check_backdrop_restores(bool on)
{
    checking_backdrop = on;
    backdrop_checked = {0, 0};
}

BackdropCheck backdrop_check()
{
    return backdrop_checked;
}

static bool holds_picture(BITMAP *picture, int x, int y)
{
    if (x == 0 && y == 0 && bitmap_color_depth(back_buffer) == 32 && bitmap_color_depth(picture) == 32 &&
        is_memory_bitmap(back_buffer) && is_memory_bitmap(picture)) {
        for (int row = 0; row < back_buffer->h; row++)
            if (memcmp(back_buffer->line[row], picture->line[row], 4 * (size_t)back_buffer->w) != 0)
                return false;
        return true;
    }
    for (int row = 0; row < back_buffer->h; row++)
        for (int col = 0; col < back_buffer->w; col++)
            if (getpixel(back_buffer, col, row) != getpixel(picture, col - x, row - y))
                return false;
    return true;
}

static void draw_backdrop(BITMAP *picture, int x, int y)
{
    bool known = backdrop.target == back_buffer && backdrop.picture == picture && backdrop.area_count <= MAX_DRAWN_AREAS;
    if (known) {
        for (int i = 0; i < backdrop.area_count; i++) {
            const DrawnArea &a = backdrop.areas[i];
            blit(picture, back_buffer, a.x - x, a.y - y, a.x, a.y, a.w, a.h);
            note_changed(a.x, a.y, a.w, a.h);
        }
        if (checking_backdrop) {
            backdrop_checked.checked++;
            backdrop_checked.failed += !holds_picture(picture, x, y);
        }
    } else {
        blit(picture, back_buffer, 0, 0, x, y, picture->w, picture->h);
        presented.target = nullptr;
    }
    backdrop.target = back_buffer;
    backdrop.picture = picture;
    backdrop.area_count = 0;
}

static void note_drawn(int x, int y, int w, int h)
{
    if (backdrop.target != back_buffer || backdrop.area_count > MAX_DRAWN_AREAS)
        return;
    if (backdrop.area_count == MAX_DRAWN_AREAS)
        backdrop.area_count++;
    else
        backdrop.areas[backdrop.area_count++] = {x, y, w, h};
}

void draw_object(AssetFile file, int index, int x, int y)
{
    trace_event("draw %s %d %d %d", ASSET_CATALOGUE[file].trace_name, index, x, y);
    BITMAP *picture = (BITMAP *)(*HANDLES[file])[index].dat;
    if (opaque[file][index] && x <= 0 && y <= 0 && x + picture->w >= back_buffer->w && y + picture->h >= back_buffer->h) {
        draw_backdrop(picture, x, y);
        return;
    }
    if (opaque[file][index])
        blit(picture, back_buffer, 0, 0, x, y, picture->w, picture->h);
    else
        draw_sprite(back_buffer, picture, x, y);
    note_drawn(x, y, picture->w, picture->h);
    note_changed(x, y, picture->w, picture->h);
}

// Rows changed over the same columns go to the screen as one copy, since each copy to a
// real display is a request to the X server of its own.
void copy_frame_to_screen()
{
    int w = back_buffer->w, h = back_buffer->h;
    if (presented.target != screen || presented.area_count > MAX_CHANGED_AREAS || h > 4096) {
        blit(back_buffer, screen, 0, 0, 0, 0, w, h);
    } else {
        int from[4096], to[4096];   // each row's changed columns, from <= x < to
        for (int y = 0; y < h; y++)
            from[y] = w, to[y] = 0;
        for (int i = 0; i < presented.area_count; i++) {
            const DrawnArea &a = presented.areas[i];
            int left = a.x > 0 ? a.x : 0, right = a.x + a.w < w ? a.x + a.w : w;
            for (int y = a.y > 0 ? a.y : 0; y < a.y + a.h && y < h && left < right; y++) {
                from[y] = left < from[y] ? left : from[y];
                to[y] = right > to[y] ? right : to[y];
            }
        }
        for (int y = 0; y < h;) {
            int end = y + 1;
            while (end < h && from[end] == from[y] && to[end] == to[y])
                end++;
            if (from[y] < to[y])
                blit(back_buffer, screen, from[y], y, from[y], y, to[y] - from[y], end - y);
            y = end;
        }
    }
    if (checking_backdrop) {
        backdrop_checked.checked++;
        backdrop_checked.failed += !holds_picture(screen, 0, 0);
    }
    presented.target = screen;
    presented.area_count = 0;
}

void start_sample(int sound, int volume, int pan, int frequency, int loop)
{
    // Traced before the test of sound_ready, so a run without sound leaves the same trace.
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
    // With effects off nothing is traced either. The fixed arguments are centre pan, the sample's
    // own speed (1000) and no loop.
    if (settings.effects_on == 1)
        start_sample(sound, volume, 128, 1000, 0);
}
