#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdint>

namespace testsupport {

// The bytes this process has read so far through read calls ("rchar" of
// /proc/self/io), or -1 where that is not readable. The difference around a call
// says how much of a file it read, without timing it.
inline int64_t bytesReadByThisProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& entry : io.readAll().split('\n'))
        if (entry.startsWith("rchar:"))
            return entry.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace testsupport
