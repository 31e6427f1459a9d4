// screen_scripts.h: runner scripts that bring the game to each screen, and runs in a play folder with a chosen table
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support.h"

// A play folder with the given table, so that a game scoring 0 can enter it or not.
inline RunResult play_with(const std::string &table, const std::string &script, std::string *dir_out = nullptr)
{
    std::string dir = make_play_dir();
    write_bytes(dir + "/hiscore.dat", read_bytes(table));
    write_bytes(dir + "/qvnsfida.dat", std::vector<unsigned char>(16, 0));
    if (dir_out)
        *dir_out = dir;
    return run_headless(dir, script);
}

inline const std::string DEFAULT_TABLE = std::string(COIL_PLAY_DIR) + "/hiscore.dat";
// A table whose last row scores 0, so any finished game enters it.
inline const std::string OPEN_TABLE = COIL_SESSIONS "full_session.hiscore";

inline const std::string TO_GAME = choose_menu_row("play");
inline const std::string TO_OPTIONS = choose_menu_row("options") + "tick\n";
inline const std::string TO_TABLE = choose_menu_row("high scores") + "tick\n";
inline const std::string TO_INFO = choose_menu_row("information") + "tick\n";
// Options: the slowest speed chosen, then back and into a game.
inline const std::string TO_SLOW_GAME = TO_OPTIONS + "keys DOWN\ntick\nkeys ENTER\ntick\nkeys ESC\nidle\nkeys\n"
                                                     "tick 7\ntick\nkeys ENTER\nidle\nkeys\ntick 7\ntick 2\n";
inline const std::string TO_DIALOG = TO_GAME + "tick 2\nkeys ESC\nidle\nkeys\ntick\n";
// Up, right and down turn the fresh snake into its own body: the game ends into the table.
inline const std::string TO_NAME = TO_GAME + "tick\nkeys UP\ntick\nkeys RIGHT\ntick\nkeys DOWN\ntick\nkeys\n";

// The first line at or after `from` that draws the pause dialog, with the keys' pictures or
// the pad's, or -1.
inline int dialog_line(const std::vector<std::string> &lines, int from = 0)
{
    int keys = find_line(lines, "draw menu 10 295 150", from), pad = find_line(lines, "draw menu 12 295 150", from);
    return keys < 0 ? pad : pad < 0 ? keys : std::min(keys, pad);
}

// The trace with the pad's pictures of the dialog and the name panel drawn as the keys' are,
// to compare what a pad and a keyboard did.
inline std::vector<std::string> with_keyboard_pictures(std::vector<std::string> lines)
{
    const struct {
        const char *pad, *keys;
    } SAME[] = {{"draw menu 12 ", "draw menu 10 "}, {"draw menu 13 ", "draw menu 7 "}, {"draw menu 14 ", "draw menu 11 "}};
    for (std::string &l : lines)
        for (const auto &s : SAME)
            if (l.rfind(s.pad, 0) == 0)
                l = s.keys + l.substr(std::string(s.pad).size());
    return lines;
}

// The name a run saved into OPEN_TABLE, six letters with blanks.
inline std::string saved_name(const std::string &dir)
{
    std::vector<unsigned char> table = read_bytes(dir + "/hiscore.dat");
    // Names lie first in the file, six bytes a row; the new row is the only one not in the old table.
    std::vector<unsigned char> old = read_bytes(OPEN_TABLE);
    for (int row = 0; row < 10; row++)
        if (!std::equal(table.begin() + row * 6, table.begin() + row * 6 + 6, old.begin() + row * 6))
            return std::string(table.begin() + row * 6, table.begin() + row * 6 + 6);
    return "";
}

// Runner lines typed once name entry began, and the name they must save.
struct NameCase {
    const char *typing;
    const char *name;
};

inline void expect_saved_names(const NameCase *cases, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        std::string dir;
        RunResult run = play_with(OPEN_TABLE, TO_NAME + cases[i].typing + "tick 2\n", &dir);
        EXPECT_EQ(run.status, 0) << cases[i].typing << run.errors;
        EXPECT_EQ(saved_name(dir), cases[i].name) << cases[i].typing;
    }
}
