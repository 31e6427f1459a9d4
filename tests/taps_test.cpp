// taps_test.cpp: keys pressed and let go between two reads, on every screen, through the runner
#include <gtest/gtest.h>

#include <algorithm>

#include "screen_scripts.h"
#include "support.h"
#include "tables/layout.h"

typedef std::vector<std::string> Lines;

static const std::string AFTER = "tick 3\nidle\n";

TEST(Taps, ATapActsAsAKeyHeldForOneReadOnEveryScreen)
{
    struct Case {
        const char *what;
        const std::string &table, &before;
        const char *key, *read;   // read: "tick" for a key a frame reads, "idle" for one that ends a screen
    };
    const Case CASES[] = {
        {"menu down", DEFAULT_TABLE, "tick\n", "DOWN", "tick"},
        {"menu up", DEFAULT_TABLE, "tick\n", "UP", "tick"},
        {"menu enter", DEFAULT_TABLE, "tick\n", "ENTER", "idle"},
        {"options down", DEFAULT_TABLE, TO_OPTIONS, "DOWN", "tick"},
        {"options theme right", DEFAULT_TABLE, TO_OPTIONS, "RIGHT", "tick"},
        {"options theme left", DEFAULT_TABLE, TO_OPTIONS, "LEFT", "tick"},
        {"options enter", DEFAULT_TABLE, TO_OPTIONS + "keys DOWN\ntick\nkeys\n", "ENTER", "tick"},
        {"options escape", DEFAULT_TABLE, TO_OPTIONS, "ESC", "idle"},
        {"table escape", DEFAULT_TABLE, TO_TABLE, "ESC", "idle"},
        {"information escape", DEFAULT_TABLE, TO_INFO, "ESC", "idle"},
        {"steering at the slowest speed", DEFAULT_TABLE, TO_SLOW_GAME, "UP", "tick"},
        {"steering", DEFAULT_TABLE, TO_GAME + "tick\n", "DOWN", "tick"},
        {"pause", DEFAULT_TABLE, TO_GAME + "tick\n", "ESC", "idle"},
        {"dialog left", DEFAULT_TABLE, TO_DIALOG, "LEFT", "tick"},
        {"dialog resume", DEFAULT_TABLE, TO_DIALOG, "N", "idle"},
        {"dialog quit", DEFAULT_TABLE, TO_DIALOG + "keys LEFT\ntick\nkeys\n", "Y", "idle"},
        {"name letter", OPEN_TABLE, TO_NAME, "K", "tick"},
        {"name erase", OPEN_TABLE, TO_NAME + "keys K\ntick\nkeys\n", "BACKSPACE", "tick"},
        {"name confirm", OPEN_TABLE, TO_NAME + "keys K\ntick\nkeys\n", "ENTER", "tick"},
    };
    for (const Case &c : CASES) {
        std::string read = std::string(c.read) + "\n";
        RunResult tapped = play_with(c.table, c.before + "tap " + c.key + "\n" + read + AFTER);
        RunResult held = play_with(c.table, c.before + "keys " + c.key + "\n" + read + "keys\n" + AFTER);
        RunResult untouched = play_with(c.table, c.before + read + AFTER);
        EXPECT_EQ(tapped.status, 0) << c.what << ": " << tapped.errors;
        EXPECT_EQ(tapped.lines, held.lines) << c.what;
        EXPECT_NE(tapped.lines, untouched.lines) << c.what << ": the tap did nothing";
    }
}

static Lines pointers(const Lines &lines)
{
    Lines out;
    for (const std::string &l : lines)
        if (l.rfind("draw menu 1 " + std::to_string(MENU_POINTER_X) + " ", 0) == 0)
            out.push_back(l);
    return out;
}

