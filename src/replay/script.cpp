// script.cpp: the script language of the headless runner and of replays, one line at a time
#include "replay/script.h"

#include <allegro.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "input/keys.h"

// Turns one line of script text into a ScriptCommand: an action plus numbers in `held`, a tick
// count or a path. parse_script_line copies the line, cuts it into words with strtok and hands the
// rest to parse_names or parse_axes, which carry on the same strtok scan, so nothing in between
// may start another. The name tables decide what `held` contains, and code_name goes the other way
// for writing replays. The line buffer is static and `word` points into it, so both last until the
// next call.
struct KeyName {
    const char *name;
    int scancode;
};

// Every key a screen reads, and no other: the game takes in only keys named here
// (note_key), so a replay can name every key the game saw. A screen that reads a new key
// needs its name here.
static const KeyName KEY_NAMES[] = {
    {"UP", KEY_UP},     {"DOWN", KEY_DOWN}, {"LEFT", KEY_LEFT},           {"RIGHT", KEY_RIGHT},
    {"ENTER", KEY_ENTER}, {"ENTER_PAD", KEY_ENTER_PAD}, {"ESC", KEY_ESC}, {"BACKSPACE", KEY_BACKSPACE},
    {"A", KEY_A}, {"B", KEY_B}, {"C", KEY_C}, {"D", KEY_D}, {"E", KEY_E}, {"F", KEY_F}, {"G", KEY_G},
    {"H", KEY_H}, {"I", KEY_I}, {"J", KEY_J}, {"K", KEY_K}, {"L", KEY_L}, {"M", KEY_M}, {"N", KEY_N},
    {"O", KEY_O}, {"P", KEY_P}, {"Q", KEY_Q}, {"R", KEY_R}, {"S", KEY_S}, {"T", KEY_T}, {"U", KEY_U},
    {"V", KEY_V}, {"W", KEY_W}, {"X", KEY_X}, {"Y", KEY_Y}, {"Z", KEY_Z},
};

// The game's own pad codes, which replays hold as the game took them in.
static const KeyName PAD_CODE_NAMES[] = {
    {"PAD_UP", PAD_UP}, {"PAD_DOWN", PAD_DOWN}, {"PAD_LEFT", PAD_LEFT}, {"PAD_RIGHT", PAD_RIGHT},
    {"PAD_A", PAD_A},   {"PAD_B", PAD_B},       {"PAD_START", PAD_START},
};
static_assert(std::size(PAD_CODE_NAMES) == PAD_CODE_COUNT, "every pad code has a name");

// A button has its number and no axis value; a direction has -1 for the button, then an axis and
// the end it is pushed to. "A" and "UP" are key names as well, and the command decides which is
// meant: `tap A` or `padtap A`.
const PadName PAD_NAMES[] = {
    {"A", 0, 0, 0},     {"B", 1, 0, 0},     {"X", 2, 0, 0},      {"Y", 3, 0, 0},
    {"LB", 4, 0, 0},    {"RB", 5, 0, 0},    {"BACK", 6, 0, 0},   {"START", 7, 0, 0},
    {"UP", -1, 7, SCRIPT_AXIS_MIN}, {"DOWN", -1, 7, SCRIPT_AXIS_MAX},
    {"LEFT", -1, 6, SCRIPT_AXIS_MIN}, {"RIGHT", -1, 6, SCRIPT_AXIS_MAX},
};
const int PAD_NAME_COUNT = (int)std::size(PAD_NAMES);

// Returns the place in PAD_NAMES, not the button number: "START" gives 7, but "UP" gives 8 and
// "LEFT" 10. Reordering the table changes what the `pad` and `padtap` commands hold.
static int find_pad_name(const char *name)
{
    for (int i = 0; i < PAD_NAME_COUNT; i++)
        if (strcmp(PAD_NAMES[i].name, name) == 0)
            return i;
    return -1;
}

// Names are matched exactly, capitals included. -1 means unknown, and parse_names takes any
// negative result so.
static int find_key(const char *name)
{
    for (const KeyName &k : KEY_NAMES)
        if (strcmp(k.name, name) == 0)
            return k.scancode;
    return -1;
}

