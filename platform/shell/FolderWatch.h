#pragma once

#include <QHash>
#include <QString>

// What the files of one folder went through since the watch began, as the system
// tells it (inotify): whether each was last changed (made, written) and not yet
// closed after writing. It needs no right to the files themselves, so it tells
// of files of any owner, where a lease (TakenFile) needs the file's owner.
namespace shell {

class FolderWatch
{
public:
    enum class Writing
    {
        Unknown, // nothing seen of it since the watch began (or the system lost track)
        Open,    // made or written, and not closed after writing since
        Closed,  // closed after its last write, or moved in whole
    };

    // Watches the folder (any form nativePath takes) from now on.
    explicit FolderWatch(const QString& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // False when no watch could be set (no inotify, too many watches): then every
    // file is Unknown.
    bool watching() const { return m_wd >= 0; }
    // The file of that name (as the folder's listing names it), after reading what
    // the system has told so far.
    Writing writing(const QString& name);
    // Reads what the system has told so far, without waiting.
    void update();

private:
    int m_fd = -1;
    int m_wd = -1;
    QHash<QString, Writing> m_files;
};

} // namespace shell
