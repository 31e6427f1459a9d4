// recorder.cpp: the replay written as the game runs: what each wake-up took in
#include "replay/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "input/keys.h"
#include "replay/replay_file.h"
#include "base/safe_files.h"
#include "replay/script.h"

static int replay_fd = -1;
static int paused = 0;
static char replay_path[4096];
static int write_failed = 0;
static char recorded_at[64];
static long bytes_written = 0;
static long game_start_at = -1, game_lines_at = -1;   // the last game start's marking, and its end

// The key and pad codes down now, as the recorded events leave them; while paused, as the
// game's own events leave them.
static char down[KEY_CODES];
static char game_down[KEY_CODES];

// One wake-up's lines, written with a single call; it grows to whatever one wake-up holds.
static std::string pending;
static int last_kind = 0;
static int names_on_line = 0;

const char *start_recording(const char *path, const char *score_folder)
{
    if (strlen(path) >= sizeof replay_path)
        return "the replay's path is too long";
    // A FIFO or a device would hold the game in a write once it is full, and cannot be cut.
    int fd = open_regular(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return file_problem(errno);
    time_t now = time(nullptr);
    strftime(recorded_at, sizeof recorded_at, "%Y-%m-%d %H:%M:%S %z", localtime(&now));
    if (int error = write_replay_header(fd, score_folder, recorded_at)) {
        close(fd);
        unlink(path);
        return strerror(error);
    }
    strcpy(replay_path, path);
    replay_fd = fd;
    write_failed = 0;
    pending.clear();
    last_kind = 0;
    bytes_written = lseek(fd, 0, SEEK_END);
    game_start_at = game_lines_at = -1;
    memset(down, 0, sizeof down);
    return nullptr;
}

int recording()
{
    return replay_fd >= 0 && !paused;
}

const char *recording_path()
{
    return replay_path;
}

static void append(const char *text)
{
    pending += text;
}

// Writes the wake-up's lines; a full disk stops the replay rather than leave a wrong one.
static void flush_pending()
{
    int error = write_failed ? 0 : write_all(replay_fd, pending.data(), pending.size());
    if (error) {
        // The part of the wake-up that fitted is taken back: the replay ends at a whole line.
        if (ftruncate(replay_fd, bytes_written) != 0)
            error = errno;
        fprintf(stderr, "coil: cannot write the replay %s: %s; it ends here\n", replay_path, strerror(error));
        write_failed = 1;
    }
    bytes_written += (long)pending.size();
    pending.clear();
    last_kind = 0;
}

static void write_key_event(int code, int kind)
{
    const char *name = code_name(code);
    down[code] = kind != EVENT_RELEASE;
    // Events of one kind in a row share a line, in the order they came, as many as a
    // script line holds.
    if (kind != last_kind || names_on_line == SCRIPT_LINE_NAMES) {
        if (last_kind)
            append("\n");
        append(kind == EVENT_PRESS ? "press" : kind == EVENT_RELEASE ? "release" : "hold");
        last_kind = kind;
        names_on_line = 0;
    }
    append(" ");
    append(name);
    names_on_line++;
}

void record_key_event(int code, int kind)
{
    if (replay_fd < 0 || !code_name(code))
        return;
    if (paused)
        game_down[code] = kind != EVENT_RELEASE;
    else
        write_key_event(code, kind);
}

void pause_recording(int pause)
{
    if (replay_fd >= 0 && pause && !paused)
        memcpy(game_down, down, sizeof down);
    if (replay_fd >= 0 && !pause && paused) {
        paused = 0;
        // The pad's codes held now were spent when the game was given back its keys, so
        // they read as up, as they do in a recording that never saw them pressed.
        for (int code = 0; code < KEY_CODES; code++) {
            int held = game_down[code] && code < PAD_UP;
            if (held != down[code])
                write_key_event(code, held ? EVENT_HOLD : EVENT_RELEASE);
        }
    }
    paused = pause;
}

void record_wake(int ticks, int focus_lost)
{
    if (replay_fd < 0 || paused)
        return;
    if (pending.empty() && !ticks && !focus_lost)
        return;
    if (last_kind)
        append("\n");
    for (int i = 0; i < focus_lost; i++)
        append("unfocus\n");
    char line[32];
    if (ticks > 0)
        snprintf(line, sizeof line, "tick %d\n", ticks);
    else
        snprintf(line, sizeof line, "idle\n");
    append(line);
    flush_pending();
}

void record_close()
{
    if (replay_fd < 0)
        return;
    append("close\n");
    flush_pending();
}

void record_game_start(const char *carried)
{
    if (replay_fd < 0 || paused)
        return;
    int held[KEY_CODES], count = 0;
    for (int code = 0; code < KEY_CODES; code++)
        if (down[code])
            held[count++] = code;
    std::string marking = game_start_lines("", carried, held, count);
    long at = bytes_written;
    append(marking.c_str());
    flush_pending();
    game_start_at = at;
    game_lines_at = bytes_written;
}

void record_claim(const char *claim)
{
    if (replay_fd < 0 || paused)
        return;
    // Claims come between wake-ups, so nothing of a wake-up is pending here.
    append("# ");
    append(claim);
    append("\n");
    flush_pending();
}

// Copies `length` bytes of `from` at `at` to `to`; 0 when either file fails.
static int copy_range(int from, long at, long length, int to)
{
    char buffer[65536];
    while (length > 0) {
        ssize_t n = pread(from, buffer, length < (long)sizeof buffer ? (size_t)length : sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || write_all(to, buffer, (size_t)n) != 0)
            return 0;
        at += n;
        length -= n;
    }
    return 1;
}

// The kept replay: the header's opening, the game's marking as the rest of the header,
// then the game's lines from `lines_at` to `end`.
static int write_cut(int from, const char *date, long start_at, long lines_at, long end, const char *path)
{
    int to = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (to < 0)
        return 0;
    std::string opening = replay_header_opening(date);
    long marking = lines_at - start_at - (long)strlen(GAME_START_END);
    int ok = !write_all(to, opening.data(), opening.size()) && copy_range(from, start_at, marking, to) &&
             !write_all(to, "# end of header\n", 16) && copy_range(from, lines_at, end - lines_at, to) &&
             sync_file_and_folder(to, path) == 0;
    if (close(to) != 0)
        ok = 0;
    if (!ok)
        unlink(path);
    return ok;
}

int keep_game_recording(const char *path)
{
    if (replay_fd < 0 || write_failed || game_start_at < 0)
        return 0;
    return write_cut(replay_fd, recorded_at, game_start_at, game_lines_at, bytes_written, path);
}

int cut_game_recording(const char *from_path, const char *row_line, const char *path)
{
    FILE *from = open_regular_for_reading(from_path);
    if (!from)
        return 0;
    char line[512], date[64] = "";
    long at = 0, start_at = -1, lines_at = -1, end = -1;
    size_t row_length = strlen(row_line);
    while (fgets(line, sizeof line, from)) {
        long next = at + (long)strlen(line);
        if (strncmp(line, "# recorded ", 11) == 0 && !date[0])
            snprintf(date, sizeof date, "%.*s", (int)strcspn(line + 11, "\n"), line + 11);
        else if (strncmp(line, "# game ", 7) == 0)
            start_at = at, lines_at = -1;
        else if (strcmp(line, GAME_START_END) == 0 && start_at >= 0)
            lines_at = next;
        else if (lines_at >= 0 && strncmp(line, row_line, row_length) == 0 && line[row_length] == '\n') {
            end = next;
            break;
        }
        at = next;
    }
    int ok = end >= 0 && write_cut(fileno(from), date, start_at, lines_at, end, path);
    fclose(from);
    return ok;
}

void stop_recording(int keep)
{
    if (replay_fd < 0)
        return;
    close(replay_fd);
    replay_fd = -1;
    if (!keep)
        unlink(replay_path);
}