// Pad codes and keys end up in the same list, so their numbers must not overlap, or code_name
// would give the wrong name back.
static int find_code(const char *name)
{
    for (const KeyName &k : PAD_CODE_NAMES)
        if (strcmp(k.name, name) == 0)
            return k.scancode;
    return find_key(name);
}

// Whatever is neither a press nor a hold comes out as a release, so this is meant for the three
// change actions alone.
KeyEventKind script_event_kind(ScriptAction action)
{
    return action == SCRIPT_PRESS ? EVENT_PRESS : action == SCRIPT_HOLD ? EVENT_HOLD : EVENT_RELEASE;
}

// The reverse of find_code; null for a code in neither table, which a caller has to test for
// before using it as text.
const char *code_name(int code)
{
    for (const KeyName &k : KEY_NAMES)
        if (k.scancode == code)
            return k.name;
    for (const KeyName &k : PAD_CODE_NAMES)
        if (k.scancode == code)
            return k.name;
    return nullptr;
}

// Parses a whole number of 0 or more; -1 for anything else or for a number too large.
static long parse_count(const char *word)
{
    // Nine digits, at most 999999999, fit a 32-bit long, so strtol cannot overflow. Signs are
    // refused below, so "-1" cannot pass as a count.
    if (!*word || strlen(word) > 9)
        return -1;
    for (const char *c = word; *c; c++)
        if (*c < '0' || *c > '9')
            return -1;
    return strtol(word, nullptr, 10);
}

// Parses a kernel axis value, -32767 to 32767; sets ok to 0 for anything else.
static int parse_axis_value(const char *word, int *ok)
{
    // The sign is taken off first, so the limit holds for both sides: "-32767" passes, "-32768"
    // does not, and "--5" fails on its second sign.
    const char *digits = *word == '-' ? word + 1 : word;
    long value = parse_count(digits);
    *ok = value >= 0 && value <= SCRIPT_AXIS_MAX;
    return *ok ? (int)(*word == '-' ? -value : value) : 0;
}

// Puts pairs into `held`: `axis 0 -32767 1 500` gives 0, -32767, 1, 500 and a held_count of 4,
// twice the number of axes.
static const char *parse_axes(char *arg, ScriptCommand *command, const char **word)
{
    static const char *const SPACE = " \t\r\n";
    if (!arg)
        return "axis takes axis numbers and values";
    for (; arg; arg = strtok(nullptr, SPACE)) {
        *word = arg;
        long axis = parse_count(arg);
        if (axis < 0 || axis >= SCRIPT_PAD_AXES)
            return "unknown axis";
        char *value = strtok(nullptr, SPACE);
        if (!value)
            return "axis takes a value after each axis number";
        *word = value;
        int ok;
        int v = parse_axis_value(value, &ok);
        if (!ok)
            return "bad axis value";
        if (command->held_count < SCRIPT_LINE_NAMES) {
            command->held[command->held_count++] = (int)axis;
            command->held[command->held_count++] = v;
        }
    }
    return nullptr;
}

// The rest of the line as names that `find` knows, into command->held in order.
static const char CHANGE_NEEDS_ONE[] = "press, release and hold take one or more keys or pad codes";

// A null `arg` leaves the list empty without an error, which is how `keys` or `pad` alone lets go
// of everything. `word` is set before the result is tested, so an error points at the name that
// failed.
static const char *parse_names(char *arg, int (*find)(const char *), const char *unknown, ScriptCommand *command,
                               const char **word)
{
    static const char *const SPACE = " \t\r\n";
    for (; arg; arg = strtok(nullptr, SPACE)) {
        int index = find(arg);
        *word = arg;
        if (index < 0)
            return unknown;
        if (command->held_count < SCRIPT_LINE_NAMES)
            command->held[command->held_count++] = index;
    }
    return nullptr;
}

