// datafile_test.cpp: the generated datafiles, and start-up's guard against damaged ones
#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "data/assets.h"
#include "data/datacheck.h"
#include "data/readers.h"
#include "support.h"
#include "tables/sprites.h"

// Loads the generated datafiles and holds them against the catalogue, the size rules below and the
// directions of the snake's heads, then feeds cut, altered and random bytes to check_datafile and
// to a headless start-up. The last test loads the same files twice, once by the library's readers
// and once by the quick ones, and compares object by object. Small datafiles are built by hand in
// memory and written to temporary paths, so exact offsets and sizes are known. The tests share
// Allegro's global state: it is installed without a system driver only when none is present, and
// the colour depth is set before anything is loaded.
struct SizeRule {
    AssetFile file;
    // Both ends are included, so a rule for a single picture has first equal to last, and 0 to 9
    // covers ten digits.
    int first, last;       // object indices
    // Inclusive limits in pixels; an equal minimum and maximum demand that exact size.
    int min_w, max_w, min_h, max_h;
};

// Where each picture is drawn decides its size.
static const SizeRule SIZE_RULES[] = {
    {FILE_SPRITES, SPRITE_BODY_1, SPRITE_BODY_1, 26, 26, 26, 26},
    {FILE_SPRITES, SPRITE_BOARD, SPRITE_BOARD, 640, 640, 480, 480},
    {FILE_SPRITES, SPRITE_HEAD_DOWN_1, SPRITE_HEAD_UP_3, 26, 26, 26, 26},
    {FILE_DIGITS, 0, 9, 3, 9, 5, 20},
    {FILE_LETTERS, 0, 25, 3, 11, 5, 24},
    {FILE_MENU, MENU_MAIN, MENU_MAIN, 640, 640, 480, 480},
    {FILE_MENU, MENU_POINTER, MENU_POINTER, 8, 40, 8, 24},
    {FILE_MENU, MENU_INFO, MENU_OPTIONS, 640, 640, 480, 480},
    {FILE_MENU, MENU_THEME_HIGHLIGHT, MENU_THEME_HIGHLIGHT, 60, 130, 30, 80},
    {FILE_MENU, MENU_CHECK_MARK, MENU_CHECK_MARK, 6, 30, 6, 24},
    {FILE_MENU, MENU_TABLE, MENU_TABLE, 640, 640, 480, 480},
    {FILE_MENU, MENU_PAUSE_LOWER, MENU_PAUSE_LOWER, 60, 345, 30, 150},
    {FILE_MENU, MENU_PAUSE_QUIT, MENU_PAUSE_RESUME, 8, 120, 8, 104},
    {FILE_MENU, MENU_PAUSE_UPPER, MENU_PAUSE_UPPER, 60, 345, 30, 76},
    {FILE_MENU, MENU_NAME_PANEL, MENU_NAME_PANEL, 100, 300, 50, 130},
    {FILE_MENU, MENU_PAUSE_UPPER_PAD, MENU_PAUSE_UPPER_PAD, 60, 345, 30, 76},
    {FILE_MENU, MENU_PAUSE_LOWER_PAD, MENU_PAUSE_LOWER_PAD, 60, 345, 30, 150},
    {FILE_MENU, MENU_NAME_PANEL_PAD, MENU_NAME_PANEL_PAD, 100, 300, 50, 130},
    {FILE_MENU, MENU_NAME_CURSOR, MENU_NAME_CURSOR, 11, 15, 19, 25},
};

