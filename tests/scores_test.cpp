// scores_test.cpp: the score file, ranking and insertion, name entry, the challenge record
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/clock.h"
#include "input/keys.h"
#include "base/settings.h"
#include "game/counters.h"
#include "game/game_screen.h"
#include "game/items.h"
#include "game/name_entry.h"
#include "game/ranking.h"
#include "game/snake.h"
#include "scores/challenge.h"
#include "scores/hiscore_file.h"
#include "support.h"

// Checks the high-score code by writing table files byte by byte, running the game's own functions
// on them, and comparing the global tables, the saved bytes and the trace. A finished score is
// ranked against the stored table, a name is typed if it fits, and a new table holding the
// player's row is built and saved. The challenge file is then exported from the saved table. These
// steps share globals such as stored_table, new_table, name_entry, counters and settings, so they
// must run in that order and each test has to start from cleared state.
typedef std::vector<unsigned char> Bytes;

// Adds four digits stored with the ones first, so 7, 3, 0, 1 gives 1037. Digits are taken as they
// are: a row of -1 gives -1111 here, where digits_total would give 0.
static int total_of(const int *digits)
{
    return digits[0] + 10 * digits[1] + 100 * digits[2] + 1000 * digits[3];
}

// The tables, name entry and counters are globals that outlive a test, so they are cleared before
// each one. A test that needs a score file writes or removes it itself.
class Scores : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_game_in_process();
        stored_table = HighScoreTable{};
        new_table = HighScoreTable{};
        name_entry.active = 0;
        name_entry.length = 0;
        memset(name_entry.name, 0, sizeof name_entry.name);
        clear_counters();
    }
};

// The file holds columns, not rows: ten names of 6 bytes from 0, scores of 4 digits from 60, foods
// of 3 from 100, bonuses of 2 from 130 and one letter each from 150, 160 bytes in all.
TEST_F(Scores, FileIsReadColumnByColumnAndTheTopScoreIsTheRankOneRow)
{
    Bytes b = table_file(FALLING);
    b[60] = 7, b[61] = 3, b[62] = 0, b[63] = 1;
    write_bytes(HIGH_SCORE_FILE, b);
    load_high_scores();
    EXPECT_EQ(total_of(stored_table.rows[0].score), 1037);
    // Both sides are compared as pointers, so this checks that the top score is the rank-one row
    // itself and not a copy with equal digits.
    EXPECT_EQ(top_score_digits, stored_table.rows[0].score);
    EXPECT_EQ(total_of(stored_table.rows[9].score), 50);
    EXPECT_EQ(memcmp(stored_table.rows[3].name, "rd    ", 6), 0);
    EXPECT_EQ(stored_table.rows[4].foods[0], 4);
    EXPECT_EQ(stored_table.rows[4].bonuses[1], 1);
    EXPECT_EQ(stored_table.rows[9].letter, 'i');
    // Clearing the table clears the top score with it, so the 1037 below can only come from
    // read_top_score reading the file again.
    stored_table = HighScoreTable{};
    read_top_score();
    EXPECT_EQ(total_of(top_score_digits), 1037);
    EXPECT_EQ(stored_table.rows[1].score[0], 0);
}

// A count is one byte in the file, so -1 is written as 255 and comes back as 255, not as -1. The
// expected table is changed to 255 before the two are compared whole.
TEST_F(Scores, SaveThenLoadGivesTheSameTableAndMinusOneComesBackAs255)
{
    write_bytes(HIGH_SCORE_FILE, table_file(FALLING));
    load_high_scores();
    new_table = stored_table;
    new_table.rows[2].foods[1] = -1;
    save_high_scores();
    Bytes saved = read_bytes(HIGH_SCORE_FILE);
    ASSERT_EQ(saved.size(), 160u);
    // Row index 2 starts at 100 + 3 * 2 = 106 in the foods column, and its second digit is byte
    // 107.
    EXPECT_EQ(saved[100 + 3 * 2 + 1], 255);
    load_high_scores();
    EXPECT_EQ(stored_table.rows[2].foods[1], 255);
    new_table.rows[2].foods[1] = 255;
    EXPECT_EQ(memcmp(&stored_table, &new_table, sizeof stored_table), 0);
}

