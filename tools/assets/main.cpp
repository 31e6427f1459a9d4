// main.cpp: coil-assets draws and synthesises the game's five datafiles, or previews ones already made
#include "coil_assets.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "tables/datafiles.h"

// Runs the command line tool: main starts Allegro, then picks one job from the number of arguments
// and the first of them, and falls back to this usage text. Making the datafiles draws everything
// in memory first and then writes file by file, while the text box listing draws the menus just to
// learn where their texts land. The exit code is 2 for a bad command line, and 1 when Allegro, the
// output directory or a datafile fails.
static int usage()
{
    fprintf(stderr, "usage: coil-assets OUTDIR | --contact-sheet DATDIR OUT.png | --previews DATDIR OUTDIR"
                    " | --text-boxes\n");
    return 2;
}

static std::string join(const char *dir, const char *name)
{
    return std::string(dir) + "/" + name;
}

static bool report(const char *dir, AssetFile file, bool ok, size_t count)
{
    std::string path = join(dir, ASSET_CATALOGUE[file].file_name);
    if (!ok) {
        fprintf(stderr, "coil-assets: cannot write %s\n", path.c_str());
        return false;
    }
    struct stat st;
    // A failed stat shows as -1 bytes and does not turn a written file into a failure.
    long bytes = stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
    printf("coil-assets: wrote %s (%zu %s, %ld bytes)\n", path.c_str(), count,
           ASSET_CATALOGUE[file].kind == KIND_SOUND ? "sounds" : "pictures", bytes);
    return true;
}

static int make_datafiles(const char *dir)
{
    // Creates the last directory of the path only, so its parent must exist. One that is already
    // there is accepted, and its datafiles are written anew.
    if (mkdir(dir, 0755) != 0 && errno != EEXIST) {
        fprintf(stderr, "coil-assets: cannot create %s: %s\n", dir, strerror(errno));
        return 1;
    }
    std::vector<BITMAP *> sprites = draw_game_sprites();
    std::vector<BITMAP *> digits = draw_digit_glyphs();
    // The menu pictures are given the sprites, so those must be drawn first and freed no earlier
    // than this.
    std::vector<BITMAP *> menus = draw_menu_images(sprites);
    std::vector<BITMAP *> letters = draw_letter_glyphs();
    std::vector<Sound> sounds = make_sounds();

    // Indexed like ASSET_CATALOGUE; the null entry marks the file that holds sounds.
    const std::vector<BITMAP *> *pictures[ASSET_FILE_COUNT] = {&sprites, &digits, &menus, &letters, nullptr};
    bool ok = true;
    // The first failure ends the loop, and files written before it stay on disk.
    for (int f = 0; ok && f < ASSET_FILE_COUNT; f++) {
        std::string path = join(dir, ASSET_CATALOGUE[f].file_name);
        bool written = pictures[f] ? write_picture_datafile(path.c_str(), *pictures[f])
                                   : write_sound_datafile(path.c_str(), sounds);
        ok = report(dir, (AssetFile)f, written, pictures[f] ? pictures[f]->size() : sounds.size());
    }

    free_pictures(sprites);
    free_pictures(digits);
    free_pictures(menus);
    free_pictures(letters);
    return ok ? 0 : 1;
}

// One line per text on a full-screen menu picture or a panel: the picture's object index,
// the box its ink covers on the screen (x0 y0 x1 y1, inclusive), the height of its shortest
// letter or digit (0 for none) and the text, for the tests that keep texts clear of what
// the game draws over them and large enough to read.
static int print_text_boxes()
{
    std::vector<BITMAP *> sprites = draw_game_sprites();
    std::vector<TextBox> texts;
    std::vector<BITMAP *> menus = draw_menu_images(sprites, &texts);
    for (const TextBox &t : texts)
        printf("%d %d %d %d %d %d %s\n", t.picture, t.x0, t.y0, t.x1, t.y1, t.letter_height, t.text.c_str());
    free_pictures(sprites);
    free_pictures(menus);
    return 0;
}

int main(int argc, char **argv)
{
    // SYSTEM_NONE starts Allegro without a screen or input, which is enough for drawing on memory
    // bitmaps. It has to come before any drawing.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        fprintf(stderr, "coil-assets: cannot start the Allegro library\n");
        return 1;
    }
    set_color_depth(32);
    // An argument that starts with a dash is never taken as the directory; such a name needs ./ in
    // front.
    if (argc == 2 && argv[1][0] != '-')
        return make_datafiles(argv[1]);
    if (argc == 4 && strcmp(argv[1], "--contact-sheet") == 0)
        return make_contact_sheet(argv[2], argv[3]);
    if (argc == 2 && strcmp(argv[1], "--text-boxes") == 0)
        return print_text_boxes();
    if (argc == 4 && strcmp(argv[1], "--previews") == 0)
        return make_previews(argv[2], argv[3]);
    return usage();
}
