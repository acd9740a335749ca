#pragma once

#include <QFile>
#include <QString>

#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// Makes the file at `path` `size` bytes long, a line end every `spacing` bytes
// after what it holds (none for 0) and holes between: large on paper, small on
// disk. False where the file system keeps no holes (the file is then cut back to
// what it held, so that a test skips rather than fill the disk).
inline bool makeSparse(const QString& path, int64_t spacing, int64_t size)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool made = ::fstat(fd, &st) == 0;
    const int64_t held = made ? int64_t(st.st_size) : 0;
    made = made && ::ftruncate(fd, off_t(size)) == 0 && ::fstat(fd, &st) == 0 &&
           int64_t(st.st_blocks) * 512 < size / 64;
    for (int64_t at = spacing - 1; made && spacing > 0 && at < size; at += spacing)
        made = at < held || ::pwrite(fd, "\n", 1, off_t(at)) == 1;
    made = made && ::fstat(fd, &st) == 0 && int64_t(st.st_blocks) * 512 < size / 8;
    if (!made)
        (void)::ftruncate(fd, off_t(held));
    ::close(fd);
    return made;
}

} // namespace testsupport
