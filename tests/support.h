// support.h: shared pieces of the tests: the library without a display, play folders,
// the trace, and runs of the headless runner
#pragma once

#include <string>
#include <vector>

// Lines the game traced in this process since the last clear_trace().
extern std::vector<std::string> trace_lines;
void clear_trace();
// The traced lines that start with `prefix`.
std::vector<std::string> traced(const std::string &prefix);

// The held keys, as the library's keyboard handler would leave them: exactly `scancodes`
// held, or none.
void hold_keys(const std::vector<int> &scancodes);
void release_keys();

// Brings the library up without a display, loads the datafiles, resets the game's records
// and releases every key; the working directory becomes a fresh play folder.
void start_game_in_process();

// $TMPDIR, or /tmp without it.
std::string scratch_root();

// A new empty folder under scratch_root() holding links to the five datafiles; returns its
// path. It goes at the end of the test if the test passed.
std::string make_play_dir();

std::vector<unsigned char> read_bytes(const std::string &path);
void write_bytes(const std::string &path, const std::vector<unsigned char> &bytes);

struct RunResult {
    int status;          // exit status, or 128 + signal
    std::vector<std::string> lines;
    std::string errors;  // what went to stderr
};

// Runs coil-headless in `dir` with `script` on its standard input and `options` before it,
// with the backdrop check on; a run that trips the check or runs away without waiting
// fails the test. With `file_limit`, every file the runner writes stops at that many
// bytes, as on a disk that fills up.
RunResult run_headless(const std::string &dir, const std::string &script, const std::string &options = "",
                       long file_limit = 0);

// Runner script lines that tap KEY once before each of `count` ticks: one step a tick,
// where a held key would step once and then wait out the repeat delay.
std::string taps(const std::string &key, int count);

// Runner script lines that bring the menu's pointer from row 1 to the row labelled `label`
// (nothing for row 1), and the whole way from the start: the first menu frame, the moves,
// Enter, and the wipe. Tests name rows so that a new row cannot retarget them.
std::string menu_moves_to(const std::string &label);
std::string choose_menu_row(const std::string &label);
// The trace line of the menu's pointer on row `row`, counted from 1.
std::string menu_pointer(int row);

// The index of the first line equal to `line` at or after `from`, or -1.
int find_line(const std::vector<std::string> &lines, const std::string &line, int from = 0);

// A hiscore.dat laid out column by column, with the given ten scores and letters; names
// "ra".."rj", rank r's foods r, bonuses 10.
std::vector<unsigned char> table_file(const std::vector<int> &totals, const std::string &letters = "iiiiiiiiii");
// The stored scores of a table that falls rank by rank: 500, 400 and so on down to 50.
extern const std::vector<int> FALLING;
// The finished game's score, its other counters 0.
void set_score(int total);
// Runs save with every write past 100 bytes refused, as a full disk refuses it, and
// returns what it said on stderr.
std::string said_with_writes_cut_short(void (*save)());
