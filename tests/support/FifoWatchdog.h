#pragma once

// Lets a read blocked on a FIFO go after a while (a writer opens the FIFO and
// closes it, so the reader's open returns and its read ends), so that a reader
// that waits on a FIFO fails its test instead of hanging the suite.

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

class FifoWatchdog
{
public:
    // An empty name: nothing to watch.
    explicit FifoWatchdog(const QByteArray& fifo, std::chrono::seconds after = std::chrono::seconds(10))
    {
        if (fifo.isEmpty())
            return;
        m_thread = std::thread([this, fifo, after] {
            std::unique_lock lock(m_mutex);
            if (m_done.wait_for(lock, after, [this] { return m_finished; }))
                return;
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~FifoWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace testsupport
