// display_test.cpp: the command line, the picture's size and its scaled copy to the screen,
// the keys the display takes, and the pause that a lost focus opens
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "data/assets.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/host.h"
#include "input/keys.h"
#include "display/redraw.h"
#include "display/screen_copy.h"
#include "game/counters.h"
#include "game/game_screen.h"
#include "game/items.h"
#include "game/name_entry.h"
#include "game/snake.h"
#include "support.h"

TEST(CommandLine, ReadsEveryOptionAndNamesWhatIsWrong)
{
    struct Case {
        std::vector<const char *> args;
        OptionsAction action;
        int window, scale;
        PictureFit fit;
        const char *wrong;  // the one line for OPTIONS_WRONG
    };
    const PictureFit AUTO = FIT_AUTO, FILL = FIT_FILL, SHARP = FIT_SHARP;
    const Case CASES[] = {
        {{}, OPTIONS_PLAY, 0, 0, AUTO, ""},
        {{"--window"}, OPTIONS_PLAY, 1, 0, AUTO, ""},
        {{"--window", "--fullscreen"}, OPTIONS_PLAY, 0, 0, AUTO, ""},
        {{"--fullscreen", "--window", "--scale", "3"}, OPTIONS_PLAY, 1, 3, AUTO, ""},
        {{"--scale=2", "--scale", "1"}, OPTIONS_PLAY, 0, 1, AUTO, ""},
        {{"--fill"}, OPTIONS_PLAY, 0, 0, FILL, ""},
        {{"--window", "--sharp"}, OPTIONS_PLAY, 1, 0, SHARP, ""},
        {{"--scale", "2", "--fill"}, OPTIONS_PLAY, 0, 0, FILL, ""},    // the later wins
        {{"--fill", "--sharp"}, OPTIONS_PLAY, 0, 0, SHARP, ""},
        {{"--sharp", "--scale", "2"}, OPTIONS_PLAY, 0, 2, SHARP, ""},  // a scale overrides the fit
        {{"--window", "--help"}, OPTIONS_HELP, 1, 0, AUTO, ""},
        {{"--version"}, OPTIONS_VERSION, 0, 0, AUTO, ""},
        {{"--scale", "0"}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale 0: the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale", "x"}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale x: the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale", "2.5"}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale 2.5: the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale", "-2"}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale -2: the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale", "99999999999999999999"}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale 99999999999999999999: the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale="}, OPTIONS_WRONG, 0, 0, AUTO, "--scale : the scale is a whole number from 1 up to what fits the screen"},
        // What strtol alone would take: a sign, spaces around the number, anything after it.
        {{"--scale", "+2"}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale +2: the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale=-1"}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale -1: the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale", " 2"}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale  2: the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale", "\t2"}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale \t2: the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale", "2 "}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale 2 : the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale", "2x"}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale 2x: the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale", "0x2"}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale 0x2: the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale", ""}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale : the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale", "1001"}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale 1001: the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale", "--window"}, OPTIONS_WRONG, 0, 0, AUTO,
         "--scale --window: the scale is a whole number from 1 up to what fits the screen"},
        {{"--scale", "02"}, OPTIONS_PLAY, 0, 2, AUTO, ""},
        {{"--scale", "1000"}, OPTIONS_PLAY, 0, 1000, AUTO, ""},
        {{"--scale"}, OPTIONS_WRONG, 0, 0, AUTO, "--scale needs a value: a whole number from 1 up to what fits the screen"},
        {{"--windowed"}, OPTIONS_WRONG, 0, 0, AUTO, "unknown option --windowed"},
        {{"--help", "-x"}, OPTIONS_WRONG, 0, 0, AUTO, "unknown option -x"},
    };
    for (const Case &c : CASES) {
        std::vector<const char *> argv = {"coil"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const char *arg : c.args)
            shown += std::string(" ") + arg;
        Options options = parse_options((int)argv.size(), argv.data());
        EXPECT_EQ(options.action, c.action) << shown;
        if (c.action == OPTIONS_WRONG) {
            EXPECT_STREQ(options.wrong, c.wrong) << shown;
        } else {
            EXPECT_EQ(options.window, c.window) << shown;
            EXPECT_EQ(options.scale, c.scale) << shown;
            EXPECT_EQ(options.fit, c.fit) << shown;
        }
    }
    for (const char *option : {"--window", "--fill", "--sharp"})
        EXPECT_NE(strstr(USAGE, option), nullptr) << option;
}