TEST_F(Scores, ShortAndLongFiles)
{
    Bytes full = table_file(FALLING);
    // 100 bytes end exactly after the score column. Names and scores load normally, while every
    // food, bonus and letter lies past the end and reads as -1, which is 0xFF in the letter's
    // char.
    write_bytes(HIGH_SCORE_FILE, Bytes(full.begin(), full.begin() + 100));
    load_high_scores();
    for (const HighScoreEntry &row : stored_table.rows) {
        EXPECT_EQ(row.name[0], 'r');
        EXPECT_EQ(row.foods[0], -1);
        EXPECT_EQ(row.bonuses[1], -1);
        EXPECT_EQ((unsigned char)row.letter, 0xFF);
    }
    EXPECT_EQ(total_of(stored_table.rows[4].score), 100);

    Bytes longer = full;
    for (int i = 0; i < 10; i++)
        longer.push_back(200 + i);
    // Saving replaces the 160 bytes of the table in place and does not truncate, so the ten extra
    // bytes 200 to 209 must still follow it.
    write_bytes(HIGH_SCORE_FILE, longer);
    load_high_scores();
    new_table = stored_table;
    new_table.rows[0].name[0] = 'z';
    save_high_scores();
    Bytes after = read_bytes(HIGH_SCORE_FILE);
    ASSERT_EQ(after.size(), 170u);
    EXPECT_EQ(after[0], 'z');
    EXPECT_EQ(Bytes(after.begin() + 160, after.end()), Bytes(longer.begin() + 160, longer.end()));
}

// Position 0 is the ones and position 3 the thousands, so a 9 there is worth 9000. A fifth digit
// adds nothing even when the count passed is 5, and values outside 0 to 9, such as 10, -1 or 255,
// count as 0. This is what lets bytes missing from a short file rank as zero scores.
TEST_F(Scores, DigitValue)
{
    struct Case {
        int position, digit, worth;
    };
    const Case CASES[] = {
        {3, 9, 9000}, {0, 10, 0}, {4, 5, 0}, {1, 5, 50}, {0, -1, 0}, {2, 7, 700}, {1, 255, 0},
    };
    for (const Case &c : CASES) {
        int digits[5] = {};
        digits[c.position] = c.digit;
        EXPECT_EQ(digits_total(digits, 5), c.worth) << c.position << " " << c.digit;
    }
}

// A rank is flagged when its stored score is no more than the player's and the row above, if there
// is one, holds more. 300 ties with rank 3 and takes it; rank 4 is not flagged because the row
// above it is not higher. In the unsorted table 15 reaches rank 1 (5) and rank 3 (10, below 20),
// so two ranks are flagged and the first one counts.
TEST_F(Scores, RankingFindsTheFirstRankTheScoreReaches)
{
    struct Case {
        std::vector<int> table;
        int score;
        std::vector<int> flagged;
    };
    const Case CASES[] = {
        {FALLING, 300, {3}},
        {FALLING, 50, {10}},
        {FALLING, 49, {}},
        {FALLING, 600, {1}},
        {std::vector<int>(10, 0), 0, {1}},
        {{5, 20, 10, 9, 8, 7, 6, 4, 3, 2}, 15, {1, 3}},
    };
    for (const Case &c : CASES) {
        write_bytes(HIGH_SCORE_FILE, table_file(c.table));
        // An earlier case may have left name entry running, and the score of 49, which reaches no
        // rank, must find it off.
        name_entry.active = 0;
        settings.game_speed = 18;
        set_score(c.score);
        if (rank_finished_game())
            start_name_entry();
        std::vector<int> flagged;
        // Ranks count from 1 in ranking.fits, while the rows of a table count from 0.
        for (int k = 1; k <= 10; k++)
            if (ranking.fits[k])
                flagged.push_back(k);
        EXPECT_EQ(flagged, c.flagged) << c.score;
        EXPECT_EQ(name_entry.active, c.flagged.empty() ? 0 : 1) << c.score;
        if (!c.flagged.empty()) {
            EXPECT_EQ(ranking.rank, c.flagged[0]);
            // Name entry runs the timer at its own rate but leaves the chosen game speed alone, so
            // the speed can be restored afterwards.
            EXPECT_EQ(settings.game_speed, 18);
            EXPECT_EQ(installed_period, 1193181 / NAME_ENTRY_SPEED);
        }
    }
}

