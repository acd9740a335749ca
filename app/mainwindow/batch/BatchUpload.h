#pragma once

#include "app/mainwindow/batch/BatchJournal.h"

#include "platform/basic/FileSnapshot.h"
#include "platform/basic/RuntimeError.h"
#include "platform/shell/FileSystem.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace importer {
class ImportContext;
}

namespace batch {

// A filing into the source folder (or a folder inside it) refused: each pass would
// take the filed files again. Not the file's failure: the mode stops (BatchMode).
class FilingRefused : public basic::RuntimeError
{
public:
    using basic::RuntimeError::RuntimeError;
};

class BatchFileSystem;
class BatchWindowView;
class DoSecurityProvider;

// What one batch file's upload works with.
struct BatchSession
{
    importer::ImportContext& context; // state, main window, settings form, engine factory
    BatchWindowView& window;
    BatchFileSystem& files;
    BatchJournal& journal;
    DoSecurityProvider& security;
    // Lets pending window events run once (the window gives the event loop's).
    std::function<void()> pumpEvents;
};

// The batch upload of one file of the source folder: the package login checked
// with a connection of its own, the whole import without a question, then the
// file filed under a new dated name into the success folder, or into the error
// folder beside its error file.
class BatchUpload
{
public:
    // Repairs what a run that ended after a move left undone (see repairFilings).
    explicit BatchUpload(BatchSession session);

    // `fileName` is a bare name in the source folder. True when the file was
    // imported and filed into the success folder. The file stays in the source
    // folder when the login fails or an error strikes before the move.
    //
    // No file is posted twice: before its import begins the file is recorded in the
    // journal, each committed document is added, and once filed that is recorded
    // too. A file found with an import begun and never filed, at the same path
    // whatever its bytes are now, is not imported again but filed into the error
    // folder, its error file saying so and naming the documents that were or may
    // have been posted. A journal found to hold a record this program does not
    // know, or damaged, raises JournalRefused (no box): no file is judged by it.
    bool BatchUploadFile(const QString& fileName);

    // Runs the import of txtImportFile in batch mode: "true" when ImportOK is set
    // afterwards, "ShowErrorLog" when a run-time error escaped the import, else "".
    QString ValidateAndImportBatchFile();

    // Drops the engine and the workspace (without disconnecting).
    void ReleaseVdoObjects();

    // The error file's lines for a file whose import was interrupted.
    static QStringList interruptedLines(const BatchJournal::Unfinished& entry);
    // Each planned document of the file: posted, may have been posted or not posted.
    static QStringList documentLines(const BatchJournal::Unfinished& entry);

    // A file moved whose filing was not recorded: a move onto another disk is
    // finished (its source removed), a failed one gets its missing error file from
    // the journal, and the filing is recorded; a move that never finished loses
    // its part copy. True when a source was removed.
    // `current`: the file this upload holds, if any.
    bool repairFilings(const QString& current = {});

    // Where the bytes an import took are kept until its file is filed: beside
    // the journal, named by their digest.
    static QString keptCopyPath(const QString& journalPath, const QString& identity);
    // What tells the file taken from another under its name: device, inode and,
    // where the file system keeps one, birth time (an inode number a removed file
    // freed may be given to the next file made).
    static QString fileIdOf(const basic::FileIdentity& identity);

private:
    // What one file's way through a pass carries from step to step.
    struct FileInPass
    {
        QString name;        // as the source folder lists it
        QString source;      // its path
        QString folderTaken; // the source folder it is taken from (device and inode)
        QString identity;    // in the journal: path and digest of the bytes taken ("" when not taken)
        std::shared_ptr<const basic::FileSnapshot> taken; // the bytes the import reads
        // Taken only in part (past a bound), or refused as it was taken: what the
        // import refuses it by, never reading the path again.
        std::shared_ptr<const basic::FileSnapshot> takenInPart;
        std::optional<basic::RuntimeError> refusal;
        qint64 length = -1;      // how many bytes the digest covers
        bool unreadable = false; // it may not be read: known by its path
        bool imported = false;
        basic::FileSnapshot::OnDisk onDisk = basic::FileSnapshot::OnDisk::Same; // the path after the import
        // The bytes taken, kept beside the journal, held (flock) while this upload
        // works the file: no other batch mode takes its record for one whose file is gone.
        shell::FileHandle keptHold;
    };

    // The steps of BatchUploadFile, in order.
    void showFileStarting();
    void take(FileInPass& file);
    bool dealtWithBeforeImport(FileInPass& file);
    std::optional<BatchJournal::Unfinished> unfinishedImportOf(const FileInPass& file);
    std::optional<BatchJournal::Unfinished> takenUnderAnotherName(const FileInPass& file);
    bool packageLoginWorks();
    void importFile(FileInPass& file);
    void followTheFileTaken(FileInPass& file);
    void fileAfterImport(FileInPass& file);
    void fileImportedInto(const FileInPass& file, const QString& target, bool atItsPath,
                          bool changedAfterPosting);
    void showFileDone(bool imported);
    void fileFailed(const FileInPass& file, const basic::RuntimeError& e);

    void takeFile(FileInPass& file);
    basic::FileSnapshot::OnDisk onDiskByIdentity(const FileInPass& file) const;
    bool leftForALaterPass(const QString& identity, basic::FileSnapshot::OnDisk onDisk);
    shell::FileHandle keepCopy(const basic::FileSnapshot& taken, const QString& identity);
    void fileGoneRecords();
    void dropKeptCopy(const QString& identity);
    void dropKeptCopyNow(const QString& identity);
    bool replacedSinceTaken(const BatchJournal::Unfinished& entry);
    void fileReplacedInterrupted(const QString& fileName, BatchJournal::Unfinished entry,
                                 const QString& note);
    QString freeFiledName(const QString& fileName, const QString& target);
    QString fileTaken(const basic::FileSnapshot& taken, const QString& fileName, const QString& target,
                      const QString& identity, bool failing);
    bool loginWorks();
    void readSetupAndDisconnect();
    QString fileInto(const QString& fileName, const QString& target, const QString& identity, bool failing);
    void fileInterrupted(const QString& fileName, BatchJournal::Unfinished entry);
    void fileTooLong(const QString& fileName, const QString& source, int nameMax);
    void finishFile();
    void releaseAfterFailure();
    bool sourceLeftBehind(const BatchJournal::Unfinished& entry);
    bool targetHoldsTheFile(const BatchJournal::Unfinished& entry);
    void closeGoneRecords(const QString& fileName, const QString& source, const QString& identity);
    bool recordedFileGone(const BatchJournal::Unfinished& entry);
    bool errorFileWritten(const QString& target, const QStringList& lines);
    bool adoptCopies(const BatchJournal::Unfinished& entry, const QString& source);
    void filingComplete(const BatchJournal::Unfinished& entry, const QString& target);
    bool isTheFileTaken(const QString& path, const BatchJournal::Unfinished& entry) const;
    bool holdsTheBytes(const QString& path, const BatchJournal::Unfinished& entry) const;
    static bool changedInterruptedImport(const QString& path, const BatchJournal::Unfinished& entry);

    BatchSession m;
    std::set<QString> m_loggedUnreadable; // unreadable files already written to the error log
};

} // namespace batch
