/*
 * Batch mode's file system, passed straight to shell's functions, plus the lazily kept DoSecurity
 * object and two ways of joining a folder and a name, one for display and one for file-system
 * work.
 */
#include "app/mainwindow/batch/BatchServices.h"

#include "utilities/keelbox/DoSecurityIds.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/shell/FileOrFolderExists.h"
#include "platform/shell/Paths.h"

namespace batch {

shell::FolderListing RealFileSystem::listFolder(const QString& folder)
{
    return shell::listFolder(folder);
}

shell::FolderReading RealFileSystem::readFolder(const QString& folder)
{
    return shell::FolderReading(folder);
}

std::optional<shell::FileEntry> RealFileSystem::fileEntry(const QString& path)
{
    return shell::fileEntry(path);
}

bool RealFileSystem::fileExists(const QString& path)
{
    // Not FileOrFolderExists: that reads "\" as a separator and "*" or "?" as
    // wildcards, all of which a Linux name may hold.
    return shell::fileEntry(path).has_value();
}

bool RealFileSystem::nameTaken(const QString& path)
{
    return shell::nameTaken(path);
}

bool RealFileSystem::folderExists(const QString& path)
{
    return FileOrFolderExists(path, 1);
}

void RealFileSystem::moveFile(const QString& from, const QString& to)
{
    shell::moveFile(from, to);
}

bool RealFileSystem::removeFile(const QString& path)
{
    const QString native = shell::nativeFilePath(path);
    bool removed = false;
    if (!shell::removeFile(native, &removed))
        return false;
    // Flushes the folder only when a file was actually removed; an absent file still returns true,
    // since no file of that name is left.
    if (removed)
        shell::syncFolderOf(native);
    return true;
}

basic::ObjectRef KeptDoSecurity::doSecurity()
{
    // Created on the first call only; later calls return the same object.
    if (!m_object)
        m_object = automation::createObject(QLatin1String(keelbox::DoSecurityClassId));
    return m_object;
}

QString joinPath(const QString& folder, const QString& name)
{
    // Either separator counts, so "in\" and "a.csv" give "in\a.csv", while "in" gives "in/a.csv".
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString filePath(const QString& folder, const QString& name)
{
    const QString native = shell::nativePath(folder);
    // Only "/" is checked on the resolved path, and the name is appended unchanged, even when it
    // holds "\".
    return native.endsWith(QLatin1Char('/')) ? native + name : native + QLatin1Char('/') + name;
}

} // namespace batch