// Sixty bytes hold the names only. All score digits are missing and count as 0, so even a score of
// 0 reaches rank 1.
TEST_F(Scores, ShortFileScoresCountAsZero)
{
    write_bytes(HIGH_SCORE_FILE, Bytes(60, 'a'));
    set_score(0);
    if (rank_finished_game())
        start_name_entry();
    EXPECT_EQ(digits_total(stored_table.rows[0].score, 4), 0);
    EXPECT_EQ(ranking.fits[1], 1);
}

// The player's row goes in at the first flagged rank, the rows from there move down one, and the
// tenth drops out. With 300 the player is third, the old 300 becomes fourth and 50 is lost. The
// table is not sorted: 15 goes above the 5 at rank 1 although a 20 stands further down.
TEST_F(Scores, NewTableInsertsThePlayerAtTheFirstFlaggedRank)
{
    struct Case {
        std::vector<int> table;
        int score;
        std::vector<int> expected;
    };
    const Case CASES[] = {
        {FALLING, 300, {500, 400, 300, 300, 200, 100, 90, 80, 70, 60}},
        {FALLING, 50, {500, 400, 300, 200, 100, 90, 80, 70, 60, 50}},
        {FALLING, 600, {600, 500, 400, 300, 200, 100, 90, 80, 70, 60}},
        {{5, 20, 10, 9, 8, 7, 6, 4, 3, 2}, 15, {15, 5, 20, 10, 9, 8, 7, 6, 4, 3}},
    };
    for (const Case &c : CASES) {
        write_bytes(HIGH_SCORE_FILE, table_file(c.table));
        set_score(c.score);
        if (rank_finished_game())
            start_name_entry();
        // The name is set directly instead of through keys, and its spelling is what finds the
        // player's row in the new table.
        memcpy(name_entry.name, "zed   ", 6);
        settings.difficulty_letter = 'p';
        build_new_table();
        std::vector<int> totals;
        int player_rank = 0;
        for (int r = 0; r < 10; r++) {
            totals.push_back(total_of(new_table.rows[r].score));
            if (memcmp(new_table.rows[r].name, "zed   ", 6) == 0)
                player_rank = r + 1;
        }
        EXPECT_EQ(totals, c.expected) << c.score;
        // Rank 0 means the name was not found. Stopping here keeps the index below from becoming
        // -1.
        ASSERT_GT(player_rank, 0);
        const HighScoreEntry &row = new_table.rows[player_rank - 1];
        EXPECT_EQ(row.letter, 'p');
        EXPECT_EQ(row.foods[0], counters.food_digits[0]);
        // The row below the player is the stored row that was at the player's rank.
        if (player_rank < 10) {
            EXPECT_EQ(memcmp(&new_table.rows[player_rank], &stored_table.rows[player_rank - 1], sizeof row), 0);
        }
    }
}

// Runs name-entry steps with these keys held for `steps` steps, each after a read of the
// keys, then lets them go before a read, as the game screen's ticks do.
static void type(std::initializer_list<int> held, int steps = 1)
{
    for (int s = 0; s < steps; s++) {
        hold_keys(held);
        read_frame_keys();
        // The step that accepts Enter ends name entry, so any steps left in the call must not act
        // on a closed entry.
        if (name_entry.active && name_entry_step())
            end_name_entry();
    }
    // The read with no keys held makes the next call a new press, even of the same key, so its
    // first step acts at once and the repeat delay starts over.
    release_keys();
    read_frame_keys();
}

// Starts each test in name entry with a score of 75, which lies between 80 and 70 in the falling
// table and so takes rank 8. The trace is cleared last, so that it holds only what the typing
// causes.
class NameTyping : public Scores {
protected:
    void SetUp() override
    {
        Scores::SetUp();
        write_bytes(HIGH_SCORE_FILE, table_file(FALLING));
        settings.game_speed = 20;
        set_score(75);
        if (rank_finished_game())
            start_name_entry();
        ASSERT_EQ(name_entry.active, 1);
        clear_trace();
    }

    static std::string saved_name(int rank)
    {
        // Names are the first column, so rank 8 is read from bytes 42 to 47.
        Bytes b = read_bytes(HIGH_SCORE_FILE);
        return std::string(b.begin() + 6 * (rank - 1), b.begin() + 6 * rank);
    }
};

