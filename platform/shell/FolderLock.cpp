#include "platform/shell/FolderLock.h"

#include "platform/shell/Paths.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace shell {

FolderLock::FolderLock(const QString& folder)
{
    m_fd = ::open(QFile::encodeName(nativePath(folder)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_reason = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // flock, not fcntl's record locks: those belong to the process, so two holders
    // in one process would not keep each other out.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_outcome = Outcome::Held;
        return;
    }
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    if (error == EWOULDBLOCK) {
        m_outcome = Outcome::InUse;
        return;
    }
    m_reason = QString::fromLocal8Bit(std::strerror(error));
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // gives the lock up
}

} // namespace shell
