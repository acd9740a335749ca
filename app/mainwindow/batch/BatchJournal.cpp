#include "app/mainwindow/batch/BatchJournal.h"

#include "app/import/ImportLine.h"

#include "platform/basic/FileIO.h"
#include "platform/basic/FileNames.h"
#include "platform/basic/ReadLoop.h"
#include "platform/basic/RuntimeError.h"
#include "platform/shell/FileSystem.h"
#include "platform/settings/SettingsStore.h"
#include "platform/shell/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace batch {

namespace {

[[noreturn]] void fail(const QString& what, const QString& path)
{
    throw basic::RuntimeError(basic::err::PathFileAccessError,
                              QStringLiteral("The batch journal %1 cannot be %2: %3")
                                  .arg(path, what, QString::fromLocal8Bit(std::strerror(errno))));
}

// Through the file names' conversion, so that a path whose name is not UTF-8
// reads back as the same identity.
QByteArray field(const QString& text)
{
    return basic::fileNameBytes(text).toPercentEncoding();
}

QString unfield(const QByteArray& bytes)
{
    return basic::fileNameText(QByteArray::fromPercentEncoding(bytes));
}

constexpr qsizetype CheckLength = 8;

QByteArray checkOf(QByteArrayView record)
{
    return QCryptographicHash::hash(record, QCryptographicHash::Sha256).toHex().left(CheckLength);
}

using Entry = BatchJournal::Unfinished;

// What a record does to the picture of the unfinished files.
enum class Role
{
    Opens,     // a file's import begins
    Of,        // says something of an import begun before it
    TakesOver, // the identity is now the import named by the value (it goes)
    Shares,    // so too, the import named by the value staying
    Closes,    // the file is filed
};

// The records a rewrite writes of one kind for an unfinished file: their values.
using Values = QStringList;

// Each kind of record, in one row: its stored text, what it does, how a reading
// takes its value into the unfinished file's picture, and the values a rewrite
// writes of that picture (what brings a fresh journal to it). The rows follow
// the kinds' order, which is the order a rewrite writes them in.
struct KindRule
{
    RecordKind kind;
    const char* text;
    Role role;
    void (*take)(Entry& entry, const QString& value);
    Values (*rewrite)(const Entry& entry);
};

Values valueIf(bool kept, const QString& value)
{
    return kept ? Values{value} : Values{};
}

QString planValue(const BatchJournal::Planned& document)
{
    return QString::number(document.firstRow) + QLatin1Char('\t') + QString::number(document.lastRow) +
           QLatin1Char('\t') + document.account;
}

constexpr KindRule KindRules[] = {
    {RecordKind::Begin, "begin", Role::Opens, [](Entry& e, const QString& v) { e.source = v; },
     [](const Entry& e) { return Values{e.source}; }},
    {RecordKind::Length, "length", Role::Of, [](Entry& e, const QString& v) { e.length = v.toLongLong(); },
     [](const Entry& e) { return valueIf(e.length >= 0, QString::number(e.length)); }},
    {RecordKind::Inode, "inode", Role::Of, [](Entry& e, const QString& v) { e.fileId = v; },
     [](const Entry& e) { return valueIf(!e.fileId.isEmpty(), e.fileId); }},
    {RecordKind::Plan, "plan", Role::Of,
     [](Entry& e, const QString& v) {
         // First row, last row, then the account, which may hold anything.
         const qsizetype first = v.indexOf(QLatin1Char('\t'));
         const qsizetype second = v.indexOf(QLatin1Char('\t'), first + 1);
         if (first > 0 && second > first)
             e.planned.push_back(BatchJournal::Planned{
                 v.left(first).toInt(), v.mid(first + 1, second - first - 1).toInt(), v.mid(second + 1)});
     },
     [](const Entry& e) {
         Values values;
         for (const auto& document : e.planned)
             values << planValue(document);
         return values;
     }},
    // The outcomes are one list in the documents' order: a rewrite writes each
    // as `posted` or `unposted`, in that order, from this row.
    {RecordKind::Posted, "posted", Role::Of, [](Entry& e, const QString& v) { e.outcomes << v; },
     [](const Entry& e) { return e.outcomes; }},
    {RecordKind::Unposted, "unposted", Role::Of, [](Entry& e, const QString&) { e.outcomes << QString(); },
     [](const Entry&) {
         return Values{}; /* written in order with the posted ones */
     }},
    {RecordKind::Error, "error", Role::Of, [](Entry& e, const QString& v) { e.errors << v; },
     [](const Entry& e) { return e.errors; }},
    {RecordKind::Interrupted, "interrupted", Role::Of,
     [](Entry& e, const QString& v) {
         e.interrupted = true;
         e.changed = v == QLatin1String("changed");
     },
     [](const Entry& e) {
         return valueIf(e.interrupted, e.changed ? QStringLiteral("changed") : QString());
     }},
    // The move's target is one of two kinds by its folder: a rewrite writes it
    // as `moving` or `failing` from this row.
    {RecordKind::Moving, "moving", Role::Of,
     [](Entry& e, const QString& v) {
         e.target = v;
         e.failing = false;
         e.fromKeptBytes = false;
     },
     [](const Entry& e) { return valueIf(!e.target.isEmpty(), e.target); }},
    {RecordKind::Failing, "failing", Role::Of,
     [](Entry& e, const QString& v) {
         e.target = v;
         e.failing = true;
         e.fromKeptBytes = false;
     },
     [](const Entry&) {
         return Values{}; /* written as the move's target */
     }},
    {RecordKind::FromTaken, "fromtaken", Role::Of, [](Entry& e, const QString&) { e.fromKeptBytes = true; },
     [](const Entry& e) { return valueIf(!e.target.isEmpty() && e.fromKeptBytes, QString()); }},
    {RecordKind::Unfiled, "unfiled", Role::Of, [](Entry& e, const QString& v) { e.filingFailed = v; },
     [](const Entry& e) { return valueIf(!e.filingFailed.isEmpty(), e.filingFailed); }},
    {RecordKind::Vanished, "vanished", Role::Of, [](Entry& e, const QString&) { e.vanished = true; },
     [](const Entry& e) { return valueIf(e.vanished, QString()); }},
    // What these did is in the records a rewrite writes of the identity itself.
    {RecordKind::Renamed, "renamed", Role::TakesOver, [](Entry&, const QString&) {},
     [](const Entry&) { return Values{}; }},
    {RecordKind::Copied, "copied", Role::Shares, [](Entry&, const QString&) {},
     [](const Entry&) { return Values{}; }},
    {RecordKind::Filed, "filed", Role::Closes, [](Entry&, const QString&) {},
     [](const Entry&) { return Values{}; }},
};

constexpr bool everyKindHasItsRow()
{
    if (std::size(KindRules) != size_t(RecordKindCount))
        return false;
    for (size_t i = 0; i < std::size(KindRules); ++i) {
        if (KindRules[i].kind != RecordKind(i))
            return false;
    }
    return true;
}
static_assert(everyKindHasItsRow(), "every kind of record has its row, in the kinds' order");

const KindRule& ruleOf(RecordKind kind)
{
    return KindRules[size_t(kind)];
}

std::optional<RecordKind> kindOf(QByteArrayView text)
{
    for (const KindRule& k : KindRules) {
        if (text == k.text)
            return k.kind;
    }
    return std::nullopt;
}

// The kind a value of the row `kind` is written as, where one row writes two.
RecordKind writtenAs(RecordKind kind, const Entry& entry, const QString& value)
{
    if (kind == RecordKind::Posted && value.isEmpty())
        return RecordKind::Unposted;
    if (kind == RecordKind::Moving && entry.failing)
        return RecordKind::Failing;
    return kind;
}

// A line that a write found cut short at the journal's end (a kill, a full disk)
// and closed: it ends in this byte, which no record holds (fields are
// percent-encoded), so a reading knows it for a crash's cut and passes it over.
constexpr char CutMark = '\x18';

// One record: its check, then kind, identity and value.
QByteArray line(RecordKind kind, const QString& identity, const QString& value)
{
    const QByteArray record = QByteArray(ruleOf(kind).text) + '\t' + field(identity) + '\t' + field(value);
    return checkOf(record) + '\t' + record + '\n';
}

// The records that bring a fresh journal to `entry`, kind by kind.
QByteArray linesOf(const Entry& entry)
{
    QByteArray bytes;
    for (const KindRule& rule : KindRules) {
        for (const QString& value : rule.rewrite(entry))
            bytes += line(writtenAs(rule.kind, entry, value), entry.identity, value);
    }
    return bytes;
}

// The journal (or its rewrite) opened as the program's own file, and locked: a
// second program of the same user may write it too. A journal replaced by the
// other's rewrite while this waited is opened again.
shell::FileHandle lockedJournal(const QString& path, int flags)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        shell::FileHandle file;
        try {
            file = shell::openOwnFile(path, flags);
        } catch (const basic::RuntimeError& e) {
            throw basic::RuntimeError(
                e.number(),
                QStringLiteral("The batch journal %1 cannot be opened: %2").arg(path, e.description()));
        }
        while (::flock(file.fd(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == ENOLCK || errno == EINVAL)
                return file; // a file system without locks: one program at a time
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() > 10000)
                fail(QStringLiteral("locked"), path);
            QThread::msleep(5);
        }
        if (shell::isFileAt(file, path))
            return file;
        if (waited.elapsed() > 10000)
            fail(QStringLiteral("locked"), path);
    }
}

} // namespace

