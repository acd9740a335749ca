/*
 * Helpers that every fuzz harness shares. They write each input to one reused file, decode a
 * UTF-16 file whole while noting its first broken line, create an offscreen GUI application once,
 * and end a run with a finding through abort.
 */
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzzing {

// The folder is made on the first call and kept for the process. Each call truncates and rewrites
// the file of that name, and a failed open or a short write ends the run.
QString inputFile(const uint8_t* data, size_t size, const char* name)
{
    // In memory where the system has it: a file rewritten on a disk's file system
    // is flushed at each close (tens of runs a second instead of thousands).
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/quillar-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/quillar-fuzz-XXXXXX"));
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        fail("cannot write the input file");
    return path;
}

Utf16Text wholeUtf16Text(QByteArrayView file, bool littleEndian)
{
    Utf16Text whole;
    int64_t line = 1;
    bool afterCr = false;
    const auto broken = [&] {
        whole.text += QChar(QChar::ReplacementCharacter);
        if (whole.firstBrokenLine == 0)
            whole.firstBrokenLine = line;
    };
    const auto unitAt = [&](qsizetype i) {
        const auto a = uchar(file[i]), b = uchar(file[i + 1]);
        return littleEndian ? char16_t(a | b << 8) : char16_t(a << 8 | b);
    };
    // Index 0 and 1 are the byte-order mark. The loop reads only whole two-byte units.
    qsizetype i = 2;
    for (; i + 1 < file.size(); i += 2) {
        const char16_t unit = unitAt(i);
        // A CR counts as a line end only when the next unit is not LF, so CR LF counts once. For
        // "a\r\nb", the LF raises the line to 2 and the CR adds nothing.
        if (afterCr && unit != u'\n')
            ++line;
        afterCr = false;
        // The check i + 3 < size makes sure the whole low unit is in the file before it is read.
        if (QChar::isHighSurrogate(unit) && i + 3 < file.size() && QChar::isLowSurrogate(unitAt(i + 2))) {
            whole.text += QChar(unit);
            whole.text += QChar(unitAt(i + 2));
            i += 2;
        } else if (QChar::isSurrogate(unit)) {
            broken();
        } else {
            whole.text += QChar(unit);
            if (unit == u'\r')
                afterCr = true;
            else if (unit == u'\n')
                ++line;
        }
    }
    if (afterCr)
        ++line;
    // An odd byte count leaves one byte, which is reported on the current line.
    if (i < file.size())
        broken(); // a byte left over
    return whole;
}

void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because QGuiApplication keeps references to them for its lifetime.
    // The static unique_ptr keeps the application alive until exit.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static auto app = std::make_unique<QGuiApplication>(argc, argv);
}

void fail(const char* what)
{
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

} // namespace fuzzing
