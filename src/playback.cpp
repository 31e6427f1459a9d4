// playback.cpp: a replay watched on screen, its recorded wake-ups handed to the game at the recorded pace
#include "playback.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/keys.h"
#include "core/replay_file.h"
#include "core/script.h"

// A recorded line, its codes kept in one array for the whole replay.
struct ReplayStep {
    ScriptAction action;
    // The step's codes are codes[first_code] onward, code_count of them.
    int first_code, code_count;
    long ticks;
};

static std::vector<ReplayStep> steps;
static std::vector<int> codes;
// The first step not yet handed to the game.
static size_t next_step = 0;
// Ticks that have passed but are not yet spent on a wake-up; atomic, so they can be added while
// play_next_wake runs.
static std::atomic<int> clock_ticks{0};
static char scratch[4096];

// Replays are a few kilobytes a minute; this bounds what a wrong file can make us read.
static const long REPLAY_LIMIT = 256L << 20;

static const char *read_file(const char *path, std::string *text)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return strerror(errno);
    char buffer[65536];
    size_t n;
    // The size may pass the limit by part of a buffer, which the check below then rejects.
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && (long)text->size() < REPLAY_LIMIT)
        text->append(buffer, n);
    // Must be asked before fclose, after which the stream is gone.
    int failed = ferror(file);
    fclose(file);
    if (failed)
        return "cannot read it";
    if ((long)text->size() >= REPLAY_LIMIT)
        return "too long to be a replay";
    return nullptr;
}

const char *load_replay(const char *path)
{
    // Static, because the caller gets a pointer to it; the next failure overwrites the text.
    static char why[512];
    std::string text;
    const char *wrong = read_file(path, &text);
    if (wrong) {
        snprintf(why, sizeof why, "%s: %s", path, wrong);
        return why;
    }
    return read_replay(path, text);
}

const char *read_replay(const char *path, const std::string &text)
{
    static char why[512];
    size_t body;
    steps.clear();
    codes.clear();
    next_step = 0;
    const char *wrong = read_replay_header(text.data(), text.size(), &replay_header, &body);
    if (wrong) {
        snprintf(why, sizeof why, "%s: %s", path, wrong);
        return why;
    }
    // Counting the header's lines makes an error name the line in the whole file: after a header
    // of three lines, the body starts at 4.
    int line_number = 1;
    for (size_t i = 0; i < body; i++)
        line_number += text[i] == '\n';
    static ScriptCommand command;
    for (size_t at = body; at < text.size(); line_number++) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        const char *word = "";
        // c_str() would end at a zero byte and hide the rest of the line from the parser.
        const char *bad = memchr(line.data(), 0, line.size()) ? "a zero byte"
                                                               : parse_script_line(line.c_str(), &command, &word);
        if (!bad) {
            switch (command.action) {
            case SCRIPT_NOTHING:
                continue;
            case SCRIPT_PRESS: case SCRIPT_RELEASE: case SCRIPT_HOLD: case SCRIPT_UNFOCUS: case SCRIPT_CLOSE:
            case SCRIPT_TICK: case SCRIPT_IDLE:
                break;
            default:
                bad = "a replay holds only press, release, hold, unfocus, close, tick and idle", word = line.c_str();
            }
        }
        if (bad) {
            snprintf(why, sizeof why, "%s: line %d: %s: %.40s", path, line_number, bad, word);
            return why;
        }
        // first_code is the size before the codes are added: with 5 stored, a step of two codes
        // gets 5 and 2, and they land at indexes 5 and 6.
        steps.push_back({command.action, (int)codes.size(), command.held_count, command.ticks});
        codes.insert(codes.end(), command.held, command.held + command.held_count);
    }
    return nullptr;
}

const char *enter_replay_folder()
{
    // Needs the header that read_replay filled in, so a replay must be loaded first.
    const char *why = make_scratch_folder(&replay_header, nullptr, scratch, sizeof scratch);
    if (!why && chdir(scratch) != 0)
        why = "cannot enter the replay's scratch folder";
    return why;
}

void leave_replay_folder()
{
    if (scratch[0])
        remove_scratch_folder(scratch);
    // Emptied so that a second call removes nothing.
    scratch[0] = 0;
}

void pace_replay()
{
    clock_ticks.fetch_add(1);
}

void hold_replay()
{
    // Drops the ticks saved up so far, so that playback does not rush to catch up afterwards.
    clock_ticks.store(0);
}

// Hands over one recorded wake-up and returns 1, or returns 0 when it is not yet due or the replay
// has ended. For press, release, tick 2, it waits for two ticks, queues both key changes, then
// lets the two ticks arrive.
int play_next_wake()
{
    // The wake-up's events go in only once its ticks are due, all at the same moment.
    size_t end = next_step;
    while (end < steps.size() && steps[end].action != SCRIPT_TICK && steps[end].action != SCRIPT_IDLE &&
           steps[end].action != SCRIPT_CLOSE)
        end++;
    // next_step stays put here, so every later call returns 0 too until a replay is read again.
    if (end >= steps.size() || steps[end].action == SCRIPT_CLOSE)
        return 0;
    // An idle wake-up takes no ticks and is therefore due at once.
    int ticks = steps[end].action == SCRIPT_TICK ? (int)steps[end].ticks : 0;
    if (clock_ticks.load() < ticks)
        return 0;
    // Subtracting keeps the surplus: with 3 ticks waiting and 2 needed, 1 counts toward the next
    // wake-up.
    clock_ticks.fetch_sub(ticks);
    for (size_t s = next_step; s < end; s++) {
        const ReplayStep &step = steps[s];
        if (step.action == SCRIPT_UNFOCUS) {
            focus_losses.fetch_add(1);
            continue;
        }
        for (int i = 0; i < step.code_count; i++)
            queue_change(codes[step.first_code + i], script_event_kind(step.action));
    }
    // After the events, so that the keys are already queued when the game sees the ticks.
    ticks_arrived.fetch_add(ticks);
    next_step = end + 1;
    return 1;
}
