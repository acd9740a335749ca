#include "bench/mainwindow/OwnWork.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/time.h>

namespace bench {

namespace {

volatile std::sig_atomic_t s_depth = 0;
volatile long s_samples = 0;
volatile long s_windowSamples = 0;

void onSample(int)
{
    s_samples = s_samples + 1;
    if (s_depth > 0)
        s_windowSamples = s_windowSamples + 1;
}

void setTimer(long microseconds)
{
    const itimerval every{{0, microseconds}, {0, microseconds}};
    if (setitimer(ITIMER_PROF, &every, nullptr) != 0) {
        std::perror("setitimer");
        std::exit(1);
    }
}

} // namespace

WorkSampler::WorkSampler()
{
    struct sigaction action = {};
    action.sa_handler = onSample;
    action.sa_flags = SA_RESTART; // the import's reads, writes and syncs go on
    sigemptyset(&action.sa_mask);
    sigaction(SIGPROF, &action, nullptr);
}

WorkSampler::~WorkSampler()
{
    setTimer(0);
    std::signal(SIGPROF, SIG_DFL);
}

void WorkSampler::start()
{
    s_samples = 0;
    s_windowSamples = 0;
    setTimer(1000); // the kernel samples at its tick at most (4 ms here)
}

void WorkSampler::stop()
{
    setTimer(0);
}

long WorkSampler::samples() const
{
    return s_samples;
}

long WorkSampler::windowSamples() const
{
    return s_windowSamples;
}

InWindow::InWindow()
{
    s_depth = s_depth + 1;
}

InWindow::~InWindow()
{
    s_depth = s_depth - 1;
}

} // namespace bench
