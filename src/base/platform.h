// platform.h: the few things the game takes from inside the library, each where its public calls stop short
#pragma once

#include <sys/types.h>

struct PACKFILE;
struct DIGI_DRIVER;

// Whether the X server reported Alt held with the key event being handled: the keyboard
// callback runs before the library copies the modifiers into the public key_shifts.
int alt_held_by_server();

using DatafileLoad = void *(*)(PACKFILE *f, long size);
using DatafileDestroy = void (*)(void *object);

// The library's own reader of a datafile object type, looked up in its table of types, as
// register_datafile_object replaces a reader and nothing public hands one back. False when
// the type has none.
bool library_datafile_reader(int type, DatafileLoad *load, DatafileDestroy *destroy);

// Whether the library keeps a 32-bit picture without alpha at 32 bits as it loads it: it
// decides by its own table of depths and conversion flags, which only this asks.
bool loaded_pictures_stay_32_bit();

// Where the `size` bytes of a datafile object lie, when `f` is its chunk, nothing of it is
// read yet, and the datafile is a plain unpacked file read in order; false otherwise. A
// packfile keeps its descriptor and buffer to itself.
bool packfile_object_span(PACKFILE *f, long size, int *fd, off_t *start);

// After the object packfile_object_span found was read straight from the descriptor, moves
// the chunk and its datafile past it as if the library had read it; false when the file
// would not seek.
bool packfile_pass_object(PACKFILE *f, off_t start, long size);

// Adds a sound driver of the game's own to the library's list, chosen by its id and never
// autodetected: the list of the Unix port's drivers has no public way in.
void add_sound_driver(DIGI_DRIVER *driver);

// A routine a driver hands to the library's background thread.
using BackgroundRoutine = void (*)(int threaded);

// From now on, and for good, a routine handed to the library's background thread goes
// first to `take`, and on to the thread only when `take` returns 0; its removal goes to
// `drop` the same way. Drivers reach the thread only through the library's internal
// manager, so no public call moves a routine. Returns 0, changing nothing, where the
// library runs no background thread.
int divert_background_routines(int (*take)(BackgroundRoutine), int (*drop)(BackgroundRoutine));
