#pragma once

#include <QString>

// A folder held by one worker at a time, whoever runs it: two windows of one
// program, two programs, two users. The lock is the system's own lock on the
// folder (flock), so it goes with the process that holds it, however that ends,
// and it is the same lock through every path to the folder (a link, a bind
// mount). It binds only those who take it.
namespace shell {

class FolderLock
{
public:
    enum class Outcome
    {
        Held,     // this object holds the folder until it goes
        InUse,    // someone else holds it
        Unlocked, // the folder could not be locked (it cannot be opened, or its
                  // file system has no such locks): not held, `reason` says why
    };

    // Tries once and does not wait. The folder in any form nativePath takes.
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Outcome outcome() const { return m_outcome; }
    bool held() const { return m_outcome == Outcome::Held; }
    // Whether the folder was opened (held, or at least kept open to be known by).
    bool opened() const { return m_fd >= 0; }
    // Whether the folder now at `folder` (links followed) is the one this object
    // opened: false when it was removed and made again, or replaced by a link to
    // another, or is gone. True when nothing was opened (nothing to compare). The
    // opened folder is kept open, so its inode number cannot be given to another.
    bool isAt(const QString& folder) const;
    // The system's reason when Unlocked.
    const QString& reason() const { return m_reason; }

private:
    int m_fd = -1;
    Outcome m_outcome = Outcome::Unlocked;
    QString m_reason;
};

// A folder known by what it is (device and inode), not by its path: kept open, so
// that its inode number cannot be given to another, and set against whatever
// stands at the path later. No lock: others use the folder as they like.
class KnownFolder
{
public:
    explicit KnownFolder(const QString& folder);
    ~KnownFolder();
    KnownFolder(const KnownFolder&) = delete;
    KnownFolder& operator=(const KnownFolder&) = delete;
    // Whether the folder now at `folder` (links followed) is the one opened: false
    // when it was removed, made again or replaced by a link, and when nothing
    // could be opened (no folder was known).
    bool isAt(const QString& folder) const;

private:
    int m_fd = -1;
};

} // namespace shell
