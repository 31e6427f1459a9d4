// kept_replays_test.cpp: a row's replay kept beside the table, its link following the row, and what no row needs removed
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "replay/recorder.h"
#include "game/counters.h"
#include "base/settings.h"
#include "game/game_screen.h"
#include "game/items.h"
#include "game/name_entry.h"
#include "game/ranking.h"
#include "game/snake.h"
#include "input/keys.h"
#include "replay_watch/kept_replays.h"
#include "scores/hiscore_file.h"
#include "screen_scripts.h"

static std::string slurp(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Not "exists": Allegro has one, which leaves out hidden files.
static bool on_disk(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A game over with `score`, ranked against the table on disk, and `name` confirmed, as
// the game screen and name entry do it.
static void finish_game(int score, const char *name)
{
    record_game_start("pending 0 bonus 0,0");
    clear_counters();
    for (int d = 0, s = score; d < 4; d++, s /= 10)
        counters.score_digits[d] = s % 10;
    if (rank_finished_game())
        start_name_entry();
    ASSERT_EQ(name_entry.active, 1) << score << " did not make the table";
    size_t length = strlen(name);
    for (size_t k = 0; k < 6; k++)
        name_entry.name[k] = k < length ? name[k] : NAME_BLANK;
    build_new_table();
    save_high_scores();
    keep_row_replay();
    // Back to play, as confirming the name leaves it, for whatever runs next in this process.
    end_name_entry();
}

// The link lines of links.txt, "rank score name file".
static std::vector<std::string> links()
{
    std::vector<std::string> lines;
    std::istringstream in(slurp("replays/links.txt"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

static std::string file_of(const std::string &link)
{
    return "replays/" + link.substr(link.rfind(' ') + 1);
}

TEST(KeptReplays, ARowKeepsItsReplayWhichFollowsItsRowAndGoesWithIt)
{
    start_game_in_process();
    write_bytes("hiscore.dat", read_bytes(OPEN_TABLE));
    ASSERT_EQ(mkdir("replays", 0755), 0);
    // What earlier runs left: a kept replay no row links to, and a run's recording whose process is gone.
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string stray = "replays/20200101-000000-5-x.replay";
    const std::string left = "replays/.session-" + std::to_string(gone) + ".replay";
    const std::string half_links = "replays/links.txt." + std::to_string(gone);
    const std::string half_new_links = "replays/links.txt." + std::to_string(gone) + ".new";
    for (const std::string &file : {stray, left, half_links, half_new_links})
        write_bytes(file, {'#'});
    tidy_replays();
    for (const std::string &file : {stray, left, half_links, half_new_links})
        EXPECT_FALSE(on_disk(file)) << file;

    ASSERT_TRUE(record_session());
    load_high_scores();
    int ninth = digits_total(stored_table.rows[8].score, 4);
    finish_game(ninth, "ann");
    std::vector<std::string> first = links();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].substr(0, first[0].find(' ', 2)), "9 " + std::to_string(ninth));
    EXPECT_TRUE(std::regex_match(first[0], std::regex("9 [0-9]+ ann [0-9]{8}-[0-9]{6}-[0-9]+-ann\\.replay")))
        << first[0];
    std::string ann = file_of(first[0]);
    EXPECT_EQ(slurp(ann).rfind("# coil replay 2\n", 0), 0u) << "the game's replay, header first";

    // A second game ties the ninth row and goes in above it: the first row's link moves to 10.
    finish_game(ninth, "bo");
    std::vector<std::string> second = links();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].substr(0, 2), "9 ");
    EXPECT_NE(second[0].find(" bo "), std::string::npos);
    EXPECT_EQ(second[1], "10" + first[0].substr(1));
    EXPECT_TRUE(on_disk(ann));

    // A third above both pushes the first row out of the table, and its replay with it.
    finish_game(ninth, "cy");
    EXPECT_FALSE(on_disk(ann));
    std::vector<std::string> third = links();
    ASSERT_EQ(third.size(), 2u);
    for (const std::string &link : third)
        EXPECT_TRUE(on_disk(file_of(link))) << link;

    // The table replaced by hand: no row is theirs any more, so neither link nor replay stays.
    write_bytes("hiscore.dat", read_bytes(DEFAULT_TABLE));
    tidy_replays();
    EXPECT_TRUE(links().empty());
    for (const std::string &link : third)
        EXPECT_FALSE(on_disk(file_of(link))) << link;
    stop_recording(0);
    EXPECT_FALSE(on_disk(recording_path()));
}

TEST(KeptReplays, AReplayFolderThatIsASymbolicLinkIsLeftAlone)
{
    start_game_in_process();
    write_bytes("hiscore.dat", read_bytes(OPEN_TABLE));
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    ASSERT_EQ(symlink("elsewhere", "replays"), 0);
    const std::string theirs = "elsewhere/20200101-000000-5-x.replay";
    write_bytes(theirs, {'#'});
    write_bytes("elsewhere/.session-1.replay", {'#'});
    tidy_replays();
    EXPECT_TRUE(on_disk(theirs));
    EXPECT_TRUE(on_disk("elsewhere/.session-1.replay"));
    EXPECT_FALSE(record_session());
    EXPECT_FALSE(recording());
}

TEST(KeptReplays, TheTableMarksTheRowsWhoseGameCanBeWatchedAndPointsAtTheNewest)
{
    start_game_in_process();
    write_bytes("hiscore.dat", read_bytes(OPEN_TABLE));
    ASSERT_TRUE(record_session());
    load_high_scores();
    int ninth = digits_total(stored_table.rows[8].score, 4);
    finish_game(ninth, "ann");
    sleep(1);   // kept replays are named to the second, and the newest sorts last
    finish_game(ninth + 1, "bo");
    load_high_scores();   // as the table screen loads it
    int kept[11];
    EXPECT_EQ(kept_rows(kept), 9) << "bo's row, kept last";
    EXPECT_TRUE(kept[9] && kept[10]);
    // A replay kept before replays held their game alone starts at start-up: it is no row's to watch.
    std::string ann = "replays/" + links()[1].substr(links()[1].rfind(' ') + 1);
    std::string text = slurp(ann);
    write_bytes(ann, {});
    std::ofstream(ann) << "# coil replay 1\n# version " COIL_VERSION "\n" << text.substr(text.find("# recorded "));
    EXPECT_EQ(kept_rows(kept), 9);
    EXPECT_FALSE(kept[10]);
    EXPECT_STREQ(kept_row_path(10), ann.c_str());
    stop_recording(0);
}

// What the game's keys did while a kept game was watched, and what the run's recording
// must say of them after: the keyboard as the game has it, the pad's codes spent.
struct KeysOverAWatch {
    const char *what;
    std::vector<int> held_before;
    std::vector<std::pair<int, int>> meanwhile;   // code, EVENT_PRESS or EVENT_RELEASE
    const char *written;                          // with the first wake-up after
    const char *held_after;                       // the next game start's held list
};

static const KeysOverAWatch KEYS_OVER_A_WATCH[] = {
    {"the Enter that chose to watch, let go during it", {KEY_ENTER}, {{KEY_ENTER, EVENT_RELEASE}}, "release ENTER\n", ""},
    {"keys held from before, which the game lets go after", {KEY_UP, KEY_ENTER},
     {{KEY_ENTER, EVENT_RELEASE}, {KEY_UP, EVENT_RELEASE}}, "release ENTER UP\n", ""},
    {"a key let go and pressed again", {KEY_LEFT}, {{KEY_LEFT, EVENT_RELEASE}, {KEY_LEFT, EVENT_PRESS}}, "", " LEFT"},
    {"a key pressed as it ends and held after", {}, {{KEY_DOWN, EVENT_PRESS}}, "hold DOWN\n", " DOWN"},
    {"the watched game's own keys, let go at its end", {},
     {{KEY_RIGHT, EVENT_PRESS}, {PAD_UP, EVENT_PRESS}, {KEY_RIGHT, EVENT_RELEASE}, {PAD_UP, EVENT_RELEASE}}, "", ""},
    {"pad codes pressed at its end, which the game spends", {PAD_A},
     {{PAD_A, EVENT_RELEASE}, {PAD_B, EVENT_PRESS}, {PAD_RIGHT, EVENT_PRESS}}, "release PAD_A\n", ""},
};

TEST(KeptReplays, AWatchLeavesTheRunsRecordingWithTheKeysTheGameHasAfterIt)
{
    start_game_in_process();
    for (const KeysOverAWatch &c : KEYS_OVER_A_WATCH) {
        ASSERT_EQ(start_recording("run.replay", ""), nullptr);
        for (int code : c.held_before)
            record_key_event(code, EVENT_PRESS);
        record_wake(1, 0);
        pause_recording(1);
        for (auto [code, kind] : c.meanwhile)
            record_key_event(code, kind);
        record_wake(3, 0);
        pause_recording(0);
        record_wake(1, 0);
        record_game_start("pending 0 bonus 0,0");
        stop_recording(1);
        std::string text = slurp("run.replay");
        size_t after = text.find("tick 1\n") + 7;
        EXPECT_EQ(text.substr(after, text.find("tick 1\n", after) - after), c.written) << c.what;
        size_t game = text.find("# game ");
        std::string game_line = text.substr(game, text.find('\n', game) - game);
        EXPECT_EQ(game_line.substr(game_line.find(" held") + 5), c.held_after) << c.what;
    }
}
