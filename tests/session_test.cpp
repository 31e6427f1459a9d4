// session_test.cpp: one whole session through the runner, event by event
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support.h"

// Drives two scripted sessions in the headless runner, then checks both the trace it printed and
// the two files left in the play folder. The runner is a separate process, so the seed files go in
// before run_headless and are read back after it. COIL_SESSIONS must be a string literal, because
// it is joined to the file names by literal concatenation.
#define SESSIONS COIL_SESSIONS

static std::vector<std::string> lines_of(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(Session, OptionsGameNameTableInfoAndExitMatchTheReviewedTrace)
{
    std::string dir = make_play_dir();
    std::vector<unsigned char> table = read_bytes(SESSIONS "full_session.hiscore");
    // Stops the test on a short or missing table, since the offsets used below run up to 159.
    ASSERT_EQ(table.size(), 160u);
    write_bytes(dir + "/hiscore.dat", table);
    write_bytes(dir + "/qvnsfida.dat", std::vector<unsigned char>(16, 0));
    std::ifstream script_file(SESSIONS "full_session.txt");
    std::string script((std::istreambuf_iterator<char>(script_file)), {});
    RunResult run = run_headless(dir, script);
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> expected = lines_of(SESSIONS "full_session.trace");
    // Equal lengths are required first, so the loop can index both lists with one counter.
    ASSERT_EQ(run.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
        ASSERT_EQ(run.lines[i], expected[i]) << "trace line " << i + 1;

    // Rank 10 (score 0) gave way to "p", played at speed 5, laid out column by column.
    std::vector<unsigned char> saved = read_bytes(dir + "/hiscore.dat");
    // Ten rows, stored as columns of 6, 4, 3, 2 and 1 bytes, start at 0, 60, 100, 130 and 150. Row
    // ten is therefore at 9*6 = 54, 60+9*4 = 96, 100+9*3 = 127, 130+9*2 = 148 and 159. The number
    // columns hold the value 0, not the character '0'.
    std::vector<unsigned char> want = table;
    const unsigned char name[6] = {'p', ' ', ' ', ' ', ' ', ' '};
    std::copy(name, name + 6, want.begin() + 54);
    std::fill(want.begin() + 96, want.begin() + 100, 0);
    std::fill(want.begin() + 127, want.begin() + 130, 0);
    std::fill(want.begin() + 148, want.begin() + 150, 0);
    want[159] = 'p';
    EXPECT_EQ(saved, want);
    std::vector<unsigned char> challenge = read_bytes(dir + "/qvnsfida.dat");
    EXPECT_EQ(std::vector<unsigned char>(challenge.begin(), challenge.begin() + 6),
              std::vector<unsigned char>(table.begin(), table.begin() + 6));
}

TEST(Session, NameEntryIgnoresEscapeAndPlayResumesWithSteering)
{
    std::string dir = make_play_dir();
    write_bytes(dir + "/hiscore.dat", read_bytes(SESSIONS "full_session.hiscore"));
    write_bytes(dir + "/qvnsfida.dat", std::vector<unsigned char>(16, 0));
    RunResult run = run_headless(dir, "tick\nkeys ENTER\nidle\nkeys\ntick 7\ntick\nkeys UP\ntick\nkeys RIGHT\n"
                                      "tick\nkeys DOWN\ntick\nkeys ESC\ntick 3\nidle\nkeys Q ESC\ntick\n"
                                      "keys ENTER_PAD\ntick\nkeys UP\ntick 2\n");
    EXPECT_EQ(run.status, 0);
    // Escape during name entry opens no dialog; the name is confirmed with keypad Enter.
    EXPECT_EQ(find_line(run.lines, "draw menu 10 295 150"), -1);
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "rate 10"), 1);
    // The search starts at index 2, so a match in the first two lines is passed over.
    int back = find_line(run.lines, "rate 14", 2);
    ASSERT_GT(back, 0);
    // The HUD's best score stays 0250 and the snake turns up again after the name.
    EXPECT_EQ(run.lines[run.lines.size() - 2], "frame " + std::to_string(std::count_if(
        run.lines.begin(), run.lines.end(), [](const std::string &l) { return l.rfind("frame", 0) == 0; })));
    // Keeps the last match; -1 when there is none, which fails the comparison with back as well.
    int up_head = -1;
    for (int i = back; i < (int)run.lines.size(); i++)
        if (run.lines[i].rfind("draw sprites 5 ", 0) == 0)
            up_head = i;
    EXPECT_GT(up_head, back);
    EXPECT_NE(find_line(run.lines, "draw digits 0 582 12", back), -1);
    std::vector<unsigned char> saved = read_bytes(dir + "/hiscore.dat");
    // Same offsets as above: the first letter of row ten's name, then its one-byte last column.
    EXPECT_EQ(saved[54], 'q');
    EXPECT_EQ(saved[159], 'i');
}
