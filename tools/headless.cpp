// headless.cpp: runs the real game without display, sound or timer, paced by a script
#include <allegro.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "base/clock.h"
#include "base/host.h"
#include "base/safe_files.h"
#include "input/keys.h"
#include "input/pad.h"
#include "replay/recorder.h"
#include "display/redraw.h"
#include "replay/replay_file.h"
#include "replay/replay_label.h"
#include "replay/script.h"
#include "game/counters.h"
#include "game/name_entry.h"
#include "game/ranking.h"
#include "replay_watch/kept_replays.h"
#include "png.h"
#include "scores/challenge.h"
#include "scores/hiscore_file.h"
#include "scores/score_lock.h"
#include "screens/main_menu.h"
#include "start.h"
#include "tables/layout.h"

static FILE *script;
static int script_line;

// A replay runs in a folder of its own with the score files it started from, and prints
// what its games came to instead of the trace.
static int replaying = 0;
static int trace_replay = 0;   // --trace: the trace after all, instead of the games' results
static char scratch[4096];
static char start_folder[2048];   // where relative paths count from, a replay's folder aside
static int keep_scratch = 0;
static int games_over = 0;

// --verify: the replay's claims are compared with the game's as it plays, and one line
// says whether the replay makes its row.
static int verifying = 0;
static int keeping = 0;   // --keep: the replays of the table's rows are kept as the game keeps them
static int any_rules = 0;
static std::deque<std::string> claims_made;
static std::string row_verified;
static long replay_ticks = 0;
static int claims_checked = 0;

// A tick brings at most two frames, the pause dialog's and the resumed game's; a game
// that presents frames beyond that without waiting would never hand control back.
static const long SPARE_FRAMES = 100;
static int frames_at_handover;
static long ticks_handed;

static void finish(int status);

static void print_trace(const char *line)
{
    if (!replaying || trace_replay) {
        fputs(line, stdout);
        fputc('\n', stdout);
    }
    if (frames_presented - frames_at_handover > 2 * ticks_handed + SPARE_FRAMES) {
        fprintf(stderr, "coil-headless: line %d: the game presented %d frames for %ld ticks without waiting\n",
                script_line, frames_presented - frames_at_handover, ticks_handed);
        finish(4);
    }
}

static void print_counters(const char *prefix)
{
    const Counters &c = counters;
    printf("%sscore %d, foods %d, bonuses %d", prefix,
           digits_total(c.score_digits, 4), digits_total(c.food_digits, 3), digits_total(c.bonus_digits, 2));
}

static int ranked_row()
{
    return ranking.rank;
}

static void print_game_over()
{
    if (!replaying || trace_replay || verifying)
        return;
    char prefix[32];
    snprintf(prefix, sizeof prefix, "game %d: ", ++games_over);
    print_counters(prefix);
    if (ranked_row())
        printf(", rank %d\n", ranked_row());
    else
        printf(", not in the table\n");
}

static void print_row_saved()
{
    if (keeping)
        keep_row_replay();
    if (!replaying || trace_replay || verifying)
        return;
    int k = ranked_row();
    const HighScoreEntry &row = new_table.rows[k - 1];
    printf("table row %d: \"%.*s\", %d\n", k, name_length(row), row.name,
           digits_total(row.score, 4));
}

// "row 1 "bob" 57 i" as the verdict says it.
static std::string row_words(const std::string &claim)
{
    int rank, score, used = 0;
    char name[16] = "", letter = '?';
    if (sscanf(claim.c_str(), "row %d \"%15[a-z ]\" %d %c%n", &rank, name, &score, &letter, &used) < 4 &&
        sscanf(claim.c_str(), "row %d \"\" %d %c", &rank, &score, &letter) != 3)
        return claim;
    char words[96];
    snprintf(words, sizeof words, "row %d \"%s\", score %d, speed %c", rank, name, score, letter);
    return words;
}

