// safe_files.h: the player's small files, opened without blocking and saved so that a power cut keeps them whole
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>

// Opens `path` for reading only if it is a regular file: a FIFO or a device would hold the
// game in open() or read(). Returns null with errno set, ENOENT for a missing file and
// EINVAL for one that is not a regular file (see file_problem).
FILE *open_regular_for_reading(const char *path);
// The same for open()'s `flags` and `mode`: the descriptor, or -1 with errno set as above.
int open_regular(const char *path, int flags, mode_t mode);

// The reason to give for errno after a failed open_regular_for_reading or save.
const char *file_problem(int error);

// Writes all `size` bytes, as many calls as it takes: from offset `at` of the file, or at its
// own offset when `at` is negative. Returns 0, or the errno of what failed (EIO for a file
// that takes no more and says not why).
int write_all(int fd, const void *bytes, size_t size, off_t at = -1);

// Writes `size` bytes over the start of `path` in one go, keeping the bytes past them, the
// file's mode and its links, and making it (0644 less the umask) when it is missing; then
// flushes the file and its folder to the disk. Returns 0, or the errno of what failed.
int write_start_durably(const char *path, const void *bytes, size_t size);

// Puts `bytes` in place of the whole of `path`: a new file beside it, flushed, takes the
// old file's mode and is renamed over it, then the folder is flushed. The old file stays
// as it was when anything fails. Returns 0, or the errno of what failed.
int replace_durably(const char *path, const void *bytes, size_t size);

// Flushes an open file's data, then the folder holding `path`, to the disk: a file made,
// renamed or removed there stays so after a power cut. Returns 0, or the errno.
int sync_file_and_folder(int fd, const char *path);
int sync_folder_of(const char *path);
