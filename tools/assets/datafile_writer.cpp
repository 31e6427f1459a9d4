// datafile_writer.cpp: writes pictures and sounds as packed Allegro datafiles, object by object in index order
#include "coil_assets.h"

#include <cstdio>
#include <string>

static const long BITMAP_HEADER_BYTES = 6;
static const long SAMPLE_HEADER_BYTES = 8;

static void put_object_header(PACKFILE *f, long type, long size)
{
    pack_mputl(type, f);
    pack_mputl(size, f);   // packed and unpacked sizes match: no object is compressed on its own
    pack_mputl(size, f);
}

static void put_bitmap(PACKFILE *f, BITMAP *bmp)
{
    put_object_header(f, DAT_BITMAP, BITMAP_HEADER_BYTES + 3L * bmp->w * bmp->h);
    pack_mputw(32, f);
    pack_mputw(bmp->w, f);
    pack_mputw(bmp->h, f);
    std::vector<unsigned char> row(3 * bmp->w);
    for (int y = 0; y < bmp->h; y++) {
        for (int x = 0; x < bmp->w; x++) {
            int c = getpixel(bmp, x, y);
            row[3 * x] = (unsigned char)getr32(c);
            row[3 * x + 1] = (unsigned char)getg32(c);
            row[3 * x + 2] = (unsigned char)getb32(c);
        }
        pack_fwrite(row.data(), (long)row.size(), f);
    }
}

static void put_sample(PACKFILE *f, const Sound &s)
{
    long length = (long)s.samples.size();
    put_object_header(f, DAT_SAMPLE, SAMPLE_HEADER_BYTES + 2 * length);
    pack_mputw(16, f);
    pack_mputw(s.frequency, f);
    pack_mputl(length, f);
    std::vector<unsigned char> data(2 * length);
    for (long i = 0; i < length; i++) {
        unsigned value = (uint16_t)s.samples[i] ^ 0x8000u;   // stored unsigned, low byte first
        data[2 * i] = (unsigned char)(value & 0xFF);
        data[2 * i + 1] = (unsigned char)(value >> 8);
    }
    pack_fwrite(data.data(), (long)data.size(), f);
}

// Writes beside the target and renames, so a failed run never leaves a cut file for the game to trip on.
template <typename Item, typename Writer>
static bool write_datafile(const char *path, const std::vector<Item> &items, Writer put)
{
    std::string temp = std::string(path) + ".part";
    PACKFILE *f = pack_fopen(temp.c_str(), F_WRITE_NOPACK);
    if (!f)
        return false;
    pack_mputl(DAT_MAGIC, f);
    pack_mputl((long)items.size(), f);
    for (const Item &item : items)
        put(f, item);
    bool ok = !pack_ferror(f);
    ok = pack_fclose(f) == 0 && ok;
    if (ok && rename(temp.c_str(), path) == 0)
        return true;
    remove(temp.c_str());
    return false;
}

bool write_picture_datafile(const char *path, const std::vector<BITMAP *> &pictures)
{
    return write_datafile(path, pictures, put_bitmap);
}

bool write_sound_datafile(const char *path, const std::vector<Sound> &sounds)
{
    return write_datafile(path, sounds, put_sample);
}
