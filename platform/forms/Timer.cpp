/*
 * Drives a form timer. setInterval and setEnabled re-arm a QTimer that is made on first need and
 * whose timeout calls tick(). tick() runs the handler through runHandler with errors recorded, and
 * m_running keeps it from re-entering. A process-wide flag, set by ScopedManualTimers, stops arm()
 * from starting any clock.
 */
#include "platform/forms/Timer.h"

#include "platform/forms/HandlerBoundary.h"

#include <QTimer>

#include <utility>

namespace forms {

namespace {

// Shared by every timer. Only arm() reads it, so a clock already ticking keeps going until its
// timer is re-armed.
bool s_manualTimers = false;

} // namespace

Timer::Timer(QString handlerName, Handler handler)
    : m_handlerName(std::move(handlerName)), m_handler(std::move(handler)),
      m_alive(std::make_shared<bool>(true))
{
}

Timer::~Timer()
{
    *m_alive = false;
    if (m_clock && m_running) {
        // Destroyed by its own handler, inside the clock's signal: the clock goes
        // once control is back in the event loop.
        QObject::disconnect(m_clock.get(), nullptr, nullptr, nullptr);
        m_clock->stop();
        // Released so the unique_ptr does not delete the QTimer whose timeout signal is still on
        // the stack; deleteLater frees it afterwards.
        m_clock.release()->deleteLater();
    }
}

void Timer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void Timer::setInterval(int32_t milliseconds)
{
    m_interval = milliseconds;
    arm();
}

void Timer::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    arm();
}

bool Timer::tick()
{
    // A tick that arrives while the handler is still running is dropped here.
    if (!m_enabled || m_interval <= 0 || m_running || !m_handler)
        return false;
    const std::shared_ptr<bool> alive = m_alive;
    // A copy: the handler may replace the handler of its own timer.
    const Handler handler = m_handler;
    const QString name = m_handlerName;
    m_running = true;
    runHandler(name, handler, HandlerErrors::Recorded);
    // The handler may have destroyed this timer. In that case m_running lies in freed memory and
    // is left untouched.
    if (*alive)
        m_running = false;
    return true;
}

void Timer::arm()
{
    // Under manual timers, a clock that was already made is stopped, so only tick() fires.
    const bool ticking = m_enabled && m_interval > 0 && !s_manualTimers;
    if (!ticking) {
        if (m_clock)
            m_clock->stop();
        return;
    }
    if (!m_clock) {
        m_clock = std::make_unique<QTimer>();
        // The clock is its own context object, so the connection goes with it. start() on a
        // running QTimer restarts the count, which is how enabling the timer or setting a new
        // interval starts it anew.
        QObject::connect(m_clock.get(), &QTimer::timeout, m_clock.get(), [this]() { tick(); });
    }
    m_clock->start(m_interval);
}

// The previous flag is kept, so nested guards restore it in reverse order.
ScopedManualTimers::ScopedManualTimers() : m_previous(std::exchange(s_manualTimers, true)) {}

ScopedManualTimers::~ScopedManualTimers()
{
    s_manualTimers = m_previous;
}

} // namespace forms
