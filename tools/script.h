// script.h: the headless runner's script language, one line at a time
#pragma once

enum ScriptAction { SCRIPT_NOTHING, SCRIPT_KEYS, SCRIPT_TICK, SCRIPT_IDLE, SCRIPT_SNAP, SCRIPT_TAP };

struct ScriptCommand {
    ScriptAction action;
    int held[64];       // scancodes, for SCRIPT_KEYS and SCRIPT_TAP (in order)
    int held_count;
    long ticks;         // for SCRIPT_TICK; 0 acts as idle
    char path[4096];    // for SCRIPT_SNAP
};

// Parses one line (without its newline). Returns null, or what is wrong with the line;
// `word` then points at the offending word.
const char *parse_script_line(const char *line, ScriptCommand *command, const char **word);
