#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the harnesses share: the input as bytes, and as a file for the readers that
// take a path.
namespace fuzzing {

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// One file per process (in memory, /dev/shm, where there is one), rewritten with
// each input; its path. For the readers that take nothing but a path.
QString inputFile(const uint8_t* data, size_t size, const char* name = "input");

// The text of a file marked as UTF-16 (its mark, the first two bytes, passed
// over) decoded whole at once. Half a character (a surrogate without its other
// half, an odd byte at the end) is U+FFFD, and the first line holding one is
// noted (1 first; lines end at CR LF, LF or CR; 0: none).
struct Utf16Text
{
    QString text;
    int64_t firstBrokenLine = 0;
};
Utf16Text wholeUtf16Text(QByteArrayView file, bool littleEndian);

// A GUI application on the offscreen platform, made once: fonts and colours need one.
void ensureGuiApplication();

// Ends the run with a finding (the fuzzer and our corpus runner both report it).
[[noreturn]] void fail(const char* what);

} // namespace fuzzing
