// repeat_test.cpp: the repeat delay of the keys that step, and presses a screen did not use, through the runner
#include <gtest/gtest.h>

#include <algorithm>

#include "screen_scripts.h"
#include "support.h"

static const char CLICK[] = "sound 1 150 128 1000 0";
static const char BONUS[] = "sound 3 150 128 1000 0";

static long count_of(const std::vector<std::string> &lines, const std::string &line)
{
    return std::count(lines.begin(), lines.end(), line);
}

TEST(Repeat, AHeldKeyStepsAtItsFirstReadThenOnceHeldPastTheDelayOnEveryRead)
{
    struct Case {
        const char *what;
        const std::string &table, &before;
        const char *hold;    // a runner line that holds the key or pad code
        const char *act;     // the trace line of one step
        int rate;            // reads a second on that screen
        int most = 1000;     // the most steps the screen takes
    };
    const Case CASES[] = {
        {"menu down", DEFAULT_TABLE, "tick\n", "keys DOWN", CLICK, 14},
        {"menu up", DEFAULT_TABLE, "tick\n", "keys UP", CLICK, 14},
        {"menu d-pad down", DEFAULT_TABLE, "tick\n", "pad DOWN", CLICK, 14},
        {"menu stick up", DEFAULT_TABLE, "tick\n", "axis 1 -32767", CLICK, 14},
        {"options down", DEFAULT_TABLE, TO_OPTIONS, "keys DOWN", CLICK, 14},
        {"options theme right", DEFAULT_TABLE, TO_OPTIONS, "keys RIGHT", CLICK, 14},
        {"options theme left with the d-pad", DEFAULT_TABLE, TO_OPTIONS, "pad LEFT", CLICK, 14},
        {"options enter on the theme row", DEFAULT_TABLE, TO_OPTIONS, "keys ENTER", BONUS, 14},
        {"options A on the theme row", DEFAULT_TABLE, TO_OPTIONS, "pad A", BONUS, 14},
        {"dialog left", DEFAULT_TABLE, TO_DIALOG, "keys LEFT", CLICK, 14},
        {"dialog right with the d-pad", DEFAULT_TABLE, TO_DIALOG, "pad RIGHT", CLICK, 14},
        {"name letter", OPEN_TABLE, TO_NAME, "keys K", CLICK, 10, 6},
        {"name backspace", OPEN_TABLE, TO_NAME, "keys BACKSPACE", CLICK, 10},
        {"name pad letter choice", OPEN_TABLE, TO_NAME, "pad UP", CLICK, 10},
        {"name pad erase", OPEN_TABLE, TO_NAME, "pad B", CLICK, 10},
    };
    for (const Case &c : CASES) {
        // The fewest reads that last 300 ms.
        int delay = (300 * c.rate + 999) / 1000;
        std::string release = c.hold[0] == 'a' ? "axis 1 0\n" : c.hold[0] == 'p' ? "pad\n" : "keys\n";
        long before = count_of(play_with(c.table, c.before + "tick 3\n").lines, c.act);
        // Held for the delay, for one read more, and for a second.
        for (int reads : {1, delay, delay + 1, c.rate}) {
            RunResult run = play_with(c.table, c.before + c.hold + "\ntick " + std::to_string(reads) + "\n" +
                                                   release + "tick 3\n");
            EXPECT_EQ(run.status, 0) << c.what << ": " << run.errors;
            long steps = count_of(run.lines, c.act) - before;
            EXPECT_EQ(steps, std::min(c.most, 1 + std::max(0, reads - delay))) << c.what << ", held for " << reads << " reads";
        }
    }
}

TEST(Repeat, AKeyLetGoAndPressedAgainBetweenTwoReadsStepsAgain)
{
    for (const char *again : {"keys\nkeys DOWN", "tap DOWN\nkeys DOWN", "padtap DOWN\npad DOWN"}) {
        std::string hold = again[0] == 'p' ? "pad DOWN" : "keys DOWN";
        RunResult run = play_with(DEFAULT_TABLE, "tick\n" + hold + "\ntick\n" + again + "\ntick\n");
        EXPECT_EQ(count_of(run.lines, CLICK), 2) << again;
    }
}

TEST(Repeat, APressTheScreenDidNotUseDoesNotActOnTheNext)
{
    // Escape tapped in the menu with Enter, in one batch after a frame: the game is not paused.
    RunResult escape = play_with(DEFAULT_TABLE, "tick\ntick\ntap ESC ENTER\ntick\nidle\ntick 7\ntick 3\nidle\n");
    EXPECT_NE(find_line(escape.lines, "draw sprites 1 0 0"), -1) << "the game did not start";
    EXPECT_EQ(dialog_line(escape.lines), -1) << "Escape from the menu paused the game";
    // The pad's Start pressed with Enter, tapped or held on: the new game is not paused.
    for (const char *start : {"padtap START", "pad START"}) {
        RunResult run = play_with(DEFAULT_TABLE, std::string("tick\ntap ENTER\n") + start + "\ntick\nidle\ntick 7\ntick 3\nidle\n");
        EXPECT_NE(find_line(run.lines, "draw sprites 1 0 0"), -1) << start;
        EXPECT_EQ(dialog_line(run.lines), -1) << start << " with Enter paused the new game";
    }
    // Enter and keypad Enter together choose the options row once: the theme is not applied.
    RunResult both = play_with(DEFAULT_TABLE, "tick\ntap DOWN\ntick\ntap ENTER ENTER_PAD\nidle\ntick 7\ntick 3\nidle\n");
    EXPECT_NE(find_line(both.lines, "draw menu 3 0 0"), -1) << "the options screen did not open";
    EXPECT_EQ(find_line(both.lines, BONUS), -1) << "keypad Enter chose again on the options screen";
    // Taps during the wipe into the options screen belong to neither screen: its pointer
    // and theme stay, and nothing clicks.
    const std::string INTO_OPTIONS = "tick\n" + menu_moves_to("options") + "keys ENTER\nidle\nkeys\n";
    RunResult wiped = play_with(DEFAULT_TABLE, INTO_OPTIONS + "tick 3\ntap DOWN RIGHT ENTER\ntick 4\ntick\ntick\n");
    RunResult plain = play_with(DEFAULT_TABLE, INTO_OPTIONS + "tick 3\ntick 4\ntick\ntick\n");
    EXPECT_EQ(wiped.lines, plain.lines) << "a tap during the wipe acted on the options screen";
    // A key still held reads as held on the next screen, as a press of its own there.
    RunResult held = play_with(DEFAULT_TABLE, "tick\ntap DOWN\ntick\nkeys ENTER\nidle\ntick 7\ntick 6\nkeys\ntick\n");
    EXPECT_EQ(count_of(held.lines, BONUS), 2) << "Enter held into the options screen: its first read and the one after the delay";
}
