// replay_fuzz.cpp: a replay's bytes through the reader that checks it before the game watches it
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "replay/replay_file.h"
#include "replay_watch/playback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    std::string text((const char *)bytes, size);
    const char *why = read_replay("fuzz.replay", text);
    if (why) {
        // The game prints it as one line.
        if (strchr(why, '\n'))
            abort();
        return 0;
    }
    for (const ReplayScoreFile &copy : replay_header.files)
        if (copy.kept < 0 || copy.kept > KEPT_SCORE_BYTES || copy.kept > copy.size || (!copy.present && copy.kept))
            abort();
    return 0;
}
