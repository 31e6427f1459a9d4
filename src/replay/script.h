// script.h: the script language of the headless runner and of replays, one line at a time
#pragma once

#include "input/keys.h"

enum ScriptAction {
    SCRIPT_NOTHING, SCRIPT_KEYS, SCRIPT_TICK, SCRIPT_IDLE, SCRIPT_SNAP, SCRIPT_TAP,
    SCRIPT_PAD, SCRIPT_PAD_TAP, SCRIPT_AXIS, SCRIPT_UNPLUG,
    // What a replay holds: the key and pad codes as the game took them in, and the window's events.
    SCRIPT_PRESS, SCRIPT_RELEASE, SCRIPT_HOLD, SCRIPT_UNFOCUS, SCRIPT_CLOSE,
};

// The runner's pad is an Xbox-layout pad as the kernel gives it: eight axes (the left
// stick 0 and 1, the left trigger 2, the right stick 3 and 4, the right trigger 5, the
// d-pad 6 and 7) and its buttons by number. A d-pad direction pushes one of its axes to an end.
const int SCRIPT_PAD_AXES = 8;
const int SCRIPT_PAD_BUTTONS = 11;
const int SCRIPT_AXIS_MIN = -32767, SCRIPT_AXIS_MAX = 32767;

struct PadName {
    const char *name;
    int button;         // -1 for a d-pad direction
    int axis, value;    // the d-pad axis and where the direction puts it
};
extern const PadName PAD_NAMES[];
extern const int PAD_NAME_COUNT;

// Names a line holds; the rest of a longer line is passed over.
const int SCRIPT_LINE_NAMES = 64;

struct ScriptCommand {
    ScriptAction action;
    int held[SCRIPT_LINE_NAMES];       // scancodes, for SCRIPT_KEYS and SCRIPT_TAP (in order); key and pad
                        // codes, for SCRIPT_PRESS, SCRIPT_RELEASE and SCRIPT_HOLD; PAD_NAMES
                        // indexes for SCRIPT_PAD and SCRIPT_PAD_TAP; axis and value pairs for SCRIPT_AXIS
    int held_count;
    long ticks;         // for SCRIPT_TICK; 0 acts as idle
    char path[4096];    // for SCRIPT_SNAP
};

// Parses one line (without its newline). Returns null, or what is wrong with the line;
// `word` then points at the offending word.
const char *parse_script_line(const char *line, ScriptCommand *command, const char **word);

// The queue event a press, release or hold line makes of each of its codes.
KeyEventKind script_event_kind(ScriptAction action);

// The name a script gives a key or pad code (ESC, A, PAD_START), or null for a code no
// script names.
const char *code_name(int code);
