#include "bench/common/WorkCount.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<quint64> allocations{0};

// The instructions of this process and the threads it starts from now on; -1 where
// the machine offers no such counter (a virtual machine without one, a kernel
// that refuses it).
int openInstructionCounter()
{
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    attr.inherit = 1;
    return int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
}

int instructionCounter()
{
    static const int fd = openInstructionCounter();
    return fd;
}

void* allocate(std::size_t size, std::size_t alignment)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0)
        size = 1;
    for (;;) {
        void* p = alignment == 0
                      ? std::malloc(size)
                      : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        if (p)
            return p;
        if (const std::new_handler handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

} // namespace

// The library's default operator delete frees with free(), which these match.
void* operator new(std::size_t size)
{
    return allocate(size, 0);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate(size, std::size_t(alignment));
}

namespace bench {

const char* workUnit()
{
    return instructionCounter() >= 0 ? "instructions" : "allocations";
}

quint64 workCount()
{
    if (const int fd = instructionCounter(); fd >= 0) {
        quint64 count = 0;
        if (::read(fd, &count, sizeof count) == ssize_t(sizeof count))
            return count;
    }
    return allocations.load(std::memory_order_relaxed);
}

} // namespace bench
