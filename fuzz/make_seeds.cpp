// make_seeds.cpp: writes the small datafiles and score files that seed the fuzz corpora
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Builds seed files in memory and writes them to the folder named on the command line, which must
// already exist. For datafiles, a Writer gathers the object count and the objects, and
// save_datafile puts the magic in front through the library's packfile calls. Score files are
// plain bytes derived from one 160-byte table. Some seeds are cut short or damaged on purpose, to
// lead the fuzzer into the error paths.
static std::string out_dir;

// Objects are written by hand so that odd depths, properties and nesting can be seeded.
struct Writer {
    std::vector<unsigned char> bytes;
    void u8(int v) { bytes.push_back((unsigned char)v); }
    // Most significant byte first, as the datafile format has it; u8 keeps just the low eight
    // bits.
    void w16(int v) { u8(v >> 8), u8(v); }
    void l32(long v) { u8(v >> 24), u8(v >> 16), u8(v >> 8), u8(v); }
    // The size is written twice, as the stored and the unpacked length, because no object is
    // compressed on its own.
    void header(long type, long size) { l32(type), l32(size), l32(size); }
    void bitmap(int bits, int w, int h)
    {
        // A depth of 32 stores three bytes a pixel and -32 stores four, the fourth being alpha. A
        // 2 x 2 picture at -32 thus has a size of 6 + 16 = 22, the 6 being the three words before
        // the pixels.
        int per_pixel = bits == -32 ? 4 : bits == 8 ? 1 : bits <= 16 ? 2 : 3;
        header(DAT_BITMAP, 6 + (long)w * h * per_pixel);
        w16(bits), w16(w), w16(h);
        for (long i = 0; i < (long)w * h * per_pixel; i++)
            u8(i * 37);
    }
    void sample(int bits, int length)
    {
        // Negative bits mean stereo: -8 with length 3 gives 3 * 2 * 1 = 6 bytes of sound after the
        // 8 bytes of fields.
        int channels = bits < 0 ? 2 : 1, width = (bits < 0 ? -bits : bits) / 8;
        header(DAT_SAMPLE, 8 + (long)length * channels * width);
        w16(bits), w16(22050), l32(length);
        for (long i = 0; i < (long)length * channels * width; i++)
            u8(0x80 + i);
    }
    void property(const char *type, const char *text)
    {
        // Reads four characters of type, so a shorter name must not be passed. The text goes out
        // with its length and no terminator.
        l32(DAT_PROPERTY), l32(DAT_ID(type[0], type[1], type[2], type[3]));
        l32((long)std::string(text).size());
        for (const char *c = text; *c; c++)
            u8(*c);
    }
};

// Writes `body` (which starts at the object count) behind the plain or packed magic.
static void save_datafile(const char *name, const Writer &body, bool packed)
{
    std::string path = out_dir + "/" + name;
    PACKFILE *f = pack_fopen(path.c_str(), packed ? F_WRITE_PACKED : F_WRITE_NOPACK);
    if (!f) {
        perror(path.c_str());
        exit(1);
    }
    pack_mputl(DAT_MAGIC, f);
    pack_fwrite(body.bytes.data(), (long)body.bytes.size(), f);
    pack_fclose(f);
}

static void save_bytes(const char *name, const std::vector<unsigned char> &bytes)
{
    std::string path = out_dir + "/" + name;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
        perror(path.c_str());
        exit(1);
    }
}