TEST(PictureSize, WholeScalesUnlessAFifthOfTheHeightIsLeftThenFilled)
{
    struct Case {
        int room_w, room_h;
        PictureFit fit;
        int scale;
        int w, h;
    };
    const Case CASES[] = {
        // Laptops, handhelds and small monitors: scale 1 would leave more than a fifth.
        {1366, 768, FIT_AUTO, 0, 1024, 768},
        {1280, 800, FIT_AUTO, 0, 1067, 800},   // 1066.67 rounded
        {1600, 900, FIT_AUTO, 0, 1200, 900},
        {1024, 768, FIT_AUTO, 0, 1024, 768},
        {1280, 720, FIT_AUTO, 0, 960, 720},
        {1350, 720, FIT_AUTO, 0, 960, 720},    // a window's room on 1366 x 768 with a frame
        {1264, 752, FIT_AUTO, 0, 1003, 752},   // and on 1280 x 800
        // A fifth left over exactly, or less: the whole-number scale.
        {800, 600, FIT_AUTO, 0, 640, 480},
        {640, 480, FIT_AUTO, 0, 640, 480},
        {1920, 1080, FIT_AUTO, 0, 1280, 960},
        {1920, 1200, FIT_AUTO, 0, 1280, 960},
        {2560, 1440, FIT_AUTO, 0, 1920, 1440},
        {3840, 2160, FIT_AUTO, 0, 2560, 1920},
        // Narrower than 4:3: the width is filled.
        {800, 1280, FIT_AUTO, 0, 800, 600},
        {1000, 1000, FIT_AUTO, 0, 1000, 750},
        // Asked for.
        {1920, 1080, FIT_FILL, 0, 1440, 1080},
        {3840, 2160, FIT_FILL, 0, 2880, 2160},
        {1280, 960, FIT_FILL, 0, 1280, 960},
        {1366, 768, FIT_SHARP, 0, 640, 480},
        {3840, 2160, FIT_SHARP, 0, 2560, 1920},
        {1366, 768, FIT_AUTO, 1, 640, 480},
        {1920, 1080, FIT_FILL, 1, 640, 480},
        // Very wide rooms: the height decides, and fills once a fifth of it would be left.
        {3840, 1080, FIT_AUTO, 0, 1280, 960},
        {5120, 1440, FIT_AUTO, 0, 1920, 1440},
        {4000, 700, FIT_AUTO, 0, 933, 700},    // 933.33
        {3840, 1080, FIT_FILL, 0, 1440, 1080},
        // Portrait screens: the width decides, the height rounded to the nearest.
        {1080, 1920, FIT_AUTO, 0, 1080, 810},
        {1001, 2000, FIT_AUTO, 0, 1001, 751},  // 750.75
        {1300, 2000, FIT_AUTO, 0, 1300, 975},  // scale 2 fits, but leaves most of the height
        {1080, 1920, FIT_SHARP, 0, 640, 480},
        {1200, 1000, FIT_AUTO, 0, 1200, 900},  // landscape, yet narrower than 4:3
        // Smaller than the frame, or one side so: the frame as it is.
        {600, 400, FIT_AUTO, 0, 640, 480},
        {600, 400, FIT_FILL, 0, 640, 480},
        {639, 2000, FIT_AUTO, 0, 640, 480},
        {4000, 479, FIT_FILL, 0, 640, 480},
    };
    for (const Case &c : CASES) {
        PictureSize p = picture_size(c.room_w, c.room_h, c.fit, c.scale);
        EXPECT_EQ(p.w, c.w) << c.room_w << "x" << c.room_h << " fit " << c.fit << " scale " << c.scale;
        EXPECT_EQ(p.h, c.h) << c.room_w << "x" << c.room_h << " fit " << c.fit << " scale " << c.scale;
    }
}

class ScreenCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_game_in_process();
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                putpixel(back_buffer, x, y, makecol(rand() & 255, rand() & 255, rand() & 255));
    }
    void TearDown() override
    {
        frame_placement = {640, 480, 0, 0};
        destroy_bitmap(screen);
        screen = create_bitmap(640, 480);
        release_screen_copy();
    }
    // A screen of its own size around a picture placed at `at`, filled with `fill`.
    void use_screen(FramePlacement at, int fill)
    {
        destroy_bitmap(screen);
        screen = create_bitmap(at.w + 2 * at.x, at.h + 2 * at.y);
        clear_to_color(screen, fill);
        frame_placement = at;
        forget_backdrop();
    }
    // Screen pixels that differ from back_buffer scaled by a whole number into (x, y, w, h)
    // and from `fill` elsewhere.
    int wrong_pixels(int x, int y, int w, int h, int fill)
    {
        const FramePlacement &at = frame_placement;
        int wrong = 0;
        for (int sy = 0; sy < screen->h; sy++)
            for (int sx = 0; sx < screen->w; sx++) {
                int fx = (sx - at.x) * 640 / at.w, fy = (sy - at.y) * 480 / at.h;
                bool inside = sx >= at.x && sy >= at.y && fx >= x && fx < x + w && fy >= y && fy < y + h;
                wrong += getpixel(screen, sx, sy) != (inside ? getpixel(back_buffer, fx, fy) : fill);
            }
        return wrong;
    }
};

TEST_F(ScreenCopy, AreasLandAsWholeBlocksAtTheirPlaceAndNothingElseChanges)
{
    const FramePlacement PLACES[] = {{640, 480, 0, 0},   {640, 480, 192, 144}, {1280, 960, 0, 0},
                                     {1280, 960, 320, 60}, {1920, 1440, 5, 7},  {2560, 1920, 0, 0}};
    const int fill = makecol(255, 0, 255);
    for (const FramePlacement &at : PLACES) {
        use_screen(at, fill);
        // Rows 23 to 67 cross the copy's strips of rows; the corner area touches both edges.
        copy_to_screen(37, 23, 101, 45);
        copy_to_screen(600, 470, 40, 10);
        int wrong = 0;
        const FramePlacement &p = frame_placement;
        for (int sy = 0; sy < screen->h; sy++)
            for (int sx = 0; sx < screen->w; sx++) {
                int fx = (sx - p.x) * 640 / p.w, fy = (sy - p.y) * 480 / p.h;
                bool in_frame = sx >= p.x && sy >= p.y && fx < 640 && fy < 480;
                bool inside = in_frame && ((fx >= 37 && fx < 138 && fy >= 23 && fy < 68) || (fx >= 600 && fy >= 470));
                wrong += getpixel(screen, sx, sy) != (inside ? getpixel(back_buffer, fx, fy) : fill);
            }
        EXPECT_EQ(wrong, 0) << at.w << "x" << at.h << " at " << at.x << "," << at.y;
    }
}

TEST_F(ScreenCopy, FramesThatChangeInPartsStillShowTheWholeScaledPicture)
{
    use_screen({1280, 960, 10, 6}, 0);
    draw_object(FILE_MENU, MENU_MAIN, 0, 0);
    copy_frame_to_screen();
    EXPECT_EQ(wrong_pixels(0, 0, 640, 480, 0), 0);
    for (int row = 0; row < 5; row++) {
        draw_object(FILE_MENU, MENU_MAIN, 0, 0);
        draw_object(FILE_MENU, MENU_POINTER, 204, 303 + 24 * row);
        copy_frame_to_screen();
        EXPECT_EQ(wrong_pixels(0, 0, 640, 480, 0), 0) << "pointer on row " << row + 1;
    }
}

