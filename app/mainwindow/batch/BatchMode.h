#pragma once

#include "app/mainwindow/batch/BatchStatus.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace importer {
class ImportContext;
}

namespace shell {
struct FolderListing;
class FolderLock;
class KnownFolder;
class FolderWatch;
class OpenWriters;
class TakenFile;
} // namespace shell

namespace batch {

class BatchFileSystem;
class JournalRefused;
class BatchTimer;
class BatchWindowView;

// The main window's three timers.
struct BatchTimers
{
    BatchTimer& Timer1; // the scan, every 2,000 ms
    BatchTimer& Timer2; // the pass
    BatchTimer& Timer3; // the countdown, every 1,000 ms
};

// Timer2's interval for a pass interval: the interval itself up to 60,000 ms,
// else 60,000 (longer intervals are counted in 60-second ticks).
int passTimerInterval(int32_t batchIntervalMs);

// The countdown as LabelCountDown shows it: the time of day of the difference, in
// the pattern "h:mm:ss".
QString countdownText(const QDateTime& next, const QDateTime& now);

// Whether a batch mode, of this program or another, holds the folder `file` lies
// in as its source folder (the lock it keeps on the folder is taken): such a file
// is that batch mode's to import, never one to import by hand. The folder is the
// one the path reaches, links followed (a link elsewhere to a file of the held
// folder, which an import by hand reads through), never the path's spelling.
bool heldByABatchMode(const QString& file);

// Batch-upload mode: Start and Stop, the scan, the pass and the countdown, as
// handlers the window's buttons and timers call. It runs while BatchRunning is
// True; the pass hands each queued file to `upload` (BatchUpload::BatchUploadFile).
// An upload that finds the journal holding a record this program does not know,
// or damaged (JournalRefused), stops the mode after that file.
class BatchMode
{
public:
    using Uploader = std::function<bool(const QString& fileName)>;

    BatchMode(importer::ImportContext& context, BatchWindowView& window, BatchTimers timers,
              BatchFileSystem& files, StatusListView& list, Uploader upload);
    ~BatchMode();
    BatchMode(const BatchMode&) = delete;
    BatchMode& operator=(const BatchMode&) = delete;

    // CommandStart_Click: the three folders tested (a message for each missing one,
    // error folder first), then the mode started when BatchModeEnabled is exactly 1.
    // Only one batch mode works a source folder at a time, in this program or
    // another, of this user or another: while one holds it, Start says so and
    // nothing starts. The hold ends with the mode. A folder removed and made
    // again at the source path, or replaced by a link, while the mode runs is not
    // the one held: no file is taken from it until this mode holds it too.
    void start();
    // Called by a start once the source folder is held, before anything changes;
    // false: nothing starts (the window opens the journal here).
    std::function<bool()> starting;
    // CommandStop_Click and the stop of the window's unload. While a file is being
    // imported the stop waits until that file is done (its import finishes as a
    // batch import); then it returns false, and `stopped` is called once it has
    // taken effect. True when the mode stopped at once.
    bool stop();
    // Called when a stop that had to wait has taken effect (the window may close).
    std::function<void()> stopped;
    // Appends a line to the error log (WriteErrorLog): a symbolic link in the
    // source folder is refused there, once while it stays.
    std::function<void(const QString& message)> errorLog;

    void scanTick();      // Timer1_Timer: QueueSourceFiles, then RefreshBatchStatus
    void passTick();      // Timer2_Timer
    void countdownTick(); // Timer3_Timer

    // QueueSourceFiles: every file of the source folder not yet queued is appended
    // (names compare exactly: on Linux "A.csv" and "a.csv" are two files). A
    // symbolic link is never queued.
    void QueueSourceFiles();
    void RefreshBatchStatus();

    // What the window and tests look at.
    const QStringList& queue() const { return m_queue; }
    const QDateTime& nextBatchTime() const { return m_nextBatchTime; }
    int64_t elapsedMs() const { return m_elapsedMs; }
    bool fileInProgress() const { return m_fileInProgress; }
    bool stopRequested() const { return m_stopRequested; }

private:
    // Size and modification time of a source file at the last two scans.
    struct Seen
    {
        int64_t size = -1;
        QDateTime modified;
        bool steady = false;          // the same at the last two scans
        uint64_t scan = 0;            // the last scan that listed it
        int64_t unchangedSinceMs = 0; // the scan that first saw its size and time as they are
    };

    void queueFrom(const shell::FolderListing& source);
    void refuseLink(const QString& name);
    QStringList folderRulesBroken() const;
    bool folderSettingsRefused();
    void knowFilingFolders();
    bool filingFoldersKept();
    bool foldersRefusedWhileRunning();
    void stopOverFolders(const QString& why);
    bool holdSourceFolder();
    void marker(const char* text);
    void showCountdown();
    void setNextBatchTime();
    bool takeNow(const QString& name, const QString& path);
    bool writerDone(const QString& name, const shell::TakenFile& taken);
    bool hasOtherNames(const QString& name, const QString& path);
    bool writerSeen(const QString& path, bool& complete);
    bool quietLongEnough(const QString& name) const;
    void watchSource();
    bool sourceStillHeld();
    void forgetSourceFiles();
    bool holdSourceAgain();
    bool refusedBeforeImport(const QString& name, const QString& path);
    void runPass();
    void uploadQueued(const QString& name, const QString& path);
    void stopNow();
    bool queued(const QString& name) const;
    void enqueue(const QString& name);
    void unqueue(const QString& name);
    void passFailed(const QString& name, const QString& what);
    void journalRefused(const JournalRefused& refusal);

    importer::ImportContext& m_context;
    BatchWindowView& m_window;
    BatchTimers m_timers;
    BatchFileSystem& m_files;
    StatusListView& m_list;
    BatchStatusScan m_status; // what the status list's folders gave at the last scan
    Uploader m_upload;
    std::unique_ptr<shell::FolderLock> m_sourceLock; // while the mode runs
    std::unique_ptr<shell::FolderWatch> m_watch;     // the source folder's writers, while it runs
    std::unique_ptr<shell::OpenWriters> m_writers;   // the writers seen, looked for once a pass
    bool m_sourceLost = false;                       // the folder at the source path is not the one held
    // The filing folders Start judged, known by identity while the mode runs.
    std::unique_ptr<shell::KnownFolder> m_successFolder, m_errorFolder;

    QStringList m_queue;               // BatchQueue: names, compared exactly
    QSet<QString> m_queued;            // the same names, looked up once a scan for each file
    QSet<QString> m_refused;           // links of the source folder written to the error log
    QSet<QString> m_failedInPass;      // files whose pass failure the error log has
    QSet<QString> m_takenUnchecked;    // files the error log has as taken unchecked
    QHash<QString, bool> m_otherNames; // files found with a second name: whether the error log has them
    QSet<QString> m_refusedFiles;      // files the error log has as refused before their import
    QHash<QString, Seen> m_seen;       // by the name as listed, the files the last scan listed
    uint64_t m_scans = 0;              // scans made
    int64_t m_elapsedMs = 0;           // BatchElapsedMs, wide so that a long run cannot overflow it
    QDateTime m_nextBatchTime;         // NextBatchTime
    bool m_inPass = false;
    bool m_fileInProgress = false;
    bool m_stopRequested = false;
};

} // namespace batch
