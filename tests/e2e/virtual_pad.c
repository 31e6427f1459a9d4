/* virtual_pad.c: a pad for machines that have none, preloaded into the game: the FIFO named
 * by COIL_PAD_FIFO stands for /dev/input/js0 while it exists, and answers the joystick
 * interface's questions as an eight-axis, eleven-button Xbox-layout pad. The test writes
 * struct js_event records into the FIFO; removing it pulls the pad out. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

static const char PAD_NODE[] = "/dev/input/js0";
static const char OLD_PAD_NODE[] = "/dev/js0";
static const char PAD_NAME[] = "Virtual X-Box pad";
static int pad_fd = -1;

/* Where a path leads: the FIFO for the pad's node, nowhere for the old node (so that a
 * real pad on the machine cannot join in), itself otherwise. */
static const char *redirect(const char *path)
{
    if (path && strcmp(path, PAD_NODE) == 0) {
        const char *fifo = getenv("COIL_PAD_FIFO");
        return fifo ? fifo : "/nonexistent/coil-pad";
    }
    if (path && strcmp(path, OLD_PAD_NODE) == 0)
        return "/nonexistent/coil-pad";
    return path;
}

int open(const char *path, int flags, ...)
{
    static int (*real_open)(const char *, int, ...);
    if (!real_open)
        real_open = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, "open");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    const char *to = redirect(path);
    int fd = real_open(to, flags, mode);
    if (to != path && fd >= 0)
        pad_fd = fd;
    return fd;
}

int access(const char *path, int mode)
{
    static int (*real_access)(const char *, int);
    if (!real_access)
        real_access = (int (*)(const char *, int))dlsym(RTLD_NEXT, "access");
    return real_access(redirect(path), mode);
}

int close(int fd)
{
    static int (*real_close)(int);
    if (!real_close)
        real_close = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (fd == pad_fd)
        pad_fd = -1;
    return real_close(fd);
}

int ioctl(int fd, unsigned long request, ...)
{
    static int (*real_ioctl)(int, unsigned long, ...);
    if (!real_ioctl)
        real_ioctl = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    va_list args;
    va_start(args, request);
    void *arg = va_arg(args, void *);
    va_end(args);
    if (fd != pad_fd || fd < 0)
        return real_ioctl(fd, request, arg);
    if (request == JSIOCGVERSION) {
        *(uint32_t *)arg = JS_VERSION;
        return 0;
    }
    if (request == JSIOCGAXES) {
        *(uint8_t *)arg = 8;
        return 0;
    }
    if (request == JSIOCGBUTTONS) {
        *(uint8_t *)arg = 11;
        return 0;
    }
    if (_IOC_TYPE(request) == 'j' && _IOC_NR(request) == _IOC_NR(JSIOCGNAME(0))) {
        size_t size = _IOC_SIZE(request);
        if (size == 0)
            return 0;
        strncpy((char *)arg, PAD_NAME, size);
        ((char *)arg)[size - 1] = 0;
        return (int)strlen((char *)arg);
    }
    errno = ENOTTY;
    return -1;
}
