#include "app/mainwindow/batch/BatchUpload.h"

#include "app/mainwindow/batch/BatchJournal.h"
#include "app/mainwindow/batch/BatchServices.h"
#include "app/mainwindow/batch/ErrorFiles.h"
#include "app/mainwindow/batch/FiledNames.h"

#include "app/import/ErrorEntries.h"
#include "app/import/ImportLine.h"
#include "app/import/ImportContext.h"
#include "app/import/MainWindowView.h"
#include "app/import/SettingsFormView.h"
#include "app/import/VorlenConnection.h"
#include "app/import/driver/ImportDriver.h"

#include "platform/automation/Object.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/Dates.h"
#include "platform/basic/FileNames.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
#include "platform/forms/MessageService.h"
#include "platform/settings/SettingsStore.h"
#include "platform/shell/FileSystem.h"
#include "platform/shell/Paths.h"

#include <QDir>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace batch {

namespace {

const char* const True = "true";

// Whether two folders lie on one mount, where a move is a rename; across mounts
// it is a copy. Unknown counts as apart.
bool oneMount(const QString& a, const QString& b)
{
    const auto stat = [](const QString& folder, struct statx& sx) {
        return ::statx(AT_FDCWD, basic::fileNameBytes(shell::nativePath(folder)).constData(), 0, STATX_MNT_ID,
                       &sx) == 0;
    };
    struct statx sa
    {
    }, sb{};
    if (!stat(a, sa) || !stat(b, sb))
        return false;
    if (sa.stx_mask & sb.stx_mask & STATX_MNT_ID)
        return sa.stx_mnt_id == sb.stx_mnt_id;
    return sa.stx_dev_major == sb.stx_dev_major && sa.stx_dev_minor == sb.stx_dev_minor;
}

// The folder at `path` (device and inode), empty when there is none.
QString folderAt(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(basic::fileNameBytes(shell::nativePath(path)).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QString();
    return QStringLiteral("%1:%2").arg(uint64_t(st.st_dev)).arg(uint64_t(st.st_ino));
}

// Puts the journal's hooks back however the import ends.
class JournalHooks
{
public:
    JournalHooks(importer::BatchState& batch, BatchJournal& journal, const QString& identity) : m_batch(batch)
    {
        if (identity.isEmpty())
            return;
        m_batch.ImportPassStarting = [&journal,
                                      identity](const std::vector<importer::PassDocument>& documents) {
            std::vector<BatchJournal::Planned> planned;
            planned.reserve(documents.size());
            for (const auto& d : documents)
                planned.push_back(BatchJournal::Planned{d.FirstRow, d.LastRow, d.AccountRef});
            journal.planned(identity, planned);
        };
        m_batch.DocumentDone = [&journal, identity](const QString& document) {
            journal.done(identity, document);
        };
    }
    ~JournalHooks()
    {
        m_batch.ImportPassStarting = nullptr;
        m_batch.DocumentDone = nullptr;
        m_batch.PassDocuments.clear();
    }
    JournalHooks(const JournalHooks&) = delete;
    JournalHooks& operator=(const JournalHooks&) = delete;

private:
    importer::BatchState& m_batch;
};

const char* const ChangedWhileImported =
    "The file changed while it was imported; what it holds now was not imported";

QString rowsAndAccount(const BatchJournal::Planned& document)
{
    return QStringLiteral("rows %1 to %2, Account Reference %3")
        .arg(document.firstRow)
        .arg(document.lastRow)
        .arg(document.account);
}

QStringList nonEmpty(const std::vector<QString>& entries)
{
    QStringList kept;
    for (const QString& entry : entries) {
        if (!entry.isEmpty())
            kept << entry;
    }
    return kept;
}

} // namespace

BatchUpload::BatchUpload(BatchSession session) : m(std::move(session))
{
    repairFilings();
    fileGoneRecords();
}

// Records of the source folder whose file is gone under any name (nothing at
// their path, no file of the folder holding or beginning with their bytes, no
// move of theirs landed: renamed over, and the new file renamed away), whose
// bytes are still kept and that no batch mode works now (it holds the kept
// bytes): those bytes are filed as the interrupted import, naming what was
// posted, never left out of sight beside the journal.
void BatchUpload::fileGoneRecords()
{
    for (const BatchJournal::Unfinished& entry : m.journal.begunIn(m.context.state.batch.SourceFolder)) {
        const QString path = BatchJournal::pathOf(entry.identity);
        const QString kept = keptCopyPath(m.journal.path(), entry.identity);
        try {
            if (BatchJournal::digestOf(entry.identity).isEmpty() || m.files.fileExists(path) ||
                !m.files.fileExists(kept) || shell::heldByATaker(kept) || !recordedFileGone(entry))
                continue;
            fileReplacedInterrupted(shell::fileName(path), entry,
                                    QStringLiteral("Its file was gone from the source folder; these are the "
                                                   "bytes its import read"));
        } catch (const basic::RuntimeError&) {
            // Tried again at the next start.
        }
    }
}

// Each document in order: committed ones as posted; the first without an outcome
// was inside its commit or just past it, so it may have been posted; the rest were
// not. The file's own errors follow.
QStringList BatchUpload::interruptedLines(const BatchJournal::Unfinished& entry)
{
    QStringList lines;
    if (entry.filingFailed.isEmpty())
        lines << QStringLiteral("The import of this file was interrupted before the file was filed; it was "
                                "not imported again");
    else
        lines << QStringLiteral("The filing of this file failed; it was not imported again")
              << QStringLiteral("Filing failed: ") + entry.filingFailed;
    if (shell::fileName(BatchJournal::pathOf(entry.identity)) != shell::fileName(entry.source))
        lines << QStringLiteral("Its import began under the name ") + entry.source;
    if (entry.changed)
        lines << QStringLiteral("The file changed after the interruption; what it holds now was not "
                                "imported");
    if (!entry.mayHavePosted())
        lines << QStringLiteral("No document of this file was recorded as posted");
    return lines << documentLines(entry) << entry.errors;
}

QStringList BatchUpload::documentLines(const BatchJournal::Unfinished& entry)
{
    QStringList lines;
    for (qsizetype i = 0; i < entry.outcomes.size(); ++i) {
        if (!entry.outcomes[i].isEmpty())
            lines << QStringLiteral("Already posted: ") + entry.outcomes[i];
        else if (size_t(i) < entry.planned.size())
            lines << QStringLiteral("Not posted: ") + rowsAndAccount(entry.planned[size_t(i)]);
    }
    for (size_t i = size_t(entry.outcomes.size()); i < entry.planned.size(); ++i) {
        if (i == size_t(entry.outcomes.size()))
            lines << QStringLiteral("May have been posted, check the ledger: ") +
                         rowsAndAccount(entry.planned[i]);
        else
            lines << QStringLiteral("Not posted: ") + rowsAndAccount(entry.planned[i]);
    }
    return lines;
}

// A file's way through a pass, each step one function below:
//  1. moves a run left unfinished are finished first (repairFilings); a file so
//     filed is done;
//  2. the file is taken once (take) and judged by the journal before its import
//     (dealtWithBeforeImport): an unfinished import of it is filed as
//     interrupted, a name too long to file is filed as such; either is done;
//  3. the package's login is checked (packageLoginWorks); failing, the file stays;
//  4. it is imported from the bytes taken, journalled as it goes (importFile), and
//     what stands at its path then is set against them; no longer there, it is
//     followed to wherever it lies in the source folder (followTheFileTaken);
//  5. changed with nothing of it posted, it stays for a later pass
//     (leftForALaterPass);
//  6. it is filed (fileAfterImport): into the success or the error folder, from
//     its path or from the bytes taken, or its record closed when it is gone.
// The window hears of it at the edges: showFileStarting, showFileDone, fileFailed.
bool BatchUpload::BatchUploadFile(const QString& fileName)
{
    FileInPass file;
    file.name = fileName;
    try {
        showFileStarting();
        const QString& sourceFolder = m.context.state.batch.SourceFolder;
        file.source = filePath(sourceFolder, fileName);
        file.folderTaken = folderAt(sourceFolder);
        m.journal.refresh(); // what another batch mode recorded meanwhile counts too
        // Nothing at the path (its move was finished, or it went since the scan):
        // nothing is imported. The import reads only bytes taken here, so a file
        // that comes meanwhile is seen at a later pass, never posted unjournalled.
        repairFilings(file.source);
        if (!m.files.fileExists(file.source)) {
            finishFile();
            return false;
        }
        if (dealtWithBeforeImport(file))
            return false;
        if (!packageLoginWorks())
            return false;
        importFile(file);
        followTheFileTaken(file);
        if (leftForALaterPass(file.identity, file.onDisk)) {
            finishFile();
            return false;
        }
        fileAfterImport(file);
        showFileDone(file.imported);
        finishFile();
        return file.imported;
    } catch (const JournalRefused&) {
        // Not this file's failure: the pass stops (BatchMode), no box while it runs.
        releaseAfterFailure();
        throw;
    } catch (const JournalNotWritten& e) {
        // Said once (a box and the error log) until the journal is written again.
        if (e.again()) {
            releaseAfterFailure();
            return false;
        }
        fileFailed(file, e);
        return false;
    } catch (const FilingRefused&) {
        releaseAfterFailure(); // so too; its record stays open, filed at a later start
        throw;
    } catch (const basic::RuntimeError& e) {
        fileFailed(file, e);
        return false;
    }
}

// RefFrmMain
void BatchUpload::showFileStarting()
{
    auto& window = m.context.mainWindow;
    window.setErrorsFoundIMG(false, false);
    window.setNoErrorFoundIMG(true, true);
    window.setAnimation1Visible(false);
}

void BatchUpload::showFileDone(bool imported)
{
    auto& window = m.context.mainWindow;
    window.setMnuFilenewEnabled(false);
    if (imported)
        window.setLblStatus(QStringLiteral("Import Successfull"));
}

// A failure of the file's upload: a box and the error log, the file left where
// it is. An unreadable file that cannot be moved either is logged once and
// left, without a box while nobody watches.
void BatchUpload::fileFailed(const FileInPass& file, const basic::RuntimeError& e)
{
    auto& batch = m.context.state.batch;
    const QString source = joinPath(batch.SourceFolder, file.name);
    const bool quiet = file.unreadable && batch.BatchRunning;
    if (!quiet)
        forms::MsgBox(e.description(), forms::Critical);
    if (!quiet || m_loggedUnreadable.insert(source).second)
        WriteErrorLog(m.security, m.context.programFolder,
                      e.description() + QStringLiteral(" -") + QString::number(e.number()) +
                          QStringLiteral("--While Upload StartBatchUpload-") + file.name,
                      batch.BatchRunning ? LogFailure::PassedOver : LogFailure::Shown);
    releaseAfterFailure();
}

// The file taken once for its import. A file that may not be read goes the way
// of one the import cannot open: its import fails and it is filed as failed.
// Known by its path. The program's own room for the copy failing (a full
// temporary folder) is no fault of the file: it stays for a later pass.
void BatchUpload::take(FileInPass& file)
{
    try {
        takeFile(file);
    } catch (const basic::RuntimeError& e) {
        if (e.number() != basic::err::PathFileAccessError ||
            dynamic_cast<const basic::SnapshotHoldFailed*>(&e))
            throw;
        file.unreadable = true;
        file.refusal = e;
        file.identity = BatchJournal::pathIdentity(file.source);
    }
}

// The file judged by the journal before its import: true when it was filed
// here and is not imported (an unfinished import of it, or a name too long to be
// filed).
bool BatchUpload::dealtWithBeforeImport(FileInPass& file)
{
    auto& batch = m.context.state.batch;
    take(file);
    closeGoneRecords(file.name, file.source, file.identity);
    const auto unfinished = unfinishedImportOf(file);
    if (unfinished &&
        !(unfinished->changed && !unfinished->target.isEmpty() && targetHoldsTheFile(*unfinished))) {
        fileInterrupted(file.name, *unfinished);
        return true;
    }
    // A file that could be posted but never filed is not imported.
    const int nameMax = std::min(shell::nameMax(batch.SuccessFolder), shell::nameMax(batch.ErrorFolder));
    if (!filedNamesFit(file.name, nameMax)) {
        fileTooLong(file.name, file.source, nameMax);
        return true;
    }
    return false;
}

// The unfinished import the taken file is, if any. A record of this path is this
// file's only when the file is the one taken (written to in place since) or
// begins with the bytes it journalled (a writer added to it after the
// interruption); a file that may not be read cannot tell, and counts by its path.
std::optional<BatchJournal::Unfinished> BatchUpload::unfinishedImportOf(const FileInPass& file)
{
    const QString& source = file.source;
    const QString& identity = file.identity;
    const auto sameFile = [this, &source, &identity](const BatchJournal::Unfinished& entry) {
        return BatchJournal::digestOf(identity).isEmpty() || isTheFileTaken(source, entry) ||
               BatchJournal::beginsWith(source, entry);
    };
    auto unfinished = m.journal.unfinished(identity, sameFile);
    if (!unfinished)
        return takenUnderAnotherName(file);
    if (unfinished->found == BatchJournal::Found::ByBytes) {
        // The bytes of an unfinished import under another name: that import.
        // Its record stays for a file still at its own path (sent again). The
        // file taken itself, renamed, is still known by its identity (written
        // to in place later, it is still that file).
        m.journal.adopt(identity, unfinished->identity,
                        m.files.fileExists(BatchJournal::pathOf(unfinished->identity)),
                        isTheFileTaken(source, *unfinished) ? unfinished->fileId : QString());
        unfinished = m.journal.unfinished(identity, sameFile);
    }
    if (!unfinished || unfinished->found != BatchJournal::Found::ByPath)
        return unfinished;
    // A record found by the path alone whose file was moved away (its filing
    // is repaired at the next try) belongs to a file that is gone; a target
    // another file took holds no move of it.
    // Changed in place after an import that was stopped before anything of
    // it could be posted: a new version, imported as any file.
    if (unfinished->target.isEmpty() && !unfinished->mayHavePosted() && !unfinished->interrupted) {
        m.journal.filed(unfinished->identity, QString());
        dropKeptCopy(unfinished->identity);
        return std::nullopt;
    }
    // Another file than the one taken stands at the path, beginning with its
    // bytes. When the one taken was renamed away (another file of the folder
    // holds its bytes and carries the import on), this one is new, imported
    // below. Otherwise it is that import, saved again through a new file (as
    // most programs save), grown or not: a file beginning with the journalled
    // bytes is that import however it was written.
    if (replacedSinceTaken(*unfinished) && adoptCopies(*unfinished, source)) {
        m.journal.filed(unfinished->identity, QString());
        return std::nullopt;
    }
    return unfinished;
}

// An unfinished import of the source folder no longer at its path (nothing there
// is it, and no move of it landed): the file taken itself under another name
// (renamed, then written to in place), or a file of the folder that begins with
// its bytes (renamed, then saved again grown), is that import, changed since. It
// takes the record over, known by the journalled bytes (and, the file taken
// itself, by its identity).
std::optional<BatchJournal::Unfinished> BatchUpload::takenUnderAnotherName(const FileInPass& file)
{
    if (!file.taken)
        return std::nullopt;
    for (const BatchJournal::Unfinished& entry : m.journal.begunIn(m.context.state.batch.SourceFolder)) {
        const QString path = BatchJournal::pathOf(entry.identity);
        const QString digest = BatchJournal::digestOf(entry.identity);
        if (path == file.source || digest.isEmpty() || entry.length < 0 ||
            (!entry.target.isEmpty() && m.files.fileExists(entry.target)) ||
            (m.files.fileExists(path) &&
             (isTheFileTaken(path, entry) || BatchJournal::beginsWith(path, entry))))
            continue;
        const bool itself = isTheFileTaken(file.source, entry);
        if (!itself &&
            (entry.length > file.taken->identity().size || !BatchJournal::beginsWith(file.source, entry)))
            continue;
        const QString identity = BatchJournal::identityOf(file.source, digest);
        m.journal.adopt(identity, entry.identity, false, itself ? entry.fileId : QString());
        auto unfinished = m.journal.unfinished(identity);
        if (unfinished)
            unfinished->changed = true;
        return unfinished;
    }
    return std::nullopt;
}

// The package's login checked with a connection of its own, then closed (the
// import connects again): false when it fails, the file left where it is.
bool BatchUpload::packageLoginWorks()
{
    auto& context = m.context;
    auto& package = context.state.package;
    // A connection a previous file left open is closed before its workspace
    // is replaced.
    importer::disconnectAfterError(context);
    const QString code = context.mainWindow.lblCorvelVersion();
    if (importer::hasEngine(code))
        package.VdoEngine = context.createEngine(importer::engineClassFor(code));
    if (!package.VdoEngine)
        throw basic::RuntimeError(basic::err::ObjectVariableNotSet);
    const basic::ObjectRef workspaces =
        automation::toObject(package.VdoEngine->get(QStringLiteral("Workspaces")));
    package.VdoWorkspace = automation::toObject(workspaces->call(
        QStringLiteral("Add"), {basic::Variant(QStringLiteral("Quillar Vorlen BatchUpload"))}));
    if (!loginWorks())
        return false;
    readSetupAndDisconnect();
    return true;
}

// The import of the bytes taken, the file recorded in the journal first and
// each document as it goes; then what stands at the path is set against them
// (the file filed is the file imported).
void BatchUpload::importFile(FileInPass& file)
{
    auto& context = m.context;
    auto& batch = context.state.batch;
    batch.CurrentFilePath = file.source;
    // Each error file holds its own file's errors only.
    batch.BatchErrors.clear();
    QString result;
    {
        if (!file.identity.isEmpty()) {
            m.journal.begin(file.identity, file.source, file.length,
                            file.taken ? fileIdOf(file.taken->identity()) : QString());
            if (file.taken)
                file.keptHold = keepCopy(*file.taken, file.identity);
        }
        JournalHooks hooks(batch, m.journal, file.identity);
        // The import reads the bytes just taken, those the journal names; a file
        // taken in part, or refused as it was taken, is refused on that alone.
        batch.GivenSnapshot = file.taken ? file.taken : file.takenInPart;
        batch.GivenRefusal = file.refusal;
        result = ValidateAndImportBatchFile();
        batch.GivenSnapshot.reset();
        batch.GivenRefusal.reset();
    }
    file.imported = result == QLatin1String(True);
    if (file.taken && context.state.line.Snapshot)
        file.taken = context.state.line.Snapshot;
    context.state.line.Snapshot.reset();
    file.onDisk = file.taken ? file.taken->compareWithDisk() : onDiskByIdentity(file);
}

// The file taken no longer at its path once imported: renamed within the source
// folder (a user fixing a name, a sender marking it done), or moved out and put
// back as a copy. Still in the folder, under any name, it is this import: the
// file taken itself (device, inode, birth time), else a file of the bytes taken
// (under its own name first). Its record follows it there and it is filed from
// there, never taken again as a new file.
void BatchUpload::followTheFileTaken(FileInPass& file)
{
    using OnDisk = basic::FileSnapshot::OnDisk;
    if (!file.taken || file.identity.isEmpty() ||
        (file.onDisk != OnDisk::Gone && file.onDisk != OnDisk::Replaced))
        return;
    const auto entry = m.journal.unfinished(file.identity);
    if (!entry)
        return;
    const auto holdsTheBytesTaken = [&](const shell::FileEntry& f) {
        return f.size == file.taken->identity().size && holdsTheBytes(f.path, *entry);
    };
    std::vector<shell::FileEntry> files = m.files.listFiles(m.context.state.batch.SourceFolder);
    // What stands at its own path comes first among the files of its bytes.
    std::stable_partition(files.begin(), files.end(),
                          [&](const shell::FileEntry& f) { return f.path == file.source; });
    std::optional<shell::FileEntry> found;
    bool itself = false;
    for (const shell::FileEntry& f : files) {
        if (isTheFileTaken(f.path, *entry)) {
            found = f;
            itself = true;
            break;
        }
    }
    for (const shell::FileEntry& f : files) {
        if (found)
            break;
        if (holdsTheBytesTaken(f))
            found = f;
    }
    if (!found)
        return;
    file.onDisk = itself && !holdsTheBytes(found->path, *entry) ? OnDisk::Changed : OnDisk::Same;
    if (found->path == file.source)
        return; // a copy of the bytes taken under its own name: filed by its path
    const QString identity = BatchJournal::identityOf(found->path, BatchJournal::digestOf(file.identity));
    m.journal.adopt(identity, file.identity, false, itself ? entry->fileId : QString());
    file.identity = identity;
    file.source = found->path;
    m.context.state.batch.CurrentFilePath = found->path;
}

// The file filed after its import, by what stands at its path now. Changed in
// place after documents of it were posted: never imported again; the error
// file names what was posted from the version taken. A file no longer at its
// path is filed from the bytes taken only while its folder is the one it was
// taken from: a source folder moved aside and made again takes its files with
// it, so the file is elsewhere and may come back (then known by its bytes, as a
// file that went away during its import).
void BatchUpload::fileAfterImport(FileInPass& file)
{
    auto& batch = m.context.state.batch;
    const bool changedAfterPosting = file.onDisk == basic::FileSnapshot::OnDisk::Changed;
    if (changedAfterPosting)
        file.imported = false;
    batch.FilingCounter = nextFilingCounter(batch.FilingCounter);
    const QString target = file.imported ? batch.SuccessFolder : batch.ErrorFolder;
    const bool atItsPath = file.onDisk == basic::FileSnapshot::OnDisk::Same || changedAfterPosting;
    const bool folderKept = !file.folderTaken.isEmpty() && folderAt(batch.SourceFolder) == file.folderTaken;
    if (atItsPath || (file.taken && !file.identity.isEmpty() && folderKept)) {
        fileImportedInto(file, target, atItsPath, changedAfterPosting);
    } else if (!file.identity.isEmpty()) {
        const auto entry = m.journal.unfinished(file.identity);
        if (!entry || entry->posted().isEmpty())
            m.journal.filed(file.identity, QString()); // gone, nothing of it posted: nothing to guard
        else
            m.journal.vanished(file.identity); // only the same bytes coming back are this file
    }
}

// Into `target`: the file at its path, or the bytes taken when it is no longer
// there (another file now under the name, a sender's rename, is a new one: it
// stays). A failed file's errors are kept first, so that a move that fails or a
// kill after it loses none; a pass that failed after some commits names them,
// lest the file be imported again whole.
void BatchUpload::fileImportedInto(const FileInPass& file, const QString& target, bool atItsPath,
                                   bool changedAfterPosting)
{
    auto& batch = m.context.state.batch;
    if (!file.imported && !file.identity.isEmpty()) {
        const auto entry = m.journal.unfinished(file.identity);
        if (entry && entry->mayHavePosted()) {
            const QStringList documents = documentLines(*entry);
            batch.BatchErrors.insert(batch.BatchErrors.begin(), documents.begin(), documents.end());
        }
        if (changedAfterPosting)
            batch.BatchErrors.insert(batch.BatchErrors.begin(), QLatin1String(ChangedWhileImported));
        m.journal.errors(file.identity, nonEmpty(batch.BatchErrors));
    }
    const QString name = atItsPath ? fileInto(file.name, target, file.identity, !file.imported)
                                   : fileTaken(*file.taken, file.name, target, file.identity, !file.imported);
    // An error file that could not be written is written from the journal
    // before the next file (repairFilings).
    const bool written = file.imported || WriteBatchErrorCsv(m.context, name, batch.ErrorFolder);
    if (!file.identity.isEmpty() && written) {
        m.journal.filed(file.identity, joinPath(target, name));
        dropKeptCopy(file.identity);
    }
}

// After a file's failure: the connection closed, the objects dropped, the import's
// status reset.
void BatchUpload::releaseAfterFailure()
{
    auto& package = m.context.state.package;
    try {
        if (package.VdoWorkspace)
            package.VdoWorkspace->call(QStringLiteral("Disconnect"));
    } catch (const basic::RuntimeError&) {
        // The objects go anyway.
    }
    package.VdoConnected = false;
    ReleaseVdoObjects();
    importer::ResetImportStatus(m.context);
    m.context.mainWindow.setMnuFilenewEnabled(false);
}

// The package login, checked with the settings form's user and password. Any
// failure here leaves the file where it is, without a message, except an empty
// data path.
bool BatchUpload::loginWorks()
{
    auto& context = m.context;
    QString dataPath;
    try {
        dataPath = basic::Trim(settings::readSetting(QStringLiteral("VorlenDataPath")));
    } catch (const basic::RuntimeError&) {
        return false;
    }
    if (dataPath.isEmpty()) {
        forms::MsgBox(
            QStringLiteral("Not a valid Vorlen Data Path or empty....Quillar Vorlen Import will not import "
                           "data to Vorlen. Please enter the Vorlen Data Path and company name in the "
                           "Quillar Vorlen Import Settings"),
            forms::Critical, QStringLiteral("Vorlen Data Connection Error"));
        return false;
    }
    try {
        const basic::ObjectRef& workspace = context.state.package.VdoWorkspace;
        const automation::Args login{basic::Variant(dataPath + QStringLiteral("\\ACCDATA")),
                                     basic::Variant(context.settingsForm.txtUserName()),
                                     basic::Variant(context.settingsForm.txtPassword()),
                                     basic::Variant(QStringLiteral("Quillar Vorlen Import"))};
        if (!basic::CBool(workspace->call(QStringLiteral("IsValidUser"), login)))
            return false;
        return basic::CBool(workspace->call(QStringLiteral("Connect"), login));
    } catch (const basic::RuntimeError&) {
        return false;
    }
}

void BatchUpload::readSetupAndDisconnect()
{
    auto& package = m.context.state.package;
    const basic::ObjectRef setup = automation::toObject(package.VdoWorkspace->call(
        QStringLiteral("CreateObject"), {basic::Variant(QStringLiteral("SetupData"))}));
    setup->call(QStringLiteral("Open"), {basic::Variant(int16_t(0))});
    setup->call(QStringLiteral("Read"), {basic::Variant(int16_t(1))});
    setup->value({basic::Variant(QStringLiteral("BASE_CURRENCY"))});
    setup->call(QStringLiteral("Close"));
    if (m.pumpEvents)
        m.pumpEvents();
    package.VdoWorkspace->call(QStringLiteral("Disconnect"));
    package.VdoWorkspace.reset();
    package.VdoConnected = false; // the import connects again
}

// Moves the current file into `target` under its new name, never over a file
// already there, the target recorded first; returns the name.
QString BatchUpload::fileInto(const QString& fileName, const QString& target, const QString& identity,
                              bool failing)
{
    const auto& batch = m.context.state.batch;
    const QString name = freeFiledName(fileName, target);
    if (!identity.isEmpty())
        m.journal.moving(identity, joinPath(target, name), failing);
    // The move goes by the path: a file renamed over it since it was judged (a
    // sender's) would be moved in its place, and the one taken lost. Looked at
    // again just before the move, the records written; then it stays for the
    // next pass, which files the bytes kept beside the journal. A file of the
    // bytes taken is that file; for an interrupted import that changed since, so
    // is one that begins with them (saved again, grown, through a new file).
    if (!identity.isEmpty()) {
        const auto entry = m.journal.unfinished(identity);
        if (entry && !entry->fileId.isEmpty() && !isTheFileTaken(batch.CurrentFilePath, *entry) &&
            !holdsTheBytes(batch.CurrentFilePath, *entry) &&
            !changedInterruptedImport(batch.CurrentFilePath, *entry))
            throw basic::RuntimeError(basic::err::PathFileAccessError,
                                      QStringLiteral("Another file was put at ") + batch.CurrentFilePath +
                                          QStringLiteral(" while it was being filed; it is filed at the next "
                                                         "pass"));
    }
    try {
        m.files.moveFile(batch.CurrentFilePath, filePath(target, name));
        dropKeptCopyNow(identity); // the target holds the file now
    } catch (const basic::RuntimeError& e) {
        // Not a kill: the program goes on with the file where the move left it.
        dropKeptCopyNow(identity);
        // Not a kill: the file is later filed saying that its filing failed.
        if (!identity.isEmpty()) {
            try {
                m.journal.unfiled(identity, e.description());
            } catch (const basic::RuntimeError&) {
                // Then it reads as interrupted.
            }
        }
        throw;
    }
    return name;
}

// The file taken once for its import (the snapshot the import reads) and its
// identity in the journal: its path and the digest of the bytes taken, with how
// many bytes that is. A file the import refuses while it is taken (past a bound,
// or larger than any within them) is known as identify knows it: the bytes
// within the bounds and its size; the import refuses it on what was taken, or
// by the taking's own error, and never reads the path again.
void BatchUpload::takeFile(FileInPass& file)
{
    std::shared_ptr<const basic::FileSnapshot> taken;
    try {
        taken = importer::takeImportFile(file.source, true);
    } catch (const basic::RuntimeError& e) {
        if (e.number() != basic::err::OutOfStringSpace)
            throw;
        file.refusal = e;
    }
    if (taken && taken->takenWhole()) {
        file.identity = BatchJournal::identityOf(file.source, taken->identity().digestHex());
        file.length = taken->takenBytes();
        file.taken = taken;
        return;
    }
    file.takenInPart = taken;
    file.identity = BatchJournal::identify(file.source, &file.length);
}

// What stands at the path after the import of a file not taken whole: by the
// digest its record was begun with (another file renamed over it meanwhile is a
// new one), or by the path alone for a file that may not be read.
basic::FileSnapshot::OnDisk BatchUpload::onDiskByIdentity(const FileInPass& file) const
{
    if (!m.files.fileExists(file.source))
        return basic::FileSnapshot::OnDisk::Gone;
    const QString digest = BatchJournal::digestOf(file.identity);
    if (file.unreadable || digest.isEmpty())
        return basic::FileSnapshot::OnDisk::Same;
    try {
        return BatchJournal::digestOf(BatchJournal::identify(file.source)) == digest
                   ? basic::FileSnapshot::OnDisk::Same
                   : basic::FileSnapshot::OnDisk::Replaced;
    } catch (const basic::RuntimeError&) {
        return basic::FileSnapshot::OnDisk::Same; // unreadable now: filed by its path, as one never read
    }
}

// A file that changed on disk while nothing of it was posted stays in the source
// folder for a later pass, as a new version: the import stopped before its pass
// that commits, or the file was written to in place and no document of it was
// posted. Its journal record is closed (nothing to guard).
bool BatchUpload::leftForALaterPass(const QString& identity, basic::FileSnapshot::OnDisk onDisk)
{
    const bool stoppedBeforePosting = m.context.state.driver.FileChangedBeforeImport;
    bool nothingPosted = stoppedBeforePosting;
    if (!nothingPosted && onDisk == basic::FileSnapshot::OnDisk::Changed) {
        const auto entry = identity.isEmpty() ? std::nullopt : m.journal.unfinished(identity);
        nothingPosted = entry && !entry->mayHavePosted();
    }
    if (!nothingPosted)
        return false;
    if (!identity.isEmpty()) {
        m.journal.filed(identity, QString());
        dropKeptCopy(identity);
    }
    return true;
}

// Files the bytes taken into `target` when the file is no longer at its path (a
// new file renamed over it, or gone): written to the part copy, flushed, then
// renamed to its filed name, the target recorded first; returns the name.
QString BatchUpload::fileTaken(const basic::FileSnapshot& taken, const QString& fileName,
                               const QString& target, const QString& identity, bool failing)
{
    const QString name = freeFiledName(fileName, target);
    if (!identity.isEmpty())
        m.journal.moving(identity, joinPath(target, name), failing, true);
    const QString filed = filePath(target, name);
    const QString part = shell::partFilePath(filed);
    m.files.removeFile(part);
    taken.writeTo(part);
    m.files.moveFile(part, filed);
    dropKeptCopyNow(identity); // the target holds the bytes now
    return name;
}

QString BatchUpload::keptCopyPath(const QString& journalPath, const QString& identity)
{
    return BatchJournal::keptFolder(journalPath) + QLatin1Char('/') + BatchJournal::digestOf(identity);
}

QString BatchUpload::fileIdOf(const basic::FileIdentity& identity)
{
    QString id = QStringLiteral("%1:%2").arg(identity.device).arg(identity.inode);
    if (identity.bornNs != 0)
        id += QLatin1Char(':') + QString::number(identity.bornNs);
    return id;
}

// Whether the file at `path` is the one the unfinished import took (its record
// names it). False when it cannot tell: no such record, or nothing there.
bool BatchUpload::isTheFileTaken(const QString& path, const BatchJournal::Unfinished& entry) const
{
    if (entry.fileId.isEmpty())
        return false;
    const std::optional<basic::FileIdentity> now = basic::statIdentity(path, basic::Links::Refuse);
    return now && fileIdOf(*now) == entry.fileId;
}

// Whether the file at `path` holds exactly the bytes the unfinished import
// journalled (a copy of them put back under the name is that file).
bool BatchUpload::holdsTheBytes(const QString& path, const BatchJournal::Unfinished& entry) const
{
    const QString digest = BatchJournal::digestOf(entry.identity);
    try {
        return !digest.isEmpty() && BatchJournal::digestOf(BatchJournal::identify(path)) == digest;
    } catch (const basic::RuntimeError&) {
        return false; // not readable: not known to hold them
    }
}

// The bytes taken, kept beside the journal until the file is filed: a run killed
// after it posted from them takes them with it, and the file at the path may by
// then be another. Without room for them recovery does as it did before.
shell::FileHandle BatchUpload::keepCopy(const basic::FileSnapshot& taken, const QString& identity)
{
    const QString path = keptCopyPath(m.journal.path(), identity);
    try {
        QDir().mkpath(shell::parentFolder(path));
        m.files.removeFile(path);
        taken.writeTo(path);
    } catch (const basic::RuntimeError&) {
        m.files.removeFile(path);
        return {};
    }
    shell::FileHandle hold(::open(basic::fileNameBytes(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (hold && ::flock(hold.fd(), LOCK_EX | LOCK_NB) != 0)
        return {};
    return hold;
}

// Once the bytes are filed (or the file is where a move that failed left it, the
// program still at work), though the record is still open: unless another
// unfinished import holds the same bytes.
void BatchUpload::dropKeptCopyNow(const QString& identity)
{
    if (!identity.isEmpty() && !BatchJournal::digestOf(identity).isEmpty() &&
        m.journal.unfinishedByDigest(identity) <= 1)
        m.files.removeFile(keptCopyPath(m.journal.path(), identity));
}

void BatchUpload::dropKeptCopy(const QString& identity)
{
    if (!BatchJournal::digestOf(identity).isEmpty() && m.journal.unfinishedByDigest(identity) == 0)
        m.files.removeFile(keptCopyPath(m.journal.path(), identity));
}

// The unfinished import's file was taken as another inode than the one at its
// path now: it was renamed away, or a new file renamed over it.
bool BatchUpload::replacedSinceTaken(const BatchJournal::Unfinished& entry)
{
    // A move that happened is repaired, not taken for a replaced file.
    if (entry.fileId.isEmpty() || entry.interrupted ||
        (!entry.target.isEmpty() && m.files.fileExists(entry.target)))
        return false;
    const QString path = BatchJournal::pathOf(entry.identity);
    return m.files.fileExists(path) && !isTheFileTaken(path, entry);
}

// An interrupted import whose file was renamed over before the restart, or is gone
// under any name: the bytes it posted from, kept beside the journal, are filed
// into the error folder as an interrupted file, `note` saying which (a new file
// under the name is left to be imported).
void BatchUpload::fileReplacedInterrupted(const QString& fileName, BatchJournal::Unfinished entry,
                                          const QString& note)
{
    auto& batch = m.context.state.batch;
    batch.FilingCounter = nextFilingCounter(batch.FilingCounter);
    const QString& errorFolder = batch.ErrorFolder;
    m.journal.interrupted(entry.identity, false);
    entry.interrupted = true;
    entry.changed = false; // what is filed is what was taken
    const QString name = freeFiledName(fileName, errorFolder);
    m.journal.moving(entry.identity, joinPath(errorFolder, name), true, true);
    m.files.moveFile(keptCopyPath(m.journal.path(), entry.identity), filePath(errorFolder, name));
    writeErrorFile(m.context, name, errorFolder, interruptedLines(entry) << note);
    filingComplete(entry, joinPath(errorFolder, name));
}

// A filed name in `target` that nothing has yet: a link to nothing, a folder or
// a FIFO there takes the name as a file does (a move never lands on it).
QString BatchUpload::freeFiledName(const QString& fileName, const QString& target)
{
    auto& batch = m.context.state.batch;
    // The folder at the filing path may have been replaced while the file was
    // imported (a link to the source folder put there).
    if (shell::folderWithin(target, batch.SourceFolder))
        throw FilingRefused(basic::err::PathFileAccessError,
                            target + QStringLiteral(" is the Source file path or lies inside it: ") +
                                batch.SourceFolder + QStringLiteral("; nothing is filed into it."));
    QString name = filedName(fileName, basic::Clock::now(), batch.FilingCounter);
    for (int tries = 0; m.files.nameTaken(filePath(target, name)); ++tries) {
        if (tries > 65536)
            throw basic::RuntimeError(58, QStringLiteral("File already exists: ") + joinPath(target, name));
        name = stampedFiledName(fileName, basic::Clock::now(), batch.FilingCounter);
        batch.FilingCounter = nextFilingCounter(batch.FilingCounter);
    }
    return name;
}

// A file whose import began and was never filed goes into the error folder, with
// an error file that says so and names what was posted; it is not imported again.
void BatchUpload::fileInterrupted(const QString& fileName, BatchJournal::Unfinished entry)
{
    auto& batch = m.context.state.batch;
    batch.CurrentFilePath = filePath(batch.SourceFolder, fileName);
    batch.FilingCounter = nextFilingCounter(batch.FilingCounter);
    const QString& errorFolder = batch.ErrorFolder;
    m.journal.interrupted(entry.identity, entry.changed);
    entry.interrupted = true;
    const QString name = fileInto(fileName, errorFolder, entry.identity, true);
    writeErrorFile(m.context, name, errorFolder, interruptedLines(entry));
    filingComplete(entry, joinPath(errorFolder, name));
    m.context.mainWindow.setMnuFilenewEnabled(false);
    finishFile();
}

// A file whose filed name or error file's name would not fit the file system is
// not imported: filed into the error folder under a shortened dated name, its
// error file saying why and giving the whole name.
void BatchUpload::fileTooLong(const QString& fileName, const QString& source, int nameMax)
{
    auto& batch = m.context.state.batch;
    batch.CurrentFilePath = source;
    batch.FilingCounter = nextFilingCounter(batch.FilingCounter);
    const QString& errorFolder = batch.ErrorFolder;
    const QString name = fileInto(shortenedFileName(fileName, nameMax), errorFolder, QString(), true);
    writeErrorFile(m.context, name, errorFolder,
                   {QStringLiteral("The file name is too long to be filed; the file was not imported"),
                    QStringLiteral("File name: ") + fileName});
    m.context.mainWindow.setMnuFilenewEnabled(false);
    finishFile();
}

// A file moved by a run that ended before it was recorded as filed: a failed
// one gets the error file it may lack, from what the journal kept. One whose
// move never happened is found again in the source folder, and the part copy a
// move onto another disk left goes. One copied onto another disk whose source is
// still there with the same bytes (killed between the copy's rename and the
// unlink) is moved to the end: the source goes, and it is not imported again.
bool BatchUpload::repairFilings(const QString& current)
{
    bool removedSources = false;
    const QString& sourceFolder = m.context.state.batch.SourceFolder;
    for (const BatchJournal::Unfinished& entry : m.journal.moving()) {
        // Only the files of the folder this mode holds: another program of the
        // same user may be moving the files of its own folder right now.
        const QString source = BatchJournal::pathOf(entry.identity);
        if (!shell::sameFolder(shell::parentFolder(source), sourceFolder))
            continue;
        // Nor a move another program is still making: one whose source folder
        // was made again under it files from the same path, and holds the file
        // until it is filed. (The file this upload holds is no other's.)
        if (source != current && (shell::heldByATaker(entry.target) || shell::heldByATaker(source)))
            continue;
        try {
            if (!targetHoldsTheFile(entry)) {
                // The move never finished (another file may have taken the name
                // since): the file is found again in the source folder and filed
                // under a name not yet taken.
                m.files.removeFile(shell::partFilePath(entry.target));
                continue;
            }
            if (sourceLeftBehind(entry)) {
                if (!m.files.removeFile(BatchJournal::pathOf(entry.identity)))
                    continue; // tried again before the next file
                removedSources = true;
            }
            const QString folder = shell::parentFolder(entry.target);
            const QStringList lines = entry.interrupted ? interruptedLines(entry) : entry.errors;
            if (entry.failing) {
                if (!errorFileWritten(entry.target, lines))
                    writeErrorFile(m.context, shell::fileName(entry.target), folder, lines);
                // A part file a kill left behind goes (writing anew removes it too).
                m.files.removeFile(shell::partFilePath(filePath(folder, errorFileLeaf(entry.target))));
            }
            filingComplete(entry, entry.target);
        } catch (const basic::RuntimeError&) {
            // Tried again before the next file.
        }
    }
    return removedSources;
}

// The filing of an unfinished import complete (the file or its bytes in place,
// the error file written): its record closes. Until then its bytes are that
// import under any name, so every other file of the source folder that holds
// them (sent again, or renamed, while it was filed, also by a run that was
// killed before this) gets a copy of the record first, never imported as new.
void BatchUpload::filingComplete(const BatchJournal::Unfinished& entry, const QString& target)
{
    adoptCopies(entry, BatchJournal::pathOf(entry.identity));
    m.journal.filed(entry.identity, target);
    dropKeptCopy(entry.identity);
}

// Other files of the source folder with the bytes of the unfinished import
// filed from `source` (sent again under another name, or renamed while another
// file came under its name) are that import too: its record is copied to each, so
// that none of them is imported once it is filed.
bool BatchUpload::adoptCopies(const BatchJournal::Unfinished& entry, const QString& source)
{
    bool adopted = false;
    const auto self = m.files.fileEntry(source);
    // The size of the bytes: the file's while `source` holds them, else the
    // journalled length (the file filed meanwhile).
    const qint64 size = self ? self->size : entry.length;
    if (BatchJournal::digestOf(entry.identity).isEmpty() || (!self && !entry.changed && size < 0))
        return adopted;
    for (const shell::FileEntry& f : m.files.listFiles(m.context.state.batch.SourceFolder)) {
        // Only a file of that size can hold the import's bytes; one that changed
        // since leaves every other file to be read.
        if ((self && f.path == self->path) || (!entry.changed && f.size != size))
            continue;
        try {
            const QString identity = BatchJournal::identify(f.path);
            if (BatchJournal::digestOf(identity) != BatchJournal::digestOf(entry.identity))
                continue;
            const auto known = m.journal.unfinished(identity);
            if (!known || known->found == BatchJournal::Found::ByBytes) // no record of its own
                m.journal.adopt(identity, entry.identity, true);
            adopted = true;
        } catch (const basic::RuntimeError&) {
            // Not readable: not known to be a copy.
        }
    }
    return adopted;
}

// Whether the target of a recorded move holds the file: it exists with the
// journalled bytes, and is not another file of those bytes that took the name
// while the file itself still lies at its source (a rename leaves no source
// behind; only a copy onto another mount does). A file that may not be read has
// no digest: its target counts by its name.
bool BatchUpload::targetHoldsTheFile(const BatchJournal::Unfinished& entry)
{
    if (!m.files.fileExists(entry.target))
        return false;
    // The file taken itself, renamed there (written to in place after documents
    // of it were posted, it no longer holds the journalled bytes).
    if (isTheFileTaken(entry.target, entry))
        return true;
    const QString digest = BatchJournal::digestOf(entry.identity);
    if (digest.isEmpty())
        return true;
    if (BatchJournal::digestOf(BatchJournal::identify(entry.target)) != digest &&
        !changedInterruptedImport(entry.target, entry))
        return false;
    return !(sourceLeftBehind(entry) && oneMount(shell::parentFolder(BatchJournal::pathOf(entry.identity)),
                                                 shell::parentFolder(entry.target)));
}

// Records begun at this file's path whose file is gone (removed, renamed over, or
// filed and taken away downstream) and which this file is not: they never capture
// it. One whose bytes are still kept beside the journal (its filing never
// reached their target: killed before or inside its move, the file renamed over
// since) is filed from them as an interrupted import, naming what was posted; any
// other is closed, with a line in the error log.
void BatchUpload::closeGoneRecords(const QString& fileName, const QString& source, const QString& identity)
{
    auto& batch = m.context.state.batch;
    if (BatchJournal::digestOf(identity).isEmpty())
        return; // a file that may not be read cannot tell whose it is
    for (const BatchJournal::Unfinished& entry : m.journal.begunAt(BatchJournal::pathOf(identity))) {
        if (entry.identity == identity || isTheFileTaken(source, entry) ||
            BatchJournal::beginsWith(source, entry) || !recordedFileGone(entry))
            continue;
        if (m.files.fileExists(keptCopyPath(m.journal.path(), entry.identity))) {
            fileReplacedInterrupted(fileName, entry,
                                    QStringLiteral("Another file put under its name since was left to be "
                                                   "imported"));
            continue;
        }
        m.journal.filed(entry.identity, QString());
        dropKeptCopy(entry.identity);
        QStringList lines = documentLines(entry);
        if (!entry.mayHavePosted())
            lines.prepend(QStringLiteral("No document of this file was recorded as posted"));
        WriteErrorLog(m.security, m.context.programFolder,
                      QStringLiteral("Unfinished import closed, its file is gone: ") + entry.source +
                          QStringLiteral(" (") + lines.join(QStringLiteral("; ")) + QLatin1Char(')'),
                      batch.BatchRunning ? LogFailure::PassedOver : LogFailure::Shown);
    }
}

// Whether no file holds the bytes an unfinished import journalled: not its
// target, and no file of the source folder (renamed there, or saved again grown:
// it begins with them). A record that cannot tell (no digest or length) is never
// taken for gone.
bool BatchUpload::recordedFileGone(const BatchJournal::Unfinished& entry)
{
    const QString digest = BatchJournal::digestOf(entry.identity);
    if (digest.isEmpty() || entry.length < 0)
        return false;
    const auto holds = [&](const QString& path) {
        try {
            return BatchJournal::digestOf(BatchJournal::identify(path)) == digest;
        } catch (const basic::RuntimeError&) {
            return false; // not readable: not known to hold them
        }
    };
    if (!entry.target.isEmpty() && m.files.fileExists(entry.target) && holds(entry.target))
        return false;
    // Nor a file that begins with them (renamed, then saved again grown), nor the
    // file taken under another name (renamed, then written to in place).
    for (const shell::FileEntry& f : m.files.listFiles(m.context.state.batch.SourceFolder)) {
        if ((f.size == entry.length && holds(f.path)) ||
            (f.size > entry.length && BatchJournal::beginsWith(f.path, entry)) ||
            isTheFileTaken(f.path, entry))
            return false;
    }
    return true;
}

// Whether the error file of the file filed as `target` was written: one of its
// names (the first choice, or a stamped one) holds exactly these lines. An empty
// or cut file, or an older one of another file, is not it.
bool BatchUpload::errorFileWritten(const QString& target, const QStringList& lines)
{
    const QString folder = shell::parentFolder(target);
    const QString leaf = errorFileLeaf(shell::fileName(target));
    const QString stem = leaf.chopped(4); // before ".CSV"
    for (const shell::FileEntry& f : m.files.listFiles(folder)) {
        if (!f.name.startsWith(stem) || !f.name.endsWith(QLatin1String(".CSV")))
            continue;
        const QStringView stamp = QStringView(f.name).sliced(stem.size(), f.name.size() - stem.size() - 4);
        if (std::all_of(stamp.begin(), stamp.end(), [](QChar c) { return c.isDigit(); }) &&
            errorFileHolds(f.path, lines))
            return true;
    }
    return false;
}

// Whether the file being moved is still at its source with the bytes the target
// has too: the copy landed, the source's removal did not happen.
bool BatchUpload::sourceLeftBehind(const BatchJournal::Unfinished& entry)
{
    const QString source = BatchJournal::pathOf(entry.identity);
    const QString digest = BatchJournal::digestOf(entry.identity);
    if (digest.isEmpty() || !m.files.fileExists(source))
        return false;
    const QString atSource = BatchJournal::digestOf(BatchJournal::identify(source));
    return atSource == BatchJournal::digestOf(BatchJournal::identify(entry.target)) &&
           (atSource == digest || changedInterruptedImport(source, entry));
}

// Whether the file at `path` is an interrupted import that changed after the
// interruption (saved again, grown, through a new file), filed as such: it
// begins with the journalled bytes. What the move of such a file moves.
bool BatchUpload::changedInterruptedImport(const QString& path, const BatchJournal::Unfinished& entry)
{
    return entry.interrupted && entry.changed && BatchJournal::beginsWith(path, entry);
}

void BatchUpload::finishFile()
{
    auto& context = m.context;
    context.state.batch.CurrentFilePath.clear();
    m.window.setTxtwhereat(QStringLiteral("VBURSFM"));
    importer::ResetImportStatus(context);
    m.window.setTxtwhereat(QStringLiteral("VBURSFM2"));
    importer::ResetImportStatus(context);
    context.mainWindow.setMnuFilenewEnabled(false);
}

QString BatchUpload::ValidateAndImportBatchFile()
{
    auto& context = m.context;
    auto& window = context.mainWindow;
    auto& pass = context.state.pass;
    window.setToolbarButtonEnabled(2, false);
    pass.ValidateOK = false;
    pass.ImportOK = false;
    try {
        importer::RunImport(context);
    } catch (const basic::RuntimeError&) {
        return QStringLiteral("ShowErrorLog");
    }
    if (context.state.batch.BatchRunning) {
        window.setToolbarButtonCaption(2, QStringLiteral("&Validate"));
        window.setToolbarButtonEnabled(2, false);
        window.setToolbarButtonEnabled(1, false);
        window.setToolbarButtonEnabled(6, false);
    }
    if (pass.ImportOK) {
        window.setToolbarButtonEnabled(2, false);
        window.setToolbarButtonCaption(2, QStringLiteral("&Validate"));
        return QLatin1String(True);
    }
    return QString();
}

void BatchUpload::ReleaseVdoObjects()
{
    m.context.state.package.VdoEngine.reset();
    m.context.state.package.VdoWorkspace.reset();
}

} // namespace batch
