// startup_test.cpp: the real game refuses to start without a display, in one line
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support.h"

TEST(Startup, NoDisplayGivesStatusOneAndOneLine)
{
    std::string dir = make_play_dir();
    for (const char *display : {"env -u DISPLAY", "env DISPLAY=:9999"}) {
        std::string command = "cd '" + dir + "' && " + display + " '" COIL_GAME "' > out.txt 2> err.txt";
        int raw = system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << display;
        EXPECT_EQ(WEXITSTATUS(raw), 1) << display;
        std::ifstream err(dir + "/err.txt");
        std::stringstream said;
        said << err.rdbuf();
        EXPECT_EQ(said.str(), "coil: cannot start: no display could be reached\n") << display;
    }
}
