// platform.cpp: the few things the game takes from inside the library, each where its public calls stop short
#include "base/platform.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>

#include <unistd.h>

// Reads the library's modifier flags, datafile reader table, colour conversion and packfile
// fields, and changes its driver list and background manager. The two packfile functions form a
// pair: the first finds an object's bytes in the file, and the second, given the same chunk and
// start, moves past them. Diverting background routines puts a changed copy of the library's
// manager in place of its own.
int alt_held_by_server()
{
    return (_key_shifts & KB_ALT_FLAG) != 0;
}

bool library_datafile_reader(int type, DatafileLoad *load, DatafileDestroy *destroy)
{
    *load = nullptr;
    *destroy = nullptr;
    for (int i = 0; i < MAX_DATAFILE_TYPES; i++)
        if (_datafile_type[i].type == type) {
            *load = _datafile_type[i].load;
            *destroy = _datafile_type[i].destroy;
        }
    return *load != nullptr;
}

bool loaded_pictures_stay_32_bit()
{
    return _color_load_depth(32, FALSE) == 32;
}

// A packfile on a file of its own, neither packed nor passing through to another.
static bool plain_packfile(const PACKFILE *p, int flags)
{
    return p->userdata == p && p->normal.flags == flags && !p->normal.unpack_data && !p->normal.passdata;
}

bool packfile_object_span(PACKFILE *f, long size, int *fd, off_t *start)
{
    PACKFILE *parent = f->normal.parent;
    // The chunk must be untouched and its parent must be the datafile itself, as a file offset
    // cannot locate bytes inside packed data.
    if (!plain_packfile(f, PACKFILE_FLAG_CHUNK) || f->normal.buf_size != 0 || f->normal.todo != size || !parent ||
        !plain_packfile(parent, 0) || parent->normal.parent || parent->normal.buf_size < 0)
        return false;
    off_t at = lseek(parent->normal.hndl, 0, SEEK_CUR);
    if (at < parent->normal.buf_size)
        return false;
    *fd = parent->normal.hndl;
    *start = at - parent->normal.buf_size;
    return true;
}

bool packfile_pass_object(PACKFILE *f, off_t start, long size)
{
    PACKFILE *parent = f->normal.parent;
    int fd = parent->normal.hndl;
    off_t at = lseek(fd, 0, SEEK_CUR);
    off_t end = start + size;
    if (end <= at) {
        // The object ended inside the datafile's buffer.
        parent->normal.buf_pos += size;
        parent->normal.buf_size -= (int)size;
    } else {
        if (lseek(fd, end, SEEK_SET) != end)
            return false;
        parent->normal.todo -= (long)(end - at);
        parent->normal.buf_pos = parent->normal.buf;
        parent->normal.buf_size = 0;
    }
    f->normal.todo = 0;
    return true;
}

void add_sound_driver(DIGI_DRIVER *driver)
{
    _unix_register_digi_driver(driver->id, driver, FALSE, TRUE);
}

static bg_manager *library_bg_man;
static bg_manager diverted_bg_man;
static int (*take_routine)(BackgroundRoutine);
static int (*drop_routine)(BackgroundRoutine);

static int register_diverted(bg_func f)
{
    return take_routine(f) ? 0 : library_bg_man->register_func(f);
}

static int unregister_diverted(bg_func f)
{
    return drop_routine(f) ? 0 : library_bg_man->unregister_func(f);
}

int divert_background_routines(int (*take)(BackgroundRoutine), int (*drop)(BackgroundRoutine))
{
    // Only the first call saves the library's manager. Saving again would store the diverted copy
    // as the library's own, and a routine that `take` refused would then recurse without end.
    if (_unix_bg_man != &diverted_bg_man) {
        if (!_unix_bg_man || !_unix_bg_man->multi_threaded)
            return 0;
        library_bg_man = _unix_bg_man;
        diverted_bg_man = *library_bg_man;
        diverted_bg_man.register_func = register_diverted;
        diverted_bg_man.unregister_func = unregister_diverted;
    }
    take_routine = take;
    drop_routine = drop;
    _unix_bg_man = &diverted_bg_man;
    return 1;
}
