// sound_test.cpp: the synthesised samples as the mixer gets them: centred on zero, a seamless loop
#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/assets.h"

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
}
