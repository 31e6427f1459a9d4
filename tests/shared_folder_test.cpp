// shared_folder_test.cpp: two games in one folder, files that are not regular files, and saves that reach the disk
#include <allegro.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "base/host.h"
#include "base/safe_files.h"
#include "game/counters.h"
#include "game/name_entry.h"
#include "game/ranking.h"
#include "scores/challenge.h"
#include "scores/hiscore_file.h"
#include "scores/score_lock.h"
#include "screen_scripts.h"
#include "support.h"

typedef std::vector<unsigned char> Bytes;

static std::vector<int> totals_in(const Bytes &b)
{
    std::vector<int> totals;
    for (int r = 0; r < 10; r++)
        totals.push_back(b[60 + 4 * r] + 10 * b[61 + 4 * r] + 100 * b[62 + 4 * r] + 1000 * b[63 + 4 * r]);
    return totals;
}

static std::string name_at(const Bytes &b, int rank)
{
    return std::string(b.begin() + 6 * (rank - 1), b.begin() + 6 * rank);
}

static void type_name(const char *name)
{
    memset(name_entry.name, ' ', 6);
    name_entry.length = (int)strlen(name);
    memcpy(name_entry.name, name, name_entry.length);
}

class SharedFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_game_in_process();
        stored_table = HighScoreTable{};
        new_table = HighScoreTable{};
        set_save_pauses(0, 0);
    }
};

// Another game saved a better row while this one's name was typed: the save reads the
// table again and inserts at the rank the score has there, so both rows stay.
TEST_F(SharedFolder, ARowSavedMeanwhileByAnotherGameStays)
{
    write_bytes(HIGH_SCORE_FILE, table_file(FALLING));
    set_score(300);
    if (rank_finished_game())
        start_name_entry();
    ASSERT_EQ(ranking.fits[3], 1);
    Bytes other = table_file({600, 500, 400, 300, 200, 100, 90, 80, 70, 60});
    memcpy(&other[0], "other ", 6);
    write_bytes(HIGH_SCORE_FILE, other);
    type_name("me");
    EXPECT_EQ(save_player_row(), 1);
    Bytes saved = read_bytes(HIGH_SCORE_FILE);
    EXPECT_EQ(totals_in(saved), (std::vector<int>{600, 500, 400, 300, 300, 200, 100, 90, 80, 70}));
    EXPECT_EQ(name_at(saved, 1), "other ");
    EXPECT_EQ(name_at(saved, 4), "me    ");
    EXPECT_EQ(ranking.fits[4], 1);
    EXPECT_EQ(ranking.fits[3], 0);
}

static int rows_saved;
static void count_row_saved()
{
    rows_saved++;
}

// A table that never reached the disk is not taken for saved: the kept replays' links,
// which follow the table on file, are left as they are.
TEST_F(SharedFolder, ATableThatCannotBeWrittenIsNotTakenForSaved)
{
    write_bytes(HIGH_SCORE_FILE, table_file(FALLING));
    set_score(300);
    if (rank_finished_game())
        start_name_entry();
    type_name("me");
    void (*old_hook)() = host.row_saved;
    host.row_saved = count_row_saved;
    rows_saved = 0;
    std::string said = said_with_writes_cut_short([] { save_player_row(); });
    host.row_saved = old_hook;
    EXPECT_NE(said.find("cannot write hiscore.dat"), std::string::npos) << said;
    EXPECT_EQ(rows_saved, 0);
}

// Other games filled the table with better rows: nothing is written, and one line says so.
TEST_F(SharedFolder, ARowThatNoLongerRanksIsNotWritten)
{
    write_bytes(HIGH_SCORE_FILE, table_file(FALLING));
    set_score(55);
    if (rank_finished_game())
        start_name_entry();
    ASSERT_EQ(ranking.fits[10], 1);
    Bytes better = table_file({900, 900, 900, 900, 900, 900, 900, 900, 900, 900});
    write_bytes(HIGH_SCORE_FILE, better);
    type_name("late");
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_player_row(), 0);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_bytes(HIGH_SCORE_FILE), better);
    EXPECT_EQ(said, "coil: late's 55 no longer makes the table, which other games filled meanwhile\n");
}

