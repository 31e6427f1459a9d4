// startup_test.cpp: start-up that cannot go on stops with one line and status 1
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support.h"

// Starts the game or the headless runner through the shell with the display unreachable or a
// drawing buffer made to fail, and expects exit status 1 and an exact message. The cases share one
// play folder, because each run's redirections truncate out.txt and err.txt before anything is
// written.
TEST(Startup, FailuresGiveStatusOneAndOneLine)
{
    struct Case {
        const char *command;
        const char *said;
    };
    const Case cases[] = {
        {"env -u DISPLAY '" COIL_GAME "'", "coil: cannot start: no display could be reached\n"},
        {"env DISPLAY=:9999 '" COIL_GAME "'", "coil: cannot start: no display could be reached\n"},
        {"env COIL_FAIL_BUFFERS=1 '" COIL_HEADLESS "' < /dev/null",
         "coil: cannot create the drawing buffers: out of memory\n"},
        {"env COIL_FAIL_BUFFERS=back '" COIL_HEADLESS "' < /dev/null",
         "coil: cannot create the drawing buffers: out of memory\n"},
        {"env COIL_FAIL_BUFFERS=wipe '" COIL_HEADLESS "' < /dev/null",
         "coil: cannot create the drawing buffers: out of memory\n"},
    };
    std::string dir = make_play_dir();
    for (const Case &c : cases) {
        std::string command = "cd '" + dir + "' && " + c.command + " > out.txt 2> err.txt";
        int raw = system(command.c_str());
        // A status taken from a process that did not exit normally would mean nothing, so that
        // ends the test.
        ASSERT_TRUE(WIFEXITED(raw)) << c.command;
        EXPECT_EQ(WEXITSTATUS(raw), 1) << c.command;
        std::ifstream err(dir + "/err.txt");
        std::stringstream said;
        said << err.rdbuf();
        // Compares the whole of stderr, so an extra line or a missing newline fails too.
        EXPECT_EQ(said.str(), c.said) << c.command;
    }
}
