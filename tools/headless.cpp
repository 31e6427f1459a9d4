// headless.cpp: runs the real game without display, sound or timer, paced by a script
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/host.h"
#include "core/keys.h"
#include "core/pad.h"
#include "core/redraw.h"
#include "png.h"
#include "screens/main_menu.h"
#include "script.h"
#include "start.h"

static FILE *script;
static int script_line;

// A tick brings at most two frames, the pause dialog's and the resumed game's; a game
// that presents frames beyond that without waiting would never hand control back.
static const long SPARE_FRAMES = 100;
static int frames_at_handover;
static long ticks_handed;

static void finish(int status);

static void print_trace(const char *line)
{
    fputs(line, stdout);
    fputc('\n', stdout);
    if (frames_presented - frames_at_handover > 2 * ticks_handed + SPARE_FRAMES) {
        fprintf(stderr, "coil-headless: line %d: the game presented %d frames for %ld ticks without waiting\n",
                script_line, frames_presented - frames_at_handover, ticks_handed);
        finish(4);
    }
}

static void finish(int status)
{
    fflush(stdout);
    if (backdrop_check().failed > 0) {
        fprintf(stderr, "coil-headless: %d of %d partial redraws or frame copies did not give the whole picture\n",
                backdrop_check().failed, backdrop_check().checked);
        exit(3);
    }
    exit(status);
}

static void script_error(const char *what, const char *word)
{
    fprintf(stderr, "coil-headless: line %d: %s: %s\n", script_line, what, word);
    finish(1);
}

static void record_period(long) {}

// COIL_FAIL_BUFFERS names the drawing buffer that fails, back or wipe; any other value fails both.
static int failing_buffers(const char *names)
{
    if (!names)
        return 0;
    if (strcmp(names, "back") == 0)
        return FAIL_BACK_BUFFER;
    if (strcmp(names, "wipe") == 0)
        return FAIL_WIPE_BUFFER;
    return FAIL_BACK_BUFFER | FAIL_WIPE_BUFFER;
}

// The keys the script holds; the game takes in the changes as the real game takes in the
// keyboard's, when it next reads.
static char script_held[KEY_MAX];

static void hold_script_keys(const int *scancodes, int count)
{
    char wanted[KEY_MAX] = {};
    for (int i = 0; i < count; i++)
        wanted[scancodes[i]] = 1;
    for (int k = 0; k < KEY_MAX; k++) {
        if (wanted[k] != script_held[k])
            queue_hold(k, wanted[k]);
        script_held[k] = wanted[k];
    }
}

// The script's pad, kept as the kernel would report it and handed to the game as the
// library would after a poll: each pair of axes a stick, positions from -127 to 127.
static int pad_axes[SCRIPT_PAD_AXES];
static int pad_buttons[SCRIPT_PAD_BUTTONS];
static JOYSTICK_INFO script_pad;

// A pad at rest: sticks centred, triggers let go, which Linux reports as fully negative.
static void rest_pad()
{
    for (int &axis : pad_axes)
        axis = 0;
    pad_axes[2] = pad_axes[5] = SCRIPT_AXIS_MIN;
    for (int &button : pad_buttons)
        button = 0;
}

static void report_pad()
{
    script_pad.num_sticks = SCRIPT_PAD_AXES / 2;
    script_pad.num_buttons = SCRIPT_PAD_BUTTONS;
    for (int a = 0; a < SCRIPT_PAD_AXES; a++) {
        JOYSTICK_STICK_INFO &stick = script_pad.stick[a / 2];
        stick.num_axis = 2;
        stick.axis[a % 2].pos = pad_axes[a] * 127 / 32767;
        stick.axis[a % 2].d1 = pad_axes[a] < -8192;
        stick.axis[a % 2].d2 = pad_axes[a] > 8192;
    }
    for (int b = 0; b < SCRIPT_PAD_BUTTONS; b++)
        script_pad.button[b].b = pad_buttons[b];
    note_pad_state(&script_pad);
}

static void set_pad_input(const PadName &input, int on)
{
    if (input.button >= 0)
        pad_buttons[input.button] = on;
    else if (on)
        pad_axes[input.axis] = input.value;
    else if (pad_axes[input.axis] == input.value)
        pad_axes[input.axis] = 0;
}

static void hold_pad(const int *indexes, int count)
{
    for (int b = 0; b < SCRIPT_PAD_BUTTONS; b++)
        pad_buttons[b] = 0;
    pad_axes[6] = pad_axes[7] = 0;
    for (int i = 0; i < count; i++)
        set_pad_input(PAD_NAMES[indexes[i]], 1);
    report_pad();
}

static void tap_pad(const int *indexes, int count)
{
    for (int i = 0; i < count; i++) {
        set_pad_input(PAD_NAMES[indexes[i]], 1);
        report_pad();
        set_pad_input(PAD_NAMES[indexes[i]], 0);
        report_pad();
    }
}

static void move_axes(const int *pairs, int count)
{
    for (int i = 0; i + 1 < count; i += 2)
        pad_axes[pairs[i]] = pairs[i + 1];
    report_pad();
}

// Takes script lines until one hands control back to the game.
static void read_script()
{
    static char line[8192];
    static ScriptCommand command;
    while (fgets(line, sizeof line, script)) {
        script_line++;
        const char *word;
        const char *why = parse_script_line(line, &command, &word);
        if (why)
            script_error(why, word);
        switch (command.action) {
        case SCRIPT_NOTHING:
            break;
        case SCRIPT_KEYS:
            hold_script_keys(command.held, command.held_count);
            break;
        case SCRIPT_TAP:
            for (int i = 0; i < command.held_count; i++) {
                script_held[command.held[i]] = 0;
                queue_tap(command.held[i]);
            }
            break;
        case SCRIPT_PAD:
            hold_pad(command.held, command.held_count);
            break;
        case SCRIPT_PAD_TAP:
            tap_pad(command.held, command.held_count);
            break;
        case SCRIPT_AXIS:
            move_axes(command.held, command.held_count);
            break;
        case SCRIPT_UNPLUG:
            pad_lost();
            rest_pad();
            break;
        case SCRIPT_TICK:
            tick_counter.fetch_add((int)command.ticks);
            frames_at_handover = frames_presented, ticks_handed = command.ticks;
            return;
        case SCRIPT_IDLE:
            frames_at_handover = frames_presented, ticks_handed = 0;
            return;
        case SCRIPT_SNAP:
            if (save_png(command.path, screen) != 0)
                script_error("cannot write", command.path);
            break;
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
    if (!screen) {
        fprintf(stderr, "coil-headless: cannot create the display bitmap: out of memory\n");
        return 1;
    }
    clear_bitmap(screen);
    host.install_period = record_period;
    host.wait = read_script;
    host.trace = print_trace;
    filter_keys(1);
    rest_pad();
    check_backdrop_restores(getenv("COIL_CHECK_BACKDROP") != nullptr);
    fail_buffer_allocation(failing_buffers(getenv("COIL_FAIL_BUFFERS")));
    const char *why = start_program();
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
