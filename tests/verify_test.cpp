// verify_test.cpp: a kept replay is its row's game, and the runner's verdict on it, on a changed copy and on another build's
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

#include "screen_scripts.h"

static std::string slurp(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A game of `steps` staircase steps (up, then left), which eats and lasts a few checks,
// turned into its own body, into the table as "bob".
static std::string staircase_game(int steps)
{
    std::string script = "tick\nkeys ENTER\nidle\nkeys\ntick 7\n";
    for (int i = 0; i < steps; i++)
        script += "keys UP\ntick\nkeys\ntick 3\nkeys LEFT\ntick\nkeys\ntick 3\n";
    return script + "tick\nkeys UP\ntick\nkeys RIGHT\ntick\nkeys DOWN\ntick\nkeys\ntick 2\n"
                    "tap B\ntick\ntap O\ntick\ntap B\ntick\ntap ENTER\ntick 3\n";
}

// The kept replay a run of `script` leaves for its one new row, as the game keeps it.
static std::string kept_replay(const std::string &script, std::string *dir_out)
{
    std::string dir = make_play_dir();
    write_bytes(dir + "/hiscore.dat", read_bytes(OPEN_TABLE));
    write_bytes(dir + "/qvnsfida.dat", std::vector<unsigned char>(16, 0));
    RunResult run = run_headless(dir, script, "--keep");
    EXPECT_EQ(run.status, 0) << run.errors;
    std::string links = slurp(dir + "/replays/links.txt");
    size_t last = links.rfind(' ');
    *dir_out = dir;
    return last == std::string::npos ? "" : dir + "/replays/" + links.substr(last + 1, links.find('\n', last) - last - 1);
}

static RunResult verify(const std::string &dir, const std::string &file, const std::string &options = "")
{
    return run_headless(dir, "", "--verify " + options + " '" + file + "'");
}

// `text` with the first line starting with `from` at or after `after` made `to`.
static std::string changed(const std::string &text, const std::string &after, const std::string &from,
                           const std::string &to)
{
    size_t at = text.find("\n" + from, text.find(after)) + 1;
    return text.substr(0, at) + to + text.substr(text.find('\n', at));
}

TEST(Verify, AKeptReplayIsItsRowsGameAndSaysSo)
{
    std::string dir;
    std::string file = kept_replay(staircase_game(30), &dir);
    std::string text = slurp(file);
    ASSERT_FALSE(text.empty()) << "no replay kept";
    EXPECT_NE(text.find("\n# game speed 3 theme 1 music 1 effects 1 draws 0 pending 0 bonus 0,0 held\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n# check 50 snake "), std::string::npos);
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), "# row 10 \"bob\" 3 i\n");

    RunResult good = verify(dir, file);
    EXPECT_EQ(good.status, 0) << good.errors;
    ASSERT_EQ(good.lines.size(), 1u);
    EXPECT_EQ(good.lines[0].rfind("verified: row 10 \"bob\", score 3, speed i", 0), 0u) << good.lines[0];

    struct Case {
        const char *what;
        std::string text;
        int status;
        const char *says;   // the start of the one line, on stdout for a verdict, stderr for a refusal
    };
    const Case CASES[] = {
        {"one steering press changed", changed(text, "# end of header", "hold LEFT", "hold DOWN"), 1,
         "not verified: at tick 52 (line "},
        {"its claimed score changed", changed(text, "# check 200", "# row 10", "# row 10 \"bob\" 30 i"), 1,
         "not verified: at tick "},
        {"cut before its name", text.substr(0, text.find("# row 10")), 1,
         "not verified: the replay ends at tick "},
        {"the rules' name changed", changed(text, "", "# rules ", "# rules 1.0.0-000000000000"), 2,
         "coil-headless: "},
    };
    for (const Case &c : CASES) {
        std::string copy = dir + "/case.replay";
        std::ofstream(copy, std::ios::binary) << c.text;
        RunResult run = verify(dir, copy);
        EXPECT_EQ(run.status, c.status) << c.what << run.errors;
        std::string line = c.status == 2 ? run.errors : run.lines.empty() ? "" : run.lines[0];
        EXPECT_EQ(line.rfind(c.says, 0), 0u) << c.what << ": " << line;
        EXPECT_EQ(run.lines.size() + std::count(run.errors.begin(), run.errors.end(), '\n'), 1u) << c.what;
    }
    // Asked to try anyway, another build's replay plays; here the rules are the same.
    std::ofstream(dir + "/other.replay") << changed(text, "", "# rules ", "# rules 1.0.0-000000000000");
    EXPECT_EQ(verify(dir, dir + "/other.replay", "--any-rules").status, 0);
    RunResult missing = verify(dir, dir + "/none.replay");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(std::count(missing.errors.begin(), missing.errors.end(), '\n'), 1) << missing.errors;
}

