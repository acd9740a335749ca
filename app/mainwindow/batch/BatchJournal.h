#pragma once

#include "platform/basic/RuntimeError.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

// The durable record that keeps batch mode from posting a file twice. Before a
// file's import begins its identity is written and flushed to disk; before the
// pass that commits, the documents it is to post (rows and customer of each) are
// written and flushed once; each document's outcome is added as the pass goes;
// a failing file's errors and the folder it is being moved into are written
// before the move; once the file is filed, that is written too. A file found
// again with an import begun and never filed (a crash, a kill, a move that
// failed) is not imported again.
//
// The journal is a text file of records, one a line: "check <TAB> kind <TAB>
// identity <TAB> value", each field percent-encoded, the check the first eight hex
// digits of the SHA-256 of the rest of the line. A record is whole or absent: one
// cut short (a crash, a full disk) fails its check, a failed write is cut back, and
// a record never joins a fragment left before it (it starts a line of its own).
// Lines of three fields without a check are records of older versions. A whole
// record of a kind this program does not know (a newer version's) refuses the
// journal (UnknownJournalRecord), and so does damage that is no crash's cut
// (DamagedJournal). Opening the journal rewrites it with only the files still
// unfinished, and so does a filing once the journal has grown past 64 KiB with
// nothing unfinished (or little), so it stays small. It
// is opened as the program's own files are (no links, no blocking, an ordinary
// file only), and each write, and the rewrite, holds a lock on it, so that two
// programs of one user can share it.
namespace batch {

// The kinds of record, in the order a rewrite writes them. This list is the one
// place a kind is named: the enum and its count follow it, and so does the one
// table in BatchJournal.cpp of what each kind is (its stored text, how a reading
// takes it, what a rewrite writes of it), whose build stops when a kind has no
// row there. The stored texts are the file's format: never changed, only added to.
#define QUILLAR_BATCH_RECORD_KINDS(X)                                                                        \
    X(Begin)       /* "begin": an import begins; the value is the file's path */                             \
    X(Length)      /* "length": how many bytes the identity's digest covers */                               \
    X(Inode)       /* "inode": the file taken (BatchUpload::fileIdOf) */                                     \
    X(Plan)        /* "plan": a document the pass that commits is to post */                                 \
    X(Posted)      /* "posted": a document committed; its number */                                          \
    X(Unposted)    /* "unposted": a document not committed */                                                \
    X(Error)       /* "error": one of a failing file's error entries */                                      \
    X(Interrupted) /* "interrupted": filed as an interrupted import ("changed": changed since) */            \
    X(Moving)      /* "moving": being moved into the success folder; the target */                           \
    X(Failing)     /* "failing": being moved into the error folder; the target */                            \
    X(FromTaken)   /* "fromtaken": the move writes the bytes taken, not the file */                          \
    X(Unfiled)     /* "unfiled": the move failed (no kill); why */                                           \
    X(Vanished)    /* "vanished": the file went away while it was imported */                                \
    X(Renamed)     /* "renamed": the identity is now the import recorded as the value */                     \
    X(Copied)      /* "copied": so too, the value keeping its own record */                                  \
    X(Filed)       /* "filed": the file is filed, its record closed */

enum class RecordKind
{
#define QUILLAR_RECORD_KIND_ENUMERATOR(kind) kind,
    QUILLAR_BATCH_RECORD_KINDS(QUILLAR_RECORD_KIND_ENUMERATOR)
#undef QUILLAR_RECORD_KIND_ENUMERATOR
};

// How many kinds there are, counted from the same list.
inline constexpr int RecordKindCount = 0
#define QUILLAR_RECORD_KIND_COUNT(kind) +1
    QUILLAR_BATCH_RECORD_KINDS(QUILLAR_RECORD_KIND_COUNT)
#undef QUILLAR_RECORD_KIND_COUNT
    ;

// A journal this program does not act on: nothing of it is taken in, nothing
// more is written, and batch mode does not start (or stops) until someone has
// looked at it. `brief` is what the status bar says of it.
class JournalRefused : public basic::RuntimeError
{
public:
    JournalRefused(const QString& description, const QString& brief);
    const QString& brief() const { return m_brief; }
    // What Start's box says, and what the error log says when a running mode stops.
    QString atStart() const { return description() + QStringLiteral(" Batch mode was not started."); }
    QString whileRunning() const { return description() + QStringLiteral(" Batch mode was stopped."); }

private:
    QString m_brief;
};

// A journal holding a whole record of a kind this program does not know, written
// by a newer version of it: what it knows of the journal would be a partial
// picture (a file it takes for unfinished may be filed, or the reverse), so it
// acts on none of it. The journal is left as it is; from then on every reading
// and writing of it raises this again.
class UnknownJournalRecord : public JournalRefused
{
public:
    explicit UnknownJournalRecord(const QString& description);
};

// A journal damaged otherwise than by a crash. A crash cuts the last record only
// (it lacks its line end); a line that fails its check with its line end (a
// flipped bit, a NUL, CR LF line ends, bytes put before the first record),
// records of an import without its `begin`, or bytes kept beside the journal
// that no record names (a journal emptied or removed after a kill) mean records
// were lost, and read as a crash's cut the import they recorded would be taken
// for a new file and posted again. The journal is left as it is; the description
// names it and the line.
class DamagedJournal : public JournalRefused
{
public:
    explicit DamagedJournal(const QString& description);
};

// The journal could not be read or written while in use (made immutable, a
// folder put in its place, a full disk). `again`: so was it at its last use,
// and no write has reached it since; what was said then still holds.
class JournalNotWritten : public basic::RuntimeError
{
public:
    JournalNotWritten(const basic::RuntimeError& failure, bool again)
        : basic::RuntimeError(failure.number(), failure.description()), m_again(again)
    {
    }
    bool again() const { return m_again; }

private:
    bool m_again;
};

class BatchJournal
{
public:
    // A document the import pass was to post, as the validate pass built it.
    struct Planned
    {
        int firstRow = 0;
        int lastRow = 0;
        QString account;
        bool operator==(const Planned&) const = default;
    };

