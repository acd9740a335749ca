/*
 * Turns whatever an event handler throws into one line in the error log and, when the caller asks,
 * a box. runHandler catches the exception and describes it while it is still current. It then
 * builds the handler's name, records the line, and shows a box only for HandlerErrors::Shown.
 * setHandlerErrorLog swaps the process-wide log, and the test guard swaps in its own list until it
 * ends.
 */
#include "platform/forms/HandlerBoundary.h"

#include "platform/basic/RuntimeError.h"
#include "platform/forms/MessageService.h"

#include <QtGlobal>

#include <exception>

namespace forms {

namespace {

HandlerErrorLog& installedLog()
{
    // Empty until setHandlerErrorLog installs a log; record treats an empty one as no log.
    static HandlerErrorLog log;
    return log;
}

// What the current exception says: its text for a box, its text and number for the log.
struct Described
{
    QString text;
    QString logged;
};

// Rethrows the exception in flight, so it may only run inside a catch block. A run-time error with
// description X and number 53 gives the box text X and the log text "X -53".
Described describeCurrent()
{
    try {
        throw;
    } catch (const basic::RuntimeError& e) {
        return {e.description(), e.description() + QStringLiteral(" -") + QString::number(e.number())};
    } catch (const std::exception& e) {
        const QString text = QString::fromLocal8Bit(e.what());
        return {text, text};
    } catch (...) {
        const QString text = QStringLiteral("An error of no known kind");
        return {text, text};
    }
}

void record(const QString& line)
{
    try {
        if (const HandlerErrorLog& log = installedLog()) {
            log(line);
            return;
        }
    } catch (...) {
        // The log failed itself: the line still goes somewhere.
    }
    qWarning("%s", qPrintable(line));
}

} // namespace

bool runHandler(const QString& name, const std::function<void()>& handler, HandlerErrors errors)
{
    // The name is captured by reference, which holds because the lambda is used only within this
    // call.
    return runHandler([&name] { return name; }, handler, errors);
}

bool runHandler(const std::function<QString()>& nameOf, const std::function<void()>& handler,
                HandlerErrors errors)
{
    Described what;
    try {
        handler();
        return true;
    } catch (...) {
        // Described here, inside the catch, because describeCurrent needs the exception to be
        // still current.
        what = describeCurrent();
    }
    const QString name = nameOf();
    record(what.logged + QStringLiteral("--While ") + name);
    if (errors == HandlerErrors::Shown) {
        try {
            MsgBox(what.text, OKOnly);
        } catch (...) {
            record(QStringLiteral("The box of the error could not be shown--While ") + name);
        }
    }
    return false;
}

HandlerErrorLog setHandlerErrorLog(HandlerErrorLog log)
{
    return std::exchange(installedLog(), std::move(log));
}

ScopedRecordedHandlerErrors::ScopedRecordedHandlerErrors()
    : m_previous(setHandlerErrorLog([this](const QString& line) { m_lines << line; }))
{
}

ScopedRecordedHandlerErrors::~ScopedRecordedHandlerErrors()
{
    setHandlerErrorLog(std::move(m_previous));
}

} // namespace forms
