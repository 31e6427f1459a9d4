// pad_test.cpp: the pad's buttons, d-pad and left stick as the keys each screen reads, through the runner
#include <gtest/gtest.h>

#include "screen_scripts.h"
#include "support.h"

typedef std::vector<std::string> Lines;

static const std::string AFTER = "tick 3\nidle\n";

TEST(Pad, ButtonsAndDirectionsActAsTheirKeysOnEveryScreen)
{
    struct Case {
        const char *what;
        const std::string &table, &before;
        const char *pad, *key;   // a pad name, or "axis ..." for the sticks; key "" when nothing may happen
        const char *read;        // "tick" for a key a frame reads, "idle" for one that ends a screen
    };
    const Case CASES[] = {
        {"menu d-pad down", DEFAULT_TABLE, "tick\n", "DOWN", "DOWN", "tick"},
        {"menu d-pad up", DEFAULT_TABLE, "tick\n", "UP", "UP", "tick"},
        {"menu stick up", DEFAULT_TABLE, "tick\n", "axis 1 -32767", "UP", "tick"},
        {"menu stick down past the dead zone", DEFAULT_TABLE, "tick\n", "axis 1 12000", "DOWN", "tick"},
        {"menu stick inside the dead zone", DEFAULT_TABLE, "tick\n", "axis 1 -10000 0 10000", "", "tick"},
        // A third of the travel (42 of 127) is still at rest; one step past it presses.
        {"options stick at a third of its travel", DEFAULT_TABLE, TO_OPTIONS,
         "axis 0 -10837 1 -10837\naxis 0 10837 1 10837", "", "tick"},
        {"menu stick just past a third down", DEFAULT_TABLE, "tick\n", "axis 1 11095", "DOWN", "tick"},
        {"menu stick just past a third up", DEFAULT_TABLE, "tick\n", "axis 1 -11095", "UP", "tick"},
        {"options stick just past a third right", DEFAULT_TABLE, TO_OPTIONS, "axis 0 11095", "RIGHT", "tick"},
        {"menu A", DEFAULT_TABLE, "tick\n", "A", "ENTER", "idle"},
        {"menu start", DEFAULT_TABLE, "tick\n", "START", "ENTER", "idle"},
        {"menu B", DEFAULT_TABLE, "tick\n", "B", "", "idle"},
        {"menu X, Y, shoulders and back", DEFAULT_TABLE, "tick\n", "X Y LB RB BACK", "", "idle"},
        // Linux reports a trigger at rest as fully negative: neither end nor the right stick reads.
        {"menu triggers pulled", DEFAULT_TABLE, "tick\n", "axis 2 32767 5 32767", "", "tick"},
        {"menu triggers let go", DEFAULT_TABLE, "tick\n", "axis 2 32767 5 32767\naxis 2 -32767 5 -32767", "", "tick"},
        {"menu right stick", DEFAULT_TABLE, "tick\n", "axis 3 -32767 4 32767", "", "tick"},
        {"options d-pad right", DEFAULT_TABLE, TO_OPTIONS, "RIGHT", "RIGHT", "tick"},
        {"options stick left", DEFAULT_TABLE, TO_OPTIONS, "axis 0 -32767", "LEFT", "tick"},
        {"options triggers and right stick", DEFAULT_TABLE, TO_OPTIONS, "axis 2 32767 3 32767 4 32767 5 32767", "", "tick"},
        {"options A", DEFAULT_TABLE, TO_OPTIONS + "keys DOWN\ntick\nkeys\n", "A", "ENTER", "tick"},
        {"options B", DEFAULT_TABLE, TO_OPTIONS, "B", "ESC", "idle"},
        {"table B", DEFAULT_TABLE, TO_TABLE, "B", "ESC", "idle"},
        {"information B", DEFAULT_TABLE, TO_INFO, "B", "ESC", "idle"},
        {"steering with the d-pad", DEFAULT_TABLE, TO_GAME + "tick\n", "DOWN", "DOWN", "tick"},
        {"steering with the stick", DEFAULT_TABLE, TO_GAME + "tick\n", "axis 1 -32767", "UP", "tick"},
        {"steering ignores the triggers", DEFAULT_TABLE, TO_GAME + "tick\n", "axis 2 32767 5 32767", "", "tick"},
        {"start pauses", DEFAULT_TABLE, TO_GAME + "tick\n", "START", "ESC", "idle"},
        {"B pauses", DEFAULT_TABLE, TO_GAME + "tick\n", "B", "ESC", "idle"},
        {"A plays on", DEFAULT_TABLE, TO_GAME + "tick\n", "A", "", "idle"},
        {"dialog left", DEFAULT_TABLE, TO_DIALOG, "LEFT", "LEFT", "tick"},
        {"dialog A resumes while resume is lit", DEFAULT_TABLE, TO_DIALOG, "A", "N", "idle"},
        {"dialog A quits once quit is lit", DEFAULT_TABLE, TO_DIALOG + "keys LEFT\ntick\nkeys\n", "A", "Y", "idle"},
    };
    for (const Case &c : CASES) {
        std::string pad = c.pad, read = std::string(c.read) + "\n";
        bool axis = pad.rfind("axis", 0) == 0;
        std::string press = axis ? pad + "\n" : "pad " + pad + "\n";
        std::string release = axis ? "axis 0 0 1 0 2 -32767 3 0 4 0 5 -32767\n" : "pad\n";
        RunResult by_pad = play_with(c.table, c.before + press + read + release + AFTER);
        std::string key = *c.key ? std::string("keys ") + c.key + "\n" + read + "keys\n" : read;
        RunResult by_key = play_with(c.table, c.before + key + AFTER);
        EXPECT_EQ(by_pad.status, 0) << c.what << ": " << by_pad.errors;
        EXPECT_EQ(with_keyboard_pictures(by_pad.lines), by_key.lines) << c.what;
        if (*c.key) {
            EXPECT_NE(by_pad.lines, play_with(c.table, c.before + read + AFTER).lines) << c.what << ": did nothing";
        }
        if (!axis && *c.key) {
            RunResult tapped = play_with(c.table, c.before + "padtap " + pad + "\n" + read + AFTER);
            RunResult key_tapped = play_with(c.table, c.before + "tap " + c.key + "\n" + read + AFTER);
            EXPECT_EQ(with_keyboard_pictures(tapped.lines), key_tapped.lines) << c.what << ", tapped";
        }
    }
}

