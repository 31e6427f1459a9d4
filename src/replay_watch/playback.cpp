// playback.cpp: a replay watched on screen, its recorded wake-ups handed to the game at the recorded pace
#include "replay_watch/playback.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/safe_files.h"
#include "input/keys.h"
#include "replay/replay_file.h"
#include "replay/script.h"

// The replay is read a wake-up at a time as it plays, so a long one costs no more memory
// than a short one; the reader stays at the next wake-up's first line.
static FILE *replay_file = nullptr;
static long body_at = 0;
static int body_line = 0;
static std::atomic<int> clock_ticks{0};
static char scratch[4096];
static int ended = 0;
// The last row the replay claims.
static int row_claimed = 0;
static char row_name[6];
static int row_score[4];

// A wake-up read ahead whose ticks are not yet due: its events, its losses and its ticks.
struct RecordedWake {
    int read;
    std::vector<int> codes;
    std::vector<KeyEventKind> kinds;
    int focus_losses;
    int ticks;
    int close;
};
static RecordedWake next_wake;

// Reads the next line that is a command; returns 0 at the end, -1 on a bad line with `why` set.
static int next_command(FILE *file, int *line_number, ScriptCommand *command, char *why, size_t size,
                        const char *path)
{
    static char line[8192];
    for (;;) {
        // A line read a byte at a time: its zero bytes and its length are both seen.
        size_t length = 0;
        int c = 0, zero = 0;
        while (length + 1 < sizeof line && (c = getc_unlocked(file)) != EOF && c != '\n') {
            zero |= c == 0;
            line[length++] = (char)c;
        }
        line[length] = 0;
        if (c == EOF && length == 0)
            return 0;
        ++*line_number;
        const char *word = "";
        const char *bad = nullptr;
        if (zero)
            bad = "a zero byte";
        else if (c != '\n' && c != EOF)
            bad = "line too long";
        if (!bad) {
            if (line[0] == '#')
                row_claimed |= read_row_claim(line, row_name, row_score);
            bad = parse_script_line(line, command, &word);
        }
        if (!bad) {
            switch (command->action) {
            case SCRIPT_NOTHING:
                continue;
            case SCRIPT_PRESS: case SCRIPT_RELEASE: case SCRIPT_HOLD: case SCRIPT_UNFOCUS: case SCRIPT_CLOSE:
            case SCRIPT_TICK: case SCRIPT_IDLE:
                return 1;
            default:
                bad = "a replay holds only press, release, hold, unfocus, close, tick and idle", word = line;
            }
        }
        snprintf(why, size, "%s: line %d: %s: %.40s", path, *line_number, bad, word);
        return -1;
    }
}

// Checks the whole replay once, line by line, and leaves `file` at its body.
static const char *check_replay(const char *path, FILE *file)
{
    static char why[512];
    int lines = 0;
    const char *wrong = read_replay_header_from(file, &replay_header, &lines);
    if (wrong) {
        snprintf(why, sizeof why, "%s: %s", path, wrong);
        return why;
    }
    body_at = ftell(file);
    body_line = lines;
    row_claimed = 0;
    static ScriptCommand command;
    int line_number = lines, got;
    while ((got = next_command(file, &line_number, &command, why, sizeof why, path)) > 0)
        ;
    if (got < 0)
        return why;
    if (ferror(file) || fseek(file, body_at, SEEK_SET) != 0) {
        snprintf(why, sizeof why, "%s: cannot read it", path);
        return why;
    }
    next_wake.read = 0;
    ended = 0;
    return nullptr;
}

const char *load_replay(const char *path)
{
    static char why[512];
    if (replay_file)
        fclose(replay_file);
    // A FIFO would hold the start-up in open(), a device feed it for ever.
    replay_file = open_regular_for_reading(path);
    if (!replay_file) {
        snprintf(why, sizeof why, "%s: %s", path, file_problem(errno));
        return why;
    }
    return check_replay(path, replay_file);
}

const char *read_replay(const char *path, const std::string &text)
{
    if (replay_file)
        fclose(replay_file);
    replay_file = text.empty() ? fopen("/dev/null", "r") : fmemopen((void *)text.data(), text.size(), "r");
    if (!replay_file)
        return "out of memory";
    return check_replay(path, replay_file);
}

const char *enter_replay_folder()
{
    const char *why = make_scratch_folder(&replay_header, nullptr, scratch, sizeof scratch);
    if (!why && chdir(scratch) != 0)
        why = "cannot enter the replay's scratch folder";
    return why;
}

void leave_replay_folder()
{
    if (scratch[0])
        remove_scratch_folder(scratch);
    scratch[0] = 0;
}

void pace_replay(int ticks)
{
    clock_ticks.fetch_add(ticks);
}

int replay_starts_at_game()
{
    return replay_header.starts_at_game;
}

int replay_row(char name[6], int score_digits[4])
{
    if (!row_claimed)
        return 0;
    memcpy(name, row_name, sizeof row_name);
    memcpy(score_digits, row_score, sizeof row_score);
    return 1;
}

void hold_replay()
{
    clock_ticks.store(0);
}

// Reads the next recorded wake-up into next_wake; 0 after the last.
static int read_wake()
{
    static ScriptCommand command;
    char why[512];
    next_wake.codes.clear();
    next_wake.kinds.clear();
    next_wake.focus_losses = next_wake.ticks = next_wake.close = 0;
    while (next_command(replay_file, &body_line, &command, why, sizeof why, "") > 0) {
        switch (command.action) {
        case SCRIPT_UNFOCUS:
            next_wake.focus_losses++;
            break;
        case SCRIPT_CLOSE:
            next_wake.close = 1;
            return 1;
        case SCRIPT_TICK:
            next_wake.ticks = (int)command.ticks;
            return 1;
        case SCRIPT_IDLE:
            return 1;
        default:
            for (int i = 0; i < command.held_count; i++) {
                next_wake.codes.push_back(command.held[i]);
                next_wake.kinds.push_back(script_event_kind(command.action));
            }
        }
    }
    return 0;
}

void release_every_code()
{
    for (int code = 1; code < KEY_CODES; code++)
        queue_change(code, EVENT_RELEASE);
}

int replay_ended()
{
    return ended;
}

int play_next_wake()
{
    if (ended)
        return 0;
    if (!next_wake.read) {
        if (!replay_file || !read_wake() || next_wake.close) {
            ended = 1;
            return 0;
        }
        next_wake.read = 1;
    }
    // The wake-up's events go in only once its ticks are due, all at the same moment.
    if (clock_ticks.load() < next_wake.ticks)
        return 0;
    clock_ticks.fetch_sub(next_wake.ticks);
    focus_losses.fetch_add(next_wake.focus_losses);
    for (size_t i = 0; i < next_wake.codes.size(); i++)
        queue_change(next_wake.codes[i], next_wake.kinds[i]);
    ticks_arrived.fetch_add(next_wake.ticks);
    next_wake.read = 0;
    return 1;
}