    // How a file was found to be an unfinished import.
    enum class Found
    {
        ByIdentity, // the same path, the same bytes
        ByPath,     // the same path, other bytes (`changed` is set)
        ByBytes,    // the same bytes under another path: renamed or copied
    };

    struct Unfinished
    {
        QString identity;             // as recorded: the file's path and bytes (see adopt)
        QString source;               // the file's path when its import began
        std::vector<Planned> planned; // empty when the pass that commits never began
        QStringList outcomes;         // per document in order: its number when committed, else ""
        QStringList errors;           // a failing file's error entries, kept before its move
        QString target;               // where the file was being moved, when it was
        bool failing = false;         // the target is in the error folder
        bool interrupted = false;     // the target is the filing of an interrupted import
        bool changed = false;         // the file changed after the interruption
        bool vanished = false;        // the file went away while it was imported
        QString filingFailed;         // why its move failed, when it failed without a kill
        qint64 length = -1;           // how many bytes the digest covers (-1: not recorded)
        QString fileId;               // the file taken (BatchUpload::fileIdOf), when recorded
        bool fromKeptBytes = false;   // the move writes the bytes taken, not the file itself
        Found found = Found::ByIdentity;
        bool operator==(const Unfinished&) const = default;

        QStringList posted() const; // the committed documents
        // Some document committed, or one whose commit began without an outcome.
        bool mayHavePosted() const { return !posted().isEmpty() || planned.size() > size_t(outcomes.size()); }
    };

    // Reads (and compacts) the journal at `path`; a missing file is an empty
    // journal. Raises basic::RuntimeError when it cannot be read or rewritten (a
    // link, a FIFO or anything but an ordinary file in its place included), and
    // JournalRefused, leaving it untouched, when it holds a record this program
    // does not know or is damaged (bytes kept beside it that no record names
    // included). Kept bytes whose records are all closed (a kill between the
    // `filed` record and their removal) are removed.
    explicit BatchJournal(const QString& path);