QStringList BatchJournal::Unfinished::posted() const
{
    QStringList documents;
    for (const QString& outcome : outcomes) {
        if (!outcome.isEmpty())
            documents << outcome;
    }
    return documents;
}

JournalRefused::JournalRefused(const QString& description, const QString& brief)
    : basic::RuntimeError(basic::err::InvalidFileFormat, description), m_brief(brief)
{
}

UnknownJournalRecord::UnknownJournalRecord(const QString& description)
    : JournalRefused(description,
                     QStringLiteral("the batch journal holds a record this program does not know"))
{
}

DamagedJournal::DamagedJournal(const QString& description)
    : JournalRefused(description, QStringLiteral("the batch journal is damaged"))
{
}

BatchJournal::BatchJournal(const QString& path) : m_path(path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        fail(QStringLiteral("given a folder"), path);
    // Held until the rewrite has taken the journal's place: no record is added
    // between the reading and the rename. Bytes are kept only after their `begin`
    // is written, under this lock, so any kept now have their record in the reading.
    const shell::FileHandle file = lockedJournal(path, O_RDWR | O_CREAT);
    const QStringList kept =
        QDir(keptFolder(path)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QByteArray bytes;
    if (!shell::readAll(file.fd(), bytes))
        fail(QStringLiteral("read"), path);
    std::set<QString> named; // the digests every record names, closed ones included
    for (const Record& record : records(bytes, 1)) {
        take(record);
        named.insert(digestOf(record.identity));
        if (ruleOf(record.kind).role == Role::TakesOver || ruleOf(record.kind).role == Role::Shares)
            named.insert(digestOf(record.value));
    }
    m_linesRead = bytes.count('\n');
    checkKeptCopies(kept, named);
    rewrite();
}

QByteArray BatchJournal::compacted(const QByteArray& journal)
{
    BatchJournal reading;
    reading.read(journal);
    return reading.lines();
}

QByteArray BatchJournal::recordLine(RecordKind kind, const QString& identity, const QString& value)
{
    return line(kind, identity, value);
}

QByteArray BatchJournal::kindText(RecordKind kind)
{
    return QByteArray(ruleOf(kind).text);
}

QString BatchJournal::keptFolder(const QString& journalPath)
{
    return shell::parentFolder(journalPath) + QStringLiteral("/taken");
}

void BatchJournal::read(const QByteArray& bytes)
{
    for (const Record& record : records(bytes, 1))
        take(record);
}

void BatchJournal::damaged(int64_t line, const QString& what) const
{
    throw DamagedJournal(QStringLiteral("The batch journal %1 is damaged at line %2 (%3): the imports it "
                                        "records cannot be told from new files, so no file is imported "
                                        "until someone has looked at it.")
                             .arg(m_path)
                             .arg(line)
                             .arg(what));
}

// Bytes kept beside the journal belong to an import begun and not yet filed.
// Those whose records are all closed were left by a kill between the `filed`
// record and their removal: they go. Those no record names at all mean the
// records were lost (the journal emptied, removed, or cut in its middle): the
// import would be taken for a new file.
void BatchJournal::checkKeptCopies(const QStringList& kept, const std::set<QString>& named)
{
    const std::set<QString> open = openDigests();
    const QString folder = keptFolder(m_path);
    for (const QString& name : kept) {
        const QString path = folder + QLatin1Char('/') + name;
        if (open.count(name) != 0)
            continue;
        if (named.count(name) != 0) {
            shell::removeFile(path);
            continue;
        }
        throw DamagedJournal(QStringLiteral("The batch journal %1 is damaged after its line %2: no record in "
                                            "it names the bytes of an import kept at %3, so the imports it "
                                            "recorded cannot be told from new files; no file is imported "
                                            "until someone has looked at it.")
                                 .arg(m_path)
                                 .arg(m_linesRead)
                                 .arg(path));
    }
}

// The names the bytes of the unfinished imports are kept under.
std::set<QString> BatchJournal::openDigests() const
{
    std::set<QString> open;
    for (const auto& [identity, entry] : m_open)
        open.insert(digestOf(identity));
    return open;
}

// Before a rewrite while in use takes the journal's place: the records of closed
// imports go with it, so their kept bytes go first (a filing lets them go only
// after its `filed` record; killed once the rewrite took the journal's place,
// bytes no record names would be taken for damage at the next opening). Under
// the journal's lock, with what another program added read: the bytes of every
// unfinished import, its own included, are named in `m_open`.
void BatchJournal::dropKeptBytesOfClosedImports()
{
    const std::set<QString> open = openDigests();
    const QString folder = keptFolder(m_path);
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (open.count(name) == 0)
            shell::removeFile(folder + QLatin1Char('/') + name);
    }
}

