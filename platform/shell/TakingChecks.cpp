/*
 * Gathers the facts batch mode checks before taking a file. OpenWriters is built once: it walks
 * every /proc/<pid>/fd it may read and records the device and inode of each regular file not
 * opened read-only. holds() then looks up the file at a path by the same pair. writersAllLocal()
 * decides by the file system type of the path. removalRefused() checks, in order, write and search
 * access to the folder, the sticky-bit rule, then the immutable and append-only marks. The first
 * refusal found gives the reason.
 */
#include "platform/shell/TakingChecks.h"

#include "platform/basic/FileNames.h"
#include "platform/shell/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace shell {

namespace {

// An empty name is not a number. This skips "." and "..", and every /proc entry that is not a
// process or descriptor number.
bool allDigits(const char* name)
{
    if (!*name)
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

// The open flags of descriptor `fd` of a process, from its fdinfo; -1 unknown.
long openFlags(int fdinfoFolder, const char* fd)
{
    // The fdinfo entry has the same name as the descriptor in the fd folder.
    const int info = ::openat(fdinfoFolder, fd, O_RDONLY | O_CLOEXEC);
    if (info < 0)
        return -1;
    char text[512];
    const ssize_t n = ::read(info, text, sizeof text - 1);
    ::close(info);
    if (n <= 0)
        return -1;
    // At most 511 bytes are read, so the terminator always fits and strstr stops at the data read.
    text[n] = 0;
    const char* flags = std::strstr(text, "flags:");
    // The kernel writes the flags field in octal, so it is parsed with base 8. For example,
    // "flags:\t02" gives 2, which is O_RDWR.
    return flags ? std::strtol(flags + 6, nullptr, 8) : -1;
}

// Whether the calling thread has the capability in effect.
bool hasCapability(int capability)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // Each data word holds 32 capabilities. For example, capability 35 would be bit 3 of data[1].
    return data[capability / 32].effective & (1u << (capability % 32));
}

// Whether the file or folder at `path` is marked immutable or append-only.
bool markedUnremovable(const QByteArray& path, int flags)
{
    // O_NOFOLLOW makes a link at `path` fail to open. O_NONBLOCK keeps the open from waiting on a
    // special file. A path that cannot be opened counts as not marked.
    const int fd = ::open(path.constData(), flags | O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int attributes = 0;
    const bool marked =
        ::ioctl(fd, FS_IOC_GETFLAGS, &attributes) == 0 && (attributes & (FS_IMMUTABLE_FL | FS_APPEND_FL));
    ::close(fd);
    return marked;
}

// Whether /proc hides the processes of other users from those who may not trace
// them (mounted with hidepid other than 0).
bool procHidesOthers()
{
    // An unreadable mount table counts as hiding, so the scan is then marked incomplete unless the
    // capability is held.
    FILE* mounts = ::fopen("/proc/self/mounts", "re");
    if (!mounts)
        return true;
    bool hides = false;
    char line[4096];
    while (std::fgets(line, sizeof line, mounts)) {
        char device[1024], at[1024], type[64], options[2048];
        if (std::sscanf(line, "%1023s %1023s %63s %2047s", device, at, type, options) != 4 ||
            std::strcmp(at, "/proc") != 0 || std::strcmp(type, "proc") != 0)
            continue;
        const char* hidepid = std::strstr(options, "hidepid=");
        // Every /proc mount line sets `hides` anew, so the last one listed decides. Only a value
        // of "0" or "off" leaves other users' processes visible.
        hides = hidepid && std::strncmp(hidepid + 8, "0", 1) != 0 && std::strncmp(hidepid + 8, "off", 3) != 0;
    }
    std::fclose(mounts);
    return hides;
}

} // namespace

OpenWriters::OpenWriters()
{
    // The scan still goes on, since the processes that can be seen are still worth recording.
    if (procHidesOthers() && !hasCapability(CAP_SYS_PTRACE))
        m_complete = false;
    DIR* proc = ::opendir("/proc");
    if (!proc) {
        m_complete = false;
        return;
    }
    while (const dirent* process = ::readdir(proc)) {
        if (!allDigits(process->d_name))
            continue;
        const QByteArray base = QByteArray("/proc/") + process->d_name;
        // Opening another user's fd folder without the right to trace it fails, which makes the
        // scan incomplete.
        DIR* fds = ::opendir((base + "/fd").constData());
        if (!fds) {
            // ENOENT means the process ended between the two reads. It has no open files left, so
            // completeness is kept.
            if (errno != ENOENT) // gone meanwhile: nothing to see
                m_complete = false;
            continue;
        }
        // If fdinfo cannot be opened, every descriptor of this process gets flags -1 and so counts
        // as a writer.
        const int fdinfo = ::open((base + "/fdinfo").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (const dirent* fd = ::readdir(fds)) {
            if (!allDigits(fd->d_name))
                continue;
            struct stat st
            {
            };
            // fstatat follows the descriptor's link to the open file itself, so `st` is that
            // file's device and inode. Sockets, pipes and folders are skipped here.
            if (::fstatat(::dirfd(fds), fd->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
                continue;
            const long flags = fdinfo >= 0 ? openFlags(fdinfo, fd->d_name) : -1;
            // Flags that cannot be read count as writing: better wait than take.
            if (flags < 0 || (flags & O_ACCMODE) != O_RDONLY)
                m_files.emplace(uint64_t(st.st_dev), uint64_t(st.st_ino));
        }
        if (fdinfo >= 0)
            ::close(fdinfo);
        ::closedir(fds);
    }
    ::closedir(proc);
}

bool OpenWriters::holds(const QString& path) const
{
    struct stat st
    {
    };
    // lstat is used, so a link at `path` gives false. The lookup is by device and inode, so any
    // other hard-linked name of a held file also matches.
    if (::lstat(basic::fileNameBytes(nativeFilePath(path)).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return m_files.count({uint64_t(st.st_dev), uint64_t(st.st_ino)}) > 0;
}

bool writersAllLocal(const QString& path)
{
    struct statfs fs
    {
    };
    // When the file system cannot be asked, the answer is false: its writers are not taken to be
    // all local.
    if (::statfs(basic::fileNameBytes(nativeFilePath(path)).constData(), &fs) != 0)
        return false;
    // The cast gives the same unsigned comparison whatever the signedness of f_type on this
    // platform.
    switch (static_cast<uint32_t>(fs.f_type)) {
    case 0x6969u:     // NFS
    case 0x517Bu:     // SMB
    case 0xFF534D42u: // CIFS
    case 0xFE534D42u: // SMB2
    case 0x65735546u: // FUSE
    case 0x00C36400u: // Ceph
    case 0x5346414Fu: // AFS
    case 0x01021997u: // 9P
    case 0x73757245u: // Coda
    case 0x564Cu:     // NCP
        return false;
    default:
        return true;
    }
}

QString removalRefused(const QString& path)
{
    const QByteArray file = basic::fileNameBytes(nativeFilePath(path));
    const qsizetype slash = file.lastIndexOf('/');
    // For example, "/a/b.txt" gives "/a", "/b.txt" (slash at 0) gives "/", and "b.txt" (no slash)
    // gives ".".
    const QByteArray folder = slash > 0 ? file.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    struct stat fileStat
    {
    }, folderStat{};
    // The file is read with lstat, so a link is judged as itself. If the file or its folder is
    // missing, there is nothing to refuse and the result is "".
    if (::lstat(file.constData(), &fileStat) != 0 || ::stat(folder.constData(), &folderStat) != 0)
        return QString();
    // The effective ids and capabilities: a program of root is not asked as its real user.
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // With the sticky bit set, only the file's owner, the folder's owner, or a holder of
    // CAP_FOWNER may remove the file.
    const uid_t self = ::geteuid();
    if ((folderStat.st_mode & S_ISVTX) && fileStat.st_uid != self && folderStat.st_uid != self &&
        !hasCapability(CAP_FOWNER))
        return QStringLiteral(
            "the folder lets only a file's owner remove it, and the file is another user's");
    // The folder is opened with O_DIRECTORY, so the mark is read from the folder and not from
    // whatever else stands at that path.
    if (markedUnremovable(file, 0) || markedUnremovable(folder, O_DIRECTORY))
        return QStringLiteral("the file or its folder is marked immutable or append-only");
    return QString();
}

} // namespace shell
