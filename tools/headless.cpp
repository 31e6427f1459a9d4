// headless.cpp: runs the real game without display, sound or timer, paced by a script
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/host.h"
#include "core/startup.h"
#include "png.h"
#include "screens/main_menu.h"

struct KeyName {
    const char *name;
    int scancode;
};

static const KeyName KEY_NAMES[] = {
    {"UP", KEY_UP},     {"DOWN", KEY_DOWN}, {"LEFT", KEY_LEFT},           {"RIGHT", KEY_RIGHT},
    {"ENTER", KEY_ENTER}, {"ENTER_PAD", KEY_ENTER_PAD}, {"ESC", KEY_ESC}, {"BACKSPACE", KEY_BACKSPACE},
    {"A", KEY_A}, {"B", KEY_B}, {"C", KEY_C}, {"D", KEY_D}, {"E", KEY_E}, {"F", KEY_F}, {"G", KEY_G},
    {"H", KEY_H}, {"I", KEY_I}, {"J", KEY_J}, {"K", KEY_K}, {"L", KEY_L}, {"M", KEY_M}, {"N", KEY_N},
    {"O", KEY_O}, {"P", KEY_P}, {"Q", KEY_Q}, {"R", KEY_R}, {"S", KEY_S}, {"T", KEY_T}, {"U", KEY_U},
    {"V", KEY_V}, {"W", KEY_W}, {"X", KEY_X}, {"Y", KEY_Y}, {"Z", KEY_Z},
};

static FILE *script;
static int script_line;

static void print_trace(const char *line)
{
    fputs(line, stdout);
    fputc('\n', stdout);
}

static void finish(int status)
{
    fflush(stdout);
    exit(status);
}

static void script_error(const char *what, const char *word)
{
    fprintf(stderr, "coil-headless: line %d: %s: %s\n", script_line, what, word);
    finish(1);
}

static void record_period(long) {}

static int find_key(const char *name)
{
    for (const KeyName &k : KEY_NAMES)
        if (strcmp(k.name, name) == 0)
            return k.scancode;
    return -1;
}

static void hold_keys(char *rest)
{
    int held[KEY_MAX] = {0};
    for (char *word = strtok(rest, " \t"); word; word = strtok(nullptr, " \t")) {
        int scancode = find_key(word);
        if (scancode < 0)
            script_error("unknown key", word);
        held[scancode] = 1;
    }
    for (int k = 0; k < KEY_MAX; k++)
        key[k] = held[k];
}

// Parses a whole number of 0 or more; returns -1 for anything else.
static long parse_count(const char *word)
{
    if (!*word || strlen(word) > 9)
        return -1;
    for (const char *c = word; *c; c++)
        if (*c < '0' || *c > '9')
            return -1;
    return strtol(word, nullptr, 10);
}

// Takes script lines until one hands control back to the game.
static void read_script()
{
    char line[4096];
    while (fgets(line, sizeof line, script)) {
        script_line++;
        if (!strchr(line, '\n') && !feof(script))
            script_error("line too long", "");
        char *hash = strchr(line, '#');
        if (hash)
            *hash = 0;
        char *command = strtok(line, " \t\r\n");
        if (!command)
            continue;
        char *rest = strtok(nullptr, "\r\n");
        if (!rest)
            rest = (char *)"";
        if (strcmp(command, "keys") == 0) {
            hold_keys(rest);
        } else if (strcmp(command, "tick") == 0) {
            char *word = strtok(rest, " \t");
            long count = word ? parse_count(word) : 1;
            if (count < 0 || (word && strtok(nullptr, " \t")))
                script_error("bad tick count", word ? word : "");
            tick_counter.fetch_add((int)count);
            return;
        } else if (strcmp(command, "idle") == 0) {
            if (strtok(rest, " \t"))
                script_error("idle takes nothing", rest);
            return;
        } else if (strcmp(command, "snap") == 0) {
            char *path = strtok(rest, " \t");
            if (!path || strtok(nullptr, " \t"))
                script_error("snap takes one file name", rest);
            if (save_png(path, screen) != 0)
                script_error("cannot write", path);
        } else {
            script_error("unknown command", command);
        }
    }
    print_trace("end");
    finish(0);
}

int main(int argc, char **argv)
{
    if (argc > 2) {
        fprintf(stderr, "usage: coil-headless [SCRIPT]\n");
        return 1;
    }
    script = argc == 2 ? fopen(argv[1], "r") : stdin;
    if (!script) {
        fprintf(stderr, "coil-headless: cannot read %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        fprintf(stderr, "coil-headless: cannot start the library\n");
        return 1;
    }
    set_color_depth(32);
    // The display is a memory bitmap; the wipe and present_frame copy into it.
    screen = create_bitmap(640, 480);
    clear_bitmap(screen);
    host.install_period = record_period;
    host.wait = read_script;
    host.trace = print_trace;
    const char *why = start_game();
    if (why) {
        fprintf(stderr, "coil: %s\n", why);
        print_trace("exit 1");
        finish(1);
    }
    main_menu();
    destroy_bitmap(screen);
    screen = nullptr;
    shut_down();
    print_trace("exit 0");
    finish(0);
}