// The whole records of `bytes`, in order; `firstLine` is the number of the line
// its first byte belongs to. Only the last line can be a crash's cut: it has no
// line end (or a later write closed it with the cut mark). Any other line must be
// a whole record, its check passing; a line of three fields is an older
// version's record (no check). A whole record of a kind not known was written by
// a newer version: the journal is refused. Anything else is damage.
std::vector<BatchJournal::Record> BatchJournal::records(const QByteArray& bytes, int64_t firstLine) const
{
    std::vector<Record> records;
    int64_t number = firstLine - 1;
    for (qsizetype at = 0;;) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            break; // no line end: a crash's cut
        ++number;
        const QByteArrayView text(bytes.constData() + at, end - at);
        at = end + 1;
        if (text.endsWith(CutMark))
            continue;
        QList<QByteArrayView> parts;
        for (qsizetype from = 0;;) {
            const qsizetype tab = text.indexOf('\t', from);
            parts << text.sliced(from, (tab < 0 ? text.size() : tab) - from);
            if (tab < 0)
                break;
            from = tab + 1;
        }
        const bool checked = parts.size() == 4;
        if (checked) {
            if (parts[0] != checkOf(text.sliced(parts[0].size() + 1)))
                damaged(number, QStringLiteral("its check fails"));
            parts.removeFirst();
        } else if (parts.size() != 3) {
            damaged(number, QStringLiteral("it is no record"));
        }
        const std::optional<RecordKind> kind = kindOf(parts[0]);
        if (!kind && checked)
            throw UnknownJournalRecord(
                QStringLiteral(
                    "The batch journal %1 holds a record this program does not know (\"%2\"); it may "
                    "have been written by a newer version of Quillar.")
                    .arg(m_path,
                         QString::fromUtf8(parts[0].first(std::min<qsizetype>(40, parts[0].size())))));
        if (!kind)
            damaged(number, QStringLiteral("it is no record"));
        records.push_back(
            Record{*kind, unfield(parts[1].toByteArray()), unfield(parts[2].toByteArray()), number});
    }
    return records;
}