// How much of picture pixel d, of `size`, covers frame pixel i, of `frame`.
static double coverage(int d, int size, int i, int frame)
{
    double start = (double)d * frame / size, end = (double)(d + 1) * frame / size;
    double left = start > i ? start : i, right = end < i + 1 ? end : i + 1;
    return right > left ? (right - left) * size / frame : 0.0;
}

TEST_F(ScreenCopy, FilledPicturesShowEachPixelByItsCoverageRoundedOnceAndInnerPixelsExactly)
{
    const FramePlacement PLACES[] = {{1024, 768, 171, 0}, {1067, 800, 106, 0}, {1200, 900, 0, 0},
                                     {1003, 752, 2, 3},   {1440, 1080, 0, 0}};
    const int fill = makecol(255, 0, 255);
    for (const FramePlacement &at : PLACES) {
        use_screen(at, fill);
        copy_to_screen(0, 0, 640, 480);
        int off = 0, worst = 0, not_exact = 0, inner_wrong = 0, outside_wrong = 0;
        for (int sy = 0; sy < screen->h; sy++)
            for (int sx = 0; sx < screen->w; sx++) {
                int x = sx - at.x, y = sy - at.y, shown = getpixel(screen, sx, sy);
                if (x < 0 || y < 0 || x >= at.w || y >= at.h) {
                    outside_wrong += shown != fill;
                    continue;
                }
                int fx = x * 640 / at.w, fy = y * 480 / at.h;
                double sum[3] = {0, 0, 0};
                for (int i = fy; i <= fy + 1 && i < 480; i++)
                    for (int j = fx; j <= fx + 1 && j < 640; j++) {
                        double weight = coverage(y, at.h, i, 480) * coverage(x, at.w, j, 640);
                        int p = getpixel(back_buffer, j, i);
                        sum[0] += weight * getr(p), sum[1] += weight * getg(p), sum[2] += weight * getb(p);
                    }
                int got[3] = {getr(shown), getg(shown), getb(shown)};
                bool bad = false;
                for (int c = 0; c < 3; c++) {
                    int miss = abs(got[c] - (int)lround(sum[c]));
                    worst = miss > worst ? miss : worst;
                    bad = bad || miss > 1;
                }
                off += bad;
                // Exactly: each share in 1/256ths of the picture pixel, rounded to the nearest,
                // the four products summed, and only the sum rounded to the nearest level.
                long exact[3] = {32768, 32768, 32768};
                int row_share = (int)lround(256 * coverage(y, at.h, fy, 480));
                int col_share = (int)lround(256 * coverage(x, at.w, fx, 640));
                for (int i = 0; i < 2; i++)
                    for (int j = 0; j < 2; j++) {
                        long weight = (long)(i ? 256 - row_share : row_share) * (j ? 256 - col_share : col_share);
                        int p = weight ? getpixel(back_buffer, fx + j, fy + i) : 0;
                        exact[0] += weight * getr(p), exact[1] += weight * getg(p), exact[2] += weight * getb(p);
                    }
                not_exact += got[0] != exact[0] >> 16 || got[1] != exact[1] >> 16 || got[2] != exact[2] >> 16;
                bool inner = coverage(x, at.w, fx, 640) == 1.0 && coverage(y, at.h, fy, 480) == 1.0;
                inner_wrong += inner && shown != getpixel(back_buffer, fx, fy);
            }
        EXPECT_EQ(off, 0) << at.w << "x" << at.h << ": pixels more than one level off; the worst by " << worst;
        EXPECT_EQ(not_exact, 0) << at.w << "x" << at.h << ": blended pixels not rounded once from shares in 1/256ths";
        EXPECT_EQ(inner_wrong, 0) << at.w << "x" << at.h << ": pixels inside one frame pixel that are not it";
        EXPECT_EQ(outside_wrong, 0) << at.w << "x" << at.h << ": pixels changed around the picture";
    }
}

