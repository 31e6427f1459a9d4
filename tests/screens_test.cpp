// screens_test.cpp: start-up, the menu, the screens and the game screen, through the runner
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "support.h"
#include "tables/layout.h"

typedef std::vector<std::string> Lines;

// The default table that a new player gets, in a play folder of its own.
static RunResult play(const std::string &script, std::string *dir_out = nullptr)
{
    std::string dir = make_play_dir();
    write_bytes(dir + "/hiscore.dat", read_bytes(std::string(COIL_PLAY_DIR) + "/hiscore.dat"));
    write_bytes(dir + "/qvnsfida.dat", std::vector<unsigned char>(16, 0));
    if (dir_out)
        *dir_out = dir;
    return run_headless(dir, script);
}

static Lines starting(const Lines &lines, const std::string &prefix)
{
    Lines out;
    for (const std::string &l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0)
            out.push_back(l);
    return out;
}

// Lines from the first one equal to `from` up to, not including, the next `until` after it.
static Lines between(const Lines &lines, const std::string &from, const std::string &until, int skip = 0)
{
    int start = -1;
    for (int n = 0; n <= skip; n++)
        start = find_line(lines, from, start + 1);
    Lines out;
    if (start < 0)
        return out;
    for (int i = start; i < (int)lines.size() && (i == start || lines[i] != until); i++)
        out.push_back(lines[i]);
    return out;
}

static const std::string TO_GAME = choose_menu_row("play");

static std::string at(const std::string &prefix, ScreenPoint point)
{
    return prefix + std::to_string(point.x) + " " + std::to_string(point.y);
}

static const std::string TO_OPTIONS = choose_menu_row("options");

TEST(Runner, StartsTheMusicThenWaitsForTheFirstTick)
{
    RunResult run = play("idle\ntick\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines, (Lines{"sound 0 255 128 1000 1", "rate 14", "draw menu 0 0 0", menu_pointer(1),
                                "frame 1", "end"}));
}

TEST(Runner, RejectsWhatItDoesNotKnow)
{
    for (const char *bad : {"jump\n", "keys SPACE\n", "keys up\n", "tick -1\n", "tick 2x\n", "tick 1 2\n", "tap\n", "tap SPACE\n",
                            "pad ENTER\n", "padtap\n", "axis\n", "axis 8 0\n", "axis 0\n", "axis 0 32768\n", "axis 0 -\n",
                            "unplug now\n", "menu nowhere\n"}) {
        RunResult run = play(std::string("tick\n") + bad + "tick\n");
        EXPECT_EQ(run.status, 1) << bad;
        EXPECT_NE(run.errors.find("line 2"), std::string::npos) << bad << run.errors;
        EXPECT_EQ(find_line(run.lines, "end"), -1) << bad;
    }
    RunResult zero = play("tick 0 # acts as idle\n\n   # nothing\ntick\n");
    EXPECT_EQ(zero.status, 0);
    EXPECT_EQ(starting(zero.lines, "frame"), Lines{"frame 1"});
}

TEST(Runner, MenuLineWalksToTheLabelledRowTheShorterWayRound)
{
    for (int row = 1; row <= MAIN_MENU_ROWS; row++) {
        const char *label = MENU_ROWS[row - 1].label;
        // Twice: the second finds the pointer there already.
        RunResult run = play(std::string("tick\nmenu ") + label + "\nmenu " + label + " # again\ntick\n");
        Lines pointers = starting(run.lines, "draw menu 1 ");
        ASSERT_GE(pointers.size(), 2u) << label;
        EXPECT_EQ(pointers[pointers.size() - 2], menu_pointer(row)) << label;
        // Let go once there: the tick after moves nothing.
        EXPECT_EQ(pointers.back(), menu_pointer(row)) << label;
        int down = row - 1, up = MAIN_MENU_ROWS - down;
        size_t moves = row == 1 ? 0 : std::min(down, up);
        EXPECT_EQ(starting(run.lines, "sound 1 150 128 1000 0").size(), moves) << label;
        if (row != 1) {
            EXPECT_EQ(pointers[1], menu_pointer(down <= up ? 2 : MAIN_MENU_ROWS)) << label;
        }
    }
}

