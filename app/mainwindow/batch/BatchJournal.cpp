#include "app/mainwindow/batch/BatchJournal.h"

#include "app/import/ImportLine.h"

#include "platform/basic/FileIO.h"
#include "platform/basic/FileNames.h"
#include "platform/basic/RuntimeError.h"
#include "platform/shell/FileSystem.h"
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

// Each kind of record and its text, as stored: the one place the texts are named.
struct KindText
{
    RecordKind kind;
    const char* text;
};
constexpr KindText KindTexts[] = {
    {RecordKind::Begin, "begin"},         {RecordKind::Length, "length"},
    {RecordKind::Inode, "inode"},         {RecordKind::Plan, "plan"},
    {RecordKind::Posted, "posted"},       {RecordKind::Unposted, "unposted"},
    {RecordKind::Error, "error"},         {RecordKind::Interrupted, "interrupted"},
    {RecordKind::Moving, "moving"},       {RecordKind::Failing, "failing"},
    {RecordKind::FromTaken, "fromtaken"}, {RecordKind::Unfiled, "unfiled"},
    {RecordKind::Vanished, "vanished"},   {RecordKind::Renamed, "renamed"},
    {RecordKind::Copied, "copied"},       {RecordKind::Filed, "filed"},
};
static_assert(std::size(KindTexts) == size_t(RecordKind::Filed) + 1, "every kind has its text");

QByteArray textOf(RecordKind kind)
{
    for (const KindText& k : KindTexts) {
        if (k.kind == kind)
            return QByteArray(k.text);
    }
    Q_UNREACHABLE();
    return QByteArray();
}

std::optional<RecordKind> kindOf(QByteArrayView text)
{
    for (const KindText& k : KindTexts) {
        if (text == k.text)
            return k.kind;
    }
    return std::nullopt;
}

