#include "platform/forms/Form.h"

#include "platform/forms/BeforeModal.h"
#include "platform/forms/HandlerBoundary.h"
#include "platform/forms/Placement.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QMetaEnum>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace forms {

namespace {

Form::UnloadObserver& unloadObserver()
{
    static Form::UnloadObserver observer;
    return observer;
}

} // namespace

Form::UnloadObserver Form::setUnloadObserver(UnloadObserver observer)
{
    return std::exchange(unloadObserver(), std::move(observer));
}

Form::Form(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    placeWhenShown(*this);
}

Form::~Form() = default;

void Form::load()
{
    if (m_state != State::Created)
        return;
    m_state = State::Loading;
    try {
        formLoad();
    } catch (...) {
        // A load handler that fails leaves no loaded form behind.
        m_state = State::Unloaded;
        hide();
        deleteLater();
        throw;
    }
    if (m_state == State::Loading)
        m_state = State::Loaded;
}

void Form::unload()
{
    if (m_state == State::Unloaded)
        return;
    const bool wasLoaded = m_state != State::Created;
    m_state = State::Unloaded;
    if (wasLoaded && unloadObserver())
        unloadObserver()(*this);
    try {
        if (wasLoaded)
            formUnload();
    } catch (...) {
        hide();
        deleteLater();
        throw;
    }
    hide();
    deleteLater();
}

void Form::showModal(QWidget* owner)
{
    if (m_state == State::Created)
        load();
    if (isUnloaded())
        return;
    beforeModal();
    QPointer<Form> self(this);
    QPointer<QWidget> ownerWindow(owner ? owner->window() : nullptr);
    if (isVisible())
        hide(); // modality is set on a hidden window only
    setWindowModality(Qt::ApplicationModal);
    setOwner(ownerWindow);

    QEventLoop loop;
    QObject::connect(windowHandle(), &QWindow::visibleChanged, &loop, [&loop](bool visible) {
        if (!visible)
            loop.quit();
    });
    QObject::connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    if (self && isVisible() && !isUnloaded())
        loop.exec(QEventLoop::DialogExec);

    // The form may be gone: unloaded and deleted while the loop ran.
    if (!self)
        return;
    if (isVisible())
        hide();
    setWindowModality(Qt::NonModal);
    if (QWindow* handle = windowHandle())
        handle->setTransientParent(nullptr);
}

void Form::showOver(QWidget* owner)
{
    if (m_state == State::Created)
        load();
    if (isUnloaded())
        return;
    if (!isVisible())
        setOwner(owner);
    show();
}

void Form::setOwner(QWidget* owner)
{
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    if (!windowHandle())
        create();
    if (ownerWindow && !ownerWindow->windowHandle())
        ownerWindow->winId(); // makes its native window
    windowHandle()->setTransientParent(ownerWindow ? ownerWindow->windowHandle() : nullptr);
}

void Form::setScrollableContent(QWidget* content)
{
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("formScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    area->setWidgetResizable(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    // Room for the vertical scroll bar, so that a form only lower than the screen
    // does not scroll sideways as well.
    resize(content->sizeHint() + QSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent), 0));
}

bool Form::event(QEvent* event)
{
    // The name is made only when the handler raised; the form and the event may be
    // gone by then, so what it needs is taken now (a shared string, no copy).
    const auto name = [form = objectName(), type = event->type()] {
        const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
        return form + QLatin1Char(' ') + (key ? QString::fromLatin1(key) : QString::number(type));
    };
    bool handled = true; // an event whose handler raised goes no further
    runHandler(
        name, [&] { handled = QWidget::event(event); }, HandlerErrors::Recorded);
    return handled;
}

void Form::formLoad() {}

void Form::formUnload() {}

void Form::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        unload();
}

} // namespace forms
