// recorder.cpp: the replay written as the game runs: what each wake-up took in
#include "core/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/keys.h"
#include "core/replay_file.h"
#include "core/script.h"

// Turns what each wake-up took in into lines of replay text and appends them to an open file.
// record_key_event gathers names in a buffer, then record_wake adds focus losses and a tick or
// idle line and writes the batch. A descriptor of -1 means no replay is open, and the recording
// calls then do nothing. start_recording therefore comes first, and stop_recording ends the
// replay, keeping or deleting its file.
static int replay_fd = -1;
static char replay_path[4096];
static int write_failed = 0;

// One wake-up's lines, written with a single call.
static char pending[16384];
static size_t pending_length = 0;
// The kind of the line still open in the buffer, or 0 when none is; every event kind is above 0.
static int last_kind = 0;
static int names_on_line = 0;

const char *start_recording(const char *path, const char *score_folder)
{
    if (strlen(path) >= sizeof replay_path)
        return "the replay's path is too long";
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return strerror(errno);
    time_t now = time(nullptr);
    char date[64];
    strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S %z", localtime(&now));
    if (!write_replay_header(fd, score_folder, date)) {
        // Saved first, since close and unlink may overwrite errno.
        int error = errno;
        close(fd);
        unlink(path);
        return strerror(error);
    }
    // The shared state changes only once the header is written, so a failed start leaves it as it
    // was.
    strcpy(replay_path, path);
    replay_fd = fd;
    write_failed = 0;
    pending_length = 0;
    last_kind = 0;
    return nullptr;
}

int recording()
{
    return replay_fd >= 0;
}

const char *recording_path()
{
    return replay_path;
}

static void append(const char *text)
{
    size_t n = strlen(text);
    if (pending_length + n < sizeof pending) {
        memcpy(pending + pending_length, text, n);
        pending_length += n;
    }
}

// Writes the wake-up's lines; a full disk stops the replay rather than leave a wrong one.
static void flush_pending()
{
    if (!write_failed && !write_all(replay_fd, pending, pending_length)) {
        fprintf(stderr, "coil: cannot write the replay %s: %s; it ends here\n", replay_path, strerror(errno));
        // Later batches are discarded and copy_recording refuses until start_recording clears
        // this.
        write_failed = 1;
    }
    pending_length = 0;
    last_kind = 0;
}

void record_key_event(int code, int kind)
{
    if (replay_fd < 0)
        return;
    const char *name = code_name(code);
    if (!name)
        return;
    // Events of one kind in a row share a line, in the order they came, as many as a
    // script line holds.
    if (kind != last_kind || names_on_line == SCRIPT_LINE_NAMES) {
        // The newline waits until the next line begins or the wake-up ends, so pressing A and B,
        // then releasing A, gives "press A B" and "release A".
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

void record_wake(int ticks, int focus_lost)
{
    if (replay_fd < 0)
        return;
    // A wake-up that brought nothing leaves no trace; one with key events or focus losses but no
    // ticks ends in "idle".
    if (!pending_length && !ticks && !focus_lost)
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

int copy_recording(const char *path)
{
    if (replay_fd < 0 || write_failed)
        return 0;
    int from = open(replay_path, O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return 0;
    // O_EXCL refuses a path that already exists, and the unlink below is then skipped, so the
    // existing file stays.
    int to = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    int ok = to >= 0;
    char buffer[65536];
    while (ok) {
        ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = write_all(to, buffer, (size_t)n);
    }
    close(from);
    // A write error may surface only at close, so a failure there also discards the copy.
    if (to >= 0 && close(to) != 0)
        ok = 0;
    if (!ok && to >= 0)
        unlink(path);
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
