#pragma once

// File systems of a test's own: a second one to move files onto (a tmpfs mounted
// for the test when it runs as root, else /dev/shm where that is another file
// system than the temporary folder), a small one to fill, a read-only one. Each
// mount point is a fresh temporary folder, unmounted when the object goes; when
// none can be had, `problem` says why (for QSKIP).

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

class ScratchFileSystem
{
public:
    // A tmpfs of `size` (as mount's "size=" takes it: "64k", "8m"), read-only
    // when asked. Needs root.
    static ScratchFileSystem tmpfs(const char* size, bool readOnly = false)
    {
        ScratchFileSystem fs;
        if (::geteuid() != 0) {
            fs.problem = QStringLiteral("mounting a tmpfs needs root");
            return fs;
        }
        fs.m_mountPoint = std::make_unique<QTemporaryDir>();
        if (!fs.m_mountPoint->isValid()) {
            fs.problem = QStringLiteral("no temporary folder for a mount point");
            return fs;
        }
        const QByteArray at = QFile::encodeName(fs.m_mountPoint->path());
        const QByteArray options = QByteArray("size=") + size + ",mode=0777";
        if (::mount("quillar-scratch", at.constData(), "tmpfs", readOnly ? MS_RDONLY : 0,
                    options.constData()) != 0) {
            fs.problem = QStringLiteral("a tmpfs cannot be mounted here: ") +
                         QString::fromLocal8Bit(std::strerror(errno));
            return fs;
        }
        fs.m_mounted = true;
        fs.m_path = fs.m_mountPoint->path();
        return fs;
    }

    // Another file system than the temporary folder's: a tmpfs of its own, else a
    // folder in /dev/shm.
    static ScratchFileSystem other()
    {
        ScratchFileSystem fs = tmpfs("64m");
        if (fs.valid())
            return fs;
        const QString shm = QStringLiteral("/dev/shm");
        if (!QFileInfo(shm).isDir() ||
            QStorageInfo(shm).device() == QStorageInfo(QDir::tempPath()).device()) {
            fs.problem += QStringLiteral("; no /dev/shm on another file system either");
            return fs;
        }
        fs.m_folder = std::make_unique<QTemporaryDir>(shm + QStringLiteral("/quillar-scratch-XXXXXX"));
        if (!fs.m_folder->isValid()) {
            fs.problem += QStringLiteral("; no folder can be made in /dev/shm");
            return fs;
        }
        fs.problem.clear();
        fs.m_path = fs.m_folder->path();
        return fs;
    }

    ScratchFileSystem() = default;
    ScratchFileSystem(ScratchFileSystem&& other) noexcept
        : problem(std::move(other.problem)), m_mountPoint(std::move(other.m_mountPoint)),
          m_folder(std::move(other.m_folder)), m_path(std::exchange(other.m_path, QString())),
          m_mounted(std::exchange(other.m_mounted, false))
    {
    }
    ScratchFileSystem& operator=(ScratchFileSystem&&) = delete;
    ~ScratchFileSystem()
    {
        if (!m_mounted)
            return;
        const QByteArray at = QFile::encodeName(m_path);
        if (::umount2(at.constData(), 0) != 0)
            ::umount2(at.constData(), MNT_DETACH);
    }

    bool valid() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }

    QString problem;

private:
    std::unique_ptr<QTemporaryDir> m_mountPoint, m_folder;
    QString m_path;
    bool m_mounted = false;
};

// Writes `filler` until its file system is full (a last page partly written),
// leaving no room; false when it could not be made.
inline bool fillFileSystem(const QString& filler)
{
    const int fd =
        ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    static const char block[4096] = {};
    for (;;) {
        const ssize_t n = ::write(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
    }
    // What a page the filler began would still take.
    while (::write(fd, block, 1) == 1) {
    }
    ::close(fd);
    return true;
}

} // namespace testsupport
