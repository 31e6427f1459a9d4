// replay_header_test.cpp: how strictly a replay's header is read (its format, lengths, lines' order and end), and the scratch folder played in
#include <fcntl.h>
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/assets.h"
#include "replay/replay_file.h"
#include "support.h"

// The header this build writes for the default score files, and its body's first line.
static std::string written_header()
{
    std::string dir = make_play_dir();
    // The table is copied from the shared play folder, so the tests can compare the header's bytes
    // with that same file.
    write_bytes(dir + "/hiscore.dat", read_bytes(std::string(COIL_PLAY_DIR) + "/hiscore.dat"));
    // Sixteen equal bytes give a byte line that the tests can spell out whole: 07 sixteen times.
    write_bytes(dir + "/qvnsfida.dat", std::vector<unsigned char>(16, 7));
    std::string path = dir + "/header";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    // The date is passed in, so the header's date line does not depend on the clock.
    EXPECT_EQ(write_replay_header(fd, dir.c_str(), "2027-01-02 10:00:00 +0000"), 0);
    close(fd);
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Changes the first match only. Text that is not there fails the test, as the case would otherwise
// try an unedited header, and comes back unchanged, because replace() throws on a position of
// npos.
static std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The line of the header that starts with `start`, without its newline.
static std::string line_of(const std::string &text, const std::string &start)
{
    // The newline in the search keeps `start` from matching in the middle of a line, and the + 1
    // steps over it. When nothing matches, npos + 1 wraps to 0 and the text's first line is
    // returned.
    size_t at = text.find("\n" + start) + 1;
    return text.substr(at, text.find('\n', at) - at);
}

// Each case is the good header with one edit. The reader must either return null and leave `at` on
// the body's first byte, or return a message that contains the case's words.
TEST(ReplayHeader, IsReadLineByLineAsWrittenAndNothingElse)
{
    const std::string good = written_header(), body = "tick 1\npress DOWN\n";
    const std::string hiscore = line_of(good, "# file hiscore.dat "), fida = line_of(good, "# file qvnsfida.dat ");
    const std::string fida_bytes = "# bytes 07070707070707070707070707070707";
    // The edits below cut and replace these exact lines, so the layout is settled first: length
    // line, one byte line, then the end line, with qvnsfida.dat as the last score file.
    ASSERT_EQ(fida, "# file qvnsfida.dat 16");
    ASSERT_NE(good.find(fida + "\n" + fida_bytes + "\n# end of header\n"), std::string::npos) << good;
    const std::string rules = line_of(good, "# rules "), date = line_of(good, "# recorded ");
    const std::string game = "# game speed 3 theme 2 music 1 effects 0 draws 41 pending 2 bonus 5,7 held UP PAD_A\n";
    // The game line goes right before the first score file's line, after the version, rules and
    // date.
    const std::string at_game = replaced(good, hiscore, game.substr(0, game.size() - 1) + "\n" + hiscore);
    struct Case {
        const char *what;
        std::string text;
        const char *says;   // null when it is read
        bool ends = false;  // the text ends there, with no body after it
    };
    // Where two things could be wrong, the edit leaves one. The 130 zeros are 65 bytes, just as
    // their length line says, so only the line's own length is at fault; 0000000000016 is still 16
    // and fails by its thirteen digits. Rules and date swap through "@rules", since replacing one
    // directly by the other would leave two equal lines and the next edit would hit the wrong one.
    const Case CASES[] = {
        {"as written", good, nullptr},
        {"a kept replay's, from where its game began", at_game, nullptr},
        {"an empty score file", replaced(good, fida + "\n" + fida_bytes, "# file qvnsfida.dat 0"), nullptr},
        {"an absent score file", replaced(good, fida + "\n" + fida_bytes, "# file qvnsfida.dat absent"), nullptr},
        // The format: one digit, of a format this build knows.
        {"format 0", replaced(good, "# coil replay 2", "# coil replay 0"), "format"},
        {"format 3", replaced(good, "# coil replay 2", "# coil replay 3"), "format"},
        {"format 22", replaced(good, "# coil replay 2", "# coil replay 22"), "format"},
        {"format 2 and more", replaced(good, "# coil replay 2", "# coil replay 2x"), "format"},
        {"no format", replaced(good, "# coil replay 2", "# coil replay "), "format"},
        {"another magic", replaced(good, "# coil replay 2", "# coil replays 2"), "not a Coil replay"},
        // The lines before the score files, each in its place.
        {"no version", replaced(good, "# version ", "# versio "), "no version line"},
        {"a version too long to be one", replaced(good, "# version ", "# version " + std::string(40, '9')),
         "no version line"},
        {"no rules", replaced(good, "# rules ", "# rule "), "does not name its rules"},
        {"rules too long to be any", replaced(good, "# rules ", "# rules " + std::string(70, 'f')),
         "does not name its rules"},
        {"no date", replaced(good, "# recorded ", "# record "), "no date line"},
        {"the date before the rules", replaced(replaced(replaced(good, rules, "@rules"), date, rules), "@rules", date),
         "does not name its rules"},
        {"a speed no build has", replaced(at_game, "speed 3", "speed 0"), "no speed or theme"},
        {"a theme no build has", replaced(at_game, "theme 2", "theme 9"), "no speed or theme"},
        {"a key no build has", replaced(at_game, "held UP", "held UPP"), "unknown key"},
        {"a game line cut short", replaced(at_game, " bonus 5,7", ""), "where its game began is damaged"},
        // Counts that would keep the game drawing random numbers for ever, or step back.
        {"draws no run makes", replaced(at_game, "draws 41", "draws 100000000000"), "where its game began is damaged"},
        {"draws below zero", replaced(at_game, "draws 41", "draws -1"), "where its game began is damaged"},
        {"pending ticks below zero", replaced(at_game, "pending 2", "pending -1"), "where its game began is damaged"},
        // The score files' lengths, and the bytes that must make them up exactly.
        {"the score files in another order",
         good.substr(0, good.find(hiscore)) + good.substr(good.find(fida), good.find("# end of header") - good.find(fida)) +
             good.substr(good.find(hiscore), good.find(fida) - good.find(hiscore)) + "# end of header\n",
         "score files"},
        {"a length with a sign", replaced(good, fida, "# file qvnsfida.dat +16"), "not a number"},
        {"a length with a letter", replaced(good, fida, "# file qvnsfida.dat 16a"), "not a number"},
        {"a length of thirteen digits", replaced(good, fida, "# file qvnsfida.dat 0000000000016"), "not a number"},
        {"no length", replaced(good, fida, "# file qvnsfida.dat "), "not a number"},
        {"fewer bytes than the length", replaced(good, fida, "# file qvnsfida.dat 17"), "fewer bytes"},
        {"more bytes than the length", replaced(good, fida, "# file qvnsfida.dat 15"), "damaged"},
        {"an odd digit", replaced(good, fida_bytes, fida_bytes + "0"), "damaged"},
        {"a byte line longer than any written",
         replaced(replaced(good, fida, "# file qvnsfida.dat 65"), fida_bytes, "# bytes " + std::string(130, '0')),
         "damaged"},
        {"an empty byte line", replaced(good, fida_bytes, "# bytes \n" + fida_bytes), "damaged"},
        // The end of the header: the line itself, right after the last score file.
        {"no end line", replaced(good, "# end of header\n", ""), "does not end"},
        {"an end line with more after it", replaced(good, "# end of header", "# end of header."), "does not end"},
        {"a line before the end", replaced(good, "# end of header", "# note\n# end of header"), "does not end"},
        {"lines ended for another system", replaced(good, "# end of header\n", "# end of header\r\n"),
         "does not end"},
        {"an end line without its newline", good.substr(0, good.size() - 1), "does not end", true},
        {"a header line too long for a header", replaced(good, "# recorded ", "# recorded " + std::string(300, '1')),
         "no date line"},
    };
    for (const Case &c : CASES) {
        // The case without a last newline gets no body: "tick 1" would join the end line and make
        // it a line with more after it, which is another case.
        std::string text = c.ends ? c.text : c.text + body;
        ReplayHeader header;
        size_t at = 0;
        const char *why = read_replay_header(text.data(), text.size(), &header, &at);
        if (!c.says) {
            EXPECT_EQ(why, nullptr) << c.what << ": " << why;
            // `at` is where a player of the replay would go on reading, so exactly the two body
            // lines must be left from there.
            EXPECT_EQ(text.substr(at), body) << c.what << ": the body does not start after the header";
            continue;
        }
        // This stops the test on null, as the next line builds a string from `why`.
        ASSERT_NE(why, nullptr) << c.what << " was read";
        // Only a part of the message is compared, so its wording can change around that part.
        EXPECT_NE(std::string(why).find(c.says), std::string::npos) << c.what << ": " << why;
    }
}

TEST(ReplayHeader, HoldsTheScoreFilesAndWhereAGameBeganAsWritten)
{
    const std::string good = written_header();
    std::string text = replaced(good, line_of(good, "# file hiscore.dat "),
                                "# game speed 3 theme 2 music 1 effects 0 draws 41 pending 2 bonus 5,7 held UP PAD_A\n" +
                                    line_of(good, "# file hiscore.dat "));
    ReplayHeader header;
    size_t at = 0;
    // The fields below are only worth comparing once the header is accepted, so a refusal ends the
    // test here.
    ASSERT_EQ(read_replay_header(text.data(), text.size(), &header, &at), nullptr);
    EXPECT_EQ(header.format, 2);
    EXPECT_STREQ(header.rules, RULES_NAME);
    EXPECT_EQ(header.starts_at_game, 1);
    const ReplayGameStart &g = header.game;
    // Nine numbers in one comparison, so a failure prints them all: "bonus 5,7" gives 5 and 7, and
    // the last 2 counts the held keys UP and PAD_A.
    EXPECT_EQ(std::vector<long>({g.speed_level, g.theme, g.music_on, g.effects_on, g.draws, g.pending_ticks, g.bonus_x,
                                 g.bonus_y, g.held_count}),
              std::vector<long>({3, 2, 1, 0, 41, 2, 5, 7, 2}));
    std::vector<unsigned char> table = read_bytes(std::string(COIL_PLAY_DIR) + "/hiscore.dat");
    // files[] follows the order of the header's lines: hiscore.dat at 0, qvnsfida.dat at 1.
    ASSERT_EQ(header.files[0].present, 1);
    EXPECT_EQ(header.files[0].size, (long)table.size());
    EXPECT_EQ(std::vector<unsigned char>(header.files[0].bytes, header.files[0].bytes + header.files[0].kept), table);
    EXPECT_EQ(std::vector<unsigned char>(header.files[1].bytes, header.files[1].bytes + header.files[1].kept),
              std::vector<unsigned char>(16, 7));
}

// The names in `folder`, sorted.
static std::vector<std::string> names_in(const std::string &folder)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
                names.push_back(e->d_name);
        closedir(d);
    }
    // readdir() returns names in no set order, so they are sorted to compare with a sorted list.
    std::sort(names.begin(), names.end());
    return names;
}

