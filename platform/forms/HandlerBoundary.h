#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// The one place where an error of an event handler stops. Every connected handler
// of a form (connectHandler) and every timer (forms::Timer) runs through
// runHandler: what the handler raises never reaches the event loop, where it would
// end the program. It is written to the handler error log as one line,
// "<description> -<number>--While <handler>" ("<text>--While <handler>" for an error
// other than a run-time error), and then, for a handler the user started, shown in
// a box with its description. A handler that ignores its errors, and a timer, whom
// nobody may be there to answer, only record them.
namespace forms {

enum class HandlerErrors
{
    Shown,    // recorded, then shown in a box (a click, a menu item)
    Recorded, // recorded only (a timer; a handler that ignores its errors)
};

// Runs `handler`, named as the form names it ("CmdRefresh_Click"); false when it
// raised.
bool runHandler(const QString& name, const std::function<void()>& handler,
                HandlerErrors errors = HandlerErrors::Shown);

// The same, its name made only when the handler raised: for a caller on a hot
// path, such as every event of a form, whose name costs its making.
bool runHandler(const std::function<QString()>& nameOf, const std::function<void()>& handler,
                HandlerErrors errors);

// Where the boundary records: the program installs its error log; with none
// installed a line goes to the standard error stream. A log that raises itself is
// passed over (the line then goes to the standard error stream), so the handler's
// error still stops here. Returns the log installed before.
using HandlerErrorLog = std::function<void(const QString& line)>;
HandlerErrorLog setHandlerErrorLog(HandlerErrorLog log);

namespace detail {

// Calls `handler` with as many of the leading `args` as it takes.
template <class Handler, class Args, std::size_t N = std::tuple_size_v<Args>>
void callWithLeading(const Handler& handler, const Args& args)
{
    if constexpr (N == 0) {
        handler();
    } else {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            if constexpr (std::is_invocable_v<const Handler&, std::tuple_element_t<I, Args>...>)
                handler(std::get<I>(args)...);
            else
                callWithLeading<Handler, Args, N - 1>(handler, args);
        }
        (std::make_index_sequence<N>{});
    }
}

} // namespace detail

// Connects `signal` of `sender` to `handler` through runHandler for as long as
// `receiver` lives. The handler takes the signal's leading arguments, or none.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection connectHandler(Sender* sender, Signal signal, const QObject* receiver, QString name,
                                       Handler handler, HandlerErrors errors = HandlerErrors::Shown)
{
    return QObject::connect(
        sender, signal, receiver,
        [name = std::move(name), handler = std::move(handler), errors](const auto&... args) {
            runHandler(
                name, [&] { detail::callWithLeading(handler, std::forward_as_tuple(args...)); }, errors);
        });
}

// Tests: the lines recorded while the guard lives, in place of the installed log.
class ScopedRecordedHandlerErrors
{
public:
    ScopedRecordedHandlerErrors();
    ~ScopedRecordedHandlerErrors();
    ScopedRecordedHandlerErrors(const ScopedRecordedHandlerErrors&) = delete;
    ScopedRecordedHandlerErrors& operator=(const ScopedRecordedHandlerErrors&) = delete;

    const QStringList& lines() const { return m_lines; }

private:
    QStringList m_lines;
    HandlerErrorLog m_previous;
};

} // namespace forms
