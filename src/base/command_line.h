// command_line.h: the game's options, read before anything starts
#pragma once

#include "display/screen_copy.h"

enum OptionsAction { OPTIONS_PLAY, OPTIONS_HELP, OPTIONS_VERSION, OPTIONS_WRONG };

struct Options {
    OptionsAction action;
    int window;       // 1 to start in a window, 0 for full screen
    int scale;        // the whole-number scale asked for, or 0 to size the picture as `fit` says
    PictureFit fit;
    const char *record;   // --record FILE, or null
    const char *replay;   // --replay FILE, or null
    char wrong[160];  // for OPTIONS_WRONG: one line that names the option or value
};

extern const char USAGE[];

// Reads argv[1] to argv[argc - 1]; later options win over earlier ones.
Options parse_options(int argc, const char *const *argv);