// A FIFO or a device in a score file's place holds nothing up: it reads as a missing file
// after one line, and a save to it is refused with one line.
TEST_F(SharedFolder, ScoreFilesThatAreNotRegularFilesNeverBlock)
{
    write_bytes(HIGH_SCORE_FILE, table_file(FALLING));
    load_high_scores();
    unlink(HIGH_SCORE_FILE);
    ASSERT_EQ(mkfifo(HIGH_SCORE_FILE, 0644), 0);
    ASSERT_EQ(mkfifo(CHALLENGE_FILE, 0644), 0);
    alarm(20);   // a hang fails the test rather than the whole run
    testing::internal::CaptureStderr();
    load_high_scores();
    read_top_score();
    load_high_scores();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "coil: cannot read hiscore.dat: not a regular file; playing as if it were missing\n");
    EXPECT_EQ(stored_table.rows[0].score[0], -1);
    new_table = HighScoreTable{};
    stored_table.rows[0].letter = CHALLENGE_LETTER;
    testing::internal::CaptureStderr();
    save_high_scores();
    export_challenge();
    said = testing::internal::GetCapturedStderr();
    alarm(0);
    EXPECT_EQ(said, "coil: cannot write hiscore.dat: not a regular file\n");
    struct stat info;
    ASSERT_EQ(stat(HIGH_SCORE_FILE, &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(SharedFolderStart, AFifoInTheTablesPlaceDoesNotHoldUpTheStart)
{
    std::string dir = make_play_dir();
    ASSERT_EQ(mkfifo((dir + "/hiscore.dat").c_str(), 0644), 0);
    RunResult run = run_headless(dir, TO_TABLE + "keys ESC\nidle\nkeys\ntick 7\n", "--record run.replay");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "coil: cannot read hiscore.dat: not a regular file; playing as if it were missing\n");
}

// The lock's two ways of failing: a lock file that cannot be opened, and another game
// that holds it too long. Either way the game goes on, after one line.
TEST_F(SharedFolder, TheLockNeverHangs)
{
    ASSERT_EQ(symlink("nowhere", SCORE_LOCK_FILE), 0);
    testing::internal::CaptureStderr();
    lock_scores();
    unlock_scores();
    lock_scores();
    unlock_scores();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("coil: cannot open hiscore.lock: "), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    unlink(SCORE_LOCK_FILE);
    lock_scores();
    unlock_scores();

    int other = open(SCORE_LOCK_FILE, O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    load_high_scores();
    said = testing::internal::GetCapturedStderr();
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(other);
    EXPECT_GE(waited, SCORE_LOCK_WAIT_MS / 1000.0 - 0.1);
    EXPECT_LT(waited, SCORE_LOCK_WAIT_MS / 1000.0 + 3);
    EXPECT_EQ(said, "coil: waited too long for hiscore.lock: another game holds it; going on without the lock\n");
}

// A save writes over the start of the file and keeps the rest, the file's mode and its
// other names; a replacement keeps the mode too.
TEST_F(SharedFolder, DurableWritesKeepTheFilesModeAndItsBytesPastTheSave)
{
    write_bytes("table", Bytes(170, 7));
    chmod("table", 0600);
    ASSERT_EQ(link("table", "other name"), 0);
    const unsigned char start[3] = {1, 2, 3};
    EXPECT_EQ(write_start_durably("table", start, 3), 0);
    Bytes after = read_bytes("other name");
    ASSERT_EQ(after.size(), 170u);
    EXPECT_EQ(after[0], 1);
    EXPECT_EQ(after[3], 7);
    struct stat info;
    stat("table", &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(replace_durably("table", start, 3), 0);
    EXPECT_EQ(read_bytes("table"), Bytes(start, start + 3));
    stat("table", &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(read_bytes("other name").size(), 170u);
}

// Two runners in one folder, each reaching name entry against the same table, each
// confirming while the other holds the lock: the later one waits, reads the table
// again, and both rows are in the file, whichever of the two names saves first.
TEST(SharedFolderRunners, TwoGamesSavingAtOnceKeepBothRows)
{
    const struct {
        const char *first, *second;   // the name saved first, then the one saved after it
    } CASES[] = {{"ann", "bob"}, {"bob", "ann"}};
    for (const auto &c : CASES) {
        std::string dir = make_play_dir();
        // Ranks 9 and 10 score 0: a game that scores 0 goes in at rank 9.
        std::vector<int> totals = {500, 400, 300, 200, 100, 90, 80, 70, 0, 0};
        write_bytes(dir + "/hiscore.dat", table_file(totals));
        auto script = [&](const char *name) {
            std::string taps = "tap";
            for (const char *p = name; *p; p++)
                taps += std::string(" ") + (char)toupper(*p);
            return TO_NAME + taps + " ENTER\ntick 5\n";
        };
        {
            std::ofstream(dir + "/first.txt") << script(c.first);
            std::ofstream(dir + "/second.txt") << script(c.second);
        }
        // The second starts first and is ranked against the old table, then waits before
        // its save; the first starts later, saves at once and holds the lock for a while,
        // so the second's save comes while it is held.
        std::string runner = std::string("'") + COIL_HEADLESS + "'";
        std::string command = "cd '" + dir + "' && { COIL_SAVE_PAUSES=1500,0 " + runner +
                              " <second.txt >second.out 2>second.err & sleep 0.5; COIL_SAVE_PAUSES=0,2500 " +
                              runner + " <first.txt >first.out 2>first.err; first=$?; wait $!; " +
                              "exit $(( first | $? )); }";
        auto start = std::chrono::steady_clock::now();
        int status = system(command.c_str());
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(status, 0) << c.first;
        // The second's save waited for the first's lock, which its own pause alone would not have.
        EXPECT_GE(took, 2.9) << c.first;
        Bytes saved = read_bytes(dir + "/hiscore.dat");
        EXPECT_EQ(name_at(saved, 9), std::string(c.second) + "   ") << c.first << " first";
        EXPECT_EQ(name_at(saved, 10), std::string(c.first) + "   ") << c.first << " first";
        EXPECT_EQ(totals_in(saved), totals);
    }
}

// Each save is on disk when the game goes on: strace shows the whole file written, then
// the file and its folder flushed, before the file is closed.
TEST(DurableSaves, EverySaveIsFlushedWithItsFolder)
{
    if (system("command -v strace >/dev/null") != 0)
        GTEST_SKIP() << "strace is not installed (./test.sh installs it)";
    std::string dir = make_play_dir();
    write_bytes(dir + "/hiscore.dat", read_bytes(OPEN_TABLE));
    std::string script = TO_NAME + "tap A N N ENTER\ntick 5\n";
    std::string exit_script = choose_menu_row("exit") + "tick 7\n";
    const struct {
        const char *file;
        const std::string *script;
        int size;
    } SAVES[] = {{"hiscore.dat", &script, 160}, {"qvnsfida.dat", &exit_script, 16}};
    for (const auto &save : SAVES) {
        std::ofstream(dir + "/script.txt") << *save.script;
        // LeakSanitizer cannot work under strace, and would fail the run in a sanitized build.
        std::string command = "cd '" + dir + "' && ASAN_OPTIONS=detect_leaks=0 strace -o strace.log " +
                              "-e trace=openat,pwrite64,fsync,close '" + COIL_HEADLESS + "' script.txt >/dev/null 2>&1";
        ASSERT_EQ(system(command.c_str()), 0) << save.file;
        std::ifstream log(dir + "/strace.log");
        // The steps in order, each found on a later line than the one before.
        std::string fd, folder_fd;
        int step = 0;
        for (std::string line; std::getline(log, line) && step < 5;) {
            // strace pads the call out to a column before its result.
            size_t pad = line.find("  ");
            if (pad != std::string::npos)
                line.erase(pad, line.find_first_not_of(' ', pad) - pad - 1);
            auto result = [&] { return line.substr(line.rfind("= ") + 2); };
            if (step == 0 && line.find(std::string("\"") + save.file + "\", O_WRONLY") != std::string::npos)
                fd = result(), step = 1;
            else if (step == 1 && line.rfind("pwrite64(" + fd + ",", 0) == 0 &&
                     line.find(", " + std::to_string(save.size) + ", 0) = " + std::to_string(save.size)) != std::string::npos)
                step = 2;
            else if (step == 2 && line == "fsync(" + fd + ") = 0")
                step = 3;
            else if (step == 3 && line.find("\".\", O_RDONLY") != std::string::npos &&
                     line.find("O_DIRECTORY") != std::string::npos)
                folder_fd = result(), step = 4;
            else if (step == 4 && line == "fsync(" + folder_fd + ") = 0")
                step = 5;
            else if (step >= 1 && line.rfind("close(" + fd + ")", 0) == 0)
                break;
        }
        EXPECT_EQ(step, 5) << save.file << ": the save stopped short of step " << step + 1
                           << " (open, write whole, flush the file, open its folder, flush it) in " << dir
                           << "/strace.log";
    }
}