static void leave_scratch()
{
    if (replaying && !keep_scratch && scratch[0])
        remove_scratch_folder(scratch);
    scratch[0] = 0;
}

static void verdict(int status)
{
    int verified = 0;
    if (replay_header.format < 2) {
        std::string row;
        for (const std::string &claim : claims_made)
            if (claim.rfind("row ", 0) == 0)
                row = claim;
        if (!row.empty()) {
            printf("verified: %s (a format 1 replay: it holds no claims, so nothing was checked)\n", row_words(row).c_str());
            verified = 1;
        } else {
            printf("not verified: the replay makes no row in the table (a format 1 replay, without claims)\n");
        }
    } else if (!row_verified.empty()) {
        printf("verified: %s (%d claims checked)\n", row_words(row_verified).c_str(), claims_checked);
        verified = 1;
    } else {
        printf("not verified: the replay ends at tick %ld before any name is confirmed\n", replay_ticks);
    }
    fflush(stdout);
    leave_scratch();
    exit(verified && status == 0 ? 0 : 1);
}

// A claim of the replay's against the one the game made at the same point.
static void check_claim(const char *claim)
{
    std::string made = claims_made.empty() ? "" : claims_made.front();
    if (!claims_made.empty())
        claims_made.pop_front();
    if (made == claim) {
        claims_checked++;
        if (made.rfind("row ", 0) == 0)
            row_verified = made;
        return;
    }
    printf("not verified: at tick %ld (line %d) the replay claims %s, but the game made %s\n", replay_ticks,
           script_line, claim, made.empty() ? "no claim there" : made.c_str());
    fflush(stdout);
    leave_scratch();
    exit(1);
}

static void note_claim(const char *line)
{
    claims_made.push_back(line);
}

