// file_bytes.cpp: byte-wise access to the two small score files
#include "scores/file_bytes.h"

#include <cerrno>
#include <cstring>

FILE *open_for_update(const char *path)
{
    FILE *file = fopen(path, "r+b");
    // A missing file is made afresh so that a new score is never lost; anything else
    // (a folder, no permission) is reported and the game goes on without saving.
    if (!file && errno == ENOENT)
        file = fopen(path, "wb");
    if (!file)
        fprintf(stderr, "coil: cannot write %s: %s\n", path, strerror(errno));
    return file;
}

int finish_writing(FILE *file, const char *path, int write_failed)
{
    int write_error = errno;
    if (fclose(file) == 0 && !write_failed)
        return 1;
    fprintf(stderr, "coil: cannot write %s: %s\n", path, strerror(write_failed ? write_error : errno));
    return 0;
}
