// harness.cpp: what the fuzz targets share: the library without a display and a scratch folder
#include "harness.h"

#include <allegro.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

// Gives a fuzz target a library with no display, a folder of its own and a way to put input bytes
// in a file. The library and the folder are set up on first use and kept for later inputs, and any
// failure aborts the process.
void start_library()
{
    static bool up = false;
    if (up)
        return;
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        fprintf(stderr, "fuzz: cannot start the library\n");
        abort();
    }
    set_color_depth(32);
    up = true;
}

static std::string dir;

static int remove_entry(const char *path, const struct stat *, int, struct FTW *)
{
    return remove(path);
}

static void remove_scratch_dir()
{
    // Contents are visited before their folder, since remove needs it empty, and links are removed
    // without being followed, so their targets survive.
    nftw(dir.c_str(), remove_entry, 8, FTW_DEPTH | FTW_PHYS);
}

const std::string &scratch_dir()
{
    if (dir.empty()) {
        struct stat st;
        std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0
                               ? "/dev/shm"
                               : "/tmp";
        std::string pattern = base + "/coil-fuzz-XXXXXX";
        // mkdtemp fills in the X characters in place, so it needs the string's own buffer.
        if (!mkdtemp(&pattern[0])) {
            perror(pattern.c_str());
            abort();
        }
        dir = pattern;
        atexit(remove_scratch_dir);
    }
    return dir;
}

void write_file(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (!file || (size && fwrite(data, 1, size, file) != size) || fclose(file) != 0) {
        perror(path.c_str());
        abort();
    }
}