TEST(Runner, ExitRowWritesTheChallengeAndIgnoresTheRest)
{
    std::string dir;
    RunResult run = play("tick\nkeys UP\ntick\nkeys ENTER\nidle\nkeys\ntick 7\ntick\nbogus line\n", &dir);
    EXPECT_EQ(run.status, 0);
    ASSERT_GE(run.lines.size(), 3u);
    EXPECT_EQ(run.lines.back(), "exit 0");
    EXPECT_EQ(starting(run.lines, "wipe").size(), 7u);
    // The confirm sound comes before the wipe.
    EXPECT_LT(find_line(run.lines, "sound 5 255 128 1000 0"), find_line(run.lines, "wipe 540"));
    std::vector<unsigned char> challenge = read_bytes(dir + "/qvnsfida.dat");
    ASSERT_EQ(challenge.size(), 16u);
    EXPECT_EQ(std::string(challenge.begin(), challenge.begin() + 6), "coil  ");
    EXPECT_EQ(challenge[15], 'i');
}

// A player's first options visit and first game, with nothing chosen: theme 1, speed 3,
// music and effects on. The session tests see speed 3's letter stored with a score.
TEST(Defaults, FirstOptionsVisitAndFirstGameShowTheStartingSettings)
{
    RunResult run = play(TO_OPTIONS + "tick\nkeys ESC\nidle\nkeys\ntick 7\ntick\nkeys ENTER\nidle\nkeys\ntick 7\ntick\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines.front(), "sound 0 255 128 1000 1");
    // The menu's DOWN clicked: effects are on.
    EXPECT_NE(find_line(run.lines, "sound 1 150 128 1000 0"), -1);
    auto mark = [](ScreenPoint at) { return "draw menu 5 " + std::to_string(at.x) + " " + std::to_string(at.y); };
    Lines options = between(run.lines, "draw menu 3 0 0", "frame");
    EXPECT_EQ(starting(options, "draw menu 5 "),
              (Lines{mark(THEME_MARKS[0]), mark(SPEED_MARKS[DEFAULT_SPEED_LEVEL - 1]), mark(MUSIC_MARKS[0]), mark(EFFECTS_MARKS[0])}));
    EXPECT_NE(find_line(options, "draw menu 4 " + std::to_string(THEME_HIGHLIGHTS[0].x) + " " +
                                     std::to_string(THEME_HIGHLIGHTS[0].y)),
              -1);
    // The game runs at speed 3's rate and draws theme 1's snake.
    Lines game = between(run.lines, "draw sprites 1 0 0", "frame");
    ASSERT_GE(game.size(), 3u);
    EXPECT_EQ(game[1], "draw sprites " + std::to_string(THEME_SPRITES[0].head_left_sprite) + " 294 214");
    EXPECT_EQ(game[2], "draw sprites " + std::to_string(THEME_SPRITES[0].body_sprite) + " 320 214");
    int game_start = find_line(run.lines, "draw sprites 1 0 0");
    Lines rates = starting(Lines(run.lines.begin(), run.lines.begin() + game_start), "rate");
    ASSERT_FALSE(rates.empty());
    EXPECT_EQ(rates.back(), "rate " + std::to_string(SPEED_LEVELS[DEFAULT_SPEED_LEVEL - 1].game_speed));
}

TEST(Menu, ArrowsMoveAndWrapWithAClickAndDownWins)
{
    // Down once a row past the last, then Up wraps back to it, then both held: Down wins.
    RunResult run = play("tick\n" + taps("DOWN", MAIN_MENU_ROWS) + "keys UP\ntick\nkeys UP DOWN\ntick\nkeys ESC\nidle\ntick\n");
    Lines expected;
    for (int row = 1; row <= MAIN_MENU_ROWS; row++)
        expected.push_back(menu_pointer(row));
    for (int row : {1, MAIN_MENU_ROWS, 1, 1})
        expected.push_back(menu_pointer(row));
    EXPECT_EQ(starting(run.lines, "draw menu 1 "), expected);
    EXPECT_EQ(starting(run.lines, "sound 1 150 128 1000 0").size(), (size_t)MAIN_MENU_ROWS + 2);
    EXPECT_EQ(find_line(run.lines, "sound 5 255 128 1000 0"), -1);
}

TEST(Menu, EnterActsOnlyBetweenTicks)
{
    RunResult run = play("tick\nkeys ENTER DOWN\ntick 3\n");
    // Three frames are drawn with Enter held; the row confirmed is the one the pointer
    // reached, one row on, since Down held waits out the repeat delay.
    EXPECT_EQ(starting(run.lines, "frame").size(), 4u);
    EXPECT_EQ(starting(run.lines, "draw menu 1 ").back(), menu_pointer(2));
    int confirm = find_line(run.lines, "sound 5 255 128 1000 0");
    EXPECT_GT(confirm, find_line(run.lines, "frame 4"));
}

TEST(Menu, EnterHeldWhenTheMenuReturnsConfirmsRowOneAtOnce)
{
    // Info screen, then Escape and Enter together: the menu comes back and plays at once.
    RunResult run = play(choose_menu_row("information") + "tick\nkeys ESC ENTER\nidle\ntick 7\n");
    Lines rates = starting(run.lines, "rate");
    EXPECT_EQ(rates, (Lines{"rate 14", "rate 14"}));
    Lines tail = between(run.lines, "wipe -60", "end", 1);
    ASSERT_GE(tail.size(), 2u);
    EXPECT_EQ(tail[1], "rate 14");
    EXPECT_EQ(tail[2], "sound 5 255 128 1000 0");
}

TEST(Menu, PointerIsBackOnRowOneAfterEveryScreen)
{
    // Every row between play (whose Escape pauses) and exit opens a screen that Escape leaves.
    for (int row = 2; row < MAIN_MENU_ROWS; row++) {
        const char *label = MENU_ROWS[row - 1].label;
        RunResult run = play(choose_menu_row(label) + "tick\nkeys ESC\nidle\nkeys\ntick 7\ntick\n");
        EXPECT_EQ(starting(run.lines, "draw menu 1 ").back(), menu_pointer(1)) << label;
        EXPECT_EQ(starting(run.lines, "wipe").size(), 14u) << label;
    }
}

TEST(Options, RowsActWithTheirSoundsAndMarksFollowOneFrameLater)
{
    // Walk from the theme row to the last speed, then choose it.
    const int last_speed_row = ROW_SPEED_1 + SPEED_LEVEL_COUNT - 1;
    RunResult run = play(TO_OPTIONS + "tick\n" + taps("DOWN", last_speed_row - ROW_THEME) + "keys ENTER\ntick\nkeys\ntick\n");
    Lines bonus = starting(run.lines, "sound 3 ");
    EXPECT_EQ(bonus, Lines{"sound 3 150 128 1000 0"});
    // The speed mark stays at the starting speed in the frame of the change and moves in the next.
    Lines speed_marks;
    for (const std::string &m : starting(run.lines, "draw menu 5 "))
        for (ScreenPoint mark : SPEED_MARKS)
            if (m == at("draw menu 5 ", mark))
                speed_marks.push_back(m);
    ASSERT_GE(speed_marks.size(), 3u);
    EXPECT_EQ(speed_marks[speed_marks.size() - 2], at("draw menu 5 ", SPEED_MARKS[DEFAULT_SPEED_LEVEL - 1]));
    EXPECT_EQ(speed_marks.back(), at("draw menu 5 ", SPEED_MARKS[SPEED_LEVEL_COUNT - 1]));
    // The pointer moved in the frame of the key press.
    EXPECT_EQ(starting(run.lines, "draw menu 1 ").back(), at("draw menu 1 ", OPTION_POINTERS[last_speed_row - 1]));
}

TEST(Options, EffectsAndMusicRows)
{
    // Rows 7 to 10 from row 1: UP wraps to row 10 (effects off).
    std::string script = TO_OPTIONS + "tick\nkeys UP\ntick\nkeys ENTER\ntick 2\nkeys\n"   // effects off, twice held
                         + taps("UP", 2) + "keys ENTER\ntick\nkeys\n"                       // row 8: music off
                         "keys UP\ntick\nkeys ENTER\ntick\nkeys\n"                        // row 7: music on
                         + taps("DOWN", 2) + "keys ENTER\ntick\n"                            // row 9: effects on
                         "keys ESC\nidle\n";
    RunResult run = play(script);
    Lines sounds;
    for (const std::string &l : run.lines)
        if (l.rfind("sound", 0) == 0 || l.rfind("stop", 0) == 0)
            sounds.push_back(l);
    Lines expected = {"sound 0 255 128 1000 1",                       // start-up music
                      "sound 3 150 128 1000 0",                       // effects off, direct
                      "stop 0",                                       // music off, bonus silenced
                      "sound 0 255 128 1000 1",                       // music on again
                      "sound 3 150 128 1000 0",                       // effects on, direct
                      "sound 5 255 128 1000 0"};
    // Clicks before the effects went off are left out of this comparison.
    Lines from_change(std::find(sounds.begin(), sounds.end(), "sound 3 150 128 1000 0"), sounds.end());
    from_change.insert(from_change.begin(), sounds.front());
    EXPECT_EQ(from_change, expected);
}

TEST(Options, EnterHeldOnASoundRowActsOnce)
{
    struct Case {
        const char *row;
        std::string to_row;   // from row 1, the sound switched the other way first where needed
        Lines act;            // what the first Enter does there; the ticks after it do nothing
    };
    const Case CASES[] = {
        {"music off", taps("UP", 3), {"stop 0", "sound 3 150 128 1000 0"}},
        {"music on", taps("UP", 3) + "keys ENTER\ntick\nkeys UP\ntick\n",
         {"sound 0 255 128 1000 1", "sound 3 150 128 1000 0"}},
        {"effects off", "keys UP\ntick\n", {"sound 3 150 128 1000 0"}},
        {"effects on", "keys UP\ntick\nkeys ENTER\ntick\nkeys UP\ntick\n", {"sound 3 150 128 1000 0"}},
    };
    const int HELD = 4;
    for (const Case &c : CASES) {
        RunResult run = play(TO_OPTIONS + "tick\n" + c.to_row + "keys ENTER\ntick " + std::to_string(HELD) +
                             "\nkeys ESC\nidle\n");
        Lines frames = starting(run.lines, "frame");
        ASSERT_GT(frames.size(), (size_t)HELD) << c.row;
        Lines held_ticks(run.lines.begin() + find_line(run.lines, frames[frames.size() - 1 - HELD]) + 1, run.lines.end());
        Lines sounds;
        for (const std::string &l : held_ticks)
            if ((l.rfind("sound", 0) == 0 && l != "sound 5 255 128 1000 0") || l.rfind("stop", 0) == 0)
                sounds.push_back(l);
        EXPECT_EQ(sounds, c.act) << c.row;
    }
}

TEST(Options, UpAndDownTogetherCancelAndThemeHighlightOnlyOnRowOne)
{
    RunResult run = play(TO_OPTIONS + "tick\nkeys UP DOWN\ntick\nkeys\n" + taps("RIGHT", 2) + "tap LEFT RIGHT\ntick\n"
                                      "keys DOWN\ntick\nkeys\ntick\nkeys ESC\nidle\n");
    Lines pointers = starting(between(run.lines, "wipe -60", "end"), "draw menu 1 ");
    ASSERT_GE(pointers.size(), 2u);
    EXPECT_EQ(pointers[0], at("draw menu 1 ", OPTION_POINTERS[ROW_THEME - 1]));
    EXPECT_EQ(pointers[1], at("draw menu 1 ", OPTION_POINTERS[ROW_THEME - 1]));
    // Themes 1, 1 (Up and Down cancel), 2, 3, 3 (Left and Right cancel), then none off the theme row.
    static_assert(THEME_COUNT >= 3, "two steps right from the first theme");
    Lines highlights = starting(run.lines, "draw menu 4 ");
    Lines expected;
    for (int theme : {0, 0, 1, 2, 2})
        expected.push_back(at("draw menu 4 ", THEME_HIGHLIGHTS[theme]));
    EXPECT_EQ(highlights, expected);
}

TEST(Options, EnterStillHeldFromTheMenuAppliesTheThemeOnTheFirstFrame)
{
    RunResult run = play("tick\nkeys DOWN\ntick\nkeys ENTER\nidle\ntick 7\ntick\n");
    Lines after_wipe = between(run.lines, "wipe -60", "frame 3");
    EXPECT_NE(find_line(after_wipe, "sound 3 150 128 1000 0"), -1);
}

TEST(Table, DrawsEveryRowAtItsPlaceAndBlanksForAShortFile)
{
    std::string dir = make_play_dir();
    std::vector<unsigned char> bytes = read_bytes(std::string(COIL_PLAY_DIR) + "/hiscore.dat");
    bytes.resize(100);
    write_bytes(dir + "/hiscore.dat", bytes);
    RunResult run = run_headless(dir, choose_menu_row("high scores") + "tick\n");
    Lines frame = between(run.lines, "draw menu 6 0 0", "frame 4");
    ASSERT_FALSE(frame.empty());
    // Row 1: "coil" at 130.. on y 81, score 0250 at 249..285, no foods, bonuses or letters.
    EXPECT_NE(find_line(frame, "draw letters 2 130 81"), -1);
    EXPECT_NE(find_line(frame, "draw letters 11 166 81"), -1);
    EXPECT_NE(find_line(frame, "draw digits 9 249 81"), -1);
    EXPECT_NE(find_line(frame, "draw digits 1 261 81"), -1);
    EXPECT_NE(find_line(frame, "draw digits 0 273 81"), -1);
    EXPECT_NE(find_line(frame, "draw digits 9 285 81"), -1);
    EXPECT_NE(find_line(frame, "draw letters 13 190 351"), -1);   // "taipan" ends in n at rank 10
    for (const std::string &l : frame) {
        int x = std::stoi(l.substr(l.find(' ', 11) + 1));
        EXPECT_LT(x, 300) << l;
    }
}

TEST(Screens, EscapeIsSeenOnlyBetweenTicks)
{
    for (int row = 2; row <= 4; row++) {
        std::string script = "tick\n" + taps("DOWN", row - 1) + "keys ENTER\nidle\nkeys\ntick 7\nkeys ESC\ntick 3\n";
        RunResult run = play(script);
        // The three pending frames are drawn before Escape leaves.
        EXPECT_EQ(starting(run.lines, "frame").size(), (size_t)row + 3) << row;
        EXPECT_EQ(run.lines[run.lines.size() - 2], "sound 5 255 128 1000 0") << row;
    }
}

// A screen left before it drew a frame hands the next screen a back buffer that the wipe
// blackened under a picture that may be the same as before; the runner's backdrop check
// fails the run if the next screen redraws only part of it.
TEST(Screens, LeavingWithEscapeOrEnterHeldThroughTheWipeLeavesThePicturesWhole)
{
    struct Case {
        const char *leaving;
        std::string script;
        size_t wipes;
    };
    const std::string ESC_THROUGH_THE_WIPE = "keys ENTER\nidle\nkeys ESC\ntick 7\nkeys\ntick 7\ntick 2\n";
    const Case CASES[] = {
        {"options, with Escape", "tick\n" + menu_moves_to("options") + ESC_THROUGH_THE_WIPE, 14},
        {"the table, with Escape", "tick\n" + menu_moves_to("high scores") + ESC_THROUGH_THE_WIPE, 14},
        {"the information, with Escape", "tick\n" + menu_moves_to("information") + ESC_THROUGH_THE_WIPE, 14},
        // The menu confirms play again before it draws a frame.
        {"the game, with Enter", TO_GAME + "tick 3\nkeys ESC\nidle\nkeys LEFT\ntick\nkeys Y ENTER\nidle\n"
                                           "tick 7\nkeys\ntick 7\ntick 2\n", 21},
    };
    for (const Case &c : CASES) {
        RunResult run = play(c.script);
        EXPECT_EQ(run.status, 0) << c.leaving << ": " << run.errors;
        EXPECT_EQ(starting(run.lines, "wipe").size(), c.wipes) << c.leaving;
        EXPECT_EQ(run.lines[run.lines.size() - 2].rfind("frame", 0), 0u) << c.leaving;
    }
}

TEST(GameScreen, PauseDialogKeysSoundsAndResume)
{
    std::string script = TO_GAME + "tick 3\n"
                                   "keys ESC\nidle\n"        // opens: confirm sound
                                   "keys\ntick\n"            // a dialog frame, resume marked
                                   "keys Y ENTER\nidle\n"    // Y with resume chosen, and Enter: nothing
                                   "keys LEFT RIGHT\ntick\n" // two clicks, still resume
                                   "keys\n" + taps("LEFT", 2) + // quit chosen, clicks go on
                                   "keys N\nidle\n"          // N with quit chosen: nothing
                                   "keys RIGHT\ntick\nkeys N\nidle\n";   // resume
    RunResult run = play(script);
    Lines dialog = between(run.lines, "sound 5 255 128 1000 0", "end", 1);
    ASSERT_FALSE(dialog.empty());
    EXPECT_EQ(starting(dialog, "sound 1 150 128 1000 0").size(), 5u);
    EXPECT_EQ(starting(dialog, "draw menu 9 326 242").size(), 3u);
    EXPECT_EQ(starting(dialog, "draw menu 8 304 242").size(), 2u);
    // Leaving plays the confirm sound and runs one game tick at once.
    int leave = find_line(dialog, "sound 5 255 128 1000 0", 1);
    ASSERT_GT(leave, 0);
    EXPECT_EQ(dialog[leave + 1], "draw sprites 1 0 0");
    EXPECT_EQ(dialog.back().rfind("frame", 0), 0u);
}

// A game paused between two ticks, or as a frame was presented, keeps its pace once it is
// resumed: the tick run at once takes the next tick's place, so the game draws as many
// frames over the following ticks as it would have unpaused.
TEST(GameScreen, AResumedGameKeepsItsPace)
{
    struct Case {
        const char *pausing;
        std::string pause;
    };
    const Case CASES[] = {
        {"between ticks", "keys ESC\nidle\nkeys\n"},
        {"as a frame is presented", "keys ESC\ntick\nkeys\n"},
    };
    for (const Case &c : CASES)
        for (int ticks = 1; ticks <= 3; ticks++) {
            RunResult run = play(TO_GAME + "tick 3\n" + c.pause + "tick\nkeys N\nidle\nkeys\n" +
                                 "tick " + std::to_string(ticks) + "\nidle\n");
            Lines after = between(run.lines, "sound 5 255 128 1000 0", "end", 1);
            ASSERT_FALSE(after.empty()) << c.pausing << ": the dialog was not closed";
            EXPECT_EQ(starting(after, "draw sprites 1 0 0").size(), (size_t)ticks)
                << c.pausing << ", " << ticks << " ticks after the resume";
        }
}

TEST(GameScreen, PauseIsSilentWithEffectsOffButItsClicksSound)
{
    // Effects off: options, up to row 10, Enter; back; play.
    std::string script = TO_OPTIONS + "tick\nkeys UP\ntick\nkeys ENTER\ntick\nkeys ESC\nidle\nkeys\ntick 7\n"
                                      "tick\nkeys ENTER\nidle\nkeys\ntick 7\ntick\n"
                                      "keys ESC\nidle\nkeys LEFT\ntick\nkeys Y\nidle\nkeys\ntick 7\ntick\n";
    RunResult run = play(script);
    Lines after = between(run.lines, "rate 14", "end", 2);
    ASSERT_FALSE(after.empty());
    Lines sounds = starting(after, "sound");
    EXPECT_EQ(sounds, Lines{"sound 1 150 128 1000 0"});
    EXPECT_EQ(starting(after, "wipe").size(), 7u);
}

TEST(GameScreen, EscapeAndNHeldTogetherStayPacedByTheTimer)
{
    RunResult run = play(TO_GAME + "tick\nkeys ESC N\nidle\ntick\ntick\ntick\n");
    EXPECT_EQ(run.status, 0);
    // Every tick gives one dialog frame and one resumed game frame, never a burst.
    Lines game_frames = starting(run.lines, "draw sprites 1 0 0");
    EXPECT_LE(game_frames.size(), 5u);
}

TEST(GameScreen, QuittingResetsSnakeItemsAndCounters)
{
    std::string script = TO_GAME + "tick 30\nkeys ESC\nidle\nkeys LEFT\ntick\nkeys Y\nidle\nkeys\ntick 7\n"
                                   "tick\nkeys ENTER\nidle\nkeys\ntick 7\ntick\n";
    RunResult run = play(script);
    Lines last_game = between(run.lines, "draw sprites 1 0 0", "frame", (int)starting(run.lines, "draw sprites 1 0 0").size() - 1);
    ASSERT_GE(last_game.size(), 3u);
    EXPECT_EQ(last_game[1], "draw sprites 4 294 214");
    EXPECT_NE(find_line(last_game, "draw digits 9 90 12"), -1);
    EXPECT_NE(find_line(last_game, "draw digits 9 120 12"), -1);
}

TEST(GameScreen, TwoRunsOfOneScriptPlaceTheSameItems)
{
    std::string script = TO_GAME + "tick 20\nkeys UP\ntick 3\nkeys RIGHT\ntick 40\nkeys DOWN\ntick 30\n";
    RunResult a = play(script), b = play(script);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_GT(starting(a.lines, "draw sprites 6 ").size(), 90u);
}