TEST(Pad, AButtonThatEndedAScreenActsNoMoreUntilLetGo)
{
    // A quits from the dialog and is held through the wipe: the menu does not start a game.
    RunResult quit = play_with(DEFAULT_TABLE, TO_DIALOG + "padtap LEFT\ntick\npad A\nidle\ntick 7\ntick 2\nidle\ntick\n");
    int menu = find_line(quit.lines, "draw menu 0 0 0", dialog_line(quit.lines));
    ASSERT_NE(menu, -1) << "the game did not quit to the menu";
    EXPECT_EQ(find_line(quit.lines, "wipe 540", menu), -1) << "A held from the dialog chose a menu row";
    // Let go and pressed again, it does.
    RunResult again = play_with(DEFAULT_TABLE, TO_DIALOG + "padtap LEFT\ntick\npad A\nidle\ntick 7\ntick 2\npad\npad A\nidle\ntick\n");
    EXPECT_NE(find_line(again.lines, "wipe 540", find_line(again.lines, "draw menu 0 0 0", dialog_line(again.lines))), -1);
    // Start that started the game, still held, does not pause it.
    RunResult start = play_with(DEFAULT_TABLE, "tick\npad START\nidle\ntick 7\ntick 3\nidle\ntick\n");
    EXPECT_NE(find_line(start.lines, "draw sprites 1 0 0"), -1) << "the game did not start";
    EXPECT_EQ(dialog_line(start.lines), -1) << "Start held from the menu paused the game";
}

TEST(Pad, UnpluggedDuringPlayPausesAndElsewhereIsPassedOver)
{
    RunResult in_play = play_with(DEFAULT_TABLE, TO_GAME + "tick\npad DOWN\ntick\nunplug\nidle\ntick\n");
    EXPECT_NE(dialog_line(in_play.lines), -1) << "losing the pad did not pause";
    RunResult in_menu = play_with(DEFAULT_TABLE, "tick\nunplug\ntick\nkeys ENTER\nidle\nkeys\ntick 7\ntick 3\nidle\n");
    EXPECT_EQ(dialog_line(in_menu.lines), -1) << "a pad lost in the menu paused the next game";
}

TEST(Pad, PulledOutWhileADirectionIsHeldLetsItGo)
{
    // Held long enough to walk, the pointer stops where it would had the d-pad been let go.
    const std::string HELD = "tick\npad DOWN\ntick\n", AFTER_IT = "tick 12\n";
    RunResult pulled = play_with(DEFAULT_TABLE, HELD + "unplug\n" + AFTER_IT);
    RunResult let_go = play_with(DEFAULT_TABLE, HELD + "pad\n" + AFTER_IT);
    RunResult kept = play_with(DEFAULT_TABLE, HELD + AFTER_IT);
    EXPECT_EQ(pulled.status, 0) << pulled.errors;
    EXPECT_EQ(pulled.lines, let_go.lines);
    EXPECT_NE(kept.lines, let_go.lines) << "a held d-pad does not walk: the test shows nothing";
}

