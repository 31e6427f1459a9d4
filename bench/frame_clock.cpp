// frame_clock.cpp: an LD_PRELOAD library for the benchmark that writes the wall-clock time
// of every presented frame, without touching the game: present_frame calls vsync() exactly
// once a frame, so this wraps vsync and appends "NANOSECONDS\n" to $COIL_FRAME_LOG.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

static int log_fd = -2;

extern "C" void vsync(void)
{
    static void (*real_vsync)(void) = (void (*)(void))dlsym(RTLD_NEXT, "vsync");
    real_vsync();
    if (log_fd == -2) {
        const char *path = getenv("COIL_FRAME_LOG");
        log_fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
    }
    if (log_fd < 0)
        return;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    char line[32];
    int n = snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    if (write(log_fd, line, n) != n)
        log_fd = -1;
}
