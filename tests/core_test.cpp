// core_test.cpp: the tick rate, glyph rows, the wipe and the sound rules
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>

#include "data/assets.h"
#include "base/clock.h"
#include "display/glyphs.h"
#include "base/host.h"
#include "display/redraw.h"
#include "base/settings.h"
#include "display/wipe.h"
#include "game/name_entry.h"
#include "support.h"

// Runs the game's timing, glyph, wipe, sound and picture code in this process and compares what it
// leaves behind: trace lines, the tick counter and pixels. SetUp starts the game before each test,
// and tests that compare the whole trace at once rely on it being empty by then. The wipe tests
// put one_tick_per_wait in host.wait, so ticks come from waiting and the number of stages does not
// depend on real time.
class Core : public ::testing::Test {
protected:
    void SetUp() override { start_game_in_process(); }
};

TEST_F(Core, TickRateInstallsTheTruncatedPeriodAndKeepsPendingTicks)
{
    // Covers the menu's rate, the name entry's and each speed level's.
    std::vector<int> rates = {settings.menu_speed, NAME_ENTRY_SPEED};
    for (const SpeedLevel &level : SPEED_LEVELS)
        rates.push_back(level.game_speed);
    for (int rate : rates) {
        // A count other than zero shows that changing the rate neither clears nor adds ticks.
        tick_counter.store(2);
        clear_trace();
        set_tick_rate(rate);
        EXPECT_EQ(installed_period, 1193181L / rate) << rate;
        EXPECT_EQ(tick_counter.load(), 2);
        EXPECT_EQ(trace_lines, std::vector<std::string>{"rate " + std::to_string(rate)});
    }
    EXPECT_EQ(BPS_TO_TIMER(14), 85227);
    // 1193181 / 6 is 198863.5, so this value tells truncating from rounding, which would give
    // 198864.
    EXPECT_EQ(BPS_TO_TIMER(6), 198863);
}

TEST_F(Core, DigitRowsUseTheGlyphTableAndSkipOutOfRangeDigits)
{
    const int xs[5] = {10, 20, 30, 40, 50};
    const int ys[5] = {1, 2, 3, 4, 5};
    // Digits 5, 0 and 7 map to objects 9 places apart at most: 0, 9 and 6. The -1 and 10 draw
    // nothing but still use up their places, so the 7 lands at x 50 and not at 30.
    const int digits[5] = {5, 0, -1, 10, 7};
    draw_digits(5, digits, xs, ys);
    EXPECT_EQ(trace_lines, (std::vector<std::string>{"draw digits 0 10 1", "draw digits 9 20 2",
                                                     "draw digits 6 50 5"}));
    // The table is a permutation: each glyph object shows exactly one digit.
    std::vector<int> seen(10, 0);
    // A repeated object would count 2 and leave another at 0, and at() throws for an index outside
    // 0 to 9.
    for (int d = 0; d < 10; d++)
        seen.at(DIGIT_GLYPH_INDEX[d])++;
    EXPECT_EQ(seen, std::vector<int>(10, 1));
    clear_trace();
    // A count of zero or less must draw nothing, even with valid arrays.
    draw_digits(0, digits, xs, ys);
    draw_digits(-3, digits, xs, ys);
    EXPECT_TRUE(trace_lines.empty());
}

TEST_F(Core, LetterRowsDrawOnlyLowerCaseLetters)
{
    const int xs[6] = {1, 2, 3, 4, 5, 6};
    const int ys[6] = {9, 9, 9, 9, 9, 9};
    // The two ends of the alphabet give objects 0 and 25. The cast 255 is negative where char is
    // signed, so it tests the lower bound there and the upper bound elsewhere.
    const char chars[6] = {'a', ' ', 'Z', (char)255, 'z', '0'};
    draw_letters(6, chars, xs, ys);
    EXPECT_EQ(trace_lines, (std::vector<std::string>{"draw letters 0 1 9", "draw letters 25 5 9"}));
}

static int wait_calls;
static void one_tick_per_wait()
{
    wait_calls++;
    tick_counter.fetch_add(1);
}

// Samples every seventh row, 69 of 480, so a column with colour only between those rows still
// counts as black. The inner loop ends at the first coloured sample.
static int count_black_columns(BITMAP *b)
{
    int columns = 0;
    for (int x = 0; x < b->w; x++) {
        bool black = true;
        for (int y = 0; y < b->h && black; y += 7)
            black = getpixel(b, x, y) == 0;
        columns += black;
    }
    return columns;
}

