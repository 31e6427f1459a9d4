// fuzz_regressions_test.cpp: inputs that once broke a fuzz target, kept so they never do again
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "core/assets.h"
#include "core/datacheck.h"
#include "support.h"

static std::string fixture(const char *name)
{
    return std::string(COIL_FIXTURES) + "/fuzz/" + name;
}

// Packed files that copy from the unset end of the library's unpacking ring, which once let
// the check and the loader see different bytes (segv and oom were found by the fuzzer, count
// passed as ten pictures right after the primer): each of them crashed the loader.
static const char *const UNSET_RING_FILES[] = {
    "datafile-unset-ring-segv.dat",
    "datafile-unset-ring-oom.dat",
    "datafile-unset-ring-count.dat",
};

TEST(FuzzRegressions, PackingThatCopiesUnsetBytesIsRefusedBeforeLoading)
{
    start_game_in_process();
    for (const char *name : UNSET_RING_FILES) {
        int types[64], count;
        check_datafile(fixture("datafile-ring-primer.dat").c_str(), types, 64, &count);
        const char *why = check_datafile(fixture(name).c_str(), types, 64, &count);
        // Nothing here loads the file: a pass would have meant a crash at start-up.
        ASSERT_NE(why, nullptr) << name << " passed the check with " << count << " objects";
        EXPECT_NE(std::string(why).find("packing"), std::string::npos) << name << ": " << why;
    }
}

TEST(FuzzRegressions, StartUpStopsWithOneLineOnEveryFinding)
{
    for (const char *name : UNSET_RING_FILES) {
        std::string dir = make_play_dir();
        std::string slot = dir + "/" + ASSET_CATALOGUE[FILE_DIGITS].file_name;
        unlink(slot.c_str());   // a link into the build's play folder, which must stay whole
        write_bytes(slot, read_bytes(fixture(name)));
        RunResult run = run_headless(dir, "tick\n");
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << name << ": " << run.errors;
        EXPECT_NE(run.errors.find(ASSET_CATALOGUE[FILE_DIGITS].file_name), std::string::npos) << name;
    }
}