// One record: its check, then kind, identity and value.
QByteArray line(RecordKind kind, const QString& identity, const QString& value)
{
    const QByteArray record = textOf(kind) + '\t' + field(identity) + '\t' + field(value);
    return checkOf(record) + '\t' + record + '\n';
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

BatchJournal::BatchJournal(const QString& path) : m_path(path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        fail(QStringLiteral("given a folder"), path);
    // Held until the rewrite has taken the journal's place: no record is added
    // between the reading and the rename.
    const shell::FileHandle file = lockedJournal(path, O_RDWR | O_CREAT);
    QByteArray bytes;
    if (!shell::readAll(file.fd(), bytes))
        fail(QStringLiteral("read"), path);
    read(bytes);
    rewrite();
}

QByteArray BatchJournal::compacted(const QByteArray& journal)
{
    BatchJournal reading;
    reading.read(journal);
    return reading.lines();
}

void BatchJournal::read(const QByteArray& bytes)
{
    for (const Record& record : records(bytes))
        take(record);
}

// The whole records of `bytes`, in order. Only whole lines count: one cut short by
// a crash never reached the disk whole, and one whose check fails was cut (its
// line end came with the next record). A line of three fields is an older
// version's record (no check); one whose kind is not known is the remains of a
// record cut after its identity, passed over as any cut record. A whole record of
// a kind not known was written by a newer version: the journal is refused.
std::vector<BatchJournal::Record> BatchJournal::records(const QByteArray& bytes) const
{
    std::vector<Record> records;
    const qsizetype end = bytes.lastIndexOf('\n');
    for (const QByteArray& text : bytes.left(end + 1).split('\n')) {
        QList<QByteArray> parts = text.split('\t');
        const bool checked = parts.size() == 4;
        if (checked) {
            // A record of its own: the check of the rest of its line first.
            if (parts[0] != checkOf(QByteArrayView(text).sliced(parts[0].size() + 1)))
                continue;
            parts.removeFirst();
        } else if (parts.size() != 3) {
            continue;
        }
        const std::optional<RecordKind> kind = kindOf(parts[0]);
        if (!kind && checked)
            throw UnknownJournalRecord(
                basic::err::InvalidFileFormat,
                QStringLiteral(
                    "The batch journal %1 holds a record this program does not know (\"%2\"); it may "
                    "have been written by a newer version of Quillar.")
                    .arg(m_path, QString::fromUtf8(parts[0].left(40))));
        if (!kind)
            continue;
        records.push_back(Record{*kind, unfield(parts[1]), unfield(parts[2])});
    }
    return records;
}

// One record taken into the picture of the unfinished files.
void BatchJournal::take(const Record& record)
{
    const QString& identity = record.identity;
    const QString& value = record.value;
    if (record.kind == RecordKind::Begin) {
        Unfinished& entry = m_open[identity] = Unfinished{};
        entry.identity = identity;
        entry.source = value;
        return;
    }
    if (record.kind == RecordKind::Renamed || record.kind == RecordKind::Copied) {
        // `identity` is now the import recorded as `value`.
        const auto original = m_open.find(value);
        if (original == m_open.end() || value == identity)
            return;
        Unfinished entry = original->second;
        entry.identity = identity;
        entry.fileId.clear(); // known by its bytes: it may be another file than the one taken
        if (record.kind == RecordKind::Renamed)
            m_open.erase(original);
        m_open[identity] = std::move(entry);
        return;
    }
    const auto it = m_open.find(identity);
    if (it == m_open.end())
        return;
    Unfinished& entry = it->second;
    switch (record.kind) {
    case RecordKind::Plan: {
        // First row, last row, then the account, which may hold anything.
        const qsizetype first = value.indexOf(QLatin1Char('\t'));
        const qsizetype second = value.indexOf(QLatin1Char('\t'), first + 1);
        if (first > 0 && second > first)
            entry.planned.push_back(Planned{value.left(first).toInt(),
                                            value.mid(first + 1, second - first - 1).toInt(),
                                            value.mid(second + 1)});
        break;
    }
    case RecordKind::Posted:
    case RecordKind::Unposted:
        entry.outcomes << value;
        break;
    case RecordKind::Error:
        entry.errors << value;
        break;
    case RecordKind::Interrupted:
        entry.interrupted = true;
        entry.changed = value == QLatin1String("changed");
        break;
    case RecordKind::Moving:
    case RecordKind::Failing:
        entry.target = value;
        entry.failing = record.kind == RecordKind::Failing;
        entry.fromKeptBytes = false;
        break;
    case RecordKind::Length:
        entry.length = value.toLongLong();
        break;
    case RecordKind::Unfiled:
        entry.filingFailed = value;
        break;
    case RecordKind::Vanished:
        entry.vanished = true;
        break;
    case RecordKind::FromTaken:
        entry.fromKeptBytes = true;
        break;
    case RecordKind::Inode:
        entry.fileId = value;
        break;
    case RecordKind::Filed:
        m_open.erase(it);
        break;
    case RecordKind::Begin:
    case RecordKind::Renamed:
    case RecordKind::Copied:
        break; // taken above
    }
}

QString BatchJournal::defaultPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/quillar/batch.journal");
}

