#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <source_location>

namespace testsupport {

// The control `name` of `form` (a child at any depth, named as in the form's .ui) as
// a T. A control that is missing or of another type (renamed or retyped in the .ui)
// ends the test program at once with a message that names the form, the control,
// the type asked for and the test's line, rather than a crash on a null pointer.
template <typename T>
T* control(const QObject& form, const char* name,
           const std::source_location where = std::source_location::current())
{
    const QList<QObject*> named = form.findChildren<QObject*>(QString::fromLatin1(name));
    for (QObject* candidate : named)
        if (T* found = dynamic_cast<T*>(candidate))
            return found;
    const QByteArray found = named.isEmpty()
                                 ? QByteArray("no such control")
                                 : QByteArray("it is a ") + named.first()->metaObject()->className();
    qFatal("%s:%u: form %s has no control %s of type %s (%s)", where.file_name(), unsigned(where.line()),
           qPrintable(form.objectName()), name, T::staticMetaObject.className(), found.constData());
}

} // namespace testsupport