TEST_F(ScreenCopy, FilledFramesThatChangeInPartsShowWhatAWholeCopyShows)
{
    const FramePlacement PLACES[] = {{1024, 768, 171, 0}, {1067, 800, 106, 0}};
    for (const FramePlacement &at : PLACES) {
        use_screen(at, 0);
        copy_frame_to_screen();
        // Areas of every parity and size, up to the frame's edges; several in one frame.
        srand(7);
        for (int frame = 0; frame < 20; frame++) {
            for (int area = 0; area < 1 + frame % 3; area++) {
                int x = rand() % 640, y = rand() % 480, w = 1 + rand() % (640 - x), h = 1 + rand() % (480 - y);
                if (frame % 5 == 0)
                    w = 1 + rand() % 9, h = 1 + rand() % 9;
                for (int i = 0; i < w * h; i++)
                    putpixel(back_buffer, x + i % w, y + i / w, makecol(rand() & 255, rand() & 255, rand() & 255));
                note_drawn(x, y, w, h);
            }
            copy_frame_to_screen();
        }
        BITMAP *shown = create_bitmap(screen->w, screen->h);
        blit(screen, shown, 0, 0, 0, 0, screen->w, screen->h);
        clear_bitmap(screen);
        copy_to_screen(0, 0, 640, 480);
        int wrong = 0;
        for (int y = 0; y < screen->h; y++)
            for (int x = 0; x < screen->w; x++)
                wrong += getpixel(shown, x, y) != getpixel(screen, x, y);
        destroy_bitmap(shown);
        EXPECT_EQ(wrong, 0) << at.w << "x" << at.h;
    }
}

TEST(Keys, SwitchKeysAreF11AndEnterWithAlt)
{
    struct Case {
        int scancode, alt, altgr, shifts, takes;
    };
    // Alt as the X server reports it in _key_shifts counts after the library let go of key[].
    const Case CASES[] = {
        {KEY_F11, 0, 0, 0, 1},   {KEY_ENTER, 1, 0, 0, 1}, {KEY_ENTER_PAD, 0, 1, 0, 1},
        {KEY_ENTER, 0, 0, KB_ALT_FLAG, 1}, {KEY_ENTER, 0, 0, 0, 0}, {KEY_ENTER, 0, 0, KB_SHIFT_FLAG, 0},
        {KEY_A, 1, 0, 0, 0},     {KEY_ESC, 1, 0, KB_ALT_FLAG, 0},
    };
    for (const Case &c : CASES) {
        key[KEY_ALT] = c.alt;
        key[KEY_ALTGR] = c.altgr;
        _key_shifts = c.shifts;
        EXPECT_EQ(is_switch_key(c.scancode), c.takes)
            << c.scancode << " alt " << c.alt << " altgr " << c.altgr << " shifts " << c.shifts;
    }
    key[KEY_ALT] = key[KEY_ALTGR] = 0;
    _key_shifts = 0;
}

TEST(Keys, ATakenKeyStaysHiddenUntilReleasedAndOnlyItsFirstPressSwitches)
{
    struct Event {
        int scancode, pressed, take;
        int switches, held;  // what note_key returns, and key_held after it
    };
    const Event EVENTS[] = {
        {KEY_F11, 1, 1, 1, 0},     // F11 switches
        {KEY_F11, 1, 1, 0, 0},     // its repeats do not
        {KEY_F11, 0, 0, 0, 0},
        {KEY_ENTER, 1, 0, 0, 1},   // plain Enter reaches the game
        {KEY_ENTER, 1, 1, 0, 1},   // Alt pressed while Enter is held: the repeat does not switch
        {KEY_ENTER, 0, 0, 0, 0},
        {KEY_ENTER, 1, 1, 1, 0},   // Alt+Enter switches
        {KEY_ENTER, 1, 0, 0, 0},   // Alt let go first: Enter stays hidden
        {KEY_ENTER, 0, 0, 0, 0},
        {KEY_ENTER, 1, 0, 0, 1},
        {KEY_ENTER, 0, 0, 0, 0},
    };
    filter_keys(1);
    int step = 0;
    for (const Event &e : EVENTS) {
        // The library sets key[] before its callback; key_held must not follow it.
        key[e.scancode] = e.pressed ? -1 : 0;
        EXPECT_EQ(note_key(e.scancode, e.pressed, e.take), e.switches) << "event " << step;
        take_key_events();
        read_frame_keys();
        EXPECT_EQ(key_held(e.scancode), e.held) << "event " << step;
        step++;
    }
    filter_keys(0);
    key[KEY_ENTER] = 1;
    EXPECT_EQ(key_held(KEY_ENTER), 1) << "unfiltered, key[] is read as it is";
    key[KEY_ENTER] = 0;
}

