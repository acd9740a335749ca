#pragma once

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

// A picture program (scripts/screenshot) is ended by a signal. These end its event
// loops instead, so that main() returns and its destructors run: nothing it made (a
// temporary folder with a fake installation that the installation search would
// offer a user) outlives it. Call once, after the application object is made.
namespace support {

inline int endSignalPipe[2] = {-1, -1};

inline void endOnSignals(QCoreApplication& app)
{
    if (::pipe2(endSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        qFatal("endOnSignals: no pipe");
    auto* notifier = new QSocketNotifier(endSignalPipe[0], QSocketNotifier::Read, &app);
    // Every event loop ends, a modal box's too.
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::exit(0); });
    struct sigaction action = {};
    action.sa_handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(endSignalPipe[1], &byte, 1);
    };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace support
