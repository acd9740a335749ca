#include "platform/shell/FolderLock.h"

#include "platform/shell/Paths.h"

#include "platform/basic/FileNames.h"


#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

FolderLock::FolderLock(const QString& folder)
{
    m_fd = ::open(basic::fileNameBytes(nativePath(folder)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    if (error == EWOULDBLOCK) {
        ::close(m_fd);
        m_fd = -1;
        m_outcome = Outcome::InUse;
        return;
    }
    // Kept open all the same, to know the folder by.
    m_reason = QString::fromLocal8Bit(std::strerror(error));
}

bool FolderLock::isAt(const QString& folder) const
{
    if (m_fd < 0)
        return true;
    struct stat opened
    {
    }, named{};
    return ::fstat(m_fd, &opened) == 0 &&
           ::stat(basic::fileNameBytes(nativePath(folder)).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // gives the lock up
}

} // namespace shell