TEST(Taps, TapsOfOneKeyBeforeOneReadCountOnceAndEachReadTakesItsOwn)
{
    RunResult twice = play_with(DEFAULT_TABLE, "tick\ntap DOWN DOWN\ntick\ntap DOWN\ntick\ntick\n");
    EXPECT_EQ(pointers(twice.lines),
              (Lines{menu_pointer(1), menu_pointer(2), menu_pointer(3), menu_pointer(3)}));
}

TEST(Taps, AnEndKeyWaitsForAFrameToTakeTheKeysPressedBeforeIt)
{
    // Down then Enter before a frame: the row below is chosen, as the player meant.
    RunResult down_enter = play_with(DEFAULT_TABLE, "tick\ntap DOWN ENTER\nidle\ntick\nidle\ntick 7\ntick\n");
    EXPECT_EQ(pointers(down_enter.lines).back(), menu_pointer(2));
    EXPECT_NE(find_line(down_enter.lines, "draw menu 3 0 0"), -1) << "the options screen was not opened";
    // Enter then Down: Enter acts at once on the first row.
    RunResult enter_down = play_with(DEFAULT_TABLE, "tick\ntap ENTER DOWN\nidle\ntick 7\ntick\n");
    EXPECT_EQ(find_line(enter_down.lines, "draw menu 3 0 0"), -1);
    EXPECT_NE(find_line(enter_down.lines, "draw sprites 1 0 0"), -1) << "the game was not started";
    // Left then Y in the dialog quits once Left has reached a frame.
    RunResult quit = play_with(DEFAULT_TABLE, TO_DIALOG + "tap LEFT Y\nidle\ntick\nidle\ntick 7\ntick\n");
    EXPECT_NE(find_line(quit.lines, "draw menu 0 0 0", find_line(quit.lines, "draw menu 10 295 150")), -1)
        << "the game did not quit to the menu";
}

TEST(Taps, AnEndKeyThatWasNotWantedThenIsForgotten)
{
    // Y while resume is chosen does nothing, and does not quit once Left chooses quit.
    RunResult run = play_with(DEFAULT_TABLE, TO_DIALOG + "tap Y\nidle\ntick\ntap LEFT\ntick\nidle\ntick 9\ntick\n");
    EXPECT_EQ(find_line(run.lines, "draw menu 0 0 0", find_line(run.lines, "draw menu 10 295 150")), -1);
    EXPECT_NE(find_line(run.lines, "draw menu 8 304 242"), -1) << "quit was not chosen";
}

TEST(Taps, EscapeTappedWhileFramesAreDueLeavesOnceTheyAreDrawn)
{
    RunResult run = play_with(DEFAULT_TABLE, TO_TABLE + "tap ESC\ntick 3\ntick 9\ntick\n");
    int menu = find_line(run.lines, "draw menu 0 0 0", find_line(run.lines, "draw menu 6 0 0"));
    ASSERT_NE(menu, -1) << "the table was not left";
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.begin() + menu, "draw menu 6 0 0"), 4)
        << "the three due frames come first";
}

TEST(Taps, NamesKeepTheOrderTheyWereTypedInOnePerStep)
{
    const NameCase CASES[] = {
        // Three letters before one step come one per step, in the order typed.
        {"tap T A B\ntick 3\ntap ENTER\ntick\n", "tab   "},
        // Erasing and confirming keep their places too.
        {"tap Z X BACKSPACE O ENTER\ntick 5\n", "zo    "},
        // Letters after Enter are not part of the name.
        {"tap J O ENTER Y\ntick 5\n", "jo    "},
        // Held together from one read, the letter order decides, as ever, once and again
        // after the repeat delay of 3 steps.
        {"keys T A\ntick 4\nkeys\ntap ENTER\ntick\n", "aa    "},
        // A letter held over three steps types once; over five, at steps 1, 4 and 5.
        {"keys M\ntick 3\nkeys\ntap ENTER\ntick\n", "m     "},
        {"keys M\ntick 5\nkeys\ntap ENTER\ntick\n", "mmm   "},
    };
    expect_saved_names(CASES, std::size(CASES));
}
