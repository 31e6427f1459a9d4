// fuzz_regressions_test.cpp: inputs that once broke a fuzz target, kept so they never do again
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "data/assets.h"
#include "data/datacheck.h"
#include "support.h"

static std::string fixture(const char *name)
{
    return std::string(COIL_FIXTURES) + "/fuzz/" + name;
}

struct Finding {
    const char *fixture;
    const char *reason;   // words of the one-line reason start-up gives
};

// Packed files that copy from the unset end of the library's unpacking ring once let the
// check and the loader see different bytes (segv and oom were found by the fuzzer, count
// passes as ten pictures right after the primer), and each then crashed the loader; a
// property of the list-ending kind made the loader leak it. Beside them, made by hand:
// ten pictures of which the fourth has a side of zero, or two negative sides whose
// product looks like a real pixel count, which the library must never be asked to size.
static const Finding FINDINGS[] = {
    {"datafile-unset-ring-segv.dat", "packing"},
    {"datafile-unset-ring-oom.dat", "packing"},
    {"datafile-unset-ring-count.dat", "packing"},
    {"datafile-end-property-leak.dat", "property"},
    {"datafile-zero-width.dat", "impossible size"},
    {"datafile-zero-height.dat", "impossible size"},
    {"datafile-negative-sides.dat", "impossible size"},
};

TEST(FuzzRegressions, DatafileFindingsAreRefusedBeforeLoading)
{
    start_game_in_process();
    for (const Finding &finding : FINDINGS) {
        int types[64], count;
        check_datafile(fixture("datafile-ring-primer.dat").c_str(), types, 64, &count);
        const char *why = check_datafile(fixture(finding.fixture).c_str(), types, 64, &count);
        // Nothing here loads the file: a pass would have meant a crash or a leak at start-up.
        ASSERT_NE(why, nullptr) << finding.fixture << " passed the check with " << count << " objects";
        EXPECT_NE(std::string(why).find(finding.reason), std::string::npos) << finding.fixture << ": " << why;
    }
}

TEST(FuzzRegressions, StartUpStopsWithOneLineOnEveryDatafileFinding)
{
    for (const Finding &finding : FINDINGS) {
        std::string dir = make_play_dir();
        std::string slot = dir + "/" + ASSET_CATALOGUE[FILE_DIGITS].file_name;
        unlink(slot.c_str());   // a link into the build's play folder, which must stay whole
        write_bytes(slot, read_bytes(fixture(finding.fixture)));
        RunResult run = run_headless(dir, "tick\n");
        EXPECT_EQ(run.status, 1) << finding.fixture;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << finding.fixture << ": " << run.errors;
        EXPECT_NE(run.errors.find(ASSET_CATALOGUE[FILE_DIGITS].file_name), std::string::npos) << finding.fixture;
    }
}
