#pragma once

#include <QString>

#include <cstdint>
#include <set>
#include <utility>

// What batch mode asks of a source file before it takes it, besides its lease:
// whether a process it can look at holds the file open for writing, and whether
// this program may remove the file from its folder at all (a filing is a move).
namespace shell {

// The files held open for writing by the processes this program may look at
// (/proc/<pid>/fd), read once when made. A process of another user is out of
// sight unless the program may trace it (root may), and hidden altogether where
// /proc is mounted with hidepid; `complete` says whether every process could be
// looked at.
class OpenWriters
{
public:
    OpenWriters();
    // Whether the ordinary file at `path` (never through a link) is open for
    // writing in a process looked at.
    bool holds(const QString& path) const;
    // Every process could be looked at: a file none holds has no writer now.
    bool complete() const { return m_complete; }

private:
    std::set<std::pair<uint64_t, uint64_t>> m_files; // device, inode
    bool m_complete = true;
};

// Whether every process that can write the file at `path` runs on this machine
// and so in OpenWriters' sight: false on a network file system (NFS, SMB, a FUSE
// mount, ...), whose writers may be elsewhere.
bool writersAllLocal(const QString& path);

// Why this program may not remove the file at `path` from its folder ("" when
// it may): a read-only file system, a folder it may not write, a folder that lets
// only a file's owner remove it (the sticky bit) when the file is another user's,
// or a file or folder marked immutable or append-only. Read as nativeFilePath
// reads it; a missing file gives "".
QString removalRefused(const QString& path);

} // namespace shell
