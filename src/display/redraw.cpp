// redraw.cpp: drawing again only what changed, into back_buffer and onto the screen
#include "display/redraw.h"

#include <allegro.h>

#include <cstring>

#include "base/clock.h"
#include "display/screen_copy.h"

struct DrawnArea {
    int x, y, w, h;
};

static const int MAX_AREAS = 1024;

struct AreaList {
    int count;   // MAX_AREAS + 1 once too many to keep
    DrawnArea areas[MAX_AREAS];
};

static void add_area(AreaList *list, int x, int y, int w, int h)
{
    if (list->count > MAX_AREAS)
        return;
    if (list->count == MAX_AREAS)
        list->count++;
    else
        list->areas[list->count++] = {x, y, w, h};
}

// Nearly every frame starts with the same full-screen picture as the one before.
static struct {
    BITMAP *target;    // the back_buffer described, or null when its contents are unknown
    BITMAP *picture;   // the full-screen picture it holds under the areas
    AreaList drawn;
} backdrop;

// The screen keeps the last frame presented.
static struct {
    BITMAP *target;    // the screen that holds the last frame, or null when that is unknown
    AreaList changed;
} presented;

static bool checking_backdrop = false;
static BackdropCheck backdrop_checked;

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

void draw_backdrop(BITMAP *picture, int x, int y)
{
    bool known = backdrop.target == back_buffer && backdrop.picture == picture && backdrop.drawn.count <= MAX_AREAS;
    if (known) {
        for (int i = 0; i < backdrop.drawn.count; i++) {
            const DrawnArea &a = backdrop.drawn.areas[i];
            blit(picture, back_buffer, a.x - x, a.y - y, a.x, a.y, a.w, a.h);
            add_area(&presented.changed, a.x, a.y, a.w, a.h);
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
    backdrop.drawn.count = 0;
}

void note_drawn(int x, int y, int w, int h)
{
    if (backdrop.target == back_buffer)
        add_area(&backdrop.drawn, x, y, w, h);
    add_area(&presented.changed, x, y, w, h);
}

// Rows changed over the same columns go to the screen as one copy, since each copy to a
// real display is a request to the X server of its own.
void copy_frame_to_screen()
{
    int w = back_buffer->w, h = back_buffer->h;
    if (presented.target != screen || presented.changed.count > MAX_AREAS || h > 4096) {
        copy_to_screen(0, 0, w, h);
    } else {
        int from[4096], to[4096];   // each row's changed columns, from <= x < to
        for (int y = 0; y < h; y++)
            from[y] = w, to[y] = 0;
        for (int i = 0; i < presented.changed.count; i++) {
            const DrawnArea &a = presented.changed.areas[i];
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
                copy_to_screen(from[y], y, to[y] - from[y], end - y);
            y = end;
        }
    }
    if (checking_backdrop) {
        backdrop_checked.checked++;
        backdrop_checked.failed += !holds_picture(screen, 0, 0);
    }
    presented.target = screen;
    presented.changed.count = 0;
}