TEST(Datafiles, HoldTheCataloguedKindsAndSizes)
{
    set_color_depth(32);
    if (!system_driver)
        install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(32);
    // Indexed by AssetFile, as ASSET_CATALOGUE is: the size rules use rule.file for both, so the
    // catalogue must stay in the order of the enumeration.
    DATAFILE *files[ASSET_FILE_COUNT];
    for (int f = 0; f < ASSET_FILE_COUNT; f++) {
        const AssetCatalogueEntry &entry = ASSET_CATALOGUE[f];
        std::string path = std::string(COIL_PLAY_DIR) + "/" + entry.file_name;
        int types[64], count = 0;
        // The check runs before the library opens the file, so a damaged one fails here with the
        // reason printed, and the ASSERT stops the test before anything is loaded from it.
        ASSERT_EQ(check_datafile(path.c_str(), types, 64, &count), nullptr) << path;
        files[f] = load_datafile(path.c_str());
        ASSERT_NE(files[f], nullptr) << path;
        EXPECT_EQ(count, entry.object_count) << path;
        for (int i = 0; i < entry.object_count; i++)
            EXPECT_EQ(files[f][i].type, entry.kind) << path << " object " << i;
    }
    for (const SizeRule &rule : SIZE_RULES) {
        for (int i = rule.first; i <= rule.last; i++) {
            BITMAP *b = (BITMAP *)files[rule.file][i].dat;
            std::string where = std::string(ASSET_CATALOGUE[rule.file].file_name) + " object " + std::to_string(i);
            EXPECT_GE(b->w, rule.min_w) << where;
            EXPECT_LE(b->w, rule.max_w) << where;
            EXPECT_GE(b->h, rule.min_h) << where;
            EXPECT_LE(b->h, rule.max_h) << where;
        }
    }
    // Sounds have no size rule; each needs a rate of at least 22050 Hz and at least one sample.
    for (int s = 0; s < SOUND_COUNT; s++) {
        SAMPLE *sample = (SAMPLE *)files[FILE_SOUNDS][s].dat;
        EXPECT_GE(sample->freq, 22050) << "sound " << s;
        EXPECT_GT(sample->len, 0u) << "sound " << s;
    }
    for (DATAFILE *d : files)
        unload_datafile(d);
}

// A head meets its body across the cell's whole edge and stops short of the edge it faces.
TEST(Datafiles, EveryThemesHeadsFaceTheirDirection)
{
    // The head pictures are read from game_sprites below, so the game has to be started first.
    start_game_in_process();
    struct Facing {
        Direction direction;
        // A unit step on the screen, where y grows downwards: down is (0, 1) and up is (0, -1).
        int dx, dy;
        const char *name;
    };
    const Facing FACINGS[] = {
        {DIR_DOWN, 0, 1, "down"}, {DIR_RIGHT, 1, 0, "right"}, {DIR_LEFT, -1, 0, "left"}, {DIR_UP, 0, -1, "up"}};
    for (const SnakeSpriteSet &set : THEME_SPRITES)
        for (const Facing &f : FACINGS) {
            // HEAD_SPRITES is an array of pointers to members, indexed by direction; the subscript
            // binds before the .* operator, which then reads that member from this theme's set.
            int index = set.*HEAD_SPRITES[f.direction];
            BITMAP *head = (BITMAP *)game_sprites[index].dat;
            // The width serves for both axes, so the heads must be square, as the 26 x 26 size
            // rule demands.
            int last = head->w - 1, ahead = 0, behind = 0;
            for (int i = 0; i <= last; i++) {
                // (ax, ay) walks the edge the head looks towards and (bx, by) the opposite one.
                // Facing right on a 26-pixel picture, ax stays 25 and bx stays 0 while ay and by
                // both run from 0 to 25.
                int ax = f.dx > 0 ? last : f.dx < 0 ? 0 : i, ay = f.dy > 0 ? last : f.dy < 0 ? 0 : i;
                int bx = f.dx > 0 ? 0 : f.dx < 0 ? last : i, by = f.dy > 0 ? 0 : f.dy < 0 ? last : i;
                // Each comparison adds 1 for a pixel that is not the transparent mask colour.
                ahead += getpixel(head, ax, ay) != bitmap_mask_color(head);
                behind += getpixel(head, bx, by) != bitmap_mask_color(head);
            }
            // The front edge must hold less than half as many drawn pixels as the back: with 26
            // behind, at most 12 ahead. Two wholly transparent edges fail too, as 0 is not less
            // than 0.
            EXPECT_LT(ahead * 2, behind) << "sprite " << index << " should face " << f.name;
        }
}

// A small unpacked datafile of 1 x 1 pictures ('B') and one-sample sounds ('S').
static std::vector<unsigned char> tiny_datafile(const std::string &kinds)
{
    // The magic of an unpacked file and the datafile's own mark take bytes 0 to 7; the object
    // count follows in bytes 8 to 11.
    std::vector<unsigned char> out = {'s', 'l', 'h', '.', 'A', 'L', 'L', '.'};
    auto put32 = [&](uint32_t v) {
        // High byte first, the order in which datafiles store their numbers.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back((v >> shift) & 0xFF);
    };
    auto put16 = [&](int v) {
        out.push_back((v >> 8) & 0xFF);
        out.push_back(v & 0xFF);
    };
    // The count comes from the string's length, so header and contents agree; tests that want a
    // mismatch alter the bytes afterwards.
    put32(kinds.size());
    for (char k : kinds) {
        if (k == 'B') {
            put32(DAT_BITMAP);
            // The size appears twice, packed and unpacked, and the two are equal as nothing is
            // compressed. Nine bytes are three 16-bit fields and one pixel of three bytes.
            put32(9);
            put32(9);
            put16(32), put16(1), put16(1);
            out.insert(out.end(), {255, 0, 255});
        } else {
            put32(DAT_SAMPLE);
            // Ten bytes: bits and frequency at two each, a four-byte length, and one 16-bit
            // sample.
            put32(10);
            put32(10);
            put16(16), put16(22050), put32(1);
            out.insert(out.end(), {0, 0x80});
        }
    }
    return out;
}