// One record taken into the picture of the unfinished files. A record of an
// import whose `begin` is missing means records were lost.
void BatchJournal::take(const Record& record)
{
    const QString& identity = record.identity;
    const QString& value = record.value;
    const KindRule& rule = ruleOf(record.kind);
    switch (rule.role) {
    case Role::Opens: {
        Unfinished& entry = m_open[identity] = Unfinished{};
        entry.identity = identity;
        rule.take(entry, value);
        return;
    }
    case Role::TakesOver:
    case Role::Shares: {
        // `identity` is now the import recorded as `value`; one filed meanwhile by
        // another program of the same user needs nothing more.
        const auto original = m_open.find(value);
        if (original == m_open.end() || value == identity)
            return;
        Unfinished entry = original->second;
        entry.identity = identity;
        entry.fileId.clear(); // known by its bytes: it may be another file than the one taken
        if (rule.role == Role::TakesOver)
            m_open.erase(original);
        m_open[identity] = std::move(entry);
        return;
    }
    case Role::Closes:
        m_open.erase(identity); // filed twice by two programs of one user: once is enough
        return;
    case Role::Of: {
        const auto it = m_open.find(identity);
        if (it == m_open.end())
            damaged(record.line, QStringLiteral("a record of an import whose begin is missing"));
        rule.take(it->second, value);
        return;
    }
    }
}

QString BatchJournal::defaultPath()
{
    return settings::storeFolder() + QStringLiteral("/batch.journal");
}

QString BatchJournal::formerPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/quillar/batch.journal");
}