TEST(Verify, AKeptReplayGrowsWithItsGameNotWithTheRun)
{
    // Ten minutes in the menu first, at its 14 ticks a second.
    std::string menus = "tick\n";
    for (int i = 0; i < 14 * 600; i++)
        menus += "tick\n";
    std::string dir_short, dir_long;
    std::string plain = slurp(kept_replay(staircase_game(30), &dir_short));
    std::string after_menus = slurp(kept_replay(menus + staircase_game(30).substr(5), &dir_long));
    ASSERT_FALSE(after_menus.empty());
    // The same game: the same lines once the header's date is left aside.
    auto body = [](const std::string &t) { return t.substr(t.find("\n# game ")); };
    EXPECT_EQ(body(after_menus), body(plain));
}

TEST(Verify, AReplayOfTheFirstFormatVerifiesWithoutChecksAndSaysSo)
{
    std::string dir;
    std::string text = slurp(kept_replay(staircase_game(30), &dir));
    ASSERT_FALSE(text.empty());
    // The whole run as the first format held it: no rules, no game start, no claims.
    std::string dir2 = make_play_dir();
    write_bytes(dir2 + "/hiscore.dat", read_bytes(OPEN_TABLE));
    write_bytes(dir2 + "/qvnsfida.dat", std::vector<unsigned char>(16, 0));
    run_headless(dir2, staircase_game(30), "--record '" + dir2 + "/run.replay'");
    std::string run = slurp(dir2 + "/run.replay");
    std::string old = "# coil replay 1\n# version " COIL_VERSION "\n" + run.substr(run.find("# recorded "));
    std::string without_claims;
    std::istringstream lines(old);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("# check ", 0) != 0 && line.rfind("# row ", 0) != 0 && line.rfind("# game ", 0) != 0)
            without_claims += line + "\n";
    std::ofstream(dir2 + "/old.replay") << without_claims;
    RunResult result = verify(dir2, dir2 + "/old.replay");
    EXPECT_EQ(result.status, 0) << result.errors;
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0], "verified: row 10 \"bob\", score 3, speed i (a format 1 replay: it holds no claims, "
                               "so nothing was checked)");
}

// The syscalls a save goes through: a kill at any one of them, counted from the row's
// claim, must leave the row's replay linked after the next start, or no row at all.
static const char SAVE_CALLS[] = "openat,write,pwrite64,fsync,fdatasync,rename,renameat2,unlink,unlinkat,close,flock";

static std::string shell_quote(const std::string &s)
{
    return "'" + s + "'";
}

static int run_with(const std::string &dir, const std::string &strace_options, const std::string &script_file)
{
    std::string command = "cd " + shell_quote(dir) + " && strace -f -qq -e trace=" + SAVE_CALLS + " " +
                          strace_options + " '" COIL_HEADLESS "' --keep < " + shell_quote(script_file) +
                          " > /dev/null 2>> errors.txt";
    return system(command.c_str());
}

