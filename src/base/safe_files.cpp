// safe_files.cpp: the player's small files, opened without blocking and saved so that a power cut keeps them whole
#include "base/safe_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// O_NONBLOCK lets open() return on a FIFO; fstat then turns away what is not a regular
// file. Opening a FIFO with no reader for writing fails with ENXIO, which only a file of
// another kind gives.
int open_regular(const char *path, int flags, mode_t mode)
{
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        if (errno == ENXIO)
            errno = EINVAL;
        return -1;
    }
    struct stat info;
    int error = fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
    if (error) {
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

FILE *open_regular_for_reading(const char *path)
{
    int fd = open_regular(path, O_RDONLY, 0);
    if (fd < 0)
        return nullptr;
    FILE *file = fdopen(fd, "rb");
    if (!file) {
        int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

const char *file_problem(int error)
{
    return error == EINVAL ? "not a regular file" : strerror(error);
}

int write_all(int fd, const void *bytes, size_t size, off_t at)
{
    const char *from = (const char *)bytes;
    while (size > 0) {
        ssize_t n = at < 0 ? write(fd, from, size) : pwrite(fd, from, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        from += n;
        size -= (size_t)n;
        if (at >= 0)
            at += n;
    }
    return 0;
}

// The folder of `path`: everything before its last slash, or "." for a bare name.
static void folder_of(const char *path, char *folder, size_t room)
{
    const char *slash = strrchr(path, '/');
    if (!slash) {
        snprintf(folder, room, ".");
        return;
    }
    size_t n = slash == path ? 1 : (size_t)(slash - path);
    snprintf(folder, room, "%.*s", (int)(n < room ? n : room - 1), path);
}

int sync_folder_of(const char *path)
{
    char folder[4096];
    folder_of(path, folder, sizeof folder);
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Some file systems cannot flush a folder; the file's own data is on disk by then.
    int error = fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
    close(fd);
    return error;
}

int sync_file_and_folder(int fd, const char *path)
{
    if (fsync(fd) != 0)
        return errno;
    return sync_folder_of(path);
}

int write_start_durably(const char *path, const void *bytes, size_t size)
{
    int fd = open_regular(path, O_WRONLY | O_CREAT, 0644);
    if (fd < 0)
        return errno;
    int error = write_all(fd, bytes, size, 0);
    if (!error)
        error = sync_file_and_folder(fd, path);
    if (close(fd) != 0 && !error)
        error = errno;
    return error;
}

int replace_durably(const char *path, const void *bytes, size_t size)
{
    char temporary[4096];
    if (snprintf(temporary, sizeof temporary, "%s.%d.new", path, (int)getpid()) >= (int)sizeof temporary)
        return ENAMETOOLONG;
    struct stat old;
    int had_old = stat(path, &old) == 0;
    int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return errno;
    int error = write_all(fd, bytes, size, 0);
    if (!error && had_old && fchmod(fd, old.st_mode & 07777) != 0)
        error = errno;
    if (!error && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    if (!error && rename(temporary, path) != 0)
        error = errno;
    if (error) {
        unlink(temporary);
        return error;
    }
    return sync_folder_of(path);
}
