#pragma once

#include "platform/basic/RuntimeError.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>

// The one loop by which the program reads a file it holds open, a piece at a
// time: a read a signal interrupted is made again, and a read that fails is
// never taken for the end of the file.
namespace basic {

// A read that failed (75 naming the file and the system's reason).
class ReadFailed : public RuntimeError
{
public:
    ReadFailed(int error, const QString& path);
    // The system's error number (errno).
    int error() const { return m_error; }

private:
    int m_error;
};

// The size of a piece.
inline constexpr qsizetype ReadPieceSize = 64 * 1024;

// Reads `fd` from its position, or from offset `at` when it is 0 or more (then
// by pread, the position left as it was), and hands each piece to `take` until
// the end of the file, `take` returning false, or `limit` bytes (-1: no limit).
// A failed read raises ReadFailed naming `path`. Returns the bytes read.
int64_t readPieces(int fd, const QString& path, const std::function<bool(QByteArrayView piece)>& take,
                   int64_t at = -1, int64_t limit = -1);

} // namespace basic