static void finish(int status)
{
    stop_recording(!keeping);
    if (verifying && replaying)
        verdict(status);
    if (replaying && !trace_replay && status == 0) {
        print_counters("at the end: ");
        printf(", %d game%s over\n", games_over, games_over == 1 ? "" : "s");
    }
    leave_scratch();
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
// For tests of two games in one folder: "BEFORE,HOLDING", the milliseconds a save waits
// before it takes the scores' lock and holds it once the table is read again.
static void pause_saves(const char *pauses)
{
    int before = 0, holding = 0;
    if (pauses && sscanf(pauses, "%d,%d", &before, &holding) >= 1)
        set_save_pauses(before, holding);
}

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
// The first line, read to tell a replay from a script, when it was a script's.
static char first_line[8192];

static int next_script_line(char *line, size_t size)
{
    if (first_line[0]) {
        snprintf(line, size, "%s", first_line);
        first_line[0] = 0;
    } else if (!fgets(line, (int)size, script)) {
        return 0;
    }
    if (!strchr(line, '\n') && !feof(script)) {
        script_line++;
        script_error("line too long", "");
    }
    return 1;
}

// A `menu LABEL` line under way: the row it walks the menu's pointer to, from 1, and the
// ticks left before it gives up.
static int menu_target = 0;
static int menu_ticks_left = 0;

static void hand_over_ticks(long ticks)
{
    replay_ticks += ticks;
    ticks_arrived.fetch_add((int)ticks);
    frames_at_handover = frames_presented, ticks_handed = ticks;
}

// The arrow towards the row the shorter way round (Down on a tie), held as a player holds
// it, one tick at a time until the pointer is on the row; returns 1 while it still walks.
static int walk_menu(const char *label)
{
    if (label) {
        menu_target = 0;
        for (int row = 1; row <= MAIN_MENU_ROWS; row++)
            if (strcmp(MENU_ROWS[row - 1].label, label) == 0)
                menu_target = row;
        if (!menu_target)
            script_error("no menu row is labelled", label);
        int down = (menu_target - menu_pointer_row() + MAIN_MENU_ROWS) % MAIN_MENU_ROWS;
        if (down == 0) {
            menu_target = 0;
            return 0;
        }
        int arrow = down <= MAIN_MENU_ROWS - down ? KEY_DOWN : KEY_UP;
        hold_script_keys(&arrow, 1);
        menu_ticks_left = 100;
    } else if (menu_pointer_row() == menu_target) {
        menu_target = 0;
        hold_script_keys(nullptr, 0);
        return 0;
    } else if (--menu_ticks_left == 0) {
        script_error("the menu's pointer did not reach its row", MENU_ROWS[menu_target - 1].label);
    }
    hand_over_ticks(1);
    return 1;
}

static void read_script()
{
    static char line[8192];
    static ScriptCommand command;
    if (menu_target && walk_menu(nullptr))
        return;
    while (next_script_line(line, sizeof line)) {
        script_line++;
        if (replaying && (strncmp(line, "# check ", 8) == 0 || strncmp(line, "# row ", 6) == 0)) {
            line[strcspn(line, "\n")] = 0;
            if (verifying && replay_header.format >= 2)
                check_claim(line + 2);
            continue;
        }
        if (!replaying && strncmp(line, "menu ", 5) == 0) {
            line[strcspn(line, "#\n")] = 0;
            char *label = line + 5, *last = label + strlen(label);
            while (last > label && last[-1] == ' ')
                *--last = 0;
            if (walk_menu(label))
                return;
            continue;
        }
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
        case SCRIPT_PRESS:
        case SCRIPT_RELEASE:
        case SCRIPT_HOLD:
            for (int i = 0; i < command.held_count; i++) {
                int code = command.held[i];
                queue_change(code, script_event_kind(command.action));
                if (code < KEY_MAX)
                    script_held[code] = command.action != SCRIPT_RELEASE;
            }
            break;
        case SCRIPT_UNFOCUS:
            focus_losses.fetch_add(1);
            break;
        case SCRIPT_CLOSE:
            // As the real game leaves when its window's close button is pressed.
            record_close();
            export_challenge();
            print_trace("exit 0");
            finish(0);
            break;
        case SCRIPT_TICK:
            hand_over_ticks(command.ticks);
            return;
        case SCRIPT_IDLE:
            frames_at_handover = frames_presented, ticks_handed = 0;
            return;
        case SCRIPT_SNAP: {
            char path[8192];
            snprintf(path, sizeof path, "%s%s%s", command.path[0] == '/' ? "" : start_folder,
                     command.path[0] == '/' ? "" : "/", command.path);
            if (save_png(path, screen) != 0)
                script_error("cannot write", command.path);
            break;
        }
        }
    }
    print_trace("end");
    finish(0);
}

static const char USAGE[] =
    "usage: coil-headless [--record FILE | --keep] [--scores DIR] [--trace] [SCRIPT]\n"
    "       coil-headless --verify [--any-rules] REPLAY\n";