// Puts the bytes in a temporary file and returns check_datafile's reason, or null when it accepts
// them. The file is gone by the time the caller sees the answer.
static const char *check_bytes(const std::vector<unsigned char> &bytes)
{
    std::string name = scratch_root() + "/coil-dat-XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs the string's own writable buffer.
    char *path = &name[0];
    int fd = mkstemp(path);
    // The descriptor is needed only to reserve the name; write_bytes works from the path.
    close(fd);
    write_bytes(path, bytes);
    int types[8], count;
    const char *why = check_datafile(path, types, 8, &count);
    unlink(path);
    return why;
}

TEST(DatafileCheck, CatchesEveryCutAndImpossibleSize)
{
    set_color_depth(32);
    if (!system_driver)
        install_allegro(SYSTEM_NONE, &errno, atexit);
    // 76 bytes: 12 of header, then 21 for a picture, 22 for the sound and 21 for the second
    // picture.
    std::vector<unsigned char> whole = tiny_datafile("BSB");
    EXPECT_EQ(check_bytes(whole), nullptr);
    // Every proper prefix, from the empty file to one byte short. A cut at 33 leaves the first
    // picture complete, so only the count of three shows that something is gone.
    for (size_t cut = 0; cut < whole.size(); cut++) {
        std::vector<unsigned char> part(whole.begin(), whole.begin() + cut);
        EXPECT_NE(check_bytes(part), nullptr) << "cut at " << cut;
    }
    // Byte 27 is the low byte of the first picture's width: a size that does not match its pixels.
    std::vector<unsigned char> wide = whole;
    // A 200 x 1 picture needs 6 + 600 bytes, while the object still declares 9.
    wide[27] = 200;
    EXPECT_NE(check_bytes(wide), nullptr);
    std::vector<unsigned char> many = whole;
    // The count's two low bytes turn it into 65535 objects, where the data holds three.
    many[11] = 0xFF, many[10] = 0xFF;
    EXPECT_NE(check_bytes(many), nullptr);
}

// A play folder whose datafiles are copies, so that one can be damaged.
static std::string copied_play_dir()
{
    std::string dir = make_play_dir();
    for (const AssetCatalogueEntry &entry : ASSET_CATALOGUE) {
        std::string path = dir + "/" + entry.file_name;
        std::vector<unsigned char> bytes = read_bytes(path);
        // Removing the entry after reading it makes write_bytes create a new file; were the entry
        // a link, writing through it would change the file it points to.
        unlink(path.c_str());
        write_bytes(path, bytes);
    }
    return dir;
}

// The same bytes for the same seed on every run.
static std::vector<unsigned char> noise(size_t size, uint32_t seed)
{
    std::vector<unsigned char> r(size);
    // A linear congruential generator in 32-bit arithmetic that wraps around. The top byte is
    // taken because the low bits of such a generator repeat after short cycles. Seed 12345 steps
    // to 3554416254, whose top byte is 211.
    for (unsigned char &b : r)
        b = (seed = seed * 1103515245 + 12345) >> 24;
    return r;
}

