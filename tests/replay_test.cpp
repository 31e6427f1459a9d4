// replay_test.cpp: a run recorded as the game takes in its input, replayed by the runner to the same trace and files
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "screen_scripts.h"

// Records scripted runs through the headless runner and replays them, expecting the trace, exit
// status and score files of the same script played without recording. A further test reads the
// summary the runner prints for a replay, and the last one hands damaged or foreign files to the
// game program, which must refuse them with status 2 and one line of explanation. The steps share
// their state through play folders: a recording has to be written to one before a later command
// can replay it.
static std::string slurp(const std::string &path)
{
    // A file that cannot be opened gives an empty string, not an error, so a wrong path shows up
    // only in the comparisons that follow.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

static std::string session_script()
{
    return slurp(COIL_SESSIONS "full_session.txt");
}

// A wake-up that takes in a full queue of the longest names, each its own line: more than
// any fixed buffer for a wake-up's lines would hold.
static std::string full_queue()
{
    std::string lines;
    for (int i = 0; i < 512; i++)
        lines += "press BACKSPACE\nrelease ENTER_PAD\n";
    return lines;
}

// Recorded runs: every kind of input a replay must hold, and the ways a run can end.
struct RecordedRun {
    // Printed with a failed check to tell which run it was.
    const char *what;
    std::string script;
};

static const RecordedRun RUNS[] = {
    {"a whole session: options, a game into the table, a name, the table, exit", session_script()},
    {"taps in the menu, in play and typing a name, faster than the steps",
     "tick\ntap DOWN ENTER\nidle\ntick\nidle\ntick 7\ntick\ntap ESC\nidle\ntick\ntap N\nidle\n" + std::string() +
         "tap UP\ntick\ntap RIGHT\ntick\ntap DOWN\ntick\ntap T A B\ntick 3\ntap BACKSPACE ENTER\ntick 3\n"},
    {"the pad in the menu, in play and in name entry, then pulled out",
     "tick\npadtap DOWN\ntick\npadtap UP\ntick\npad A\nidle\npad\ntick 7\ntick\naxis 1 -32767\ntick\naxis 1 0 0 32767\n"
     "tick\naxis 0 0\npad DOWN\ntick\npad\ntick\npadtap UP UP A\ntick 4\npadtap START\ntick 2\npad RIGHT\ntick 3\n"
     "unplug\ntick\ntick\n"},
    {"focus lost in play, in the dialog and while a name is typed, then the close button",
     TO_GAME + "tick 2\nunfocus\nidle\ntick\nunfocus\ntick\nkeys N\nidle\nkeys\ntick 3\n" +
         "keys UP\ntick\nkeys RIGHT\ntick\nkeys DOWN\ntick\nkeys\nunfocus\ntick\ntap Q\ntick\ntap ENTER\ntick 2\n"
         "tick 4\nclose\n"},
    {"a full queue of the longest names in one wake-up, in play and while a name is typed",
     TO_GAME + "tick 3\n" + full_queue() + "tick\nkeys UP\ntick\nkeys RIGHT\ntick\nkeys DOWN\ntick\nkeys\ntick\n" +
         full_queue() + "tick 2\ntap B O\ntick 3\n"},
    {"a backlog: keys changed between batches of ticks",
     TO_GAME + "keys UP\ntick 3\nkeys LEFT\ntick 2\nkeys DOWN RIGHT\ntick 5\nkeys\ntick 9\n"},
};

// A play folder whose table any finished game enters.
static std::string open_table_dir()
{
    std::string dir = make_play_dir();
    write_bytes(dir + "/hiscore.dat", read_bytes(OPEN_TABLE));
    // Both score files are given known contents, so two folders made here start out equal and
    // their files can be compared after the runs.
    write_bytes(dir + "/qvnsfida.dat", std::vector<unsigned char>(16, 0));
    return dir;
}

static RunResult replay(const std::string &file, const std::string &options = "")
{
    // The script is empty because the input comes from the replay file. This folder is not given
    // the open table, so the replay cannot lean on the one the recording was made with. The single
    // quotes keep the path one shell word.
    return run_headless(make_play_dir(), "", options + " '" + file + "'");
}

TEST(Replay, ARecordingReplaysToTheSameTraceAndScoreFiles)
{
    for (const RecordedRun &run : RUNS) {
        // A run can rewrite its score files, so the plain and the recorded run need a folder each
        // to start from the same table.
        std::string plain_dir = open_table_dir(), dir = open_table_dir();
        RunResult plain = run_headless(plain_dir, run.script);
        RunResult recorded = run_headless(dir, run.script, "--record '" + dir + "/run.replay'");
        // Stops the test here, since a replay of a run that recording had altered could not be
        // measured against the plain one.
        ASSERT_EQ(recorded.lines, plain.lines) << run.what << ": recording changed the run";

        RunResult again = replay(dir + "/run.replay", "--trace --scores '" + dir + "/replayed'");
        EXPECT_EQ(again.status, plain.status) << run.what << again.errors;
        EXPECT_EQ(again.lines, plain.lines) << run.what;
        // Compared with the plain run's files, not the recorded run's, so the replay is held to
        // what the game does when nothing is recorded.
        for (const char *name : {"hiscore.dat", "qvnsfida.dat"})
            EXPECT_EQ(read_bytes(dir + "/replayed/" + name), read_bytes(plain_dir + "/" + name)) << run.what << ": " << name;
    }
}

// Every entry under `dir` but the runner's script and output, its kind, its link's target
// and its bytes' sum, one a line.
static std::string folder_state(const std::string &dir)
{
    std::string out = dir + ".state";
    std::string entries = "find . ! -name script.txt ! -name trace.txt ! -name errors.txt";
    std::string command = "cd '" + dir + "' && { " + entries + " -printf '%p %y %l\\n' | sort; " + entries +
                          " -type f | sort | xargs -r md5sum; } > '" + out + "'";
    (void)system(command.c_str());
    return slurp(out);
}

// --scores DIR writes the replay's score files and datafile links into DIR: a folder of
// the player's would lose its files to them.
TEST(Replay, TheRunnerKeepsAReplaysFilesOnlyInAFolderOfItsOwn)
{
    std::string dir = open_table_dir();
    run_headless(dir, session_script(), "--record '" + dir + "/run.replay'");
    std::string play = open_table_dir();
    write_bytes(play + "/qvnsfida.dat", std::vector<unsigned char>(16, 'x'));
    ASSERT_EQ(mkdir((play + "/replays").c_str(), 0755), 0);
    write_bytes(play + "/replays/links.txt", {'1', '\n'});
    std::string notes = make_play_dir() + "/notes";
    ASSERT_EQ(mkdir(notes.c_str(), 0755), 0);
    write_bytes(notes + "/notes.txt", {'n'});
    const struct {
        const char *what;
        std::string run_in, given, folder;
    } REFUSED[] = {
        {"a play folder", dir, play, play},
        {"the current folder, a play folder", play, ".", play},
        {"the current folder by its path", play, play, play},
        {"a folder holding a file of its own", dir, notes, notes},
        {"a file", dir, "run.replay", dir},
    };
    for (const auto &c : REFUSED) {
        std::string before = folder_state(c.folder);
        RunResult refused = run_headless(c.run_in, "", "--scores '" + c.given + "' '" + dir + "/run.replay'");
        EXPECT_EQ(refused.status, 2) << c.what;
        EXPECT_EQ(std::count(refused.errors.begin(), refused.errors.end(), '\n'), 1) << c.what << ": " << refused.errors;
        EXPECT_EQ(folder_state(c.folder), before) << c.what;
    }
    // A new folder, an empty one, and either again: the same results each time.
    std::string empty = dir + "/empty";
    ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
    RunResult first = run_headless(dir, "", "--scores '" + dir + "/new' run.replay");
    ASSERT_EQ(first.status, 0) << first.errors;
    for (const std::string &folder : {dir + "/new", empty, empty}) {
        RunResult again = run_headless(dir, "", "--scores '" + folder + "' run.replay");
        EXPECT_EQ(again.status, 0) << folder << ": " << again.errors;
        EXPECT_EQ(again.lines, first.lines) << folder;
        EXPECT_EQ(read_bytes(folder + "/hiscore.dat"), read_bytes(dir + "/new/hiscore.dat")) << folder;
    }
    // Run from inside a folder it made, whose datafiles are its links: they would link to themselves.
    std::string inside = dir + "/new", before = folder_state(inside);
    RunResult refused = run_headless(inside, "", "--scores . '" + dir + "/run.replay'");
    EXPECT_EQ(refused.status, 2) << refused.errors;
    EXPECT_EQ(folder_state(inside), before);
}

TEST(Replay, TheRunnerSaysWhatEachGameCameTo)
{
    std::string dir = open_table_dir();
    run_headless(dir, session_script(), "--record '" + dir + "/run.replay'");
    // No --trace this time, so the lines are the runner's summary of the games instead of the
    // drawing trace.
    RunResult results = replay(dir + "/run.replay");
    EXPECT_EQ(results.status, 0) << results.errors;
    std::vector<std::string> want = {
        "game 1: score 0, foods 0, bonuses 0, rank 10",
        "table row 10: \"p\", 0",
        "at the end: score 0, foods 0, bonuses 0, 1 game over",
    };
    EXPECT_EQ(results.lines, want);
}

// A command run in `dir` without a display and under a time limit, so that one that hangs
// fails the test instead.
static RunResult run_limited(const std::string &dir, const std::string &command)
{
    std::string line = "cd '" + dir + "' && env -u DISPLAY timeout 10 " + command + " > out.txt 2> errors.txt";
    int raw = system(line.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.errors = slurp(dir + "/errors.txt");
    return result;
}

// What `coil` prints and returns; it checks a replay before it looks for a display.
static RunResult run_game(const std::string &args)
{
    return run_limited(make_play_dir(), "'" COIL_GAME "' " + args);
}

TEST(Replay, ADamagedReplayOrAnotherBuildsGetsOneLineAndStatus2)
{
    std::string dir = open_table_dir();
    run_headless(dir, "tick\ntap DOWN\ntick\n", "--record '" + dir + "/good.replay'");
    std::string good = slurp(dir + "/good.replay");
    size_t rules = good.find("# rules ");
    std::string other = good;
    other.replace(rules, good.find('\n', rules) - rules, "# rules 1.0.0-000000000000");
    // A replay of the first format names no rules, only the version that wrote it.
    std::string old = good;
    old.replace(0, good.find('\n', rules) + 1, "# coil replay 1\n# version 0.9.0\n");
    std::string damaged = good;
    damaged.replace(good.find("# bytes ") + 8, 2, "zz");
    struct Case {
        const char *what;
        std::string text;
        const char *says;
        bool runner_too;   // the runner takes a file without a header as a script, and reads lines as it goes
    };
    const Case CASES[] = {
        {"another build's rules", other, "recorded under the rules 1.0.0-000000000000, and this Coil plays by", true},
        {"another version's, of the first format", old, "recorded by Coil 0.9.0", true},
        {"a format to come", "# coil replay 3\n" + good.substr(good.find('\n') + 1), "format", true},
        {"cut inside the header", good.substr(0, 300), "fewer bytes of a score file", true},
        {"a damaged byte", damaged, "damaged", true},
        {"no header", "tick\ntap DOWN\n", "not a Coil replay", false},
        {"a command no replay holds", good + "snap x.png\n", "line", false},
        {"an unknown key", good + "press NOPE\n", "unknown key or pad code", false},
        {"a zero byte", good + std::string("tick\0", 5) + "\n", "zero byte", false},
        // Damaged bodies, found before anything is played however late in the file they come.
        {"cut in the middle of a line", good + "press DO", "unknown key or pad code", false},
        {"a negative tick count", good + "tick -1\n", "bad tick count", false},
        {"a tick count past any number", good + "tick 99999999999999999999\n", "bad tick count", false},
        {"two tick counts", good + "tick 1 2\n", "tick takes one count", false},
        {"a release of nothing", good + "release\n", "take one or more keys", false},
        {"a line longer than any written", good + "press" + std::string(9000, ' ') + "DOWN\n", "line too long", false},
    };
    for (const Case &c : CASES) {
        std::string file = dir + "/case.replay";
        std::ofstream(file, std::ios::binary) << c.text;
        RunResult watched = run_game("--replay '" + file + "'");
        EXPECT_EQ(watched.status, 2) << c.what;
        EXPECT_EQ(watched.errors.rfind("coil: " + file + ": ", 0), 0u) << c.what << ": " << watched.errors;
        EXPECT_NE(watched.errors.find(c.says), std::string::npos) << c.what << ": " << watched.errors;
        EXPECT_EQ(std::count(watched.errors.begin(), watched.errors.end(), '\n'), 1) << c.what << ": " << watched.errors;
        if (!c.runner_too)
            continue;
        RunResult checked = replay(file);
        EXPECT_EQ(checked.status, 2) << c.what;
        EXPECT_NE(checked.errors.find(c.says), std::string::npos) << c.what << ": " << checked.errors;
    }
    // A file far longer than any replay is refused before it is read: a sparse gigabyte
    // after a good header.
    std::string huge = dir + "/huge.replay";
    std::ofstream(huge, std::ios::binary) << good;
    ASSERT_EQ(truncate(huge.c_str(), 1L << 30), 0);
    for (const RunResult &refused : {run_game("--replay '" + huge + "'"), replay(huge)}) {
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.errors.find(": 1073741824 bytes, longer than the 64 MiB a replay may be\n"), std::string::npos)
            << refused.errors;
        EXPECT_EQ(std::count(refused.errors.begin(), refused.errors.end(), '\n'), 1) << refused.errors;
    }
    RunResult missing = run_game("--replay '" + dir + "/none.replay'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.errors.find("No such file"), std::string::npos) << missing.errors;
    RunResult unwritable = run_game("--record '" + dir + "/no/such/folder.replay'");
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.errors.rfind("coil: cannot write the replay ", 0), 0u) << unwritable.errors;
}

// What is no regular file where a replay is read or written: a FIFO with no writer holds
// open() for ever, a full one holds write(), a device reads for ever, a folder reads as nothing.
TEST(Replay, AFifoADeviceOrAFolderForAReplayGetsOneLineAtOnce)
{
    std::string dir = make_play_dir();
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
    const struct {
        const char *command;
        int status;
        const char *says;   // before the file's path
        bool writes;
    } WAYS[] = {
        {"'" COIL_GAME "' --replay", 2, "coil: ", false},
        {"'" COIL_GAME "' --record", 2, "coil: cannot write the replay ", true},
        {"'" COIL_HEADLESS "'", 1, "coil-headless: cannot read ", false},
        {"'" COIL_HEADLESS "' --verify", 2, "coil-headless: cannot read ", false},
        {"'" COIL_HEADLESS "' --record", 1, "coil-headless: cannot write ", true},
    };
    for (const auto &way : WAYS)
        for (const std::string &file : {dir + "/fifo", std::string("/dev/zero"), dir + "/folder"}) {
            RunResult run = run_limited(dir, std::string(way.command) + " '" + file + "' < /dev/null");
            std::string why = way.writes && file == dir + "/folder" ? "Is a directory" : "not a regular file";
            EXPECT_EQ(run.status, way.status) << way.command << " " << file << ": " << run.errors;
            EXPECT_EQ(run.errors, way.says + file + ": " + why + "\n") << way.command << " " << file;
        }
    // The kept replays' side file, and a recording left by a run that is over, as FIFOs.
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    for (const std::string &name : {std::string("links.txt"), ".session-" + std::to_string(gone) + ".replay"}) {
        std::string play = make_play_dir();
        ASSERT_EQ(mkdir((play + "/replays").c_str(), 0755), 0);
        ASSERT_EQ(mkfifo((play + "/replays/" + name).c_str(), 0644), 0);
        RunResult run = run_limited(play, "'" COIL_HEADLESS "' --keep < /dev/null");
        EXPECT_EQ(run.status, 0) << name << ": " << run.errors;
    }
    // A FIFO where a folder an earlier --scores made keeps a score file.
    std::string recorded = open_table_dir();
    run_headless(recorded, session_script(), "--record run.replay");
    ASSERT_EQ(run_limited(recorded, "'" COIL_HEADLESS "' --scores scores run.replay").status, 0);
    ASSERT_EQ(unlink((recorded + "/scores/hiscore.dat").c_str()), 0);
    ASSERT_EQ(mkfifo((recorded + "/scores/hiscore.dat").c_str(), 0644), 0);
    RunResult held = run_limited(recorded, "'" COIL_HEADLESS "' --scores scores run.replay");
    EXPECT_EQ(held.status, 2) << held.errors;
    EXPECT_EQ(std::count(held.errors.begin(), held.errors.end(), '\n'), 1) << held.errors;
}

// The scratch folder of a replay under $TMPDIR, however the replay ends.
static int scratch_folders(const std::string &tmp)
{
    std::string command = "ls -A '" + tmp + "' | grep -c '^coil-replay-' > '" + tmp + "/../count.txt'";
    (void)system(command.c_str());
    return std::stoi(slurp(tmp + "/../count.txt"));
}

TEST(Replay, NoScratchFolderIsLeftBySignalsOrAFullDisk)
{
    std::string dir = open_table_dir();
    run_headless(dir, "tick\ntap DOWN\ntick\n", "--record '" + dir + "/good.replay'");
    std::string tmp = dir + "/tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 0755), 0);
    // The replay read from a pipe that stays open: the runner waits in it until the signal.
    const struct {
        const char *name;
        int number;
    } SIGNALS[] = {{"TERM", 15}, {"INT", 2}, {"HUP", 1}};
    for (const auto &signal : SIGNALS) {
        std::string command = "cd '" + dir + "'; { cat good.replay; sleep 2; } | TMPDIR='" + tmp + "' '" COIL_HEADLESS
                              "' & sleep 0.5; ls '" + tmp + "' > during.txt; pkill -" + signal.name +
                              " -P $$ -x coil-headless; wait $!; echo $? > status.txt";
        std::ofstream(dir + "/signal.sh") << command << "\n";
        (void)system(("bash '" + dir + "/signal.sh' 2>/dev/null").c_str());
        EXPECT_NE(slurp(dir + "/during.txt").find("coil-replay-"), std::string::npos) << signal.name;
        EXPECT_EQ(slurp(dir + "/status.txt"), std::to_string(128 + signal.number) + "\n") << signal.name;
        EXPECT_EQ(scratch_folders(tmp), 0) << signal.name;
    }
    // A disk that cuts the folder's files short at 100 bytes, and, where a tmpfs can be
    // mounted, one with room for the folder and not for its files.
    std::string small = dir + "/small";
    ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
    int mounted = system(("mount -t tmpfs -o size=4k,nr_inodes=3 none '" + small + "' 2>/dev/null").c_str()) == 0;
    const struct {
        std::string tmpdir, limit;
    } FULL[] = {{tmp, "prlimit --fsize=100 "}, {small, ""}};
    for (const auto &full : FULL) {
        if (full.tmpdir == small && !mounted)
            continue;
        std::string command = "cd '" + dir + "' && trap '' XFSZ && TMPDIR='" + full.tmpdir + "' " + full.limit + "'" COIL_HEADLESS
                              "' good.replay > /dev/null 2> full.txt";
        int raw = system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(raw), 2) << full.tmpdir << ": " << slurp(dir + "/full.txt");
        EXPECT_EQ(scratch_folders(full.tmpdir), 0) << full.tmpdir << ": " << slurp(dir + "/full.txt");
    }
    if (mounted)
        (void)system(("umount '" + small + "'").c_str());
}

