// file_bytes.cpp: the two small score files, read without blocking and saved whole to the disk
#include "scores/file_bytes.h"

#include <cerrno>
#include <cstring>

#include "base/safe_files.h"

FILE *open_score_file(const char *path)
{
    FILE *file = open_regular_for_reading(path);
    // The table is read at every game over: a problem is said once, until the file reads again.
    static int reported = 0;
    if (!file && errno != ENOENT && !reported)
        fprintf(stderr, "coil: cannot read %s: %s; playing as if it were missing\n", path, file_problem(errno));
    reported = !file && errno != ENOENT;
    return file;
}

int save_score_file(const char *path, const unsigned char *bytes, size_t size)
{
    // A missing file is made afresh so that a new score is never lost; anything else
    // (a folder, no permission) is reported and the game goes on without saving.
    int error = write_start_durably(path, bytes, size);
    if (error)
        fprintf(stderr, "coil: cannot write %s: %s\n", path, file_problem(error));
    return !error;
}
