#pragma once

// A virtual X screen of the test's own with the openbox window manager on it, and
// where the window manager has put a window: its frame, title bar included, as the
// window manager reports it (_NET_FRAME_EXTENTS around the client window).
//
// The server picks a free display number itself (Xvfb -displayfd), so tests that run
// at the same time never share a display. Both programs end with the test (they are
// killed when it dies, too). Call start() before the QApplication is made; it points
// DISPLAY and the platform plugin at the new screen.

#include <QByteArray>
#include <QDir>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace testsupport {

class WmScreen
{
public:
    WmScreen() = default;
    WmScreen(const WmScreen&) = delete;
    WmScreen& operator=(const WmScreen&) = delete;
    ~WmScreen() { stop(); }

    // Why the screen cannot be had here ("" when Xvfb and openbox are installed).
    static QString missingTools()
    {
        QStringList missing;
        for (const char* tool : {"Xvfb", "openbox"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                missing << QString::fromLatin1(tool);
        }
        return missing.isEmpty() ? QString()
                                 : missing.join(QStringLiteral(" and ")) +
                                       QStringLiteral(" not installed (scripts/deps installs them)");
    }

    // Starts the server with one screen of `size`, then openbox, and waits until the
    // window manager runs. On failure says why in `error`.
    bool start(QSize size, QString* error)
    {
        const auto fail = [&](const QString& why) {
            if (error)
                *error = why;
            stop();
            return false;
        };
        if (const QString missing = missingTools(); !missing.isEmpty())
            return fail(missing);
        int fds[2];
        if (::pipe(fds) != 0)
            return fail(QStringLiteral("no pipe"));
        const QByteArray screen =
            QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) + "x24";
        m_server = spawn(
            {"Xvfb", "-displayfd", "3", "-screen", "0", screen.constData(), "-nolisten", "tcp", "-noreset"},
            fds[1]);
        ::close(fds[1]);
        QByteArray number;
        for (int waited = 0; waited < 100 && !number.endsWith('\n'); ++waited) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char c;
                if (::read(fds[0], &c, 1) != 1)
                    break;
                number += c;
            }
        }
        ::close(fds[0]);
        if (m_server <= 0 || !number.endsWith('\n'))
            return fail(QStringLiteral("Xvfb did not start"));
        m_display = ':' + number.trimmed();
        ::setenv("DISPLAY", m_display.constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);

        // openbox keeps what it writes in a folder of the test's own.
        m_home = std::make_unique<QTemporaryDir>();
        ::setenv("XDG_CACHE_HOME", QFile::encodeName(m_home->path()).constData(), 1);
        m_wm = spawn({"openbox", "--sm-disable"}, -1);
        if (m_wm <= 0)
            return fail(QStringLiteral("openbox did not start"));
        for (int waited = 0; waited < 100; ++waited) {
            if (windowManagerRuns())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return fail(QStringLiteral("openbox did not take the screen"));
    }

    // Ends openbox, then the server.
    void stop()
    {
        for (pid_t* pid : {&m_wm, &m_server}) {
            if (*pid > 0) {
                ::kill(*pid, SIGTERM);
                ::waitpid(*pid, nullptr, 0);
            }
            *pid = 0;
        }
    }

    const QByteArray& display() const { return m_display; }

    // The window's frame on the screen as the window manager has it: the client
    // window's place in root coordinates grown by the frame extents the manager set.
    // Empty while the manager has not framed the window.
    static std::optional<QRect> frameOf(unsigned long window)
    {
        Connection c;
        if (!c.ok())
            return std::nullopt;
        const std::optional<std::vector<uint32_t>> extents =
            c.cardinals(xcb_window_t(window), "_NET_FRAME_EXTENTS");
        if (!extents || extents->size() != 4)
            return std::nullopt;
        const std::optional<QRect> client = c.clientRect(xcb_window_t(window));
        if (!client)
            return std::nullopt;
        const auto& e = *extents; // left, right, top, bottom
        return client->adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
    }

    // Asks the window manager to move the window's frame to `topLeft`, as a pager or
    // the user's drag would (the toolkit then learns the place from the manager).
    static bool moveFrame(unsigned long window, QPoint topLeft)
    {
        Connection c;
        return c.ok() && c.moveFrame(xcb_window_t(window), topLeft);
    }

private:
    // One connection of our own to the display, apart from the toolkit's.
    class Connection
    {
    public:
        Connection() : m_c(xcb_connect(nullptr, nullptr)) {}
        ~Connection() { xcb_disconnect(m_c); }
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        bool ok() const { return m_c && !xcb_connection_has_error(m_c); }
        xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root; }

        xcb_atom_t atom(const char* name) const
        {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
            const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
            return a;
        }

        bool moveFrame(xcb_window_t window, QPoint topLeft) const
        {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = atom("_NET_MOVERESIZE_WINDOW");
            // North-west gravity (the frame's corner), x and y given, from a pager.
            event.data.data32[0] = 1u | (1u << 8) | (1u << 9) | (2u << 12);
            event.data.data32[1] = uint32_t(topLeft.x());
            event.data.data32[2] = uint32_t(topLeft.y());
            const xcb_void_cookie_t sent = xcb_send_event_checked(
                m_c, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                reinterpret_cast<const char*>(&event));
            xcb_generic_error_t* error = xcb_request_check(m_c, sent);
            std::free(error);
            return !error;
        }

        std::optional<std::vector<uint32_t>> cardinals(xcb_window_t window, const char* name) const
        {
            xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
                m_c, xcb_intern_atom(m_c, 1, uint16_t(std::strlen(name)), name), nullptr);
            if (!atom)
                return std::nullopt;
            const xcb_atom_t a = atom->atom;
            std::free(atom);
            if (a == XCB_ATOM_NONE)
                return std::nullopt;
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                m_c, xcb_get_property(m_c, 0, window, a, XCB_ATOM_ANY, 0, 16), nullptr);
            if (!reply)
                return std::nullopt;
            std::optional<std::vector<uint32_t>> values;
            if (reply->format == 32 && reply->value_len > 0) {
                const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
                values.emplace(data, data + reply->value_len);
            }
            std::free(reply);
            return values;
        }

        std::optional<QRect> clientRect(xcb_window_t window) const
        {
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
            if (!geometry)
                return std::nullopt;
            const QSize size(geometry->width, geometry->height);
            std::free(geometry);
            xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
                m_c, xcb_translate_coordinates(m_c, window, root(), 0, 0), nullptr);
            if (!at)
                return std::nullopt;
            const QPoint topLeft(at->dst_x, at->dst_y);
            std::free(at);
            return QRect(topLeft, size);
        }

    private:
        xcb_connection_t* m_c;
    };

    bool windowManagerRuns() const
    {
        Connection c;
        return c.ok() && c.cardinals(c.root(), "_NET_SUPPORTING_WM_CHECK").has_value();
    }

    // Starts a program that dies with the test; `displayFd` (if any) becomes its fd 3.
    static pid_t spawn(std::vector<const char*> argv, int displayFd)
    {
        argv.push_back(nullptr);
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        if (displayFd >= 0 && ::dup2(displayFd, 3) < 0)
            ::_exit(127);
        // Quiet: what they print is no result of the test.
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execvp(argv[0], const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }

    pid_t m_server = 0;
    pid_t m_wm = 0;
    QByteArray m_display;
    std::unique_ptr<QTemporaryDir> m_home;
};

} // namespace testsupport