// A replay is played among the datafiles of the folder it is started from and the score
// files its header holds, exactly: a file absent then is absent, whatever the folder held.
TEST(ReplayScratch, HoldsTheHeadersScoreFilesAndLinksToTheDatafilesAndNothingElse)
{
    std::string text = written_header(), here = make_play_dir();
    // Both lines go, the length and its bytes, since an absent file has no byte line.
    text = replaced(text, "# file qvnsfida.dat 16\n# bytes 07070707070707070707070707070707", "# file qvnsfida.dat absent");
    ReplayHeader header;
    size_t at = 0;
    ASSERT_EQ(read_replay_header(text.data(), text.size(), &header, &at), nullptr);
    std::vector<unsigned char> table = read_bytes(std::string(COIL_PLAY_DIR) + "/hiscore.dat");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The links must lead to the folder the replay is started from, so the test moves into a play
    // folder of its own. The current folder belongs to the whole process and is put back at the
    // end.
    ASSERT_EQ(chdir(here.c_str()), 0);
    std::vector<std::string> want;
    for (const AssetCatalogueEntry &entry : ASSET_CATALOGUE)
        want.push_back(entry.file_name);
    // Only the first score file is expected, as the header says the second is absent.
    want.push_back(SCORE_FILES[0]);
    std::sort(want.begin(), want.end());

    // A folder named for it, made by an earlier replay and holding another run's files: made
    // over, its mark kept.
    std::string given = make_play_dir() + "/scores";
    char path[4096];
    ASSERT_EQ(make_scratch_folder(&header, given.c_str(), path, sizeof path), nullptr);
    // Leftovers of both kinds: a table the second call must write over, and a qvnsfida.dat it must
    // remove because the header has none.
    write_bytes(given + "/hiscore.dat", std::vector<unsigned char>(400, 1));
    write_bytes(given + "/qvnsfida.dat", std::vector<unsigned char>(16, 1));
    EXPECT_EQ(make_scratch_folder(&header, given.c_str(), path, sizeof path), nullptr);
    std::vector<std::string> marked = want;
    // The mark goes in front, where sorting puts a leading dot before letters and digits, so the
    // list stays in the order names_in gives.
    marked.insert(marked.begin(), ".coil-replay-folder");
    EXPECT_EQ(names_in(given), marked);
    EXPECT_EQ(read_bytes(given + "/hiscore.dat"), table);
    for (const AssetCatalogueEntry &entry : ASSET_CATALOGUE) {
        char target[4096] = {};
        // readlink() adds no terminating zero, so the string is built from the returned length; a
        // failure returns -1 and becomes an empty string, which cannot match.
        ssize_t n = readlink((given + "/" + entry.file_name).c_str(), target, sizeof target - 1);
        EXPECT_EQ(std::string(target, n > 0 ? n : 0), here + "/" + entry.file_name);
    }

    // One of its own under $TMPDIR, gone once the replay is over with what the game added.
    std::string tmp = make_play_dir() + "/tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 0755), 0);
    // Unset and empty both end up as an empty string here, and both are unset again afterwards.
    std::string saved = getenv("TMPDIR") ? getenv("TMPDIR") : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    // With no folder given, the function picks a name itself and writes it to `path`, which the
    // checks and the removal below use.
    const char *why = make_scratch_folder(&header, nullptr, path, sizeof path);
    if (saved.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", saved.c_str(), 1);
    EXPECT_EQ(why, nullptr);
    // rfind() from position 0 can match only at the start, so this asks whether the path begins
    // with that prefix.
    EXPECT_EQ(std::string(path).rfind(tmp + "/coil-replay-", 0), 0u) << path;
    // Compared with `want`, not `marked`: a folder of its own carries no mark file.
    EXPECT_EQ(names_in(path), want);
    // Neither file was there when the folder was made, so a removal that deleted only what was put
    // in at first would leave them, and the folder, behind.
    write_bytes(std::string(path) + "/" + SCORE_LOCK_FILE, {});
    write_bytes(std::string(path) + "/qvnsfida.dat", std::vector<unsigned char>(16, 0));
    remove_scratch_folder(path);
    EXPECT_EQ(names_in(tmp), std::vector<std::string>());
    ASSERT_EQ(chdir(cwd), 0);
}