// Returns null for a line it understands, blank ones included, else what is wrong, with *word
// naming the word at fault when there is one. The action may be set already when an error comes
// back, so the result must be tested before the command is used.
const char *parse_script_line(const char *text, ScriptCommand *command, const char **word)
{
    static char line[4096];
    static const char *const SPACE = " \t\r\n";
    *word = "";
    command->action = SCRIPT_NOTHING;
    command->held_count = 0;
    if (strlen(text) >= sizeof line)
        return "line too long";
    strcpy(line, text);
    // The rest from "#" on is a comment, so a replay's header and claim lines come out as
    // SCRIPT_NOTHING. It also means that no name or path can hold that sign.
    char *hash = strchr(line, '#');
    if (hash)
        *hash = 0;
    char *name = strtok(line, SPACE);
    if (!name)
        return nullptr;
    char *arg = strtok(nullptr, SPACE);
    *word = name;
    // The commands that take key names, pad codes or pad buttons; the taps and the changes
    // need at least one, while `keys` and `pad` alone let go of everything.
    static const struct {
        const char *name;
        ScriptAction action;
        // Chooses what `held` gets: scancodes, scancodes or pad codes, or places in PAD_NAMES.
        int (*find)(const char *);
        const char *unknown;
        const char *needs_one;
    } NAME_LISTS[] = {
        {"keys", SCRIPT_KEYS, find_key, "unknown key", nullptr},
        {"tap", SCRIPT_TAP, find_key, "unknown key", "tap takes one or more keys"},
        {"press", SCRIPT_PRESS, find_code, "unknown key or pad code", CHANGE_NEEDS_ONE},
        {"release", SCRIPT_RELEASE, find_code, "unknown key or pad code", CHANGE_NEEDS_ONE},
        {"hold", SCRIPT_HOLD, find_code, "unknown key or pad code", CHANGE_NEEDS_ONE},
        {"pad", SCRIPT_PAD, find_pad_name, "unknown pad button", nullptr},
        {"padtap", SCRIPT_PAD_TAP, find_pad_name, "unknown pad button", "padtap takes one or more pad buttons"},
    };
    for (const auto &list : NAME_LISTS) {
        if (strcmp(name, list.name) != 0)
            continue;
        command->action = list.action;
        if (list.needs_one && !arg)
            return list.needs_one;
        return parse_names(arg, list.find, list.unknown, command, word);
    }
    if (strcmp(name, "axis") == 0) {
        command->action = SCRIPT_AXIS;
        return parse_axes(arg, command, word);
    }
    static const struct {
        const char *name;
        ScriptAction action;
        const char *takes_nothing;
    } BARE[] = {
        {"unplug", SCRIPT_UNPLUG, "unplug takes nothing"},
        {"unfocus", SCRIPT_UNFOCUS, "unfocus takes nothing"},
        {"close", SCRIPT_CLOSE, "close takes nothing"},
        {"idle", SCRIPT_IDLE, "idle takes nothing"},
    };
    for (const auto &bare : BARE) {
        if (strcmp(name, bare.name) != 0)
            continue;
        command->action = bare.action;
        // The assignment inside the test runs when a word follows, so `word` then names the extra
        // word and otherwise stays at the command.
        if (arg && (*word = arg))
            return bare.takes_nothing;
        return nullptr;
    }
    if (strcmp(name, "tick") == 0) {
        command->action = SCRIPT_TICK;
        // `tick` alone is one tick, and `tick 0` is accepted; -1 from parse_count marks a bad
        // count.
        command->ticks = arg ? parse_count(arg) : 1;
        if (arg)
            *word = arg;
        if (command->ticks < 0)
            return "bad tick count";
        if (arg && (*word = strtok(nullptr, SPACE)))
            return "tick takes one count";
        return nullptr;
    }
    if (strcmp(name, "snap") == 0) {
        command->action = SCRIPT_SNAP;
        if (!arg)
            return "snap takes one file name";
        strcpy(command->path, arg);
        // A second word is refused, so a file name with blanks in it cannot be given.
        if ((*word = strtok(nullptr, SPACE)))
            return "snap takes one file name";
        return nullptr;
    }
    return "unknown command";
}
