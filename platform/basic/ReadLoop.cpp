/*
 * Reads an open descriptor in fixed pieces and passes each piece to a callback. A failed read
 * becomes a ReadFailed that carries errno and the path.
 */
#include "platform/basic/ReadLoop.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace basic {

ReadFailed::ReadFailed(int error, const QString& path)
    : RuntimeError(err::PathFileAccessError,
                   errorDescription(err::PathFileAccessError) + QStringLiteral(" (") +
                       QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral("): ") + path,
                   path),
      m_error(error)
{
}

int64_t readPieces(int fd, const QString& path, const std::function<bool(QByteArrayView piece)>& take,
                   int64_t at, int64_t limit)
{
    QByteArray piece(ReadPieceSize, Qt::Uninitialized);
    int64_t done = 0;
    while (limit < 0 || done < limit) {
        // With a limit, each read asks only for what remains: a limit of 100000 reads 65536 and
        // then 34464.
        const size_t wanted =
            size_t(limit < 0 ? ReadPieceSize : std::min<int64_t>(ReadPieceSize, limit - done));
        const ssize_t n =
            at >= 0 ? ::pread(fd, piece.data(), wanted, off_t(at + done)) : ::read(fd, piece.data(), wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ReadFailed(errno, path);
        if (n == 0)
            break;
        done += n;
        // done counts the piece before take sees it, so a piece that take refuses is still counted
        // in the result.
        if (!take(QByteArrayView(piece.constData(), qsizetype(n))))
            break;
    }
    return done;
}

} // namespace basic