// Signals end a replay as its end does: the scratch folder goes with it.
static void end_by_signal(int signal)
{
    leave_scratch();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// Sets up a replay's own folder and moves into it; the script then goes on after the header.
static int start_replay(const char *named, const char *scores, const char *first)
{
    int lines;
    const char *why = read_replay_header_from(script, &replay_header, &lines, any_rules, first);
    if (!why)
        why = make_scratch_folder(&replay_header, scores, scratch, sizeof scratch);
    if (!why && chdir(scratch) != 0)
        why = "cannot enter the replay's folder";
    if (why) {
        if (scratch[0] && !scores)
            remove_scratch_folder(scratch);
        scratch[0] = 0;
        fprintf(stderr, "coil-headless: %s: %s\n", named, why);
        return 0;
    }
    script_line += lines;
    // A kept replay's game is labelled as the game labels it, from the row it claims.
    long body = ftell(script);
    char line[512], name[6];
    int score[4], claimed = 0;
    if (replay_header.starts_at_game && body >= 0) {
        while (fgets(line, sizeof line, script))
            claimed |= read_row_claim(line, name, score);
        fseek(script, body, SEEK_SET);
    }
    if (claimed) {
        set_replay_label(name, score);
        host.overlay = draw_replay_label;
    }
    replaying = 1;
    keep_scratch = scores != nullptr;
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        signal(s, end_by_signal);
    return 1;
}

int main(int argc, char **argv)
{
    const char *record = nullptr, *scores = nullptr, *named = nullptr;
    for (int i = 1; i < argc; i++) {
        if ((strcmp(argv[i], "--record") == 0 || strcmp(argv[i], "--scores") == 0) && i + 1 < argc) {
            (argv[i][2] == 'r' ? record : scores) = argv[i + 1];
            i++;
        } else if (strcmp(argv[i], "--trace") == 0) {
            trace_replay = 1;
        } else if (strcmp(argv[i], "--verify") == 0) {
            verifying = 1;
        } else if (strcmp(argv[i], "--keep") == 0) {
            keeping = 1;
        } else if (strcmp(argv[i], "--any-rules") == 0) {
            any_rules = 1;
        } else if (!named && argv[i][0] != '-') {
            named = argv[i];
        } else {
            fprintf(stderr, "%s", USAGE);
            return 1;
        }
    }
    // A replay moves into a folder of its own, and the recording goes where it was asked for.
    if (!getcwd(start_folder, sizeof start_folder)) {
        fprintf(stderr, "coil-headless: cannot tell which folder this is: %s\n", strerror(errno));
        return 1;
    }
    static char record_path[4096];
    if (record && record[0] != '/') {
        if (snprintf(record_path, sizeof record_path, "%s/%s", start_folder, record) >= 4096) {
            fprintf(stderr, "coil-headless: the path of %s is too long\n", record);
            return 1;
        }
        record = record_path;
    }
    if (verifying && (!named || record || trace_replay)) {
        fprintf(stderr, "%s", USAGE);
        return 2;
    }
    // A named FIFO would hold the runner in open() for a writer that may never come; a
    // pipe comes on standard input.
    script = named ? open_regular_for_reading(named) : stdin;
    if (!script) {
        fprintf(stderr, "coil-headless: cannot read %s: %s\n", named, file_problem(errno));
        return verifying ? 2 : 1;
    }
    // Read a line at a time, a replay of any length stays a few kilobytes in memory.
    if (!fgets(first_line, sizeof first_line, script))
        first_line[0] = 0;
    if (strncmp(first_line, REPLAY_MAGIC, strlen(REPLAY_MAGIC)) == 0) {
        if (!start_replay(named ? named : "standard input", scores, first_line))
            return 2;
        first_line[0] = 0;
    } else if (verifying) {
        fprintf(stderr, "coil-headless: %s: not a Coil replay: it does not start with its header\n", named);
        return 2;
    }
    if (record)
        keeping = 0;
    if (keeping && !replaying) {
        tidy_replays();
        record_session();
        host.kept_rows = kept_rows;
    } else if (record) {
        const char *why = start_recording(record, "");
        if (why) {
            fprintf(stderr, "coil-headless: cannot write %s: %s\n", record, why);
            return 1;
        }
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
    host.game_over = print_game_over;
    host.row_saved = print_row_saved;
    if (replaying)
        host.claim = note_claim;
    filter_keys(1);
    rest_pad();
    check_backdrop_restores(getenv("COIL_CHECK_BACKDROP") != nullptr);
    fail_buffer_allocation(failing_buffers(getenv("COIL_FAIL_BUFFERS")));
    pause_saves(getenv("COIL_SAVE_PAUSES"));
    const char *why = start_program();
    if (why) {
        fprintf(stderr, "coil: %s\n", why);
        print_trace("exit 1");
        finish(1);
    }
    if (replaying && replay_header.starts_at_game)
        play_from_game_start(replay_header.game);
    else
        main_menu();
    destroy_bitmap(screen);
    screen = nullptr;
    shut_down();
    print_trace("exit 0");
    finish(0);
}