TEST(DatafileCheck, DamagedDatafilesStopStartUpWithOneLine)
{
    struct Damage {
        const char *name;
        int file;
        // Builds the damaged contents from the good ones. A plain function pointer is enough
        // because the lambdas below capture nothing.
        std::vector<unsigned char> (*make)(const std::vector<unsigned char> &good);
    };
    static const Damage DAMAGES[] = {
        {"empty", FILE_MENU, [](const std::vector<unsigned char> &) { return std::vector<unsigned char>(); }},
        {"cut after the magic", FILE_SPRITES,
         [](const std::vector<unsigned char> &g) { return std::vector<unsigned char>(g.begin(), g.begin() + 6); }},
        {"cut in the middle", FILE_SOUNDS,
         [](const std::vector<unsigned char> &g) { return std::vector<unsigned char>(g.begin(), g.begin() + g.size() / 2); }},
        {"cut one byte short", FILE_LETTERS,
         [](const std::vector<unsigned char> &g) { return std::vector<unsigned char>(g.begin(), g.end() - 1); }},
        {"random bytes", FILE_DIGITS, [](const std::vector<unsigned char> &g) { return noise(g.size(), 12345); }},
        {"random bytes after the magic", FILE_DIGITS,
         [](const std::vector<unsigned char> &g) {
             // Noise of the same length with the packed-file magic put over its first four bytes,
             // so the library would take the rest for compressed data.
             std::vector<unsigned char> r = noise(g.size(), 777);
             r[0] = 's', r[1] = 'l', r[2] = 'h', r[3] = '!';
             return r;
         }},
        {"a sound where a picture belongs", FILE_DIGITS,
         [](const std::vector<unsigned char> &) { return tiny_datafile("BBBSBBBBBB"); }},
        {"too few objects", FILE_MENU, [](const std::vector<unsigned char> &) { return tiny_datafile("BBB"); }},
        {"a picture where a sound belongs", FILE_SOUNDS,
         [](const std::vector<unsigned char> &) { return tiny_datafile("SSSSSB"); }},
    };
    for (const Damage &damage : DAMAGES) {
        // A fresh folder for each case, so that exactly one datafile is damaged in each run.
        std::string dir = copied_play_dir();
        std::string path = dir + "/" + ASSET_CATALOGUE[damage.file].file_name;
        write_bytes(path, damage.make(read_bytes(path)));
        RunResult run = run_headless(dir, "tick\n");
        EXPECT_EQ(run.status, 1) << damage.name;
        // Counting newlines holds the message to one line, and the next check wants the damaged
        // file named in it.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << damage.name << ": " << run.errors;
        EXPECT_NE(run.errors.find(ASSET_CATALOGUE[damage.file].file_name), std::string::npos) << damage.name;
        // back() on an empty vector is undefined, so this has to stop the test first.
        ASSERT_FALSE(run.lines.empty()) << damage.name;
        EXPECT_EQ(run.lines.back(), "exit 1") << damage.name;
    }
    // A file that is absent rather than damaged has a message of its own.
    std::string dir = copied_play_dir();
    std::string sounds_file = ASSET_CATALOGUE[FILE_SOUNDS].file_name;
    unlink((dir + "/" + sounds_file).c_str());
    RunResult missing = run_headless(dir, "tick\n");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find(sounds_file + ": missing"), std::string::npos) << missing.errors;
}

// The ASSERTs return from this function only, so the caller goes on to the next object. Objects
// that are neither pictures nor sounds are compared by type alone.
static void expect_same_object(const DATAFILE &a, const DATAFILE &b, const std::string &where)
{
    ASSERT_EQ(a.type, b.type) << where;
    if (a.type == DAT_BITMAP) {
        BITMAP *x = (BITMAP *)a.dat, *y = (BITMAP *)b.dat;
        ASSERT_EQ(bitmap_color_depth(x), bitmap_color_depth(y)) << where;
        ASSERT_EQ(x->w, y->w) << where;
        ASSERT_EQ(x->h, y->h) << where;
        // Counted rather than checked one by one, so a bad picture gives one failure instead of
        // one for each pixel.
        int differing = 0;
        for (int row = 0; row < x->h; row++)
            for (int col = 0; col < x->w; col++)
                differing += getpixel(x, col, row) != getpixel(y, col, row);
        EXPECT_EQ(differing, 0) << where;
    } else if (a.type == DAT_SAMPLE) {
        SAMPLE *x = (SAMPLE *)a.dat, *y = (SAMPLE *)b.dat;
        EXPECT_EQ(x->bits, y->bits) << where;
        EXPECT_EQ(x->stereo, y->stereo) << where;
        EXPECT_EQ(x->freq, y->freq) << where;
        EXPECT_EQ(x->priority, y->priority) << where;
        EXPECT_EQ(x->loop_start, y->loop_start) << where;
        EXPECT_EQ(x->loop_end, y->loop_end) << where;
        // Equal lengths are required before memcmp, which would otherwise read past the shorter
        // sample.
        ASSERT_EQ(x->len, y->len) << where;
        // The length counts moments, not bytes: four moments of 16-bit stereo take 4 * 2 * 2 = 16
        // bytes.
        size_t bytes = x->len * (x->bits / 8) * (x->stereo ? 2 : 1);
        EXPECT_EQ(memcmp(x->data, y->data, bytes), 0) << where;
    }
}