// The queue holds 1,024 presses and releases between two wake-ups; the one after that is
// dropped, never written over the oldest, and once the main flow has taken them in the
// queue holds as many again.
TEST(Keys, AFullQueueDropsTheNewestEventAndHoldsAsManyOnceTaken)
{
    const int QUEUE = 1024;
    filter_keys(1);
    for (int round = 0; round < 3; round++) {
        for (int i = 0; i < QUEUE / 2 - 1; i++)
            queue_tap(KEY_DOWN);
        queue_change(KEY_UP, EVENT_PRESS);
        queue_change(KEY_ESC, EVENT_PRESS);
        queue_change(KEY_LEFT, EVENT_PRESS);  // one too many
        take_key_events();
        read_frame_keys();
        EXPECT_EQ(key_held(KEY_DOWN), 1) << "round " << round << ": the first presses were lost";
        EXPECT_EQ(key_held(KEY_UP), 1) << "round " << round;
        EXPECT_EQ(key_held(KEY_ESC), 1) << "round " << round << ": the last event that fits was dropped";
        EXPECT_EQ(key_held(KEY_LEFT), 0) << "round " << round << ": the event past the end was kept";
        queue_change(KEY_UP, EVENT_RELEASE);
        queue_change(KEY_ESC, EVENT_RELEASE);
        take_key_events();
        read_frame_keys();
        forget_presses();
        EXPECT_EQ(key_held(KEY_UP) || key_held(KEY_ESC) || key_held(KEY_DOWN), 0) << "round " << round;
    }
    filter_keys(0);
}

// Shift, Alt or Tab pressed just before an ending key: no frame reads them and a replay
// cannot hold them, so the ending key acts at once, as it does when the run is replayed.
TEST(Keys, KeysNoScreenReadsHoldBackNoEndingKey)
{
    const int UNREAD[] = {KEY_LSHIFT, KEY_ALT, KEY_TAB, KEY_SPACE, KEY_1};
    filter_keys(1);
    for (int code : UNREAD) {
        key[code] = -1;
        note_key(code, 1, 0);
        note_key(KEY_ESC, 1, 0);
        take_key_events();
        EXPECT_EQ(end_key_held(KEY_ESC), 1) << "after " << code;
        read_frame_keys();
        EXPECT_EQ(key_held(code), 0) << code;
        note_key(KEY_ESC, 0, 0);
        note_key(code, 0, 0);
        key[code] = 0;
        take_key_events();
        read_frame_keys();
    }
    filter_keys(0);
}

// The game screen driven in this process: each idle wait takes the next step.
static int focus_step;
static void focus_script()
{
    switch (focus_step++) {
    case 0: tick_counter.fetch_add(1); break;                   // a game frame
    case 1: focus_losses.fetch_add(1); break;                   // focus lost in play: the dialog opens
    case 2: tick_counter.fetch_add(1); break;                   // a dialog frame
    case 3: focus_losses.fetch_add(1); key[KEY_N] = 1; break;   // lost again in the dialog; N resumes
    case 4: key[KEY_N] = 0; tick_counter.fetch_add(1); break;   // play goes on
    case 5: tick_counter.fetch_add(1); break;
    case 6: key[KEY_ESC] = 1; break;                            // Escape opens the dialog
    case 7: key[KEY_ESC] = 0; tick_counter.fetch_add(1); break;
    case 8: key[KEY_LEFT] = 1; tick_counter.fetch_add(1); break;
    case 9: key[KEY_LEFT] = 0; key[KEY_Y] = 1; break;           // and Y quits
    default:
        ADD_FAILURE() << "the game screen did not leave by the end of the script";
        abort();
    }
}