void BatchJournal::takeOver(const QString& former, const QString& path, const QString& sourceFolder)
{
    if (QFileInfo(former).absoluteFilePath() == QFileInfo(path).absoluteFilePath() ||
        !QFileInfo(former).exists())
        return;
    // Held while it is taken from: another installation taking over its own
    // imports waits, then reads what this one left.
    const shell::FileHandle old = lockedJournal(former, O_RDWR);
    QByteArray bytes;
    if (!shell::readAll(old.fd(), bytes))
        fail(QStringLiteral("read"), former);
    BatchJournal rest;
    rest.m_path = former;
    rest.read(bytes);
    BatchJournal taken;
    taken.m_path = path;
    for (auto it = rest.m_open.begin(); it != rest.m_open.end();) {
        if (shell::sameFolder(shell::parentFolder(pathOf(it->first)), sourceFolder)) {
            taken.m_open.insert(*it);
            it = rest.m_open.erase(it);
        } else {
            ++it;
        }
    }
    if (taken.m_open.empty())
        return;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        fail(QStringLiteral("given a folder"), path);
    // Added first: a run killed before `former` is rewritten adds them again at
    // the next Start, which reads the same (a `begin` starts its import anew).
    const std::map<QString, Unfinished> imports = taken.m_open; // the writing reads the target's own
    taken.writeLines(taken.lines(), true);
    const QString from = keptFolder(former), to = keptFolder(path);
    for (const auto& [identity, entry] : imports) {
        const QString digest = digestOf(identity);
        const QString source = from + QLatin1Char('/') + digest, moved = to + QLatin1Char('/') + digest;
        if (digest.isEmpty() || !QFileInfo::exists(source) || QFileInfo::exists(moved))
            continue;
        if (!QDir().mkpath(to))
            fail(QStringLiteral("given a folder"), to);
        if (rest.unfinishedByDigest(identity) > 0) {
            if (!QFile::copy(source, moved))
                fail(QStringLiteral("given its kept bytes"), path);
        } else {
            shell::moveFile(source, moved);
        }
    }
    if (!rest.m_open.empty()) {
        rest.rewrite();
        return;
    }
    if (!shell::removeFile(former))
        fail(QStringLiteral("removed"), former);
    shell::syncFolderOf(former);
}

QString BatchJournal::identify(const QString& path, qint64* length)
{
    const QString native = shell::nativePath(path);
    const auto failed = [&](int error) {
        return basic::RuntimeError(
            error == ENOENT ? basic::err::FileNotFound : basic::err::PathFileAccessError,
            QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(": ") + path);
    };
    // Opened as every reader opens: a FIFO put where the file was listed is
    // refused (75) instead of holding the pass.
    const int fd = basic::openForReading(native, basic::Links::Follow, path);
    if (fd < 0)
        throw failed(errno);
    // The bytes the import's snapshot takes, by the same rule (so that the digest
    // of a file taken for its import and of the file read again agree), and
    // nothing past them: a file beyond the bounds (a backup, a sparse file of a
    // terabyte) is known by what is read of it and its size.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int64_t hashed = 0;
    bool past = false;
    if (!basic::hashWithinBounds(fd, importer::ImportFileBounds, hash, hashed, past)) {
        const int error = errno;
        ::close(fd);
        throw failed(error);
    }
    if (past) {
        struct stat st
        {
        };
        const int64_t size = ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
        hash.addData(QByteArray("\0size ", 6) + QByteArray::number(qlonglong(size)));
    }
    ::close(fd);
    if (length)
        *length = hashed;
    return identityOf(path, QString::fromLatin1(hash.result().toHex()));
}

QString BatchJournal::identityOf(const QString& path, const QString& digestHex)
{
    return QFileInfo(shell::nativePath(path)).absoluteFilePath() + QLatin1Char('|') + digestHex;
}

bool BatchJournal::beginsWith(const QString& path, const Unfinished& entry)
{
    const QString digest = digestOf(entry.identity);
    if (digest.isEmpty() || entry.length < 0)
        return true;
    const int fd = basic::openForReading(shell::nativePath(path), basic::Links::Follow, path);
    if (fd < 0)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int64_t read = 0;
    try {
        read = basic::readPieces(
            fd, path,
            [&](QByteArrayView piece) {
                hash.addData(piece);
                return true;
            },
            -1, entry.length);
    } catch (const basic::ReadFailed&) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return read == entry.length && QString::fromLatin1(hash.result().toHex()) == digest;
}

