// readers.cpp: quick readers for the pictures and sounds in the game's datafiles
#include "data/readers.h"

#include <allegro.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "base/platform.h"

struct LibraryReader {
    int type;
    DatafileLoad load;
    DatafileDestroy destroy;
};

static LibraryReader library_readers[2] = {{DAT_BITMAP, nullptr, nullptr}, {DAT_SAMPLE, nullptr, nullptr}};

// An object's bytes, offered to the library's reader as a packfile of their own.
struct MemoryFile {
    const unsigned char *data;
    long size;
    long pos;
};

static int memory_fclose(void *) { return 0; }

static int memory_getc(void *user)
{
    MemoryFile *m = (MemoryFile *)user;
    return m->pos < m->size ? m->data[m->pos++] : EOF;
}

static int memory_ungetc(int c, void *user)
{
    MemoryFile *m = (MemoryFile *)user;
    if (m->pos == 0 || m->data[m->pos - 1] != (unsigned char)c)
        return EOF;
    m->pos--;
    return c;
}

static long memory_fread(void *out, long n, void *user)
{
    MemoryFile *m = (MemoryFile *)user;
    long count = n < m->size - m->pos ? n : m->size - m->pos;
    if (count <= 0)
        return 0;
    memcpy(out, m->data + m->pos, (size_t)count);
    m->pos += count;
    return count;
}

static int memory_putc(int, void *) { return EOF; }
static long memory_fwrite(const void *, long, void *) { return 0; }

static int memory_fseek(void *user, int offset)
{
    MemoryFile *m = (MemoryFile *)user;
    if (offset < 0 || offset > m->size - m->pos)
        return -1;
    m->pos += offset;
    return 0;
}

static int memory_feof(void *user)
{
    MemoryFile *m = (MemoryFile *)user;
    return m->pos >= m->size;
}

static int memory_ferror(void *) { return 0; }

static PACKFILE_VTABLE MEMORY_VTABLE = {
    memory_fclose, memory_getc, memory_ungetc, memory_fread, memory_putc,
    memory_fwrite, memory_fseek, memory_feof, memory_ferror,
};

static void *library_read(int which, const std::vector<unsigned char> &bytes)
{
    MemoryFile m = {bytes.data(), (long)bytes.size(), 0};
    PACKFILE *f = pack_fopen_vtable(&MEMORY_VTABLE, &m);
    if (!f)
        return nullptr;
    void *object = library_readers[which].load(f, (long)bytes.size());
    pack_fclose(f);
    return object;
}

// Where an object's bytes come from. The library's own reads go a byte at a time, twice
// over for an object in a datafile, so an object of a plain unpacked file is read straight
// from the file's descriptor, and the datafile's packfile is moved past it afterwards.
struct ObjectSource {
    PACKFILE *f;
    long size;
    long taken;
    bool direct;
    int fd;
    off_t start;   // the object's first byte in the file, when direct
};

static void open_source(ObjectSource *s, PACKFILE *f, long size)
{
    *s = {f, size, 0, false, -1, 0};
    s->direct = packfile_object_span(f, size, &s->fd, &s->start);
}

static bool take(ObjectSource *s, void *out, long n)
{
    if (n < 0 || n > s->size - s->taken)
        return false;
    if (!s->direct) {
        if (n > 0 && pack_fread(out, n, s->f) != n)
            return false;
        s->taken += n;
        return true;
    }
    unsigned char *to = (unsigned char *)out;
    while (n > 0) {
        ssize_t got = pread(s->fd, to, (size_t)n, s->start + s->taken);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        n -= got;
        s->taken += got;
    }
    return true;
}

// After a direct read of the whole object, leaves the packfiles as if the library had read it.
static bool close_source(ObjectSource *s)
{
    if (!s->direct)
        return true;
    return s->taken == s->size && packfile_pass_object(s->f, s->start, s->size);
}

// Hands an object the quick readers do not cover to the library, with the bytes already taken.
static void *library_read_rest(int which, ObjectSource *s, const unsigned char *head, long head_size)
{
    std::vector<unsigned char> bytes((size_t)s->size);
    memcpy(bytes.data(), head, (size_t)head_size);
    if (!take(s, bytes.data() + head_size, s->size - head_size) || !close_source(s))
        return nullptr;
    return library_read(which, bytes);
}

// Fresh memory otherwise arrives one page fault at a time as it is filled; asking for it
// in one call saves a few milliseconds of start-up. Kernels without it refuse.
static void prefault(const void *from, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    uintptr_t start = (uintptr_t)from & ~(uintptr_t)4095;
    uintptr_t end = ((uintptr_t)from + bytes + 4095) & ~(uintptr_t)4095;
    madvise((void *)start, end - start, MADV_POPULATE_WRITE);
#else
    (void)from, (void)bytes;
#endif
}

void prefault_bitmap(BITMAP *b)
{
    if (b && is_memory_bitmap(b) && b->h > 0) {
        size_t row_bytes = (size_t)b->w * (size_t)((bitmap_color_depth(b) + 7) / 8);
        prefault(b->line[0], (size_t)(b->line[b->h - 1] - b->line[0]) + row_bytes);
    }
}

