#include "platform/forms/Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace forms {

namespace {

bool undecorated(const QWidget& window)
{
    return window.windowType() == Qt::SplashScreen || window.windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The frame the window manager last gave a decorated and an undecorated window: the
// best guess for a window it has not framed yet, since it frames windows of one kind
// alike.
QMargins& lastFrameSeen(bool withoutDecoration)
{
    static QMargins seen[2];
    return seen[withoutDecoration ? 1 : 0];
}

// The frame of a shown window: its client area (where the toolkit has it from the
// window system) grown by the window manager's frame extents.
QRect frameOf(const QWindow& window)
{
    return window.geometry().marginsAdded(window.frameMargins());
}

class Placer : public QObject
{
public:
    explicit Placer(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(QStringLiteral("forms::Placer"));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The widget's show comes first, once its native window exists and before
        // that window is shown: the filter follows the native window, which a
        // change of the window's flags replaces.
        if (watched == &m_window) {
            if (event->type() == QEvent::Show && m_window.isWindow())
                follow(m_window.windowHandle());
            return false;
        }
        if (watched != m_handle)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // The window's size is final here (the widget's own show handlers ran)
            // and it is not mapped yet.
            m_settled = false;
            place(expectedFrame());
            break;
        case QEvent::Expose:
        case QEvent::Move:
            if (!m_settled && m_handle->isExposed())
                settle();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void follow(QWindow* handle)
    {
        if (!handle || handle == m_handle)
            return;
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        m_handle->installEventFilter(this);
    }

    QMargins expectedFrame() const
    {
        if (!m_ownFrame.isNull())
            return m_ownFrame;
        return lastFrameSeen(undecorated(m_window));
    }

    // Mapped: from now on the window manager's frame of this window is known.
    void settle()
    {
        m_settled = true;
        const QMargins frame = m_handle->frameMargins();
        if (!frame.isNull()) {
            m_ownFrame = frame;
            lastFrameSeen(undecorated(m_window)) = frame;
        }
        if (frame != m_placedWith)
            place(frame);
    }

    void place(const QMargins& frame)
    {
        m_placedWith = frame;
        const QWindow* owner = m_handle->transientParent();
        if (owner && !owner->isVisible())
            owner = nullptr;
        QScreen* screen = owner && owner->screen() ? owner->screen() : m_handle->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QSize room = area.size().shrunkBy(frame);
        if (m_window.width() > room.width() || m_window.height() > room.height())
            m_window.resize(m_window.size().boundedTo(room));

        const QSize outer = m_window.size().grownBy(frame);
        const QRect over = owner ? frameOf(*owner) : area;
        QRect placed(over.center() - QPoint(outer.width() / 2, outer.height() / 2), outer);
        placed.moveLeft(
            std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
        placed.moveTop(
            std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
        // The client area's place: the toolkit and the window manager take that one
        // exactly, framed or not, mapped or not.
        m_window.setGeometry(QRect(placed.topLeft() + QPoint(frame.left(), frame.top()), m_window.size()));
    }

    QWidget& m_window;
    QPointer<QWindow> m_handle;
    QMargins m_ownFrame;
    QMargins m_placedWith;
    bool m_settled = true;
};

} // namespace

void placeWhenShown(QWidget& window)
{
    if (!window.findChild<Placer*>(QStringLiteral("forms::Placer"), Qt::FindDirectChildrenOnly))
        new Placer(window);
}

} // namespace forms
