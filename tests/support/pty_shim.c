/* Test-only preload library (LD_PRELOAD) that lets libserialport open pseudo-terminals.
 * libserialport looks a port up under /sys/class/tty (lstat, then readlink), where /dev/pts/N
 * has no entry, and reads the modem lines (TIOCMGET), which a pseudo-terminal lacks. For
 * pseudo-terminals this library answers those calls as for a plain on-board port with no modem
 * lines set; every other call goes to the C library unchanged.
 *
 * Two more shapes of a real machine, for pseudo-terminals only:
 * - A pseudo-terminal whose mode grants nobody reading or writing (chmod 000) refuses open()
 *   with EACCES even to root, as a port refuses a user outside its group (tests run as root).
 * - With VEXO_SHIM_USB="VID:PID:MAKER:PRODUCT:SERIAL" (ids in hexadecimal) every
 *   pseudo-terminal looks like that USB serial adapter to libserialport's sysfs look-ups. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

static const char ptsEntry[] = "/sys/class/tty/pts/";
static const char ptsTarget[] = "../../devices/virtual/tty/pts";
static const char usbTarget[] = "../../devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB9/tty/pts";

static int isPtsEntry(const char* path) {
    return path != NULL && strncmp(path, ptsEntry, sizeof ptsEntry - 1) == 0;
}

static void* next(const char* name) {
    return dlsym(RTLD_NEXT, name);
}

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
        const char* target = getenv("VEXO_SHIM_USB") != NULL ? usbTarget : ptsTarget;
        const size_t length = strlen(target) < size ? strlen(target) : size;
        memcpy(buf, target, length);
        return (ssize_t)length;
    }
    return real(path, buf, size);
}

/* The sysfs attribute file the path names ("idVendor", "product", ...) as VEXO_SHIM_USB tells
 * it, or NULL when the path is no such attribute of a pseudo-terminal. */
static FILE* fakeUsbAttribute(const char* path) {
    const char* adapter = getenv("VEXO_SHIM_USB");
    if (adapter == NULL || !isPtsEntry(path) || strstr(path, "/device/") == NULL) {
        return NULL;
    }
    static const char* const names[] = {"idVendor", "idProduct", "manufacturer", "product", "serial"};
    const char* attribute = strrchr(path, '/') + 1;
    static char text[5][128];
    char fields[256];
    snprintf(fields, sizeof fields, "%s", adapter);
    char* rest = fields;
    for (int i = 0; i < 5; ++i) {
        const char* field = strsep(&rest, ":");
        snprintf(text[i], sizeof text[i], "%s\n", field != NULL ? field : "");
    }
    if (strcmp(attribute, "busnum") == 0 || strcmp(attribute, "devnum") == 0) {
        return fmemopen((void*)"1\n", 2, "r");
    }
    for (int i = 0; i < 5; ++i) {
        if (strcmp(attribute, names[i]) == 0) {
            return fmemopen(text[i], strlen(text[i]), "r");
        }
    }
    errno = ENOENT;
    return NULL;
}

FILE* fopen(const char* path, const char* mode) {
    FILE* fake = fakeUsbAttribute(path);
    if (fake != NULL ||
        (getenv("VEXO_SHIM_USB") != NULL && isPtsEntry(path) && strstr(path, "/device/") != NULL)) {
        return fake;
    }
    return ((FILE * (*)(const char*, const char*)) next("fopen"))(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    return fopen(path, mode);
}

/* Refuses a pseudo-terminal whose mode lets nobody read or write it. */
static int refusedByMode(const char* path) {
    struct stat status;
    if (path == NULL || strncmp(path, "/dev/pts/", 9) != 0 || stat(path, &status) != 0) {
        return 0;
    }
    return (status.st_mode & 0666) == 0;
}

static mode_t modeArgument(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(arguments, int) : 0;
}

// The real open (or open64) of the C library, unless the path is refused by its mode.
static int openUnlessRefused(const char* symbol, const char* path, int flags, mode_t mode) {
    if (refusedByMode(path)) {
        errno = EACCES;
        return -1;
    }
    return ((int (*)(const char*, int, mode_t))next(symbol))(path, flags, mode);
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openUnlessRefused("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openUnlessRefused("open64", path, flags, mode);
}

int __open_2(const char* path, int flags) {
    if (refusedByMode(path)) {
        errno = EACCES;
        return -1;
    }
    return ((int (*)(const char*, int))next("__open_2"))(path, flags);
}

int __open64_2(const char* path, int flags) {
    if (refusedByMode(path)) {
        errno = EACCES;
        return -1;
    }
    return ((int (*)(const char*, int))next("__open64_2"))(path, flags);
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
    const int modemLines =
        request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
    if (result == -1 && modemLines && isPtsDescriptor(fd)) {
        if (request == TIOCMGET) {
            *(int*)argument = 0;
        }
        return 0;
    }
    return result;
}
