// replay_fuzz.cpp: a replay's bytes through the reader that checks it before the game watches it
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "replay/replay_file.h"
#include "replay_watch/playback.h"

// The seeds' rules line names the build that wrote them; this build's name is put in its
// place, so that a rule change does not stop every input at the header.
static void take_our_rules(std::string &text)
{
    static const char RULES_LINE[] = "\n# rules ";
    size_t at = text.find(RULES_LINE);
    if (at == std::string::npos || at > 64)
        return;
    size_t start = at + sizeof RULES_LINE - 1, end = text.find('\n', start);
    if (end != std::string::npos)
        text.replace(start, end - start, RULES_NAME);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    std::string text((const char *)bytes, size);
    take_our_rules(text);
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
