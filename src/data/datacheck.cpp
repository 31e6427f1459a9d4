// datacheck.cpp: a walk over a datafile's structure before the library loads it
#include "data/datacheck.h"

#include <allegro.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// Walks a datafile from front to back through the library's packfile stream and checks each
// declared length and kind without building an object. check_datafile looks at the raw start of
// the file, then check_source reads the header and passes the count to check_objects, which calls
// check_object for each entry and is called back for nested datafiles. One Source carries the
// stream and byte count through the walk, while each chunk has its own budget of bytes left. The
// first failure stops the walk and its text travels up unchanged; null means no fault was found.
static const int MAX_OBJECTS = 4096;
static const int MAX_DEPTH = 4;
static const long MAX_CHUNK = 64L * 1024 * 1024;
static const int MAX_SIDE = 4096;

struct Source {
    PACKFILE *file;
    bool seekable;      // unpacked, so pixels and samples can be passed over unread
    long long passed;   // bytes read or passed over after the magic
};

static bool read_bytes(Source *src, unsigned char *out, long count)
{
    src->passed += count;
    return pack_fread(out, count, src->file) == count;
}

// Reads `count` bytes charged against the enclosing chunk's budget.
static bool take(Source *src, long *budget, unsigned char *out, long count)
{
    // Refusing before the read keeps the budget from going below zero, and an object cannot read
    // into its neighbour.
    if (count > *budget)
        return false;
    *budget -= count;
    return read_bytes(src, out, count);
}

// Packed data has to be unpacked to be passed over, so it is read in pieces: 10000 bytes go as
// 4096, 4096 and 1808.
static bool skip(Source *src, long *budget, long count)
{
    // A seek past the end goes unnoticed here; check_datafile compares the file's size.
    if (src->seekable && count > 0) {
        if (count > *budget)
            return false;
        *budget -= count;
        src->passed += count;
        return pack_fseek(src->file, count) == 0;
    }
    unsigned char scratch[4096];
    while (count > 0) {
        long step = count < (long)sizeof scratch ? count : (long)sizeof scratch;
        if (!take(src, budget, scratch, step))
            return false;
        count -= step;
    }
    return true;
}

// Big-endian and signed: FF FF FF FF gives -1 even where long has 64 bits, because the value goes
// through int32_t first.
static bool take_long(Source *src, long *budget, long *value)
{
    unsigned char b[4];
    if (!take(src, budget, b, 4))
        return false;
    *value = (long)(int32_t)((uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3]);
    return true;
}

// Sign-extends too, so FF E0 gives -32, which check_bitmap accepts as a depth.
static bool take_word(Source *src, long *budget, int *value)
{
    unsigned char b[2];
    if (!take(src, budget, b, 2))
        return false;
    *value = (int16_t)(b[0] << 8 | b[1]);
    return true;
}

// `size` is a local copy that the three header words shrink by 6, leaving the pixel bytes alone to
// compare. A 640x480 picture of depth 32 needs 921600 of them, so its object is 921606 bytes.
static const char *check_bitmap(Source *src, long size)
{
    int bits, w, h;
    if (!take_word(src, &size, &bits) || !take_word(src, &size, &w) || !take_word(src, &size, &h))
        return "a picture is cut short";
    long bytes_per_pixel;
    switch (bits) {
    case 8: bytes_per_pixel = 1; break;
    case 15: case 16: bytes_per_pixel = 2; break;
    case 24: case 32: bytes_per_pixel = 3; break;
    case -32: bytes_per_pixel = 4; break;
    default: return "a picture has an unknown colour depth";
    }
    // Must come before the multiplication: with both sides at most 4096 the product stays within
    // 64 MiB, which fits a 32-bit long.
    if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE)
        return "a picture has an impossible size";
    if (size != (long)w * h * bytes_per_pixel)
        return "a picture's pixels do not match its size";
    return skip(src, &size, size) ? nullptr : "a picture is cut short";
}

