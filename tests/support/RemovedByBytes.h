#pragma once

#include <QFile>
#include <QString>

#include <filesystem>
#include <system_error>

// A folder whose files may have names that are not UTF-8 (a Latin-1 "caf\xE9.csv"):
// Qt cannot name them, so a QTemporaryDir leaves them behind. While this lives
// nothing happens; when it goes, the folder's contents go, by their bytes.
namespace testsupport {

class RemovedByBytes
{
public:
    explicit RemovedByBytes(const QString& folder) : m_folder(QFile::encodeName(folder).toStdString()) {}
    ~RemovedByBytes()
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
    RemovedByBytes(const RemovedByBytes&) = delete;
    RemovedByBytes& operator=(const RemovedByBytes&) = delete;

private:
    std::string m_folder;
};

} // namespace testsupport