namespace {

QByteArray planLine(const QString& identity, const BatchJournal::Planned& document)
{
    return line(RecordKind::Plan, identity, planValue(document));
}

QByteArray outcomeLine(const QString& identity, const QString& document)
{
    return line(document.isEmpty() ? RecordKind::Unposted : RecordKind::Posted, identity, document);
}

} // namespace

QString BatchJournal::pathIdentity(const QString& path)
{
    return QFileInfo(shell::nativePath(path)).absoluteFilePath() + QLatin1Char('|');
}

QString BatchJournal::pathOf(const QString& identity)
{
    return identity.left(identity.lastIndexOf(QLatin1Char('|')));
}

QString BatchJournal::digestOf(const QString& identity)
{
    const qsizetype bar = identity.lastIndexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : identity.mid(bar + 1);
}

std::optional<BatchJournal::Unfinished> BatchJournal::unfinished(const QString& identity,
                                                                 const SameFile& sameFile) const
{
    const auto it = m_open.find(identity);
    if (it != m_open.end())
        return it->second;
    // The same path, other bytes: a writer added to the file after the interruption.
    const QString path = pathOf(identity);
    for (const auto& [recorded, entry] : m_open) {
        if (!entry.vanished && pathOf(recorded) == path && (!sameFile || sameFile(entry))) {
            Unfinished found = entry;
            found.changed = true;
            found.found = Found::ByPath;
            return found;
        }
    }
    // The same bytes under another name: renamed, or sent again, after the interruption.
    const QString digest = digestOf(identity);
    if (digest.isEmpty())
        return std::nullopt;
    for (const auto& [recorded, entry] : m_open) {
        if (digestOf(recorded) == digest) {
            Unfinished found = entry;
            found.found = Found::ByBytes;
            return found;
        }
    }
    return std::nullopt;
}

int BatchJournal::unfinishedByDigest(const QString& identity) const
{
    const QString digest = digestOf(identity);
    int count = 0;
    for (const auto& [recorded, entry] : m_open)
        count += digestOf(recorded) == digest ? 1 : 0;
    return count;
}

std::vector<BatchJournal::Unfinished> BatchJournal::begunAt(const QString& path) const
{
    std::vector<Unfinished> entries;
    for (const auto& [identity, entry] : m_open) {
        if (!entry.vanished && pathOf(identity) == path)
            entries.push_back(entry);
    }
    return entries;
}

std::vector<BatchJournal::Unfinished> BatchJournal::begunIn(const QString& folder) const
{
    std::vector<Unfinished> entries;
    for (const auto& [identity, entry] : m_open) {
        if (!entry.vanished && shell::sameFolder(shell::parentFolder(pathOf(identity)), folder))
            entries.push_back(entry);
    }
    return entries;
}

std::vector<BatchJournal::Unfinished> BatchJournal::moving() const
{
    std::vector<Unfinished> entries;
    for (const auto& [identity, entry] : m_open) {
        if (!entry.target.isEmpty())
            entries.push_back(entry);
    }
    return entries;
}

void BatchJournal::begin(const QString& identity, const QString& source, qint64 length, const QString& fileId)
{
    Unfinished entry;
    entry.identity = identity;
    entry.source = source;
    entry.fileId = fileId;
    entry.length = length;
    append(linesOf(entry), true);
    m_open[identity] = entry;
}

void BatchJournal::planned(const QString& identity, const std::vector<Planned>& documents)
{
    QByteArray bytes;
    for (const auto& document : documents)
        bytes += planLine(identity, document);
    append(bytes, true);
    if (Unfinished* entry = begun(identity))
        entry->planned.insert(entry->planned.end(), documents.begin(), documents.end());
}

// The unfinished import `identity`, as this program knows it after a write. A
// record of one not begun (or filed meanwhile) makes no picture of its own: a
// compaction would write it as begun.
BatchJournal::Unfinished* BatchJournal::begun(const QString& identity)
{
    const auto it = m_open.find(identity);
    return it == m_open.end() ? nullptr : &it->second;
}

void BatchJournal::done(const QString& identity, const QString& document)
{
    append(outcomeLine(identity, document), false);
    if (Unfinished* entry = begun(identity))
        entry->outcomes << document;
}

void BatchJournal::errors(const QString& identity, const QStringList& entries)
{
    QByteArray bytes;
    for (const QString& error : entries)
        bytes += line(RecordKind::Error, identity, error);
    append(bytes, false);
    if (Unfinished* entry = begun(identity))
        entry->errors << entries;
}