// A negative bit count means two channels, and `length` counts samples per channel. With bits -16
// and length 1000 the data is 1000 * 2 * 2 = 4000 bytes, after a header of 8.
static const char *check_sample(Source *src, long size)
{
    int bits, freq;
    long length;
    if (!take_word(src, &size, &bits) || !take_word(src, &size, &freq) || !take_long(src, &size, &length))
        return "a sound is cut short";
    long channels = bits < 0 ? 2 : 1;
    long bytes = bits < 0 ? -bits : bits;
    if (bytes != 8 && bytes != 16)
        return "a sound has an unknown sample size";
    bytes /= 8;
    // The rate was read as a signed word, so 44100 arrives as -21436; the mask undoes that and
    // only a true zero is refused.
    if ((freq & 0xFFFF) == 0 || length < 1 || length > MAX_CHUNK)
        return "a sound has an impossible length or rate";
    if (size != length * channels * bytes)
        return "a sound's data does not match its length";
    return skip(src, &size, size) ? nullptr : "a sound is cut short";
}

static const char *check_objects(Source *src, long *budget, long count, int depth, int *types,
                                 int max_types, int *root_count);

static const char *check_object(Source *src, long *budget, int depth, long *type_out)
{
    long type;
    if (!take_long(src, budget, &type))
        return "an object is cut short";
    // Properties come before the object, and each is followed by another type field, so the loop
    // ends at the first one that is not a property marker.
    while (type == DAT_PROPERTY) {
        long prop_type, prop_size;
        if (!take_long(src, budget, &prop_type) || !take_long(src, budget, &prop_size))
            return "a property is cut short";
        // The library takes a property of this kind for the end of the object's list and leaks it.
        if (prop_type == DAT_END)
            return "a property has no kind";
        // The sign is tested here because skip takes a negative count as nothing to do and reports
        // success.
        if (prop_size < 0 || prop_size > MAX_CHUNK || !skip(src, budget, prop_size))
            return "a property is cut short";
        if (!take_long(src, budget, &type))
            return "an object is cut short";
    }
    long packed, unpacked;
    if (!take_long(src, budget, &packed) || !take_long(src, budget, &unpacked))
        return "an object is cut short";
    if (unpacked < 0)
        return "an object is compressed on its own, which the game does not read";
    if (packed != unpacked || unpacked > MAX_CHUNK || unpacked > *budget)
        return "an object is cut short";
    *budget -= unpacked;
    // The parent has now paid for the whole object, so the body is checked against its own size
    // alone.
    long size = unpacked;
    *type_out = type;
    switch (type) {
    case DAT_BITMAP:
        return check_bitmap(src, size);
    case DAT_SAMPLE:
        return check_sample(src, size);
    case DAT_FILE: {
        long count;
        // Root objects have depth 0, so four levels of nesting pass and a datafile found at depth
        // 4 is refused, which bounds the recursion.
        if (depth >= MAX_DEPTH)
            return "datafiles are nested too deeply";
        if (!take_long(src, &size, &count))
            return "a nested datafile is cut short";
        const char *why = check_objects(src, &size, count, depth + 1, nullptr, 0, nullptr);
        if (why)
            return why;
        // Leftover bytes would leave the stream short of the place where the parent's next object
        // begins.
        return size == 0 ? nullptr : "a nested datafile has bytes left over";
    }
    case DAT_DATA:
    case DAT_ID('i', 'n', 'f', 'o'):
        return skip(src, &size, size) ? nullptr : "an object is cut short";
    default:
        return "an object is of a kind the game does not read";
    }
}

static const char *check_objects(Source *src, long *budget, long count, int depth, int *types,
                                 int max_types, int *root_count)
{
    if (count < 0 || count > MAX_OBJECTS)
        return "the object count is impossible";
    for (long i = 0; i < count; i++) {
        long type = 0;
        const char *why = check_object(src, budget, depth, &type);
        if (why)
            return why;
        // Only the first max_types kinds are stored, though every object is still checked and
        // counted.
        if (types && i < max_types)
            types[i] = (int)type;
    }
    if (root_count)
        *root_count = (int)count;
    return nullptr;
}