// Recorded where the file is there already, or where the disk fills up as the run goes on:
// the replay is the run's alone, and a full disk ends it at its last whole wake-up, which
// replays the run up to there.
TEST(Replay, ARecordingOverAnOldFileOrOntoAFullDiskReplaysAsFarAsItGoes)
{
    std::string script = "tick\n";
    for (int i = 0; i < 400; i++)
        script += "tap DOWN\ntick\n";
    std::string dir = open_table_dir();
    RunResult plain = run_headless(open_table_dir(), script);
    std::string old = dir + "/old.replay";
    write_bytes(old, std::vector<unsigned char>(100000, '#'));
    RunResult over = run_headless(dir, script, "--record '" + old + "'");
    EXPECT_EQ(over.status, 0) << over.errors;
    EXPECT_EQ(slurp(old).find("##"), std::string::npos) << "the old file's bytes are still there";
    RunResult again = replay(old, "--trace");
    EXPECT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(again.lines, plain.lines);

    // The disk fills up once 8 KiB of the replay are written.
    RunResult full = run_headless(dir, script, "--record cut.replay", 8192);
    EXPECT_EQ(full.status, 0) << full.errors;
    EXPECT_EQ(full.lines, plain.lines) << "the full disk changed the run";
    EXPECT_NE(full.errors.find("; it ends here\n"), std::string::npos) << full.errors;
    EXPECT_EQ(std::count(full.errors.begin(), full.errors.end(), '\n'), 1) << full.errors;
    RunResult cut = replay(dir + "/cut.replay", "--trace");
    EXPECT_EQ(cut.status, 0) << cut.errors;
    ASSERT_GT(cut.lines.size(), 100u);
    ASSERT_LT(cut.lines.size(), plain.lines.size());
    EXPECT_EQ(cut.lines.back(), "end");
    EXPECT_TRUE(std::equal(cut.lines.begin(), cut.lines.end() - 1, plain.lines.begin()))
        << "the replay of the cut recording parts from the run";
}
