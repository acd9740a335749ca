#include "app/mainwindow/batch/ErrorFiles.h"

#include "app/mainwindow/batch/BatchServices.h"
#include "app/mainwindow/batch/FiledNames.h"

#include "app/import/ImportContext.h"
#include "app/import/MainWindowView.h"

#include "platform/automation/Object.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/Dates.h"
#include "platform/basic/FileNames.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
#include "platform/forms/MessageService.h"
#include "platform/shell/FileOrFolderExists.h"
#include "platform/shell/FileSystem.h"
#include "platform/shell/Paths.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace batch {

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

[[noreturn]] void fail(int error, const QString& path)
{
    throw basic::RuntimeError(error == ENOENT ? basic::err::PathNotFound : basic::err::PathFileAccessError,
                              QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(": ") + path);
}

// The lines as the files hold them: each quoted and ended by CR LF.
QByteArray linesBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += basic::toWindows1252(quoted(basic::readableFileName(line))) + "\r\n";
    return bytes;
}

// Writes the lines and closes the file. A file made for them (`made`) that could
// not be written whole is removed, so that no empty or cut error file is taken
// for the file's errors. A failure names `shown` (by default the path).
void writeLinesAndClose(int fd, const QStringList& lines, const QString& path, bool made = false,
                        const QString& shown = {})
{
    const QByteArray bytes = linesBytes(lines);
    const bool written = shell::writeAll(fd, bytes) && (!made || ::fdatasync(fd) == 0);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (written && closed)
        return;
    if (made)
        shell::removeFile(path);
    fail(written ? closeError : writeError, shown.isEmpty() ? path : shown);
}

// Creates the error file's part file (".<first name>.moving", the program's own:
// never listed, and a kill's leftover is removed here), never through a link. A
// missing error folder is made once (one level).
int createPartFile(const importer::ImportContext& context, const QString& part, const QString& shown)
{
    bool folderMade = false;
    for (;;) {
        if (!shell::removeFile(part))
            fail(errno, shown);
        const int fd = ::open(basic::fileNameBytes(part).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        const int error = errno;
        if (error == ENOENT && !folderMade) {
            folderMade = true;
            QDir().mkdir(shell::nativePath(context.state.batch.ErrorFolder));
            continue;
        }
        fail(error, shown);
    }
}

// Gives the written part file its name, never over anything already there, also
// one put there after the name was chosen (a planted link included). A taken name
// moves on to the stamped one; within one second the stamp comes out the same, so
// a taken stamped name waits for the clock the stamp is read from, for a few
// seconds of it at most.
void nameErrorFile(const QString& part, const QString& folder, const QString& first)
{
    QString leaf = first;
    const QDateTime started = basic::Clock::now();
    for (;;) {
        const QString name = filePath(folder, leaf);
        const QByteArray from = basic::fileNameBytes(part), to = basic::fileNameBytes(name);
        int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (rc != 0 && errno == EINVAL) {
            // A file system that cannot rename without replacing: a second name, then
            // the part's goes.
            rc = ::link(from.constData(), to.constData());
            if (rc == 0)
                ::unlink(from.constData());
        }
        if (rc == 0) {
            shell::syncFolderOf(name);
            return;
        }
        if (errno != EEXIST)
            fail(errno, name);
        const QString stamped = stampedErrorFileName(first, basic::Clock::now());
        if (stamped == leaf) {
            if (started.msecsTo(basic::Clock::now()) > 3000)
                throw basic::RuntimeError(58, QStringLiteral("File already exists: ") + name);
            basic::Clock::sleep(50);
        }
        leaf = stamped;
    }
}

QStringList withHeading(const QStringList& lines)
{
    return QStringList{QStringLiteral("Error Description ") + basic::formatDate(basic::Today())} + lines;
}

// Written whole under the part name, flushed, and only then given its own name:
// a kill at any moment leaves no empty or cut error file to be taken for the
// file's errors.
void writeErrorFileLines(importer::ImportContext& context, const QString& fileName, const QString& folder,
                         const QStringList& lines)
{
    if (fileName.isEmpty())
        throw basic::RuntimeError(basic::err::BadFileNameOrNumber);
    const QString first = errorFileLeaf(fileName);
    const QString name = filePath(folder, first);
    const QString part = shell::partFilePath(name);
    writeLinesAndClose(createPartFile(context, part, name), withHeading(lines), part, true, name);
    try {
        nameErrorFile(part, folder, first);
    } catch (...) {
        shell::removeFile(part);
        throw;
    }
}

} // namespace

