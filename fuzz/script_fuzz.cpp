// script_fuzz.cpp: the headless runner's script reader, fed lines as the runner reads them
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "replay/script.h"

// What the runner does with a command must stay inside its arrays.
static void check_command(const ScriptCommand &command)
{
    bool ok = true;
    if (command.action == SCRIPT_KEYS) {
        ok = command.held_count >= 0 && command.held_count <= 64;
        for (int i = 0; ok && i < command.held_count; i++)
            ok = command.held[i] > 0 && command.held[i] < KEY_MAX;
    }
    if (command.action == SCRIPT_PAD || command.action == SCRIPT_PAD_TAP)
        for (int i = 0; ok && i < command.held_count; i++)
            ok = command.held[i] >= 0 && command.held[i] < PAD_NAME_COUNT;
    if (command.action == SCRIPT_AXIS) {
        ok = command.held_count % 2 == 0 && command.held_count <= 64;
        for (int i = 0; ok && i < command.held_count; i += 2)
            ok = command.held[i] >= 0 && command.held[i] < SCRIPT_PAD_AXES && command.held[i + 1] >= SCRIPT_AXIS_MIN &&
                 command.held[i + 1] <= SCRIPT_AXIS_MAX;
    }
    if (command.action == SCRIPT_TICK)
        ok = command.ticks >= 0 && command.ticks <= 0x7FFFFFFF;
    if (command.action == SCRIPT_SNAP)
        ok = memchr(command.path, 0, sizeof command.path) != nullptr;
    if (!ok) {
        fprintf(stderr, "script_fuzz: a parsed command is out of range\n");
        abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    // The runner reads with fgets into 8192 bytes, so a longer line arrives in pieces.
    std::vector<char> copy(bytes, bytes + size);
    copy.push_back(0);
    FILE *script = fmemopen(copy.data(), size, "r");
    if (!script)
        return 0;
    static char line[8192];
    static ScriptCommand command;
    while (fgets(line, sizeof line, script)) {
        const char *word = nullptr;
        const char *why = parse_script_line(line, &command, &word);
        if (why) {
            // The runner prints both and stops; measuring them reads every byte it would print.
            if (strlen(why) + strlen(word) == (size_t)-1)
                abort();
            break;
        }
        check_command(command);
    }
    fclose(script);
    return 0;
}