TEST(Verify, AKillAtAnyStepOfANamesSaveLeavesTheRowsReplayLinkedAtTheNextStart)
{
    if (system("strace -V > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    std::string base = make_play_dir();
    std::string script = base + "/game.txt";
    std::ofstream(script) << staircase_game(30);
    write_bytes(base + "/hiscore.dat", read_bytes(OPEN_TABLE));
    write_bytes(base + "/qvnsfida.dat", std::vector<unsigned char>(16, 0));
    run_with(base, "-o calls.txt", script);
    std::vector<std::string> calls;
    std::istringstream in(slurp(base + "/calls.txt"));
    for (std::string line; std::getline(in, line);)
        calls.push_back(line);
    int claim = -1;
    for (int i = 0; i < (int)calls.size() && claim < 0; i++)
        if (calls[i].find("write(") != std::string::npos && calls[i].find("# row 10") != std::string::npos)
            claim = i;
    ASSERT_GE(claim, 0) << "the row's claim was never written";
    int saved_runs = 0;
    for (int n = claim + 1; n < (int)calls.size(); n++) {
        // strace counts each syscall on its own: the kill comes at this call's count among its kind.
        // Each line is "PID CALL(...) = RESULT", the pid padded with spaces to its width.
        auto call_of = [](const std::string &line) { return line.substr(line.find_first_not_of(' ', line.find(' '))); };
        std::string call = call_of(calls[n]);
        std::string name = call.substr(0, call.find('('));
        int count = 0;
        for (int i = 0; i <= n; i++)
            count += call_of(calls[i]).rfind(name + "(", 0) == 0;
        std::string dir = make_play_dir();
        write_bytes(dir + "/hiscore.dat", read_bytes(OPEN_TABLE));
        write_bytes(dir + "/qvnsfida.dat", std::vector<unsigned char>(16, 0));
        int raw = run_with(dir, "-o /dev/null -e inject=" + name + ":signal=KILL:when=" + std::to_string(count), script);
        EXPECT_TRUE(WIFSIGNALED(raw) || WEXITSTATUS(raw) == 128 + SIGKILL || WEXITSTATUS(raw) != 0) << call;
        // The next start tidies the folder, as the game does.
        RunResult next = run_headless(dir, "", "--keep");
        ASSERT_EQ(next.status, 0) << next.errors;
        std::vector<unsigned char> table = read_bytes(dir + "/hiscore.dat");
        if (std::string(table.begin() + 54, table.begin() + 60) != "bob   ")
            continue;
        saved_runs++;
        std::string links = slurp(dir + "/replays/links.txt");
        size_t link = links.find("\n10 3 bob ");
        ASSERT_NE(link, std::string::npos) << "killed at " << call << "\n" << links;
        std::string file = links.substr(link + 10, links.find('\n', link + 1) - link - 10);
        RunResult verdict = verify(dir, dir + "/replays/" + file);
        EXPECT_EQ(verdict.status, 0) << "killed at " << call << ": " << verdict.errors;
    }
    EXPECT_GT(saved_runs, 0) << "no kill came after the table was written";
}

TEST(Verify, AGameBegunRightAfterAnotherIsKeptFromItsOwnFirstBoard)
{
    // Rank 10 scores 1: a first game crashed at once scores 0 and is not kept; the next,
    // begun by itself on the same screen, eats and is.
    std::vector<unsigned char> table = read_bytes(OPEN_TABLE);
    table[96] = 1;
    std::string dir = make_play_dir();
    write_bytes(dir + "/hiscore.dat", table);
    write_bytes(dir + "/qvnsfida.dat", std::vector<unsigned char>(16, 0));
    std::string second = staircase_game(30);
    std::string script = "tick\nkeys ENTER\nidle\nkeys\ntick 7\ntick 5\nkeys UP\ntick\nkeys RIGHT\ntick\nkeys DOWN\n"
                         "tick 3\nkeys\n" + second.substr(second.find("keys UP"));
    RunResult run = run_headless(dir, script, "--keep");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::string links = slurp(dir + "/replays/links.txt");
    ASSERT_NE(links.find(" bob "), std::string::npos) << links;
    std::string file = dir + "/replays/" + links.substr(links.rfind(' ') + 1, links.size() - links.rfind(' ') - 2);
    std::string text = slurp(file);
    // Its game starts after the first one's draws, within the wake-up that ended it.
    EXPECT_EQ(text.find("draws 0 "), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find(" pending 2 bonus "), std::string::npos) << text.substr(0, 400);
    RunResult verdict = verify(dir, file);
    EXPECT_EQ(verdict.status, 0) << verdict.errors;
    ASSERT_EQ(verdict.lines.size(), 1u);
    EXPECT_EQ(verdict.lines[0].rfind("verified: row 10 \"bob\", score ", 0), 0u) << verdict.lines[0];
    EXPECT_EQ(text.find("check 0 "), std::string::npos);
}