static const char *check_source(Source *src, int *types, int max_types, int *root_count)
{
    // The root has no declared length, so its budget is the largest signed 32-bit value.
    long budget = 0x7FFFFFFFL;
    long magic, count;
    if (root_count)
        *root_count = 0;
    if (!take_long(src, &budget, &magic) || magic != DAT_MAGIC)
        return "not a datafile";
    if (!take_long(src, &budget, &count))
        return "the object count is missing";
    return check_objects(src, &budget, count, 0, types, max_types, root_count);
}

// The library's unpacker leaves the last 18 bytes of its ring unset until the first 18 bytes
// are unpacked, so a file that copies from them unpacks differently for the check and the loader.
// `file` stands just after the packed magic.
static bool packing_reads_unset_bytes(FILE *file)
{
    const int RING = 4096, UNSET = 18;
    bool unset_read = false;
    int written = 0;   // bytes unpacked so far; they fill the unset ones in order
    while (!unset_read && written < UNSET) {
        int flags = getc(file);
        // Each flag byte covers eight items, lowest bit first: a set bit is one literal byte, a
        // clear bit a two-byte copy.
        for (int bit = 0; bit < 8 && flags != EOF && written < UNSET; bit++, flags >>= 1) {
            int low = getc(file);
            if (low == EOF)
                break;
            if (flags & 1) {
                written++;
                continue;
            }
            int high = getc(file);
            if (high == EOF)
                break;
            // The position has 12 bits and the length runs from 3 to 18. Bytes F0 F5 give position
            // 4080 and length 8, which at the very start reads unset cells, as those begin at
            // 4078.
            int from = low | (high & 0xF0) << 4, length = (high & 0x0F) + 3;
            // `written` advances with `k`, so a copy may read what it has just produced: from 4078
            // with one byte written, it stays one cell behind the unset ones.
            for (int k = 0; k < length; k++, written++)
                if (((from + k) & (RING - 1)) >= RING - UNSET + written)
                    unset_read = true;
        }
        if (flags == EOF)
            break;
    }
    return unset_read;
}

const char *check_datafile(const char *path, int *types, int max_types, int *root_count)
{
    if (root_count)
        *root_count = 0;
    // One look at the raw bytes: the magic says packed or not, and a packed file's start
    // is checked against the unpacker's unset ring bytes.
    char magic[4] = {0};
    bool unpacked = false, unset_read = false;
    FILE *raw = fopen(path, "rb");
    if (raw) {
        bool whole = fread(magic, 1, 4, raw) == 4;
        unpacked = whole && memcmp(magic, "slh.", 4) == 0;
        unset_read = whole && memcmp(magic, "slh!", 4) == 0 && packing_reads_unset_bytes(raw);
        fclose(raw);
    }
    if (unset_read)
        return "its packing copies bytes that were never unpacked";
    PACKFILE *file = pack_fopen(path, F_READ_PACKED);
    if (!file)
        return access(path, F_OK) == 0 ? "not a datafile, or unreadable" : "missing";
    struct stat info;
    // Seeking is allowed only when stat succeeds too, since the size test after the walk needs
    // st_size; `info` is not read otherwise.
    Source src = {file, unpacked && stat(path, &info) == 0, 0};
    const char *why = check_source(&src, types, max_types, root_count);
    pack_fclose(file);
    // The 4 is the packfile magic, which `passed` leaves out. If the last object claims to end at
    // byte 1200 of a 1000-byte file, `passed` is 1196 and the file is refused.
    if (!why && src.seekable && 4 + src.passed > (long long)info.st_size)
        why = "an object is cut short";
    return why;
}
