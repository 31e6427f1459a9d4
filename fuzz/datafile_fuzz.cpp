// datafile_fuzz.cpp: a datafile's bytes through start-up's check, load and kind check
#include <allegro.h>

#include <cstdio>
#include <cstdlib>

#include "data/assets.h"
#include "data/datacheck.h"
#include "data/readers.h"
#include "harness.h"

// The kinds check_datafile saw must be what start-up asks of the catalogue entry.
static bool kinds_fit(const AssetCatalogueEntry &entry, const int *types, int count)
{
    if (count < entry.object_count)
        return false;
    for (int i = 0; i < entry.object_count; i++)
        if (types[i] != entry.kind)
            return false;
    return true;
}

// After loading, start-up reads the type and data of every catalogued object.
static bool loaded_kinds_fit(const AssetCatalogueEntry &entry, const DATAFILE *data)
{
    for (int i = 0; i < entry.object_count; i++)
        if (data[i].type != entry.kind || !data[i].dat)
            return false;
    return true;
}

// The guard is only worth something if the library then reads the very file it checked.
static void check_library_agrees(const DATAFILE *data, const int *types, int count)
{
    int loaded = 0;
    while (data && data[loaded].type != DAT_END)
        loaded++;
    bool same = data && loaded == count;
    for (int i = 0; same && i < count && i < 64; i++)
        same = data[i].type == types[i] && data[i].dat;
    if (!same) {
        fprintf(stderr, "datafile_fuzz: the check passed %d objects but the library loaded %s%d\n", count,
                data ? "" : "nothing, ", loaded);
        abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    start_library();
    use_fast_datafile_readers(true);
    static const std::string path = scratch_dir() + "/input.dat";
    write_file(path, bytes, size);

    int types[64];
    int count = 0;
    if (check_datafile(path.c_str(), types, 64, &count))
        return 0;
    // Start-up loads only files whose kinds fit; every passed file is loaded here to hold the check to the library.
    DATAFILE *data = load_datafile(path.c_str());
    check_library_agrees(data, types, count);
    // Kept in a volatile so that the reads start-up makes are not optimised away.
    static volatile int fitted;
    for (const AssetCatalogueEntry &entry : ASSET_CATALOGUE)
        if (kinds_fit(entry, types, count))
            fitted = fitted + loaded_kinds_fit(entry, data);
    unload_datafile(data);
    return 0;
}
