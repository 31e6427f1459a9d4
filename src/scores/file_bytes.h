// file_bytes.h: the two small score files, read without blocking and saved whole to the disk
#pragma once

#include <cstddef>
#include <cstdio>

// Opens a score file for reading. A missing file gives null quietly; one that cannot be
// read or is no regular file (a FIFO, a device) gives null after one line on stderr, and
// the game goes on as if it were missing.
FILE *open_score_file(const char *path);

// Writes `size` bytes over the start of the file, its bytes past them kept, and makes it
// safe on disk; reports on stderr and returns 0 when it cannot.
int save_score_file(const char *path, const unsigned char *bytes, size_t size);
