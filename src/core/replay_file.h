// replay_file.h: a replay's header: the version that wrote it and the score files it started from
#pragma once

#include <cstddef>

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

struct ReplayHeader {
    char version[32];
    ReplayScoreFile files[SCORE_FILE_COUNT];   // in SCORE_FILES order
};

extern ReplayHeader replay_header;

// The header's first line, by which a script is known as a replay.
extern const char REPLAY_MAGIC[];

// Writes the header for the score files in `folder` as they are now, with the recording's
// date. Returns 0 when the file could not be written.
int write_replay_header(int fd, const char *folder, const char *recorded_at);

// Reads the header at the start of `text`. Returns null and sets *body to the offset of
// the first line after it, or one line saying what is wrong.
const char *read_replay_header(const char *text, size_t size, ReplayHeader *header, size_t *body);

// Writes the header's score files into `folder` as they were; a file that was absent is
// left absent. Returns null, or why a file could not be written.
const char *write_score_copies(const ReplayHeader *header, const char *folder);

// Writes all `length` bytes, as many calls as it takes; returns 0 when the file will take no more.
int write_all(int fd, const char *text, size_t length);

// `folder`/`name`, or `name` alone when the folder is empty, into `path` of `size` bytes.
// Returns 0 when it does not fit.
int join_path(char *path, size_t size, const char *folder, const char *name);

// A folder to replay in, so that the player's own score files are never touched: the
// header's score files, and links to the datafiles of the current folder. Uses `folder`
// when given (made if missing, kept afterwards), else a new one under $TMPDIR that
// remove_scratch_folder takes away. Its path goes into `path`. Returns null, or why not.
const char *make_scratch_folder(const ReplayHeader *header, const char *folder, char *path, size_t size);
void remove_scratch_folder(const char *path);
