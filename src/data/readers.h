// readers.h: quick readers for the pictures and sounds in the game's datafiles
#pragma once

struct BITMAP;

// The library reads datafile pictures and sounds a byte at a time, twice over, which made
// loading most of the start-up time. While switched on, 32-bit pictures and 16-bit mono sounds
// that need no colour conversion are read in large blocks, giving the very same
// objects; anything else is handed to the library's own reader. Call after allegro_init.
void use_fast_datafile_readers(bool on);

// Asks the kernel for all of a fresh memory bitmap's pages at once, before it is filled.
void prefault_bitmap(BITMAP *b);