QString BatchJournal::identify(const QString& path, qint64* length)
{
    const QString native = shell::nativePath(path);
    const auto failed = [&](int error) {
        return basic::RuntimeError(error == ENOENT ? basic::err::FileNotFound : basic::err::PathFileAccessError,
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
    char buffer[65536];
    qint64 left = entry.length;
    while (left > 0) {
        const ssize_t n = ::read(fd, buffer, size_t(std::min<qint64>(left, qint64(sizeof buffer))));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        hash.addData(QByteArrayView(buffer, n));
        left -= n;
    }
    ::close(fd);
    return left == 0 && QString::fromLatin1(hash.result().toHex()) == digest;
}

namespace {

QByteArray planLine(const QString& identity, const BatchJournal::Planned& document)
{
    return line(RecordKind::Plan, identity,
                QString::number(document.firstRow) + QLatin1Char('\t') + QString::number(document.lastRow) +
                    QLatin1Char('\t') + document.account);
}

QByteArray outcomeLine(const QString& identity, const QString& document)
{
    return line(document.isEmpty() ? RecordKind::Unposted : RecordKind::Posted, identity, document);
}

QByteArray interruptedLine(const QString& identity, bool changed)
{
    return line(RecordKind::Interrupted, identity, changed ? QStringLiteral("changed") : QString());
}

QByteArray movingLine(const QString& identity, const QString& target, bool failing)
{
    return line(failing ? RecordKind::Failing : RecordKind::Moving, identity, target);
}

// The records that bring a fresh journal to `entry`.
QByteArray linesOf(const BatchJournal::Unfinished& entry)
{
    const QString& identity = entry.identity;
    QByteArray bytes = line(RecordKind::Begin, identity, entry.source);
    if (entry.length >= 0)
        bytes += line(RecordKind::Length, identity, QString::number(entry.length));
    if (!entry.fileId.isEmpty())
        bytes += line(RecordKind::Inode, identity, entry.fileId);
    for (const auto& document : entry.planned)
        bytes += planLine(identity, document);
    for (const QString& outcome : entry.outcomes)
        bytes += outcomeLine(identity, outcome);
    for (const QString& error : entry.errors)
        bytes += line(RecordKind::Error, identity, error);
    if (entry.interrupted)
        bytes += interruptedLine(identity, entry.changed);
    if (!entry.target.isEmpty())
        bytes += movingLine(identity, entry.target, entry.failing);
    if (!entry.target.isEmpty() && entry.fromKeptBytes)
        bytes += line(RecordKind::FromTaken, identity, QString());
    if (!entry.filingFailed.isEmpty())
        bytes += line(RecordKind::Unfiled, identity, entry.filingFailed);
    if (entry.vanished)
        bytes += line(RecordKind::Vanished, identity, QString());
    return bytes;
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
    auto& entry = m_open[identity];
    entry.planned.insert(entry.planned.end(), documents.begin(), documents.end());
}

void BatchJournal::done(const QString& identity, const QString& document)
{
    append(outcomeLine(identity, document), false);
    m_open[identity].outcomes << document;
}

void BatchJournal::errors(const QString& identity, const QStringList& entries)
{
    QByteArray bytes;
    for (const QString& error : entries)
        bytes += line(RecordKind::Error, identity, error);
    append(bytes, false);
    m_open[identity].errors << entries;
}

void BatchJournal::interrupted(const QString& identity, bool changed)
{
    append(interruptedLine(identity, changed), false);
    auto& entry = m_open[identity];
    entry.interrupted = true;
    entry.changed = changed;
}

void BatchJournal::moving(const QString& identity, const QString& target, bool failing, bool fromKeptBytes)
{
    QByteArray lines = movingLine(identity, target, failing);
    if (fromKeptBytes)
        lines += line(RecordKind::FromTaken, identity, QString());
    append(lines, false);
    auto& entry = m_open[identity];
    entry.target = target;
    entry.failing = failing;
    entry.fromKeptBytes = fromKeptBytes;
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
    append(lines, true);
    Unfinished entry = it->second;
    entry.identity = identity;
    entry.fileId = fileId; // else known by its bytes: it may be another file than the one taken
    if (!keepOriginal)
        m_open.erase(it);
    m_open[identity] = std::move(entry);
}

void BatchJournal::unfiled(const QString& identity, const QString& reason)
{
    append(line(RecordKind::Unfiled, identity, reason), false);
    m_open[identity].filingFailed = reason;
}

void BatchJournal::vanished(const QString& identity)
{
    append(line(RecordKind::Vanished, identity, QString()), false);
    m_open[identity].vanished = true;
}

void BatchJournal::filed(const QString& identity, const QString& target)
{
    append(line(RecordKind::Filed, identity, target), false);
    m_open.erase(identity);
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
        bytes = "\n";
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
}

void BatchJournal::refresh()
{
    const shell::FileHandle file = lockedJournal(m_path, O_RDWR | O_CREAT);
    catchUp(file.fd());
}

// With the journal open and locked: the records added after what this one read or
// wrote, in order; the whole journal again when another program's rewrite took
// its place (that rewrite kept every unfinished file, this one's included).
void BatchJournal::catchUp(int fd)
{
    if (refused())
        throw UnknownJournalRecord(basic::err::InvalidFileFormat, m_refusal);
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
        // All of it or nothing: a record not known leaves the picture as it was.
        std::vector<Record> added;
        try {
            added = records(bytes);
        } catch (const UnknownJournalRecord& e) {
            m_refusal = e.description();
            throw;
        }
        if (!same)
            m_open.clear();
        for (const Record& record : added)
            take(record);
    } else if (!same) {
        m_open.clear();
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
