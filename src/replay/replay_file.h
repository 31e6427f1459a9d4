// replay_file.h: a replay's header: the rules that wrote it and the state it starts from
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "tables/datafiles.h"

// The score files' bytes the header keeps; the game reads and writes far fewer, so a
// longer file's tail is left out rather than make the replay that long.
const int KEPT_SCORE_BYTES = 65536;

struct ReplayScoreFile {
    int present;    // 0 when the file did not exist
    long size;      // its length then
    int kept;       // how many of its first bytes are held: at most KEPT_SCORE_BYTES
    unsigned char bytes[KEPT_SCORE_BYTES];
};

// Where a game began: the options then, the random numbers drawn so far and the keys
// and pad codes held, which with the score files of that moment start it exactly.
const int GAME_START_HELD = 64;
struct ReplayGameStart {
    int speed_level, theme, music_on, effects_on;
    long draws;
    int pending_ticks;      // due in the wake-up whose last frame ended the game before
    int bonus_x, bonus_y;   // the last bonus's cell, which the food still keeps clear of
    int held[GAME_START_HELD];
    int held_count;
};

struct ReplayHeader {
    int format;         // 1: the run from start-up, without claims; 2: with the rules' name and claims
    char version[32];
    char rules[64];     // empty in format 1
    int starts_at_game; // a kept replay: it starts where its game began, not at start-up
    ReplayGameStart game;
    ReplayScoreFile files[SCORE_FILE_COUNT];   // in SCORE_FILES order
};

// Longer files are refused before they are read: an hour of play is well under a megabyte.
const long REPLAY_BYTES_LIMIT = 64L << 20;

extern ReplayHeader replay_header;

// The start of the header's first line, by which a script is known as a replay, of any format.
extern const char REPLAY_MAGIC[];

// This build's rules' name: the version and a hash of the rule tables and rule code.
extern const char RULES_NAME[];

// Writes the header for the score files in `folder` as they are now, with the recording's
// date. Returns 0, or the errno of what failed.
int write_replay_header(int fd, const char *folder, const char *recorded_at);

// The header's lines up to its score files: what a kept replay's header starts with too.
std::string replay_header_opening(const char *recorded_at);

// The lines that mark where a game began, in a recording's body: the options, the draws,
// the held codes and the score files in `folder` as they are now; a kept replay's header
// holds the same lines up to its end.
std::string game_start_lines(const char *folder, const char *carried, const int *held, int held_count);
extern const char GAME_START_END[];   // the marking's last line, which ends the header in a kept replay

// Reads the header at the start of `text`. Returns null and sets *body to the offset of
// the first line after it, or one line saying what is wrong. Another build's rules are
// refused unless `any_rules`.
const char *read_replay_header(const char *text, size_t size, ReplayHeader *header, size_t *body,
                               int any_rules = 0);

// The same from an open file, left at the first line after the header, `first_line` (if
// given) being its first line already read; refuses a file longer than REPLAY_BYTES_LIMIT
// before reading it. *lines counts the header's lines.
const char *read_replay_header_from(FILE *file, ReplayHeader *header, int *lines, int any_rules = 0,
                                    const char *first_line = nullptr);

// Reads a row claim, "# row RANK "NAME" SCORE LETTER": the name as six letters with blanks
// and the score's digits, ones first. Returns 0 for any other line.
int read_row_claim(const char *line, char name[6], int score_digits[4]);

// Writes the header's score files into `folder` as they were; a file that was absent is
// left absent. Returns null, or why a file could not be written.
const char *write_score_copies(const ReplayHeader *header, const char *folder);

// `folder`/`name`, or `name` alone when the folder is empty, into `path` of `size` bytes.
// Returns 0 when it does not fit.
int join_path(char *path, size_t size, const char *folder, const char *name);

// A folder to replay in, so that the player's own score files are never touched: the
// header's score files, and links to the datafiles of the current folder. Uses `folder`
// when given (made if missing, kept afterwards, and refused when it holds files of its
// own that an earlier replay did not put there), else a new one under $TMPDIR that
// remove_scratch_folder takes away. Its path goes into `path`. Returns null, or why not.
const char *make_scratch_folder(const ReplayHeader *header, const char *folder, char *path, size_t size);
void remove_scratch_folder(const char *path);