    // The journal that reading `journal` leaves: the records of the unfinished
    // files only, each whole and checked. What opening writes back. Raises
    // JournalRefused as opening does.
    static QByteArray compacted(const QByteArray& journal);

    // One record as the journal stores it: its check, kind, identity and value,
    // and its line end.
    static QByteArray recordLine(RecordKind kind, const QString& identity, const QString& value);
    // The stored text of a kind.
    static QByteArray kindText(RecordKind kind);

    // The folder beside the journal at `journalPath` where the bytes an import
    // took are kept until its file is filed, each named by its digest.
    static QString keptFolder(const QString& journalPath);

    // "batch.journal" in the folder of this installation's settings store
    // (settings::storeFolder), so that each installation (each demo folder) has
    // its own.
    static QString defaultPath();
    // Where older versions kept the journal of every installation of a user:
    // "<configuration folder>/quillar/batch.journal".
    static QString formerPath();
    // Takes over from a journal at `former` (formerPath(), which every
    // installation of the user shared) the unfinished imports of files of
    // `sourceFolder` into the journal at `path`, so that none is forgotten: their
    // records are added to `path` (flushed), the bytes kept for them move beside
    // `path`, and `former` keeps only the others' (it goes when none is left).
    // Nothing when it is missing or is `path`. Raises basic::RuntimeError when it
    // cannot be done, and JournalRefused when it holds a record this program
    // does not know or is damaged (it is then left as it is).
    static void takeOver(const QString& former, const QString& path, const QString& sourceFolder);

    // What identifies a file: its resolved path and the SHA-256 of the bytes the
    // import takes of it (importer::ImportFileBounds, the rule of its snapshot:
    // basic::hashWithinBounds): of a file past the import's bounds (a line longer
    // than it takes, more lines than it takes), the bytes up to the first one past
    // them, and its size. Raises basic::RuntimeError when the file cannot be read.
    // `length`, when given, is set to the number of bytes hashed.
    static QString identify(const QString& path, qint64* length = nullptr);
    // The identity of the file at `path` whose bytes have the SHA-256 `digestHex`
    // (a snapshot's, taken once for its import: the same digest identify gives).
    static QString identityOf(const QString& path, const QString& digestHex);
    // Whether the file at `path` begins with the bytes `entry` journalled (the
    // same file, perhaps grown since). True when the record cannot tell (no digest
    // or length: a file that may not be read, an older version's record); false
    // when the file cannot be read.
    static bool beginsWith(const QString& path, const Unfinished& entry);
    // The identity of a file that may not be read: its resolved path alone.
    static QString pathIdentity(const QString& path);
    // The parts of an identity: the path, and the bytes' digest ("" for a path alone).
    static QString pathOf(const QString& identity);
    static QString digestOf(const QString& identity);

    // The unfinished import of this file: recorded with the same identity, or
    // else begun at the same path and not gone away since, when `sameFile` says the
    // file there is that import's (grown since: `changed` is then set; without
    // `sameFile`, whatever its bytes are now), or else one of the same bytes under
    // another name (renamed, or sent again). A file that went away keeps its record
    // only for the same bytes coming back.
    using SameFile = std::function<bool(const Unfinished& entry)>;
    std::optional<Unfinished> unfinished(const QString& identity, const SameFile& sameFile = {}) const;

    // The unfinished imports begun at `path` that did not go away.
    std::vector<Unfinished> begunAt(const QString& path) const;
    // Those begun in `folder`, under any name.
    std::vector<Unfinished> begunIn(const QString& folder) const;

    // Makes `identity` (a file of the same bytes as the unfinished `original`) that
    // import: its record moves to the new identity, or, with `keepOriginal` (the
    // original file is still there too), is copied to it. One record: whole or absent.
    // `fileId`, when given, says the new identity is the file taken itself (renamed):
    // it is still told from another file put under its name.
    void adopt(const QString& identity, const QString& original, bool keepOriginal,
               const QString& fileId = {});

