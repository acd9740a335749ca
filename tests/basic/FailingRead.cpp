/*
 * Replaces the program's read and pread with versions that, once armed by failRead, fail one
 * chosen read of a matching descriptor with a set errno, and otherwise hand each call to the next
 * definition in library search order. failRead resets the shared counters, and due() names the
 * descriptor by its /proc/self/fd link.
 */
#include "tests/basic/FailingRead.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <unistd.h>

namespace {

char g_match[256];
std::atomic<int> g_left{0};
std::atomic<int> g_failed{0};
int g_error = EIO;

// Whether this read is the one to fail.
bool due(int fd)
{
    if (g_left.load() <= 0)
        return false;
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    if (!std::strstr(path, g_match))
        return false;
    // Only matching reads count down. With nth 3, two pass and the third fails, and the check at
    // the top keeps later reads passing.
    if (--g_left != 0)
        return false;
    ++g_failed;
    return true;
}

} // namespace

namespace testsupport {

void failRead(const char* match, int nth, int error)
{
    std::snprintf(g_match, sizeof g_match, "%s", match);
    g_error = error;
    g_failed = 0;
    // Stored last, after the pattern and error, so due() acts only once those are set.
    g_left = nth;
}

int readsFailed()
{
    return g_failed.load();
}

} // namespace testsupport

extern "C" {

ssize_t read(int fd, void* buffer, size_t count)
{
    // Resolved on the first call.
    static const auto next = reinterpret_cast<ssize_t (*)(int, void*, size_t)>(dlsym(RTLD_NEXT, "read"));
    if (due(fd)) {
        errno = g_error;
        return -1;
    }
    return next(fd, buffer, count);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    static const auto next =
        reinterpret_cast<ssize_t (*)(int, void*, size_t, off_t)>(dlsym(RTLD_NEXT, "pread"));
    if (due(fd)) {
        errno = g_error;
        return -1;
    }
    return next(fd, buffer, count, offset);
}

} // extern "C"