void BatchJournal::interrupted(const QString& identity, bool changed)
{
    append(line(RecordKind::Interrupted, identity, changed ? QStringLiteral("changed") : QString()), false);
    if (Unfinished* entry = begun(identity)) {
        entry->interrupted = true;
        entry->changed = changed;
    }
}

void BatchJournal::moving(const QString& identity, const QString& target, bool failing, bool fromKeptBytes)
{
    QByteArray lines = line(failing ? RecordKind::Failing : RecordKind::Moving, identity, target);
    if (fromKeptBytes)
        lines += line(RecordKind::FromTaken, identity, QString());
    append(lines, false);
    if (Unfinished* entry = begun(identity)) {
        entry->target = target;
        entry->failing = failing;
        entry->fromKeptBytes = fromKeptBytes;
    }
}

void BatchJournal::adopt(const QString& identity, const QString& original, bool keepOriginal,
                         const QString& fileId)
{
    const auto it = m_open.find(original);
    if (it == m_open.end() || identity == original)
        return;
    QByteArray lines = line(keepOriginal ? RecordKind::Copied : RecordKind::Renamed, identity, original);
    if (!fileId.isEmpty())
        lines += line(RecordKind::Inode, identity, fileId);
    Unfinished entry = it->second; // the write reads what others added first
    append(lines, true);
    entry.identity = identity;
    entry.fileId = fileId; // else known by its bytes: it may be another file than the one taken
    if (!keepOriginal)
        m_open.erase(original);
    m_open[identity] = std::move(entry);
}

void BatchJournal::unfiled(const QString& identity, const QString& reason)
{
    append(line(RecordKind::Unfiled, identity, reason), false);
    if (Unfinished* entry = begun(identity))
        entry->filingFailed = reason;
}

void BatchJournal::vanished(const QString& identity)
{
    append(line(RecordKind::Vanished, identity, QString()), false);
    if (Unfinished* entry = begun(identity))
        entry->vanished = true;
}

void BatchJournal::filed(const QString& identity, const QString& target)
{
    append(line(RecordKind::Filed, identity, target), false);
    m_open.erase(identity);
    compactWhenDue();
}

// Past a size worth a rewrite, the journal is compacted while in use once nothing
// is unfinished, or once the unfinished records are a small part of it (an import
// that never ends, its file gone): its size, and what the next Start reads, stay
// bounded by the unfinished work. A compaction that fails leaves the journal as it
// was (whole records, read as before); the next filing tries again.
void BatchJournal::compactWhenDue()
{
    constexpr int64_t WorthARewrite = 64 * 1024;
    if (m_readTo < WorthARewrite || (!m_open.empty() && m_readTo < 4 * lines().size()))
        return;
    try {
        // Held until the rewrite has taken the journal's place, as at the opening;
        // another program's unfinished imports are read first, and kept.
        const shell::FileHandle file = lockedJournal(m_path, O_RDWR | O_CREAT);
        catchUp(file.fd());
        dropKeptBytesOfClosedImports();
        rewrite();
    } catch (const JournalRefused&) {
        throw;
    } catch (const basic::RuntimeError&) {
        // Left as it is: compacted at a later filing, or at the next Start.
    }
}

QByteArray BatchJournal::lines() const
{
    QByteArray bytes;
    for (const auto& [identity, entry] : m_open)
        bytes += linesOf(entry);
    return bytes;
}

// Whole records or none: a write that fails, or whose flush fails, is cut back,
// and records never join a fragment a kill left at the end (they start a line).
void BatchJournal::append(const QByteArray& lines, bool flush)
{
    if (lines.isEmpty() && !flush)
        return;
    try {
        writeLines(lines, flush);
    } catch (const JournalRefused&) {
        throw;
    } catch (const basic::RuntimeError& e) {
        notWritten(e);
    }
    m_notWritten = false; // written again
}

// A failure to use the journal says whether the last use failed too: while it
// cannot be written, a pass of many files says so once.
void BatchJournal::notWritten(const basic::RuntimeError& failure)
{
    const bool again = m_notWritten;
    m_notWritten = true;
    throw JournalNotWritten(failure, again);
}

