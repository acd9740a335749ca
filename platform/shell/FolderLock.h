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
    // The system's reason when Unlocked.
    const QString& reason() const { return m_reason; }

private:
    int m_fd = -1;
    Outcome m_outcome = Outcome::Unlocked;
    QString m_reason;
};

} // namespace shell