TEST(GameScreen, FocusLostInPlayPausesAsEscapeDoesAndLossesElsewhereArePassedOver)
{
    start_game_in_process();
    host.wait = focus_script;
    focus_step = 0;
    focus_losses.fetch_add(1);   // lost in the menu, before the game, and taken in there
    take_focus_losses();
    run_game();
    key[KEY_Y] = 0;
    host.wait = nullptr;
    const std::string confirm = "sound " + std::to_string(SOUND_CONFIRM) + " 255 128 1000 0";
    int openings = 0, confirms = 0;
    for (const std::string &line : trace_lines) {
        openings += line.find(" 295 150") != std::string::npos && line.rfind("draw menu", 0) == 0;
        confirms += line == confirm;
    }
    // Opened by the loss in play and by Escape, each closed with a confirm sound.
    EXPECT_EQ(confirms, 4);
    EXPECT_EQ(focus_step, 10);
    EXPECT_EQ(openings, 3) << "dialog frames: one after the focus loss, two after Escape";
    EXPECT_EQ(traced("frame").size(), 3u + 3u);
}

// A game that ends in the table, driven a step per idle wait: the keys held from then on,
// whether the focus is lost, and the ticks that arrive.
struct FocusStep {
    std::vector<int> keys;
    int lost, ticks;
};
static const FocusStep NAME_STEPS[] = {
    {{KEY_UP}, 0, 1}, {{KEY_RIGHT}, 0, 1}, {{KEY_DOWN}, 0, 1},   // into its own body: a name is asked for
    {{}, 1, 1},                                                  // the focus lost while it is typed
    {{KEY_A}, 0, 1},  {{KEY_ENTER}, 0, 1},                       // a name, confirmed
    {{}, 0, 1},       {{}, 0, 1},                                // the new snake goes on
    {{}, 1, 0},                                                  // lost in play: the dialog opens
    {{}, 0, 1},       {{KEY_LEFT}, 0, 1}, {{KEY_Y}, 0, 0},       // and Y quits
};
static const int NAME_STEP_COUNT = (int)std::size(NAME_STEPS);
static int name_step;
static int entering_at[NAME_STEP_COUNT];   // name_entry.active when each step began
static size_t trace_at[NAME_STEP_COUNT];   // the trace's length then

static void name_script()
{
    if (name_step == NAME_STEP_COUNT) {
        ADD_FAILURE() << "the game screen did not leave by the end of the script";
        abort();
    }
    const FocusStep &s = NAME_STEPS[name_step];
    entering_at[name_step] = name_entry.active;
    trace_at[name_step] = trace_lines.size();
    name_step++;
    hold_keys(s.keys);
    focus_losses.fetch_add(s.lost);
    tick_counter.fetch_add(s.ticks);
}

TEST(GameScreen, FocusLostDuringNameEntryIsPassedOverThenAndOnceTheNameIsTaken)
{
    start_game_in_process();
    reset_game();
    clear_counters();
    counters.score_digits[0] = 7;
    name_entry.active = 0;
    food = Food{580, 422, 0};
    host.wait = name_script;
    name_step = 0;
    run_game();
    release_keys();
    host.wait = nullptr;
    ASSERT_EQ(name_step, NAME_STEP_COUNT);
    EXPECT_EQ(entering_at[3], 1) << "no name was asked for when the focus went";
    EXPECT_EQ(entering_at[6], 0) << "the name was not taken";
    const std::string dialog = "draw menu " + std::to_string(MENU_PAUSE_UPPER) + " ";
    size_t first_dialog = trace_lines.size();
    for (size_t i = 0; i < trace_lines.size() && first_dialog == trace_lines.size(); i++)
        if (trace_lines[i].rfind(dialog, 0) == 0)
            first_dialog = i;
    ASSERT_LT(first_dialog, trace_lines.size()) << "the loss in play after the name opened no dialog";
    EXPECT_GE(first_dialog, trace_at[8]) << "the dialog opened before the focus was lost in play";
}
