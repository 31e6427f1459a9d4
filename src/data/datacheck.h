// datacheck.h: a walk over a datafile's structure before the library loads it
#pragma once

// The library's loader crashes on a file cut short and trusts every size it reads, so
// every datafile is walked first. Returns null when the file is whole and every object
// is one the game knows; otherwise a short reason. The type of each root object is
// written to root_types (up to max_types of them) and their number to *root_count.
const char *check_datafile(const char *path, int *root_types, int max_types, int *root_count);