static void datafile_seeds()
{
    Writer digits;   // as many 1 x 1 pictures as the digit file holds
    digits.l32(10);
    for (int i = 0; i < 10; i++)
        digits.bitmap(32, 1 + i % 3, 1 + i % 2);
    save_datafile("digits_plain.dat", digits, false);
    save_datafile("digits_packed.dat", digits, true);

    Writer sounds;
    sounds.l32(6);
    for (int i = 0; i < 6; i++)
        sounds.sample(i % 2 ? 16 : -8, 3);
    save_datafile("sounds_plain.dat", sounds, false);
    save_datafile("sounds_packed.dat", sounds, true);

    Writer depths;   // every depth the check accepts, with properties in front of some
    // Five mixed depths and seven more at 32 make twelve; properties belong to the object after
    // them and are not counted.
    depths.l32(12);
    depths.property("NAME", "EIGHT");
    depths.bitmap(8, 2, 2);
    depths.bitmap(15, 2, 1);
    depths.property("ORIG", "x.bmp");
    depths.bitmap(16, 1, 2);
    depths.bitmap(24, 1, 1);
    depths.bitmap(-32, 2, 2);
    for (int i = 0; i < 7; i++)
        depths.bitmap(32, 1, 1);
    save_datafile("depths.dat", depths, false);

    Writer nested;   // a datafile inside a datafile, raw data and the grabber's info object
    nested.l32(3);
    Writer inner;
    inner.l32(2);
    inner.bitmap(32, 1, 1);
    inner.sample(8, 2);
    // The inner datafile begins at its own object count, without a magic, and counts as one object
    // of the outer three.
    nested.header(DAT_FILE, (long)inner.bytes.size());
    nested.bytes.insert(nested.bytes.end(), inner.bytes.begin(), inner.bytes.end());
    nested.header(DAT_DATA, 3);
    nested.u8(1), nested.u8(2), nested.u8(3);
    nested.header(DAT_ID('i', 'n', 'f', 'o'), 2);
    nested.u8('o'), nested.u8('k');
    save_datafile("nested.dat", nested, false);

    Writer cut = digits;   // ends inside the last picture
    // The last picture is 1 x 2 with 6 bytes of pixels; its header still promises them all, but
    // only 4 remain.
    cut.bytes.resize(cut.bytes.size() - 2);
    save_datafile("digits_cut.dat", cut, false);
}

// A full table in the file's column order: names, scores, foods, bonuses, letters.
static std::vector<unsigned char> score_table()
{
    static const char *const NAMES[10] = {"coil  ", "adder ", "mamba ", "viper ", "cobra ",
                                          "python", "krait ", "boa   ", "asp   ", "taipan"};
    std::vector<unsigned char> b;
    for (const char *name : NAMES)
        b.insert(b.end(), name, name + 6);
    // Digits go ones first: row 1 scores 910 and is stored as 0, 1, 9, 0.
    for (int r = 0; r < 10; r++)
        for (int n = 0, v = 1000 - 90 * r; n < 4; n++, v /= 10)
            b.push_back(v % 10);
    for (int r = 0; r < 10; r++)
        b.push_back(r), b.push_back(0), b.push_back(r % 2);
    for (int r = 0; r < 10; r++)
        b.push_back(9 - r), b.push_back(0);
    for (int r = 0; r < 10; r++)
        b.push_back("iaeiiaibii"[r]);
    return b;
}

static void hiscore_seeds()
{
    std::vector<unsigned char> table = score_table();
    save_bytes("table_160.dat", table);
    // The first 100 bytes are the 60 of names and the 40 of scores, so the file stops before the
    // foods column.
    save_bytes("table_100.dat", std::vector<unsigned char>(table.begin(), table.begin() + 100));
    std::vector<unsigned char> longer = table;
    longer.insert(longer.end(), 10, 0xFF);
    save_bytes("table_170.dat", longer);
    save_bytes("empty.dat", {});
    std::vector<unsigned char> damaged = table;   // digits past nine and names outside a..z
    // A step of seven shares no factor with the column widths, so the damage drifts across
    // positions within names and scores.
    for (size_t i = 0; i < damaged.size(); i += 7)
        damaged[i] = 0xF0 + i % 16;
    save_bytes("table_damaged.dat", damaged);
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: coil-fuzz-seeds datafile|hiscore OUTPUT_DIR\n");
        return 1;
    }
    out_dir = argv[2];
    install_allegro(SYSTEM_NONE, &errno, atexit);
    // Any first argument other than "datafile" writes the score seeds.
    if (std::string(argv[1]) == "datafile")
        datafile_seeds();
    else
        hiscore_seeds();
    return 0;
}
