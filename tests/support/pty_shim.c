/* Test-only preload library (LD_PRELOAD) that lets libserialport open pseudo-terminals.
 * libserialport looks a port up under /sys/class/tty (lstat, then readlink), where /dev/pts/N
 * has no entry, and reads the modem lines (TIOCMGET), which a pseudo-terminal lacks. For
 * pseudo-terminals this library answers those calls as for a plain on-board port with no modem
 * lines set; every other call goes to the C library unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

static const char ptsEntry[] = "/sys/class/tty/pts/";
static const char ptsTarget[] = "../../devices/virtual/tty/pts";

static int isPtsEntry(const char* path) { return path != NULL && strncmp(path, ptsEntry, sizeof ptsEntry - 1) == 0; }

static void* next(const char* name) { return dlsym(RTLD_NEXT, name); }

static int fakeLinkStat(struct stat* buf) {
    memset(buf, 0, sizeof *buf);
    buf->st_mode = S_IFLNK | 0777;
    return 0;
}

int __lxstat(int version, const char* path, struct stat* buf) {
    if (isPtsEntry(path)) {
        return fakeLinkStat(buf);
    }
    return ((int (*)(int, const char*, struct stat*))next("__lxstat"))(version, path, buf);
}

int lstat(const char* path, struct stat* buf) {
    if (isPtsEntry(path)) {
        return fakeLinkStat(buf);
    }
    return ((int (*)(const char*, struct stat*))next("lstat"))(path, buf);
}

ssize_t readlink(const char* path, char* buf, size_t size) {
    ssize_t (*real)(const char*, char*, size_t) = (ssize_t(*)(const char*, char*, size_t))next("readlink");
    if (isPtsEntry(path)) {
        const size_t length = strlen(ptsTarget) < size ? strlen(ptsTarget) : size;
        memcpy(buf, ptsTarget, length);
        return (ssize_t)length;
    }
    return real(path, buf, size);
}

static int isPtsDescriptor(int fd) {
    char link[64];
    char target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    return length > 9 && strncmp(target, "/dev/pts/", 9) == 0;
}

int ioctl(int fd, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    const int result = ((int (*)(int, unsigned long, void*))next("ioctl"))(fd, request, argument);
    const int modemLines = request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
    if (result == -1 && modemLines && isPtsDescriptor(fd)) {
        if (request == TIOCMGET) {
            *(int*)argument = 0;
        }
        return 0;
    }
    return result;
}