TEST(Pad, NamesAreChosenLetterByLetterAndTheKeyboardStillTypes)
{
    const NameCase CASES[] = {
        // A takes the letter shown, 'a' at first; A is not Enter, Start saves.
        {"padtap A\ntick\npadtap A\ntick\npadtap START\ntick\n", "aa    "},
        // Up and Down step through the alphabet and wrap both ways; Right takes too.
        {"padtap DOWN RIGHT\ntick 2\npadtap DOWN DOWN UP UP UP A START\ntick 7\n", "za    "},
        // B and Left rub out.
        {"padtap A A A B UP A LEFT START\ntick 8\n", "aa    "},
        // The stick chooses as the d-pad does.
        {"axis 1 -32767\ntick\naxis 1 0\ntick\npadtap A START\ntick 2\n", "b     "},
        // Held, Up steps once, then once a step from the end of the repeat delay (3 steps).
        {"pad UP\ntick 3\npad\npadtap A START\ntick 2\n", "b     "},
        {"pad UP\ntick 5\npad\npadtap A START\ntick 2\n", "d     "},
        // Keyboard and pad in turn, in the order pressed.
        {"tap K\npadtap UP A\ntap O\ntick 4\ntap ENTER\ntick\n", "kbo   "},
        // Start with no letter yet does nothing.
        {"padtap START\ntick 2\ntap O K\ntick 2\npadtap START\ntick\n", "ok    "},
    };
    expect_saved_names(CASES, std::size(CASES));
}

TEST(Pad, TheNamePanelShowsThePadsButtonsAndTheLetterBeingChosenWhileThePadWasLastUsed)
{
    const std::string KEYS_PANEL = "draw menu 11 252 200", PAD_PANEL = "draw menu 14 252 200";
    RunResult run = play_with(OPEN_TABLE, TO_NAME + "tick\ntap K\ntick\npadtap UP\ntick\npadtap A\ntick\ntap O\ntick\n");
    int step1 = find_line(run.lines, "draw letters 10 266 236");   // k typed
    ASSERT_NE(step1, -1);
    EXPECT_GT(find_line(run.lines, PAD_PANEL), step1) << "the pad's panel before the pad was used";
    EXPECT_EQ(find_line(run.lines, "draw letters 0 279 236"), -1) << "a letter was shown before the pad was used";
    // Up: the pad's panel, and b on the cursor after k.
    int pad = find_line(run.lines, PAD_PANEL, step1);
    ASSERT_NE(pad, -1) << "the pad's panel was not shown once the pad was used";
    int cursor = find_line(run.lines, "draw menu 15 278 234", pad);
    ASSERT_NE(cursor, -1) << "no cursor under the letter being chosen";
    EXPECT_EQ(run.lines[cursor + 1], "draw letters 1 279 236") << "b is not drawn over its cursor";
    // A: b taken, and chosen again at the next place.
    int taken = find_line(run.lines, "draw menu 15 291 234", cursor);
    ASSERT_NE(taken, -1) << "after A, the cursor did not move on";
    EXPECT_NE(find_line(run.lines, "draw letters 1 279 236", cursor + 2), -1);
    EXPECT_EQ(run.lines[taken + 1], "draw letters 1 292 236");
    // O typed: the keys' panel again, with no cursor.
    int typed = find_line(run.lines, "draw letters 14 292 236", taken);
    ASSERT_NE(typed, -1);
    EXPECT_NE(find_line(run.lines, KEYS_PANEL, taken), -1);
    EXPECT_EQ(find_line(run.lines, "draw menu 15 ", typed), -1);
    // Steered into its tail with the pad, the name begins on the pad's panel with a on the
    // cursor, and the snake's last turn, though still held, chooses no letter.
    RunResult steered = play_with(OPEN_TABLE, TO_GAME + "tick\npad UP\ntick\npad RIGHT\ntick\npad DOWN\ntick 3\npad\ntick\n");
    ASSERT_NE(find_line(steered.lines, PAD_PANEL), -1) << "name entry did not begin with the pad's panel";
    EXPECT_NE(find_line(steered.lines, "draw letters 0 266 236"), -1);
    for (int x : {266, 279})
        for (char c = x == 266 ? 'b' : 'a'; c <= 'z'; c++)
            EXPECT_EQ(find_line(steered.lines, "draw letters " + std::to_string(c - 'a') + " " + std::to_string(x) + " 236"), -1)
                << c << " at " << x;
    // Start saves and the new game goes on without a pause.
    RunResult saved = play_with(OPEN_TABLE, TO_NAME + "padtap A\ntick\npad START\ntick\nidle\ntick 3\npad\ntick\n");
    EXPECT_EQ(dialog_line(saved.lines), -1) << "Start that saved the name paused the game";
}
