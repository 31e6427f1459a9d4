// sound_test.cpp: the synthesised samples as the mixer gets them: centred, seamless, with headroom
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/assets.h"

static const double FULL_SCALE = 32768.0;

// Every sample of melodie.dat as signed values (the library keeps them unsigned).
static std::vector<std::vector<int>> load_sounds()
{
    if (!system_driver)
        install_allegro(SYSTEM_NONE, &errno, atexit);
    std::string path = std::string(COIL_PLAY_DIR) + "/" + ASSET_CATALOGUE[FILE_SOUNDS].file_name;
    DATAFILE *file = load_datafile(path.c_str());
    std::vector<std::vector<int>> out;
    if (!file)
        return out;
    for (int s = 0; s < SOUND_COUNT; s++) {
        const SAMPLE *sample = (const SAMPLE *)file[s].dat;
        std::vector<int> values;
        for (unsigned long i = 0; i < sample->len * (sample->stereo ? 2 : 1); i++)
            values.push_back(sample->bits == 16 ? ((const unsigned short *)sample->data)[i] - 0x8000
                                                : (((const unsigned char *)sample->data)[i] - 0x80) * 256);
        out.push_back(values);
    }
    unload_datafile(file);
    return out;
}

// An offset wastes headroom and makes the start of a sound a step out of silence.
TEST(Sounds, AreCentredOnZeroAndStartFromSilence)
{
    std::vector<std::vector<int>> sounds = load_sounds();
    ASSERT_EQ(sounds.size(), (size_t)SOUND_COUNT);
    for (int s = 0; s < SOUND_COUNT; s++) {
        const std::vector<int> &v = sounds[s];
        ASSERT_FALSE(v.empty()) << "sound " << s;
        double sum = 0.0;
        for (int x : v)
            sum += x;
        EXPECT_LE(fabs(sum / v.size()), 0.01 * FULL_SCALE) << "mean of sound " << s;
        EXPECT_LE(abs(v.front()), 0.005 * FULL_SCALE) << "first value of sound " << s;
        EXPECT_LE(abs(v.back()), 0.005 * FULL_SCALE) << "last value of sound " << s;
    }
    // The music loops: its end runs into its start as smoothly as its own quiet stretches do.
    const std::vector<int> &music = sounds[SOUND_MUSIC];
    EXPECT_LE(abs(music.front() - music.back()), 0.001 * FULL_SCALE);
    // Nor does it fall silent anywhere, round the loop included, so that a silence in a
    // recording of the game is the sound device's (coil-e2e-gaps counts 10 ms within 8).
    size_t quiet = 0, longest = 0;
    for (size_t i = 0; i < 2 * music.size(); i++) {
        quiet = abs(music[i % music.size()]) <= 8 ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LT(longest, 22050u / 100) << "samples of silence in the music";
}

// The mixer adds the voices and clips the sum. A centred voice plays at half its volume on
// each side (the library's default share per voice; its rounding gives one side 0.502), and
// the music and most effects are played at 255, the most the library takes. So the music and
// the two loudest effects together, as when a crash still rings while a name is confirmed,
// must stay below full scale; and each effect must still peak above the music.
TEST(Sounds, LeaveHeadroomOverTheMusicAndStandOutOfIt)
{
    const double SHARE_AT_FULL_VOLUME = 0.51;
    std::vector<std::vector<int>> sounds = load_sounds();
    ASSERT_EQ(sounds.size(), (size_t)SOUND_COUNT);
    std::vector<int> peaks;
    for (const std::vector<int> &v : sounds) {
        int peak = 0;
        for (int x : v)
            peak = std::max(peak, abs(x));
        peaks.push_back(peak);
    }
    std::vector<int> effects(peaks.begin() + SOUND_CLICK, peaks.end());
    std::sort(effects.rbegin(), effects.rend());
    double loudest = SHARE_AT_FULL_VOLUME * (peaks[SOUND_MUSIC] + effects[0] + effects[1]);
    EXPECT_LT(loudest, FULL_SCALE) << "music " << peaks[SOUND_MUSIC] << ", effects " << effects[0] << " and "
                                   << effects[1];
    for (int s = SOUND_CLICK; s < SOUND_COUNT; s++)
        EXPECT_GT(peaks[s], peaks[SOUND_MUSIC] * 1.2) << "sound " << s << " against the music";
}
