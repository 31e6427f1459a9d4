// file_bytes.h: byte-wise access to the two small score files
#pragma once

#include <cstdio>

// Opens `path` for update from its first byte, creating it when it does not exist yet.
FILE *open_for_update(const char *path);

// Closes a file that was written; reports on stderr and returns 0 if any write failed.
int finish_writing(FILE *file, const char *path, int write_failed);