TEST_F(Core, WipeShowsSevenStagesAndLeavesTheBufferBlack)
{
    draw_object(FILE_MENU, MENU_MAIN, 0, 0);
    // Without a picture in the buffer beforehand, the black check after the wipe would prove
    // nothing.
    ASSERT_LT(count_black_columns(back_buffer), 640);
    host.wait = one_tick_per_wait;
    clear_trace();
    wipe_screen();
    // The width starts at 640 and loses 100 a tick; the seventh step gives -60, the first below
    // zero, and ends the wipe.
    EXPECT_EQ(traced("wipe"), (std::vector<std::string>{"wipe 540", "wipe 440", "wipe 340", "wipe 240",
                                                        "wipe 140", "wipe 40", "wipe -60"}));
    EXPECT_EQ(count_black_columns(back_buffer), 640);
    // The display keeps the last stage: 40 columns of picture, black to the right.
    EXPECT_GE(count_black_columns(screen), 600);
    EXPECT_EQ(tick_counter.load(), 0);
}

TEST_F(Core, WipeWorksOffABacklogBeforeItLooksAtTheWidth)
{
    // All nine ticks are taken before the width is tested: 640 - 9 x 100 = -260, with no wait in
    // between.
    tick_counter.store(9);
    host.wait = one_tick_per_wait;
    wait_calls = 0;
    wipe_screen();
    EXPECT_EQ(traced("wipe").back(), "wipe -260");
    EXPECT_EQ(wait_calls, 0);
}

TEST_F(Core, WipeWaitsWhileTheCounterIsBelowZero)
{
    tick_counter.store(-2);
    host.wait = one_tick_per_wait;
    wait_calls = 0;
    wipe_screen();
    // Three waits raise the counter from -2 to 1 for the first stage, then each of the other six
    // stages takes one wait.
    EXPECT_EQ(wait_calls, 3 + 6);
    EXPECT_EQ(traced("wipe").size(), 7u);
}

TEST_F(Core, EffectsSoundOnlyWhileEffectsAreOn)
{
    play_effect(SOUND_EAT, 255);
    settings.effects_on = 0;
    play_effect(SOUND_CRASH, 255);
    // start_sample does not look at effects_on, so this click is traced while the crash before it
    // is not.
    start_sample(SOUND_CLICK, 150, 128, 1000, 0);
    stop_music();
    EXPECT_EQ(trace_lines, (std::vector<std::string>{"sound 2 255 128 1000 0", "sound 1 150 128 1000 0",
                                                     "stop 0"}));
}

// Pictures found to have no transparent pixel are copied whole instead of drawn with
// draw_sprite; over any background, whole or cut at the edges, the pixels must be the same.
TEST_F(Core, EveryPictureDrawsAsDrawSpriteWould)
{
    // Has to follow AssetFile's order, since f indexes both this array and the catalogue; the
    // sounds hold their place but are skipped by kind.
    DATAFILE *const files[ASSET_FILE_COUNT] = {game_sprites, digit_glyphs, menu_images, letter_glyphs, sounds};
    BITMAP *expected = create_bitmap(back_buffer->w, back_buffer->h);
    BITMAP *background = create_bitmap(back_buffer->w, back_buffer->h);
    for (int y = 0; y < background->h; y++)
        for (int x = 0; x < background->w; x++)
            putpixel(background, x, y, makecol(x * 7 & 255, y * 5 & 255, (x ^ y) & 255));
    // Uncut at the corner for pictures that fit, cut by 5 at the left edge, and far enough in for
    // large pictures to run off the right and bottom.
    const int places[][2] = {{0, 0}, {-5, 7}, {203, 301}};
    for (int f = 0; f < ASSET_FILE_COUNT; f++) {
        if (ASSET_CATALOGUE[f].kind != DAT_BITMAP)
            continue;
        for (int i = 0; i < ASSET_CATALOGUE[f].object_count; i++) {
            BITMAP *picture = (BITMAP *)files[f][i].dat;
            for (const auto &at : places) {
                blit(background, back_buffer, 0, 0, 0, 0, background->w, background->h);
                blit(background, expected, 0, 0, 0, 0, background->w, background->h);
                draw_sprite(expected, picture, at[0], at[1]);
                forget_backdrop();
                draw_object((AssetFile)f, i, at[0], at[1]);
                int differing = 0;
                // Counts rows that differ, not pixels, and takes each pixel as 4 bytes.
                for (int y = 0; y < back_buffer->h; y++)
                    differing += memcmp(back_buffer->line[y], expected->line[y], 4 * back_buffer->w) != 0;
                EXPECT_EQ(differing, 0) << ASSET_CATALOGUE[f].file_name << " object " << i << " at " << at[0] << "," << at[1];
            }
        }
    }
    destroy_bitmap(expected);
    destroy_bitmap(background);
}