bool WriteBatchErrorCsv(importer::ImportContext& context, const QString& fileName, const QString& folder)
{
    auto& batch = context.state.batch;
    try {
        QStringList entries;
        for (const QString& entry : batch.BatchErrors) {
            if (!entry.isEmpty())
                entries << entry;
        }
        writeErrorFileLines(context, fileName, folder, entries);
        batch.BatchErrors.clear();
        context.mainWindow.setMnuFilenewEnabled(false);
        return true;
    } catch (const basic::RuntimeError& e) {
        forms::MsgBox(QString::number(e.number()) + QLatin1Char(' ') + e.description() +
                          QStringLiteral("Please Try Again."),
                      forms::Critical, QStringLiteral("Create Error File -Error"));
        return false;
    }
}

void writeErrorFile(importer::ImportContext& context, const QString& fileName, const QString& folder,
                    const QStringList& lines)
{
    writeErrorFileLines(context, fileName, folder, lines);
}

bool errorFileHolds(const QString& path, const QStringList& lines)
{
    shell::FileHandle file;
    try {
        file = shell::openOwnFile(shell::nativeFilePath(path), O_RDONLY);
    } catch (const basic::RuntimeError&) {
        return false;
    }
    // The heading's date has one length whatever the day, so the lines fix the
    // file's size: a file of another size is not it, and is never read (a large
    // file put under its name would be read whole), nor is anything past it.
    const QByteArray body = linesBytes(lines);
    const qint64 size = linesBytes(withHeading({})).size() + body.size();
    struct stat st
    {
    };
    if (::fstat(file.fd(), &st) != 0 || qint64(st.st_size) != size)
        return false;
    QFile reading;
    if (!reading.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return false;
    const QByteArray bytes = reading.read(size);
    const qsizetype headingEnd = bytes.indexOf("\r\n");
    return bytes.size() == size && bytes.startsWith("\"Error Description ") && headingEnd > 0 &&
           QByteArrayView(bytes).sliced(headingEnd + 2) == body;
}

bool WriteErrorLog(DoSecurityProvider& security, const QString& programFolder, const QString& message,
                   LogFailure failure)
{
    try {
        automation::Args args{basic::Variant(QStringLiteral("DefaultLogPath")), basic::Variant(false)};
        const basic::ObjectRef keelbox = security.doSecurity();
        if (!keelbox)
            throw basic::RuntimeError(basic::err::ObjectVariableNotSet);
        const QString value =
            basic::Trim(basic::CStr(keelbox->callByRef(QStringLiteral("GetRegKeyValue"), args)));
        const bool found = basic::CBool(args[1]);
        const bool named = found && FileOrFolderExists(value, 1);
        // The default folder beside the program is made the first time it is needed.
        if (!named)
            QDir().mkdir(shell::nativePath(programFolder) + QStringLiteral("/ErrorLOG"));
        const QString path = named ? value + QStringLiteral("Errorlog.log")
                                   : programFolder + QStringLiteral("/ErrorLOG/Errorlog.log");
        // Appended to the log itself only: a link, a second name of another file
        // or anything but a regular file put in its place is refused (and a pipe
        // does not block).
        shell::FileHandle log;
        try {
            log = shell::openOwnFile(shell::nativePath(path), O_WRONLY | O_APPEND | O_CREAT, 0666);
        } catch (const basic::RuntimeError& e) {
            throw basic::RuntimeError(
                e.number(),
                QStringLiteral("The error log cannot be written (%1): %2").arg(e.description(), path));
        }
        const int fd = log.release();
        writeLinesAndClose(fd, {message}, path);
        return true;
    } catch (const basic::RuntimeError& e) {
        if (failure == LogFailure::Shown)
            forms::MsgBox(e.description(), forms::OKOnly, QStringLiteral("Writing Error Log"));
        return false;
    }
}

} // namespace batch
