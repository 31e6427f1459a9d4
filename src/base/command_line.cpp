// command_line.cpp: the game's options, read before anything starts
#include "base/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns the argument list into one Options value in a single pass from left to right, printing
// nothing itself. An argument it cannot accept ends the pass at once through wrong(), which hands
// back the options marked OPTIONS_WRONG with a message. The clash between the two file options is
// checked only after the loop, as they may come in either order.
const char USAGE[] =
    "usage: coil [--record FILE] [--fullscreen | --window] [--scale N | --fill | --sharp]\n"
    "       coil --replay FILE [--fullscreen | --window] [--scale N | --fill | --sharp]\n"
    "       coil --help | --version\n"
    "  --fullscreen  take the whole screen (the default)\n"
    "  --window      play in a window\n"
    "  --scale N     show each pixel as an N x N block, N from 1 up to what fits\n"
    "  --fill        fill the height at whatever scale that takes: each pixel a\n"
    "                block with at most one blended row and column at its edges\n"
    "  --sharp       only the largest whole-number scale that fits\n"
    "  --record FILE write a replay of this run to FILE as it is played\n"
    "  --replay FILE watch a replay, from a copy of the score files it started\n"
    "                from; Escape ends it\n"
    "  --help        show this help and leave\n"
    "  --version     show the version and leave\n"
    "Unless told, the largest whole-number scale is used when it leaves at most a\n"
    "fifth of the height unused, and the height is filled when it leaves more.\n"
    "While playing, Alt+Enter or F11 switches between full screen and a window.\n";

// Larger scales than this fit no screen made; the display decides the real bound later.
static const int SCALE_LIMIT = 1000;

// The format must hold exactly one %s for `what`, so messages with no value to show still carry
// one. snprintf cuts a long argument to fit the message buffer.
static Options wrong(Options options, const char *format, const char *what)
{
    options.action = OPTIONS_WRONG;
    snprintf(options.wrong, sizeof options.wrong, format, what);
    return options;
}

Options parse_options(int argc, const char *const *argv)
{
    Options options = {OPTIONS_PLAY, 0, 0, FIT_AUTO, nullptr, nullptr, ""};
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "--help") == 0) {
            options.action = OPTIONS_HELP;
        } else if (strcmp(arg, "--version") == 0) {
            options.action = OPTIONS_VERSION;
        } else if (strcmp(arg, "--window") == 0) {
            options.window = 1;
        } else if (strcmp(arg, "--fullscreen") == 0) {
            options.window = 0;
        } else if (strcmp(arg, "--fill") == 0 || strcmp(arg, "--sharp") == 0) {
            // arg[2] is the first letter after the dashes. Clearing the scale lets this option win
            // over an earlier --scale.
            options.fit = arg[2] == 'f' ? FIT_FILL : FIT_SHARP;
            options.scale = 0;
        } else if (strcmp(arg, "--scale") == 0 || strncmp(arg, "--scale=", 8) == 0) {
            // In "--scale=3" arg[7] is '=' and the value starts at arg + 8. In "--scale" arg[7] is
            // the terminating zero, so the next argument is taken and i steps past it.
            const char *value = arg[7] == '=' ? arg + 8 : i + 1 < argc ? argv[++i] : nullptr;
            if (!value)
                return wrong(options, "--scale needs a value: a whole number from 1 up to what fits the screen%s", "");
            char *end;
            long scale = strtol(value, &end, 10);
            // The first-character test refuses an empty value and forms strtol would accept, such
            // as "+3"; *end refuses trailing text, as in "3x". A number too big for long comes
            // back as LONG_MAX and fails the limit.
            if (value[0] < '0' || value[0] > '9' || *end || scale < 1 || scale > SCALE_LIMIT)
                return wrong(options, "--scale %s: the scale is a whole number from 1 up to what fits the screen",
                             value);
            options.scale = (int)scale;
        } else if (strcmp(arg, "--record") == 0 || strcmp(arg, "--replay") == 0) {
            // The next argument is taken as the file name even when it begins with dashes.
            if (i + 1 >= argc || !argv[i + 1][0])
                return wrong(options, "%s needs a file name", arg);
            (arg[4] == 'c' ? options.record : options.replay) = argv[++i];
        } else {
            return wrong(options, "unknown option %s", arg);
        }
    }
    if (options.record && options.replay)
        return wrong(options, "--record and --replay cannot go together%s", "");
    return options;
}