TEST_F(NameTyping, HeldLetterTypesOnceThenRepeatsAfterTheDelayAndEnterConfirms)
{
    // At 10 steps a second the delay is 3 steps: the letter types at steps 1, 4 and 5.
    ASSERT_EQ(repeat_delay_reads(), 3);
    type({KEY_A}, 3);
    EXPECT_EQ(name_entry.length, 1);
    // Five steps type at 1, 4 and 5, adding three letters to the one already there, which makes
    // "aaaa".
    type({KEY_A}, 5);
    type({KEY_ENTER});
    EXPECT_EQ(saved_name(8), "aaaa  ");
    EXPECT_EQ(name_entry.active, 0);
    EXPECT_EQ(name_entry.length, 0);
    // Confirming also ends the finished game: the score returns to 0 and the timer to the game
    // speed, with a period of 1193181 / 20 = 59659.
    EXPECT_EQ(total_of(counters.score_digits), 0);
    EXPECT_EQ(settings.game_speed, 20);
    EXPECT_EQ(installed_period, 1193181 / 20);
    EXPECT_EQ(total_of(top_score_digits), 500);
    EXPECT_EQ(traced("sound"), (std::vector<std::string>{"sound 1 150 128 1000 0", "sound 1 150 128 1000 0",
                                                         "sound 1 150 128 1000 0", "sound 1 150 128 1000 0",
                                                         "sound 5 255 128 1000 0"}));
}

// One step takes one letter, however many are held. The winner follows neither the order of the
// list, where J comes last, nor the alphabet, where W comes before Z. The keypad's Enter confirms
// like the main one.
TEST_F(NameTyping, KeyOrderDecidesWhichLetterWins)
{
    type({KEY_W, KEY_Z});
    type({KEY_A, KEY_B});
    type({KEY_X, KEY_K, KEY_J});
    type({KEY_ENTER_PAD});
    EXPECT_EQ(saved_name(8), "zaj   ");
}

TEST_F(NameTyping, SixLettersAtMostAndBackspaceOnlyWithoutALetter)
{
    // Held: steps 1 and 4 to 8 type six letters, and step 9 accepts nothing.
    type({KEY_Q}, 9);
    EXPECT_EQ(name_entry.length, 6);
    EXPECT_EQ(traced("sound").size(), 6u);
    // The name is full, so the held letter is not accepted and Backspace acts. With five letters,
    // in the next call, the letter is accepted and Backspace is ignored.
    type({KEY_Q, KEY_BACKSPACE});
    EXPECT_EQ(name_entry.length, 5);
    EXPECT_EQ(name_entry.name[5], NAME_BLANK);
    type({KEY_R, KEY_BACKSPACE});
    EXPECT_EQ(name_entry.length, 6);
    // Backspace repeats as letters do: steps 1 and 4 to 8 remove all six.
    type({KEY_BACKSPACE}, 8);
    EXPECT_EQ(name_entry.length, 0);
    // Enter does nothing while the name is empty. When a letter is held with it, the letter is
    // typed first, so the same step can confirm a name of one letter.
    type({KEY_ENTER});
    EXPECT_EQ(name_entry.active, 1);
    type({KEY_ENTER, KEY_C});
    EXPECT_EQ(name_entry.active, 0);
    EXPECT_EQ(saved_name(8), "c     ");
}

// The second score, 76, lies between 80 and the 75 just saved, so it takes rank 8 again. Its three
// letters must be padded with blanks, not with the last three of "mmmmmm".
TEST_F(NameTyping, AShortNameKeepsNoLettersOfAnEarlierOne)
{
    type({KEY_M}, 8);
    type({KEY_ENTER});
    EXPECT_EQ(saved_name(8), "mmmmmm");
    set_score(76);
    if (rank_finished_game())
        start_name_entry();
    type({KEY_B}, 5);
    type({KEY_ENTER});
    EXPECT_EQ(saved_name(8), "bbb   ");
}

TEST_F(NameTyping, StepDrawsOnlyTheTypedLetters)
{
    // Fills the name while its length stays 0. After one key only the e, picture 4 counting from a
    // as 0, may be drawn, so drawing must go by the length and not by what the buffer holds.
    memcpy(name_entry.name, "oldnam", 6);
    type({KEY_E});
    EXPECT_EQ(traced("draw letters"), std::vector<std::string>{"draw letters 4 266 236"});
}