void BatchJournal::writeLines(const QByteArray& lines, bool flush)
{
    const shell::FileHandle file = lockedJournal(m_path, O_RDWR | O_APPEND | O_CREAT);
    const int fd = file.fd();
    catchUp(fd);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        fail(QStringLiteral("written"), m_path);
    QByteArray bytes;
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        bytes = QByteArray(1, CutMark) + '\n'; // the cut line closed as one
    bytes += lines;
    const auto cutBack = [&](const QString& what) {
        const int error = errno;
        if (::ftruncate(fd, st.st_size) != 0) {
            // The next record starts a line of its own, and this one fails its check.
        }
        errno = error;
        fail(what, m_path);
    };
    if (!shell::writeAll(fd, bytes))
        cutBack(QStringLiteral("written"));
    if (flush && ::fdatasync(fd) != 0)
        cutBack(QStringLiteral("flushed"));
    m_readTo = int64_t(st.st_size) + bytes.size();
    m_linesRead += bytes.count('\n');
}

void BatchJournal::refresh()
{
    try {
        const shell::FileHandle file = lockedJournal(m_path, O_RDWR | O_CREAT);
        catchUp(file.fd());
    } catch (const JournalRefused&) {
        throw;
    } catch (const basic::RuntimeError& e) {
        notWritten(e);
    }
}

// With the journal open and locked: the records added after what this one read or
// wrote, in order; the whole journal again when another program's rewrite took
// its place (that rewrite kept every unfinished file, this one's included).
void BatchJournal::catchUp(int fd)
{
    if (refused())
        std::rethrow_exception(m_refusal);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        fail(QStringLiteral("read"), m_path);
    const bool same = uint64_t(st.st_dev) == m_device && uint64_t(st.st_ino) == m_inode;
    const int64_t from = same ? m_readTo : 0;
    if (int64_t(st.st_size) > from) {
        QByteArray bytes(qsizetype(int64_t(st.st_size) - from), Qt::Uninitialized);
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n =
                ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(from + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail(QStringLiteral("read"), m_path);
            if (n == 0) {
                bytes.truncate(done);
                break;
            }
            done += n;
        }
        // All of it or nothing: a record not known, or damage, leaves the picture
        // as it was.
        const int64_t linesBefore = same ? m_linesRead : 0;
        try {
            const std::vector<Record> added = records(bytes, linesBefore + 1);
            std::map<QString, Unfinished> open = same ? m_open : std::map<QString, Unfinished>{};
            std::swap(open, m_open);
            try {
                for (const Record& record : added)
                    take(record);
            } catch (...) {
                std::swap(open, m_open);
                throw;
            }
        } catch (const JournalRefused&) {
            m_refusal = std::current_exception();
            throw;
        }
        m_linesRead = linesBefore + bytes.count('\n');
    } else if (!same) {
        m_open.clear();
        m_linesRead = 0;
    }
    m_device = uint64_t(st.st_dev);
    m_inode = uint64_t(st.st_ino);
    m_readTo = int64_t(st.st_size);
}

void BatchJournal::rewrite()
{
    const QByteArray bytes = lines();
    const QString temporary = m_path + QStringLiteral(".new");
    // Whatever a crash or anyone else left there goes (a link itself, never its target).
    if (!shell::removeFile(temporary))
        fail(QStringLiteral("rewritten"), temporary);
    shell::FileHandle file;
    try {
        file = shell::openOwnFile(temporary, O_WRONLY | O_CREAT | O_EXCL);
    } catch (const basic::RuntimeError& e) {
        throw basic::RuntimeError(
            e.number(),
            QStringLiteral("The batch journal %1 cannot be rewritten: %2").arg(temporary, e.description()));
    }
    const auto failAndRemove = [&](const QString& what) {
        const int error = errno;
        shell::removeFile(temporary);
        errno = error;
        fail(what, temporary);
    };
    if (!shell::writeAll(file.fd(), bytes))
        failAndRemove(QStringLiteral("written"));
    if (::fsync(file.fd()) != 0)
        failAndRemove(QStringLiteral("flushed"));
    struct stat st
    {
    };
    if (::fstat(file.fd(), &st) == 0) { // what takes the journal's place, read to its end
        m_device = uint64_t(st.st_dev);
        m_inode = uint64_t(st.st_ino);
        m_readTo = bytes.size();
        m_linesRead = bytes.count('\n');
    }
    try {
        shell::replaceFile(temporary, m_path);
    } catch (const basic::RuntimeError& e) {
        shell::removeFile(temporary);
        throw basic::RuntimeError(
            e.number(),
            QStringLiteral("The batch journal %1 cannot be rewritten: %2").arg(m_path, e.description()));
    }
    shell::syncFolderOf(m_path);
}

} // namespace batch
