/*
 * Keeps a table from file name to Writing state, fed by inotify events for one folder. The
 * constructor opens a non-blocking inotify descriptor and adds one watch. update() reads every
 * queued event and changes the table. writing() calls update() before the lookup, so each answer
 * includes what the system has reported up to that call. The table is cleared when events were
 * lost. When the folder itself goes, the table is cleared and watching stops for good.
 */
#include "platform/shell/FolderWatch.h"

#include "platform/shell/Paths.h"

#include "platform/basic/FileNames.h"

#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

namespace shell {

namespace {

// IN_ONLYDIR makes the watch fail when the path is not a folder. IN_EXCL_UNLINK drops events for a
// file once it is unlinked, even while it is still open.
constexpr uint32_t Events = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                            IN_ONLYDIR | IN_EXCL_UNLINK;

} // namespace

FolderWatch::FolderWatch(const QString& folder)
{
    // Non-blocking, so read() returns at once with an error when nothing is queued. update() takes
    // that as the end of the current batch.
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    // On failure m_wd stays negative, so watching() is false and update() does nothing.
    m_wd = ::inotify_add_watch(m_fd, basic::fileNameBytes(nativePath(folder)).constData(), Events);
}

FolderWatch::~FolderWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FolderWatch::update()
{
    if (m_wd < 0)
        return;
    // The buffer is aligned so that each event header can be read in place from any record offset.
    alignas(inotify_event) char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // nothing more for now
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is a header followed by `len` bytes of name (padded with nulls). The
            // next record starts after them.
            at += ssize_t(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) {
                m_files.clear(); // events were lost: nothing is known any more
                continue;
            }
            if (e->mask & IN_IGNORED) { // the folder went
                m_wd = -1;
                m_files.clear();
                return;
            }
            // Events without a name concern the watched folder itself, and entries marked as
            // folders are not files. Both are skipped.
            if (e->len == 0 || (e->mask & IN_ISDIR))
                continue;
            // The name is null-terminated within its padded field, so strlen gives its true
            // length.
            const QString name = basic::fileNameText(e->name, qsizetype(std::strlen(e->name)));
            // The order of these tests decides the state. A close-after-write is checked before
            // create or modify, so a record carrying both ends as Closed.
            if (e->mask & (IN_DELETE | IN_MOVED_FROM))
                m_files.remove(name);
            else if (e->mask & (IN_CLOSE_WRITE | IN_MOVED_TO))
                m_files.insert(name, Writing::Closed);
            else if (e->mask & (IN_CREATE | IN_MODIFY))
                m_files.insert(name, Writing::Open);
        }
    }
}

FolderWatch::Writing FolderWatch::writing(const QString& name)
{
    update();
    return m_files.value(name, Writing::Unknown);
}

} // namespace shell