// The record is the first row in rank order with the letter 'i', here rank 2: name, score digits
// 0, 0, 4, 0 for 400, foods, bonuses and letter, 16 bytes together. They are written in place, so
// the last four bytes of a 20-byte file stay 0xAA.
TEST_F(Scores, ChallengeTakesTheBestDefaultSpeedRow)
{
    write_bytes(HIGH_SCORE_FILE, table_file(FALLING, "piiabeiaaa"));
    write_bytes(CHALLENGE_FILE, Bytes(20, 0xAA));
    export_challenge();
    Bytes out = read_bytes(CHALLENGE_FILE);
    Bytes expected = {'r', 'b', ' ', ' ', ' ', ' ', 0, 0, 4, 0, 1, 0, 0, 0, 1, 'i', 0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(out, expected);

    // Gives every field of the rank-one row its own digits, so a field copied from the wrong
    // column or in the wrong order would show.
    Bytes exact = table_file(FALLING, "ieeeeeeeee");
    memcpy(&exact[0], "qrs   ", 6);
    exact[60] = 5, exact[61] = 7, exact[62] = 0, exact[63] = 0;
    exact[100] = 5, exact[101] = 4, exact[102] = 0;
    exact[130] = 3, exact[131] = 0;
    write_bytes(HIGH_SCORE_FILE, exact);
    export_challenge();
    out = read_bytes(CHALLENGE_FILE);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 16),
              (Bytes{'q', 'r', 's', 32, 32, 32, 5, 7, 0, 0, 5, 4, 0, 3, 0, 'i'}));

    // With no row marked 'i' there is nothing to export, and the old challenge file must stay as
    // it was.
    write_bytes(HIGH_SCORE_FILE, table_file(FALLING, "pabepabepa"));
    write_bytes(CHALLENGE_FILE, Bytes(16, 7));
    export_challenge();
    EXPECT_EQ(read_bytes(CHALLENGE_FILE), Bytes(16, 7));
}

// Every byte of a missing file reads as -1, which ranks as a score of 0, so 3 reaches rank 1.
TEST_F(Scores, MissingFilesReadAsEmptyAndAreCreatedWhenWritten)
{
    unlink(HIGH_SCORE_FILE);
    unlink(CHALLENGE_FILE);
    read_top_score();
    EXPECT_EQ(top_score_digits[0], -1);
    set_score(3);
    if (rank_finished_game())
        start_name_entry();
    EXPECT_EQ(ranking.fits[1], 1);
    EXPECT_EQ((unsigned char)stored_table.rows[5].name[2], 0xFF);
    memcpy(name_entry.name, "abc   ", 6);
    // The export takes only rows with this letter, so without it no challenge file would be
    // created.
    settings.difficulty_letter = 'i';
    build_new_table();
    save_high_scores();
    EXPECT_EQ(read_bytes(HIGH_SCORE_FILE).size(), 160u);
    load_high_scores();
    EXPECT_EQ(memcmp(stored_table.rows[0].name, "abc   ", 6), 0);
    export_challenge();
    EXPECT_EQ(read_bytes(CHALLENGE_FILE).size(), 16u);
}

TEST_F(Scores, UnwritableFilesAreReportedAndChangeNothing)
{
    // A folder in the file's place cannot be written, even by root.
    unlink(HIGH_SCORE_FILE);
    mkdir(HIGH_SCORE_FILE, 0755);
    unlink(CHALLENGE_FILE);
    mkdir(CHALLENGE_FILE, 0755);
    // The folder cannot be read as a file either, so the table loads as if the file were missing.
    load_high_scores();
    EXPECT_EQ(stored_table.rows[0].score[0], -1);
    new_table = stored_table;
    testing::internal::CaptureStderr();
    save_high_scores();
    stored_table.rows[0].letter = 'i';
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot write hiscore.dat"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    // The export needs a readable table to find a row, so a real file takes the folder's place.
    // The challenge file is then the only one that cannot be written.
    write_bytes("hiscore2", table_file(FALLING));
    rmdir(HIGH_SCORE_FILE);
    rename("hiscore2", HIGH_SCORE_FILE);
    testing::internal::CaptureStderr();
    export_challenge();
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot write qvnsfida.dat"), std::string::npos) << said;
}

// Here the file can be created and it is the writing that fails, so the save has to notice errors
// after a successful open as well.
TEST_F(Scores, AFullDiskIsReported)
{
    // On a regular file the save accepts (a device such as /dev/full is refused before any write).
    unlink(HIGH_SCORE_FILE);
    std::string said = said_with_writes_cut_short([] { save_high_scores(); });
    EXPECT_NE(said.find("cannot write hiscore.dat"), std::string::npos) << said;
}
