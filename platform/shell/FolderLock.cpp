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

namespace {

int openFolder(const QString& folder)
{
    return ::open(basic::fileNameBytes(nativePath(folder)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Whether the folder open as `fd` is the one now at `folder`.
bool openedIsAt(int fd, const QString& folder)
{
    struct stat opened
    {
    }, named{};
    return ::fstat(fd, &opened) == 0 &&
           ::stat(basic::fileNameBytes(nativePath(folder)).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

FolderLock::FolderLock(const QString& folder)
{
    m_fd = openFolder(folder);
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
    return m_fd < 0 || openedIsAt(m_fd, folder);
}

KnownFolder::KnownFolder(const QString& folder) : m_fd(openFolder(folder)) {}

KnownFolder::~KnownFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool KnownFolder::isAt(const QString& folder) const
{
    return m_fd >= 0 && openedIsAt(m_fd, folder);
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // gives the lock up
}

} // namespace shell
