// Preloaded into a batch child (LD_PRELOAD) to kill it at a chosen system call:
//
//   QUILLAR_KILL_AT=<call>:<n>:<match>[:<when>]
//
// <call> is rename (rename, renameat, renameat2), unlink (unlink, unlinkat), fsync
// (fsync, fdatasync) or write; only calls on a path holding <match> are counted (for
// fsync and write, the path the descriptor was opened as), and the <n>-th of them
// (from 1) ends the process with SIGKILL. <when> is "before" (the default: the call
// is not made), "after" (made, then the kill) or "half" (a write of the first half
// of its bytes, then the kill: a record torn by the kill); or "stop": the process
// stops itself (SIGSTOP) before the call, holding what it holds, and makes the
// call once it is continued (SIGCONT), as a program that was slow there.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum When
{
    Before,
    After,
    Half,
    Stop
};

static int g_parsed;
static char g_call[16];
static long g_nth;
static char g_match[1024];
static When g_when = Before;
static long g_seen;

static void parse(void)
{
    if (g_parsed)
        return;
    g_parsed = 1;
    const char* killAt = getenv("QUILLAR_KILL_AT");
    if (!killAt)
        return;
    char copy[1200];
    snprintf(copy, sizeof copy, "%s", killAt);
    char* save = nullptr;
    const char* call = strtok_r(copy, ":", &save);
    const char* nth = strtok_r(nullptr, ":", &save);
    const char* match = strtok_r(nullptr, ":", &save);
    const char* when = strtok_r(nullptr, ":", &save);
    if (!call || !nth || !match)
        return;
    snprintf(g_call, sizeof g_call, "%s", call);
    g_nth = strtol(nth, nullptr, 10);
    snprintf(g_match, sizeof g_match, "%s", match);
    if (when && strcmp(when, "after") == 0)
        g_when = After;
    else if (when && strcmp(when, "half") == 0)
        g_when = Half;
    else if (when && strcmp(when, "stop") == 0)
        g_when = Stop;
}

static int pathMatches(const char* path)
{
    return path && strstr(path, g_match) != nullptr;
}

static int fdMatches(int fd)
{
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return 0;
    path[n] = '\0';
    return pathMatches(path);
}

// Whether this call is the one to die at.
static int due(const char* call, int matches)
{
    parse();
    if (g_nth <= 0 || strcmp(call, g_call) != 0 || !matches)
        return 0;
    return ++g_seen == g_nth;
}

__attribute__((noreturn)) static void die(void)
{
    kill(getpid(), SIGKILL);
    _exit(137);
}

#define NEXT(name, type) (reinterpret_cast<type>(dlsym(RTLD_NEXT, name)))

extern "C" {

__attribute__((constructor)) static void init(void)
{
    parse();
}

// Around a call that is not a write: dies before it, or after it.
#define AROUND(now, call)                                                                                    \
    do {                                                                                                     \
        if ((now) && g_when == Stop)                                                                         \
            raise(SIGSTOP);                                                                                  \
        else if ((now) && g_when == Before)                                                                  \
            die();                                                                                           \
        const int rc_ = (call);                                                                              \
        if ((now) && g_when != Stop)                                                                         \
            die();                                                                                           \
        return rc_;                                                                                          \
    } while (0)

int rename(const char* from, const char* to)
{
    const int now = due("rename", pathMatches(from) || pathMatches(to));
    AROUND(now, NEXT("rename", int (*)(const char*, const char*))(from, to));
}

int renameat(int fromFd, const char* from, int toFd, const char* to)
{
    const int now = due("rename", pathMatches(from) || pathMatches(to));
    AROUND(now, NEXT("renameat", int (*)(int, const char*, int, const char*))(fromFd, from, toFd, to));
}

int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned flags)
{
    const int now = due("rename", pathMatches(from) || pathMatches(to));
    AROUND(now, NEXT("renameat2", int (*)(int, const char*, int, const char*, unsigned))(fromFd, from, toFd,
                                                                                         to, flags));
}

int unlink(const char* path)
{
    const int now = due("unlink", pathMatches(path));
    AROUND(now, NEXT("unlink", int (*)(const char*))(path));
}

int unlinkat(int fd, const char* path, int flags)
{
    const int now = due("unlink", pathMatches(path));
    AROUND(now, NEXT("unlinkat", int (*)(int, const char*, int))(fd, path, flags));
}

int fsync(int fd)
{
    const int now = strcmp(g_call, "fsync") == 0 && due("fsync", fdMatches(fd));
    AROUND(now, NEXT("fsync", int (*)(int))(fd));
}

int fdatasync(int fd)
{
    const int now = strcmp(g_call, "fsync") == 0 && due("fsync", fdMatches(fd));
    AROUND(now, NEXT("fdatasync", int (*)(int))(fd));
}

ssize_t write(int fd, const void* data, size_t size)
{
    static ssize_t (*next)(int, const void*, size_t);
    if (!next)
        next = NEXT("write", ssize_t(*)(int, const void*, size_t));
    const int now = strcmp(g_call, "write") == 0 && due("write", fdMatches(fd));
    if (!now)
        return next(fd, data, size);
    if (g_when == Stop) {
        raise(SIGSTOP);
        return next(fd, data, size);
    }
    if (g_when == Before)
        die();
    if (g_when == Half) {
        next(fd, data, size / 2);
        die();
    }
    next(fd, data, size);
    die();
}

} // extern "C"