// Every object must come out of the quick readers exactly as the library reads it.
static void expect_readers_agree(const std::string &path)
{
    // The switch is global and stays in force until set again, so it is set before each load; the
    // quick readers are left on afterwards.
    use_fast_datafile_readers(false);
    DATAFILE *library = load_datafile(path.c_str());
    use_fast_datafile_readers(true);
    DATAFILE *fast = load_datafile(path.c_str());
    ASSERT_NE(library, nullptr) << path;
    ASSERT_NE(fast, nullptr) << path;
    // Declared outside the loop because the index where the library's list ends must also hold the
    // end mark in the quick readers' list.
    int i = 0;
    for (; library[i].type != DAT_END; i++)
        expect_same_object(library[i], fast[i], path + " object " + std::to_string(i));
    EXPECT_EQ(fast[i].type, DAT_END) << path;
    unload_datafile(library);
    unload_datafile(fast);
}

TEST(DatafileReaders, GiveTheLibrarysObjects)
{
    set_color_depth(32);
    if (!system_driver)
        install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(32);
    // Kinds the game's own files never hold go through the library's reader; the 32-bit
    // picture, seven pixels wide, ends its rows off the quick conversion's four-pixel step.
    std::vector<unsigned char> bytes = {'s', 'l', 'h', '.', 'A', 'L', 'L', '.', 0, 0, 0, 6};
    // Appends the low n bytes of v, high byte first. A negative depth comes out in two's
    // complement: -32 in two bytes is FF E0.
    auto put = [&](long v, int n) {
        for (int shift = 8 * (n - 1); shift >= 0; shift -= 8)
            bytes.push_back((v >> shift) & 0xFF);
    };
    // For a picture, a and b are width and height; for a sound, frequency and length. The sound's
    // length field is two bytes wider, hence the extra 2 in its size. The 7 x 3 picture at three
    // bytes a pixel has 63 bytes of data and a size of 69; the stereo sound has 16 and 24.
    auto object = [&](long type, int bits, int a, long b, int bytes_per_unit) {
        long data = (type == DAT_BITMAP ? (long)a * b : b) * bytes_per_unit;
        put(type, 4), put(6 + (type == DAT_SAMPLE ? 2 : 0) + data, 4), put(6 + (type == DAT_SAMPLE ? 2 : 0) + data, 4);
        put(bits, 2), put(a, 2), put(b, type == DAT_SAMPLE ? 4 : 2);
        // Neighbouring bytes differ, and 37 being odd, the pattern runs through 256 values before
        // it repeats, so swapped channels or shifted rows show up in the comparison.
        for (long k = 0; k < data; k++)
            bytes.push_back((unsigned char)(k * 37 + 11));
    };
    object(DAT_BITMAP, 32, 7, 3, 3);
    object(DAT_BITMAP, 24, 3, 2, 3);
    // A negative depth marks a picture that keeps its alpha, four bytes a pixel; for the last
    // sound below the minus sign means stereo.
    object(DAT_BITMAP, -32, 2, 3, 4);
    object(DAT_BITMAP, 16, 2, 2, 2);
    object(DAT_SAMPLE, 8, 11025, 5, 1);
    object(DAT_SAMPLE, -16, 22050, 4, 4);
    std::string path = ::testing::TempDir() + "coil-other-kinds.dat";
    write_bytes(path, bytes);

    // A packed file is read through the packfile, not straight from the file.
    std::string packed = ::testing::TempDir() + "coil-packed.dat";
    for (const std::string &source : {path, std::string(COIL_PLAY_DIR) + "/datidisplay.dat"}) {
        FILE *in = fopen(source.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        std::vector<unsigned char> body(1 << 16);
        size_t n = fread(body.data(), 1, body.size(), in);
        fclose(in);
        PACKFILE *out = pack_fopen(packed.c_str(), F_WRITE_PACKED);
        ASSERT_NE(out, nullptr);
        pack_fwrite(body.data() + 4, (long)n - 4, out);   // the library writes its own magic
        pack_fclose(out);
        expect_readers_agree(packed);
    }

    // Pixels come in the layout of the display: nearly always red at bit 16, which has a
    // conversion of its own, and here without a display whatever the library chose.
    const int layouts[2][3] = {{16, 8, 0}, {_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32}};
    // The second layout was copied before this loop changes the globals, so the last pass also
    // puts the library's own shifts back.
    for (const auto &layout : layouts) {
        _rgb_r_shift_32 = layout[0], _rgb_g_shift_32 = layout[1], _rgb_b_shift_32 = layout[2];
        for (const AssetCatalogueEntry &entry : ASSET_CATALOGUE)
            expect_readers_agree(std::string(COIL_PLAY_DIR) + "/" + entry.file_name);
        expect_readers_agree(path);
    }
    unlink(path.c_str());
    unlink(packed.c_str());
}
