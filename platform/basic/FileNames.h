#pragma once

#include <QByteArray>
#include <QString>

// The one conversion between file names and text. Linux names are bytes with no
// encoding promised (a share written by Windows gives Latin-1, "caf\xE9.csv"):
// the bytes that are UTF-8 become their characters, and each other byte b the
// lone surrogate U+DC00 + b, which no UTF-8 text holds, so every name comes back
// to the same bytes. Every file-system call on a name that came from a folder
// goes through these.
namespace basic {

QString fileNameText(const char* bytes, qsizetype size);
inline QString fileNameText(const QByteArray& bytes)
{
    return fileNameText(bytes.constData(), bytes.size());
}
QByteArray fileNameBytes(const QString& name);

// The name for people to read: each byte that was not UTF-8 as the Windows-1252
// character of that byte (what a share written by Windows meant).
QString readableFileName(const QString& name);

} // namespace basic