    // How many unfinished imports hold the bytes of `identity` (its digest).
    int unfinishedByDigest(const QString& identity) const;

    // The unfinished imports whose file was being moved.
    std::vector<Unfinished> moving() const;

    // Each raises JournalNotWritten when the journal cannot be written. A begun
    // import is on disk when begin() returns, and its documents when planned()
    // returns: that keeps a file from being imported twice and its error file
    // from naming fewer documents than may have been posted. The other records
    // are written at once too (a killed program keeps them) but reach the disk
    // with the next flush: a power cut may lose them.
    // `length`: the bytes the identity's digest covers (identify), when known;
    // `fileId` (the file taken: BatchUpload::fileIdOf) is recorded with it, so that
    // a file renamed over the name is told from the one taken, changed in place.
    void begin(const QString& identity, const QString& source, qint64 length = -1,
               const QString& fileId = {});
    void planned(const QString& identity, const std::vector<Planned>& documents);
    // `document` is the committed document's number, empty when it was not committed.
    void done(const QString& identity, const QString& document);
    void errors(const QString& identity, const QStringList& entries);
    void interrupted(const QString& identity, bool changed);
    // `fromKeptBytes`: the target is written from the bytes taken (the file is no
    // longer at its path), so until it is filed those bytes are the file's only
    // copy (`fromtaken`, with the move's record).
    void moving(const QString& identity, const QString& target, bool failing, bool fromKeptBytes = false);
    // The move failed (no kill): `reason` says why.
    void unfiled(const QString& identity, const QString& reason);
    void vanished(const QString& identity);
    void filed(const QString& identity, const QString& target);

    const QString& path() const { return m_path; }

    // Reads the records another program of the same user added since this one
    // last read or wrote the journal (a second batch mode that took up a source
    // folder made again, while the first still finished a file of it), so that
    // what unfinished() and moving() say includes them. Every write catches up
    // first too. Raises JournalNotWritten when the journal cannot be read, and
    // JournalRefused when what was added holds a record this program does not
    // know or is damaged (nothing of it is taken in, and nothing is written).
    void refresh();

    // Whether a reading found a record this program does not know, or damage:
    // the journal is of no more use; a reading anew (a new BatchJournal) tells
    // whether it still holds one.
    bool refused() const { return bool(m_refusal); }

private:
    // One record as read: the kind known, identity and value decoded.
    struct Record
    {
        RecordKind kind;
        QString identity;
        QString value;
        int64_t line = 0; // in the journal file, from 1
    };

    BatchJournal() = default; // a reading in memory alone (compacted)
    void read(const QByteArray& bytes);
    std::vector<Record> records(const QByteArray& bytes, int64_t firstLine) const;
    [[noreturn]] void damaged(int64_t line, const QString& what) const;
    void checkKeptCopies(const QStringList& kept, const std::set<QString>& named);
    std::set<QString> openDigests() const;
    void dropKeptBytesOfClosedImports();
    void take(const Record& record);
    QByteArray lines() const; // the records that bring a fresh journal to what is open
    void append(const QByteArray& lines, bool flush);
    void writeLines(const QByteArray& lines, bool flush);
    [[noreturn]] void notWritten(const basic::RuntimeError& failure);
    void rewrite();
    void compactWhenDue();
    Unfinished* begun(const QString& identity);
    void catchUp(int fd);

    QString m_path;
    std::map<QString, Unfinished> m_open;
    // The journal file as this one last read or wrote it, and how far.
    uint64_t m_device = 0, m_inode = 0;
    int64_t m_readTo = 0;
    int64_t m_linesRead = 0;   // the whole lines up to m_readTo
    bool m_notWritten = false; // a use failed, and no write reached the journal since
    // Why the journal is refused, once it is: the refusal raised again by each
    // later reading and writing.
    std::exception_ptr m_refusal;
};

} // namespace batch
