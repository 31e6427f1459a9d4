// score_lock.cpp: one game at a time reads or changes the table and the kept replays of a shared folder
#include "scores/score_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

static int lock_fd = -1;
static int depth = 0;
static int reported = 0;
static int save_pause_ms[2] = {0, 0};

static void report(const char *what, const char *why)
{
    if (reported)
        return;
    reported = 1;
    fprintf(stderr, "coil: %s %s: %s; going on without the lock\n", what, SCORE_LOCK_FILE, why);
}

static void sleep_ms(int ms)
{
    timespec pause = {ms / 1000, (long)(ms % 1000) * 1000000};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// Polled rather than blocking, so that the wait has an end whatever the other game does.
static int take_file_lock(int fd)
{
    const int STEP_MS = 5;
    for (int waited = 0; waited <= SCORE_LOCK_WAIT_MS; waited += STEP_MS) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 1;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            report("cannot lock", strerror(errno));
            return 0;
        }
        sleep_ms(STEP_MS);
    }
    report("waited too long for", "another game holds it");
    return 0;
}

void lock_scores()
{
    if (depth++ > 0)
        return;
    // flock's exclusive lock needs no write access, so a lock file already in a read-only
    // folder still serves.
    int fd = open(SCORE_LOCK_FILE, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0)
        fd = open(SCORE_LOCK_FILE, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        report("cannot open", strerror(errno));
        return;
    }
    if (!take_file_lock(fd)) {
        close(fd);
        return;
    }
    reported = 0;
    lock_fd = fd;
}

void unlock_scores()
{
    if (depth == 0 || --depth > 0)
        return;
    if (lock_fd >= 0) {
        close(lock_fd);   // lets go of the lock
        lock_fd = -1;
    }
}

void set_save_pauses(int before_lock_ms, int holding_lock_ms)
{
    save_pause_ms[SAVE_PAUSE_BEFORE_LOCK] = before_lock_ms;
    save_pause_ms[SAVE_PAUSE_HOLDING_LOCK] = holding_lock_ms;
}

void pause_in_save(SavePause where)
{
    if (save_pause_ms[where] > 0)
        sleep_ms(save_pause_ms[where]);
}
