#include "app/mainwindow/batch/BatchMode.h"

#include "app/mainwindow/batch/BatchUpload.h"

#include "app/mainwindow/batch/BatchJournal.h"
#include "app/mainwindow/batch/BatchServices.h"
#include "app/mainwindow/batch/BatchStatus.h"

#include "app/import/ErrorEntries.h"
#include "app/import/ImportContext.h"
#include "app/import/ImportLine.h"
#include "app/import/MainWindowView.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/Dates.h"
#include "platform/basic/FileNames.h"
#include "platform/basic/RuntimeError.h"
#include "platform/forms/MessageService.h"
#include "platform/shell/FileSystem.h"
#include "platform/shell/FolderLock.h"
#include "platform/shell/FolderWatch.h"
#include "platform/shell/TakingChecks.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <sys/stat.h>

namespace batch {

namespace {

constexpr int32_t Tick = 60000; // Timer2 counts longer intervals in ticks of this

const char* const Running = "&Running";

// How long a file the watch saw nothing of (there before the start) must have
// kept its size and time, where no writer of it can be ruled out, before it is
// taken: longer than a writer's pause that a watch running all along would see.
constexpr int64_t UncheckedQuietMs = 60000;

} // namespace

int passTimerInterval(int32_t batchIntervalMs)
{
    return batchIntervalMs <= Tick ? batchIntervalMs : Tick;
}

bool heldByABatchMode(const QString& file)
{
    const QString reached = QFileInfo(shell::nativeFilePath(file)).canonicalFilePath();
    const QString folder = shell::parentFolder(reached.isEmpty() ? file : reached);
    return shell::FolderLock(folder).outcome() == shell::FolderLock::Outcome::InUse;
}

QString countdownText(const QDateTime& next, const QDateTime& now)
{
    // A time of day of the difference: past due counts up the same way, a day
    // and more shows only the hours of the last day.
    const int64_t seconds = std::llabs(now.secsTo(next)) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

BatchMode::BatchMode(importer::ImportContext& context, BatchWindowView& window, BatchTimers timers,
                     BatchFileSystem& files, StatusListView& list, Uploader upload)
    : m_context(context), m_window(window), m_timers(timers), m_files(files), m_list(list),
      m_upload(std::move(upload))
{
}

BatchMode::~BatchMode() = default;

void BatchMode::marker(const char* text)
{
    m_window.setTxtwhereat(QLatin1String(text));
}

void BatchMode::setNextBatchTime()
{
    const double seconds = basic::roundHalfEven(double(m_context.state.batch.BatchIntervalMs) / 1000.0);
    m_nextBatchTime = basic::Clock::now().addSecs(int64_t(seconds));
}

void BatchMode::showCountdown()
{
    m_window.setLabelCountDown(countdownText(m_nextBatchTime, basic::Clock::now()));
}

void BatchMode::start()
{
    auto& batch = m_context.state.batch;
    auto& mainWindow = m_context.mainWindow;
    m_window.setStatusBarPanel1(QString());
    batch.BatchErrors.clear();

    const bool success = m_files.folderExists(batch.SuccessFolder);
    const bool error = m_files.folderExists(batch.ErrorFolder);
    const bool source = m_files.folderExists(batch.SourceFolder);
    if (!success || !error || !source) {
        if (!error)
            forms::MsgBox(batch.ErrorFolder +
                              QStringLiteral(" Error file destination path not defined or invalid "),
                          forms::Critical);
        if (!success)
            forms::MsgBox(
                batch.SuccessFolder +
                    QStringLiteral(" Successful Upload destination file path not defined or invalid "),
                forms::Critical);
        if (!source)
            forms::MsgBox(batch.SourceFolder + QStringLiteral(" Source file path not defined or invalid "),
                          forms::Critical);
        return;
    }
    if (folderSettingsRefused())
        return;
    if (m_window.commandStartCaption() == QLatin1String(Running))
        return;
    if (batch.BatchModeEnabled == 1 && !holdSourceFolder())
        return;

    m_window.setLabel1Visible(true);
    marker("MainSST");
    setNextBatchTime();
    marker("MainSSTC");
    showCountdown();
    m_window.setLabelCountDownVisible(true);
    if (batch.BatchModeEnabled != 1)
        return;
    batch.BatchRunning = true;
    m_stopRequested = false;
    m_sourceLost = false;
    watchSource();
    knowFilingFolders();
    m_timers.Timer2.setEnabled(true);
    m_timers.Timer1.setEnabled(true);
    m_timers.Timer3.setEnabled(true);
    m_window.setCommandStartBold(true);
    m_window.setCommandStartCaption(QLatin1String(Running));
    mainWindow.setMnuFileStartImportEnabled(false);
    mainWindow.setMnuFilenewEnabled(false);
    batch.CurrentFilePath.clear();
    importer::ResetImportStatus(m_context);
    mainWindow.setToolbarButtonCaption(2, QStringLiteral("&Validate"));
    mainWindow.setToolbarButtonEnabled(2, false);
    mainWindow.setToolbarButtonEnabled(1, false);
    mainWindow.setToolbarButtonEnabled(6, false);
    m_window.setSettingsMenuEnabled(false);
}

// A filing folder that is the source folder, or lies inside it, would have each
// pass take the filed files again: what Start refuses, error folder first.
QStringList BatchMode::folderRulesBroken() const
{
    const auto& batch = m_context.state.batch;
    const QString inside = QStringLiteral(" is the Source file path or lies inside it: ") +
                           batch.SourceFolder + QLatin1Char(' ');
    QStringList broken;
    if (shell::folderWithin(batch.ErrorFolder, batch.SourceFolder))
        broken << batch.ErrorFolder + QStringLiteral(" Error file destination path") + inside;
    if (shell::folderWithin(batch.SuccessFolder, batch.SourceFolder))
        broken << batch.SuccessFolder + QStringLiteral(" Successful Upload destination file path") + inside;
    return broken;
}

bool BatchMode::folderSettingsRefused()
{
    const QStringList broken = folderRulesBroken();
    for (const QString& rule : broken)
        forms::MsgBox(rule, forms::Critical);
    return !broken.isEmpty();
}

// While the mode runs, the filing folders are the ones Start judged, known by
// their identity as the source folder is. One replaced since (removed and made
// again, or a link put at its path) is taken up only as Start would take it.
void BatchMode::knowFilingFolders()
{
    const auto& batch = m_context.state.batch;
    m_successFolder = std::make_unique<shell::KnownFolder>(batch.SuccessFolder);
    m_errorFolder = std::make_unique<shell::KnownFolder>(batch.ErrorFolder);
}

bool BatchMode::filingFoldersKept()
{
    const auto& batch = m_context.state.batch;
    if (!m_successFolder ||
        (m_successFolder->isAt(batch.SuccessFolder) && m_errorFolder->isAt(batch.ErrorFolder)))
        return true;
    if (foldersRefusedWhileRunning())
        return false;
    knowFilingFolders();
    return true;
}

// A folder taken up while the mode runs that breaks Start's rules stops it.
bool BatchMode::foldersRefusedWhileRunning()
{
    const QStringList broken = folderRulesBroken();
    if (broken.isEmpty())
        return false;
    stopOverFolders(broken.join(QLatin1Char(' ')));
    return true;
}

// Filing into the source folder would have each pass take the filed files again:
// the mode stops, the window and the error log saying why (no box: nobody may be
// watching). During a file, it stops once that file is done.
void BatchMode::stopOverFolders(const QString& why)
{
    m_window.setStatusBarPanel1(
        QStringLiteral("Batch mode stopped: a filing folder is the source folder or lies inside it"));
    if (errorLog) {
        try {
            errorLog(why.trimmed() + QStringLiteral(" Batch mode was stopped."));
        } catch (...) {
            // The log itself failed: the window says it all the same.
        }
    }
    if (m_inPass || m_fileInProgress) {
        m_stopRequested = true;
        return;
    }
    stopNow();
    if (stopped)
        stopped();
}

// Two batch modes on one folder would take the same files: both import them.
bool BatchMode::holdSourceFolder()
{
    const auto& batch = m_context.state.batch;
    auto lock = std::make_unique<shell::FolderLock>(batch.SourceFolder);
    if (lock->outcome() == shell::FolderLock::Outcome::InUse) {
        forms::MsgBox(batch.SourceFolder + QStringLiteral(" Source file path is in use by another batch "
                                                          "upload; only one may work it at a time "),
                      forms::Critical);
        return false;
    }
    // A folder whose file system has no such locks still runs, with a word said.
    if (!lock->held() && errorLog)
        errorLog(QStringLiteral("The source folder could not be held for this batch upload alone (") +
                 lock->reason() + QStringLiteral("); another may work it at the same time: ") +
                 batch.SourceFolder);
    m_sourceLock = std::move(lock);
    if (starting && !starting()) {
        m_sourceLock.reset();
        return false;
    }
    return true;
}

bool BatchMode::stop()
{
    if (m_fileInProgress) {
        m_stopRequested = true;
        return false;
    }
    stopNow();
    return true;
}

void BatchMode::stopNow()
{
    auto& mainWindow = m_context.mainWindow;
    m_timers.Timer2.setEnabled(false);
    m_timers.Timer1.setEnabled(false);
    m_timers.Timer3.setEnabled(false);
    m_window.setCommandStartBold(false);
    m_window.setLabel1Visible(false);
    mainWindow.setMnuFilenewEnabled(true);
    mainWindow.setToolbarButtonEnabled(1, true);
    mainWindow.setToolbarButtonEnabled(6, true);
    mainWindow.setToolbarButtonEnabled(5, true);
    m_window.setLabelCountDownVisible(false);
    m_window.setCommandStartCaption(QStringLiteral("&Start"));
    forgetSourceFiles();
    m_watch.reset();
    m_writers.reset();
    m_sourceLost = false;
    m_successFolder.reset();
    m_errorFolder.reset();
    m_elapsedMs = 0;
    m_list.clear();
    m_context.state.batch.BatchRunning = false;
    m_stopRequested = false;
    m_sourceLock.reset();
}

void BatchMode::scanTick()
{
    const auto& batch = m_context.state.batch;
    // Each folder is read once a scan: the source folder's reading serves the
    // queue and the list.
    const shell::FolderListing source = m_files.listFolder(batch.SourceFolder);
    if (m_watch)
        m_watch->update(); // read often, so that the system's queue of events never runs over
    if (!filingFoldersKept())
        return;
    if (sourceStillHeld())
        queueFrom(source);
    else if (!m_successFolder)
        return; // stopped over the folder at the source path
    m_status.refresh(m_list, m_files, batch.SuccessFolder, batch.ErrorFolder, batch.SourceFolder,
                     &source.files);
}

bool BatchMode::queued(const QString& name) const
{
    return m_queued.contains(name);
}

void BatchMode::enqueue(const QString& name)
{
    m_queue << name;
    m_queued.insert(name);
}

void BatchMode::unqueue(const QString& name)
{
    if (m_queued.remove(name))
        m_queue.removeOne(name);
    m_failedInPass.remove(name); // a file that comes back is a file anew
    m_takenUnchecked.remove(name);
    m_otherNames.remove(name);
    m_refusedFiles.remove(name);
}

void BatchMode::QueueSourceFiles()
{
    queueFrom(m_files.listFolder(m_context.state.batch.SourceFolder));
}

void BatchMode::queueFrom(const shell::FolderListing& source)
{
    // Each name is looked up in hashes, and what the last scan saw is brought up
    // to date in place: a scan costs in proportion to the files waiting, however
    // many there are.
    ++m_scans;
    const int64_t now = basic::Clock::now().toMSecsSinceEpoch();
    for (const shell::FileEntry& f : source.files) {
        if (!queued(f.name))
            enqueue(f.name);
        const auto before = m_seen.find(f.name);
        if (before == m_seen.end()) {
            m_seen.insert(f.name, Seen{f.size, f.modified, false, m_scans, now});
            continue;
        }
        // Seen by the last scan too (a name it did not list is gone from m_seen).
        before->steady = before->size == f.size && before->modified == f.modified;
        if (!before->steady)
            before->unchangedSinceMs = now;
        before->size = f.size;
        before->modified = f.modified;
        before->scan = m_scans;
    }
    if (size_t(m_seen.size()) > source.files.size())
        m_seen.removeIf([&](const QHash<QString, Seen>::iterator& it) { return it->scan != m_scans; });
    const QSet<QString> links(source.links.begin(), source.links.end());
    m_refused.removeIf([&](const QString& name) { return !links.contains(name); });
    for (const QString& name : source.links)
        refuseLink(name);
}

// A symbolic link is never followed: not imported, not moved, not listed, and
// written to the error log once while it stays.
void BatchMode::refuseLink(const QString& name)
{
    unqueue(name);
    if (m_refused.contains(name))
        return;
    m_refused.insert(name);
    if (errorLog)
        errorLog(QStringLiteral("Symbolic link refused, not imported: ") +
                 joinPath(m_context.state.batch.SourceFolder, name));
}

void BatchMode::RefreshBatchStatus()
{
    const auto& batch = m_context.state.batch;
    m_status.refresh(m_list, m_files, batch.SuccessFolder, batch.ErrorFolder, batch.SourceFolder);
}

// A file is taken once two scans in a row found it the same, and it is still so:
// one still being written waits.
bool BatchMode::takeNow(const QString& name, const QString& path)
{
    const auto seen = m_seen.constFind(name);
    if (seen == m_seen.constEnd() || !seen->steady)
        return false;
    const auto entry = m_files.fileEntry(path);
    return entry && entry->size == seen->size && entry->modified == seen->modified;
}

void BatchMode::passTick()
{
    if (m_inPass)
        return; // a tick while the pass lets window events run
    const int32_t interval = m_context.state.batch.BatchIntervalMs;
    marker("T2LI");
    m_elapsedMs += Tick;
    if (m_elapsedMs < interval && interval > Tick)
        return;
    marker("T2IST");
    setNextBatchTime();
    marker("T2ISTC");
    showCountdown();
    m_timers.Timer3.setEnabled(false);
    runPass();
    marker("T2LI0");
    m_elapsedMs = 0;
    marker("T2XE");
    if (m_timers.Timer2.enabled())
        m_timers.Timer3.setEnabled(true);
    marker("T2ST");
    setNextBatchTime();
    if (m_stopRequested) {
        stopNow();
        if (stopped)
            stopped();
    }
}

void BatchMode::runPass()
{
    m_inPass = true;
    m_writers.reset(); // looked for again by the first file that needs them
    QSet<QString> dealt;
    // Every name before `next` has been dealt with; names the pass takes out of
    // the queue move `next` back by as many, names a scan appends come after it.
    qsizetype next = 0;
    for (;;) {
        while (next < m_queue.size() && dealt.contains(m_queue.at(next)))
            ++next;
        if (next >= m_queue.size())
            break;
        const QString name = m_queue.at(next);
        dealt.insert(name);
        const qsizetype before = m_queue.size();
        // Errors of the pass are written to the error log (once a file) and the
        // next name follows.
        try {
            uploadQueued(name, filePath(m_context.state.batch.SourceFolder, name));
        } catch (const JournalRefused& e) {
            journalRefused(e);
            break;
        } catch (const FilingRefused& e) {
            stopOverFolders(e.description());
            break;
        } catch (const basic::RuntimeError& e) {
            passFailed(name, e.description() + QStringLiteral(" -") + QString::number(e.number()));
        } catch (const std::exception& e) {
            passFailed(name, QString::fromLocal8Bit(e.what()));
        } catch (...) {
            passFailed(name, QStringLiteral("An error of no known kind"));
        }
        next = std::max<qsizetype>(0, next - std::max<qsizetype>(0, before - m_queue.size()));
        if (m_stopRequested)
            break; // a stop asked for during the file takes effect now
    }
    m_inPass = false;
}

// A journal that holds a record this program does not know (a newer version's,
// written while this mode ran), or that is damaged, is no picture to judge a file
// by: the mode stops after the pass, the error log and the window say why, and
// Start refuses while the journal is so.
void BatchMode::journalRefused(const JournalRefused& refusal)
{
    m_fileInProgress = false;
    m_stopRequested = true;
    m_window.setStatusBarPanel1(QStringLiteral("Batch mode stopped: ") + refusal.brief());
    if (!errorLog)
        return;
    try {
        errorLog(refusal.whileRunning());
    } catch (...) {
        // The log itself failed: the window says it all the same.
    }
}

void BatchMode::passFailed(const QString& name, const QString& what)
{
    m_fileInProgress = false;
    if (m_failedInPass.contains(name))
        return;
    m_failedInPass.insert(name);
    if (!errorLog)
        return;
    try {
        errorLog(what + QStringLiteral("--While Batch Pass-") +
                 joinPath(m_context.state.batch.SourceFolder, name));
    } catch (...) {
        // The log itself failed: the pass goes on with the next file all the same.
    }
}

void BatchMode::uploadQueued(const QString& name, const QString& path)
{
    const auto& batch = m_context.state.batch;
    m_context.mainWindow.setTxtImportFile(joinPath(batch.SourceFolder, name));
    if (!filingFoldersKept() || !sourceStillHeld())
        return;
    if (!m_files.fileExists(path)) {
        unqueue(name);
        return;
    }
    // The setting may end in a separator or differ in case from the file system.
    if (!shell::sameFolder(path.chopped(name.size()), batch.SourceFolder))
        return;
    if (!takeNow(name, path) || refusedBeforeImport(name, path))
        return;
    // Taken without following a link (one swapped in since the scan is refused)
    // and held while no one has it open for writing, until it is filed.
    const shell::TakenFile taken(path);
    if (taken.outcome() == shell::TakenFile::Outcome::Link) {
        refuseLink(name);
        return;
    }
    if (!taken.taken() || hasOtherNames(name, path) || !writerDone(name, taken))
        return; // a second name, or still open for writing somewhere: the next pass
    if (!filingFoldersKept() || !sourceStillHeld())
        return; // a folder was replaced while the file was taken
    m_fileInProgress = true;
    const bool imported = m_upload(name);
    m_fileInProgress = false;
    if (imported)
        m_context.mainWindow.setLblStatus(QStringLiteral("Import Successfull!"));
    if (!m_files.fileExists(path))
        unqueue(name);
}

// A file with a second name (a hard link, in the source folder or in a sender's
// outbox) would be imported once for each name that comes here: it waits until it
// has one, usually moments. The error log says so once when it keeps a second
// name past a pass.
bool BatchMode::hasOtherNames(const QString& name, const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(basic::fileNameBytes(shell::nativeFilePath(path)).constData(), &st) != 0 ||
        st.st_nlink <= 1) {
        m_otherNames.remove(name);
        return false;
    }
    const auto seen = m_otherNames.find(name);
    if (seen == m_otherNames.end()) {
        m_otherNames.insert(name, false); // a name is tried once a pass: the next pass is later
        return true;
    }
    if (!*seen && errorLog) {
        *seen = true;
        errorLog(QStringLiteral("A file with more than one name waits until it has one: ") +
                 joinPath(m_context.state.batch.SourceFolder, name));
    }
    return true;
}

// Where no lease is to be had (a file of another user, a file system without
// leases) the folder's watch tells whether the file's last write was followed by
// its close. One it saw nothing of (there before the mode started, written from
// another machine, or the system lost track) waits while a process that can be
// looked at holds it open for writing; where not every writer can be looked at,
// it is taken only once its size and time have stayed as they are for longer
// than a writer's pause, and the error log says once that it was taken unchecked.
bool BatchMode::writerDone(const QString& name, const shell::TakenFile& taken)
{
    if (taken.outcome() != shell::TakenFile::Outcome::Unleased)
        return true;
    const auto writing = m_watch ? m_watch->writing(name) : shell::FolderWatch::Writing::Unknown;
    if (writing != shell::FolderWatch::Writing::Unknown)
        return writing == shell::FolderWatch::Writing::Closed;
    const QString& source = m_context.state.batch.SourceFolder;
    bool complete = false;
    if (writerSeen(filePath(source, name), complete))
        return false;
    if (complete)
        return true;
    if (!quietLongEnough(name))
        return false;
    if (!m_takenUnchecked.contains(name)) {
        m_takenUnchecked.insert(name);
        if (errorLog)
            errorLog(QStringLiteral("Taken without knowing that its writer had finished (no lease: ") +
                     QString::fromLocal8Bit(std::strerror(taken.leaseError())) +
                     QStringLiteral("; no close after its last write seen; no writer seen among the "
                                    "processes that can be looked at, not all can; unchanged for %1 s): ")
                         .arg(UncheckedQuietMs / 1000) +
                     joinPath(source, name));
    }
    return true;
}

// Whether a process holds the file open for writing, among those this program
// may look at (`complete`: every writer the file can have), looked for once a pass.
bool BatchMode::writerSeen(const QString& path, bool& complete)
{
    if (!m_writers)
        m_writers = std::make_unique<shell::OpenWriters>();
    complete = m_writers->complete() && shell::writersAllLocal(path);
    return m_writers->holds(path);
}

// Whether the scans have found the file's size and time unchanged for longer
// than a writer's pause.
bool BatchMode::quietLongEnough(const QString& name) const
{
    const auto seen = m_seen.constFind(name);
    return seen != m_seen.constEnd() &&
           basic::Clock::now().toMSecsSinceEpoch() - seen->unchangedSinceMs >= UncheckedQuietMs;
}

// From now on every file made, written or closed in the source folder is seen.
void BatchMode::watchSource()
{
    m_watch = std::make_unique<shell::FolderWatch>(m_context.state.batch.SourceFolder);
}

// The folder at the source path must be the one this mode holds. One removed and
// made again, or replaced by a link, is another folder, which a second batch mode
// may hold by now: no file is taken from it, the error log and the window say so,
// and it is taken up only once this mode holds it as a start would.
bool BatchMode::sourceStillHeld()
{
    if (m_sourceLost)
        return holdSourceAgain();
    if (!m_sourceLock || m_sourceLock->isAt(m_context.state.batch.SourceFolder))
        return true;
    m_sourceLost = true;
    m_sourceLock.reset();
    m_watch.reset();
    forgetSourceFiles();
    m_window.setStatusBarPanel1(QStringLiteral("Source folder removed or replaced: no file is taken"));
    if (errorLog)
        errorLog(QStringLiteral("The source folder was removed or replaced while batch mode ran; no file is "
                                "taken from the folder at its path until this batch upload holds it: ") +
                 m_context.state.batch.SourceFolder);
    return holdSourceAgain();
}

// What was known of the source folder's files belongs to the folder that was.
void BatchMode::forgetSourceFiles()
{
    m_queue.clear();
    m_queued.clear();
    m_seen.clear();
    m_refused.clear();
    m_failedInPass.clear();
    m_takenUnchecked.clear();
    m_otherNames.clear();
    m_refusedFiles.clear();
}

bool BatchMode::holdSourceAgain()
{
    const QString& source = m_context.state.batch.SourceFolder;
    auto lock = std::make_unique<shell::FolderLock>(source);
    if (!lock->opened())
        return false; // held by another batch mode, or no folder there yet: tried again at the next scan
    if (foldersRefusedWhileRunning())
        return false; // judged as a start would judge it
    const bool held = lock->held();
    const QString reason = lock->reason();
    m_sourceLock = std::move(lock);
    m_sourceLost = false;
    watchSource();
    m_window.setStatusBarPanel1(QString());
    if (errorLog)
        errorLog((held
                      ? QStringLiteral("This batch upload holds the folder now at the source path; its files "
                                       "are taken from now on: ")
                      : QStringLiteral("The folder now at the source path could not be held for this batch "
                                       "upload alone (") +
                            reason + QStringLiteral("); its files are taken from now on: ")) +
                 source);
    return true;
}

// A file larger than an import file can be is never read (the import would
// refuse it unread), and one this program may not remove from the source folder
// could never be filed (a filing onto another disk would leave a copy of it each
// pass): neither is imported; the error log says why once while it stays.
bool BatchMode::refusedBeforeImport(const QString& name, const QString& path)
{
    QString why;
    const auto seen = m_seen.constFind(name);
    if (seen != m_seen.constEnd() && seen->size > importer::MaxImportFileBytes)
        why = QStringLiteral("larger than an import file can be (%1 bytes; at most %2)")
                  .arg(seen->size)
                  .arg(importer::MaxImportFileBytes);
    else if (const QString refused = shell::removalRefused(path); !refused.isEmpty())
        why = QStringLiteral("it cannot be removed from the source folder, so it could not be filed (") +
              refused + QLatin1Char(')');
    if (why.isEmpty())
        return false;
    if (!m_refusedFiles.contains(name)) {
        m_refusedFiles.insert(name);
        if (errorLog)
            errorLog(QStringLiteral("Not imported, ") + why + QStringLiteral(": ") +
                     joinPath(m_context.state.batch.SourceFolder, name));
    }
    return true;
}

void BatchMode::countdownTick()
{
    marker("T3Cap");
    showCountdown();
    m_context.mainWindow.setMnuFilenewEnabled(false);
}

} // namespace batch
