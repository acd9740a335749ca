#include "tests/formlibraries/StandIns.h"

#include <QApplication>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

QStringList& formEvents()
{
    // One list for every caller, created on first use; the fixtures clear it.
    static QStringList events;
    return events;
}

StandInForm::StandInForm(const char* name)
{
    setObjectName(QString::fromLatin1(name));
    resize(200, 100);
}

void StandInForm::formLoad()
{
    formEvents() << QStringLiteral("load ") + objectName();
}

void StandInForm::formUnload()
{
    formEvents() << QStringLiteral("unload ") + objectName();
}

void StandInForm::showEvent(QShowEvent* event)
{
    forms::Form::showEvent(event);
    if (!isModal()) {
        formEvents() << QStringLiteral("show ") + objectName();
        return;
    }
    // Stays empty when the window has no transient parent or no top-level widget owns it.
    QString owner;
    const QWindow* parent = windowHandle() ? windowHandle()->transientParent() : nullptr;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (parent && window->windowHandle() == parent)
            owner = window->objectName();
    formEvents() << QStringLiteral("modal %1 over %2").arg(objectName(), owner);
    // As a user would: a modal form is closed again, which unloads it.
    QTimer::singleShot(0, this, [this] { close(); });
}