// Pictures are stored red, green, blue a pixel; the layout nearly every display has wants
// them as 0x00RRGGBB, which fixed shifts give far cheaper than shifts by a variable.
static void rgb_to_usual_pixels(const unsigned char *p, uint32_t *row, int w, int from)
{
    for (int x = from; x < w; x++)
        row[x] = (uint32_t)p[3 * x] << 16 | (uint32_t)p[3 * x + 1] << 8 | p[3 * x + 2];
}

#if defined(__x86_64__) || defined(__i386__)
// One byte shuffle turns four stored pixels into four pixels of the usual layout, in a
// third of the time the loop above takes.
__attribute__((target("ssse3"))) static void rgb_to_usual_pixels_ssse3(const unsigned char *p, uint32_t *row, int w)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    int x = 0;
    // Each load takes sixteen bytes for the twelve it uses, so it stops short of the row's end.
    for (; 3 * x + 16 <= 3 * w; x += 4) {
        __m128i in = _mm_loadu_si128((const __m128i *)(p + 3 * x));
        _mm_storeu_si128((__m128i *)(row + x), _mm_shuffle_epi8(in, order));
    }
    rgb_to_usual_pixels(p, row, w, x);
}

static bool has_ssse3()
{
    __builtin_cpu_init();   // this runs among the static initialisers, perhaps before the library's own
    return __builtin_cpu_supports("ssse3");
}

static const bool HAS_SSSE3 = has_ssse3();
#endif

static void rgb_row_to_usual_pixels(const unsigned char *p, uint32_t *row, int w)
{
#if defined(__x86_64__) || defined(__i386__)
    if (HAS_SSSE3)
        return rgb_to_usual_pixels_ssse3(p, row, w);
#endif
    rgb_to_usual_pixels(p, row, w, 0);
}

// Starts on an object and takes its fixed header; false when the object is shorter than that.
static bool open_object(ObjectSource *s, PACKFILE *f, long size, unsigned char *head, long head_size)
{
    open_source(s, f, size);
    return take(s, head, head_size);
}

static int word_at(const unsigned char *b)
{
    return (int16_t)(b[0] << 8 | b[1]);
}

static void *read_bitmap(PACKFILE *f, long size)
{
    ObjectSource s;
    unsigned char head[6];
    if (!open_object(&s, f, size, head, 6))
        return library_read_rest(0, &s, head, 0);
    int bits = word_at(head), w = word_at(head + 2), h = word_at(head + 4);
    if (bits != 32 || w <= 0 || h <= 0 || size != 6 + 3L * w * h || !loaded_pictures_stay_32_bit())
        return library_read_rest(0, &s, head, 6);
    BITMAP *b = create_bitmap_ex(32, w, h);
    if (!b)
        return nullptr;
    prefault_bitmap(b);
    int rows_per_block = 65536 / (3 * w) + 1;
    std::vector<unsigned char> block((size_t)(3 * w * rows_per_block));
    int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
    bool usual = rs == 16 && gs == 8 && bs == 0;
    for (int y = 0; y < h; y += rows_per_block) {
        int rows = h - y < rows_per_block ? h - y : rows_per_block;
        if (!take(&s, block.data(), 3L * w * rows)) {
            destroy_bitmap(b);
            return nullptr;
        }
        const unsigned char *p = block.data();
        for (int r = 0; r < rows; r++, p += 3 * w) {
            uint32_t *row = (uint32_t *)b->line[y + r];
            if (usual)
                rgb_row_to_usual_pixels(p, row, w);
            else
                for (int x = 0; x < w; x++)
                    row[x] = (uint32_t)p[3 * x] << rs | (uint32_t)p[3 * x + 1] << gs | (uint32_t)p[3 * x + 2] << bs;
        }
    }
    if (!close_source(&s)) {
        destroy_bitmap(b);
        return nullptr;
    }
    return b;
}

static void *read_sample(PACKFILE *f, long size)
{
    ObjectSource s;
    unsigned char head[8];
    if (!open_object(&s, f, size, head, 8))
        return library_read_rest(1, &s, head, 0);
    int bits = word_at(head);
    int freq = head[2] << 8 | head[3];
    long length = (long)(int32_t)((uint32_t)head[4] << 24 | (uint32_t)head[5] << 16 | (uint32_t)head[6] << 8 | head[7]);
    if (bits != 16 || length <= 0 || size != 8 + 2 * length)
        return library_read_rest(1, &s, head, 8);
    SAMPLE *sample = create_sample(16, FALSE, freq, (int)length);
    if (!sample)
        return nullptr;
    prefault(sample->data, 2 * (size_t)length);
    // Stored low byte first, as this machine keeps them.
    if (!take(&s, sample->data, 2 * length) || !close_source(&s)) {
        destroy_sample(sample);
        return nullptr;
    }
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    uint16_t *v = (uint16_t *)sample->data;
    for (long i = 0; i < length; i++)
        v[i] = (uint16_t)(v[i] << 8 | v[i] >> 8);
#endif
    return sample;
}

void use_fast_datafile_readers(bool on)
{
    for (LibraryReader &r : library_readers)
        if (!r.load && !library_datafile_reader(r.type, &r.load, &r.destroy))
            return;
    register_datafile_object(DAT_BITMAP, on ? read_bitmap : library_readers[0].load, library_readers[0].destroy);
    register_datafile_object(DAT_SAMPLE, on ? read_sample : library_readers[1].load, library_readers[1].destroy);
}
