#include "platform/basic/FileSnapshot.h"

#include "platform/basic/FileNames.h"
#include "platform/basic/ReadLoop.h"
#include "platform/basic/RuntimeError.h"

#include <QCryptographicHash>
#include <QDir>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace basic {

namespace {

constexpr qsizetype kPiece = ReadPieceSize;

int64_t modifiedNs(const struct stat& st)
{
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + int64_t(st.st_mtim.tv_nsec);
}

[[noreturn]] void failWith(int error, const QString& path)
{
    throw RuntimeError(err::PathFileAccessError,
                       errorDescription(err::PathFileAccessError) + QStringLiteral(" (") +
                           QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral("): ") + path,
                       path);
}

bool writeAllTo(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= qsizetype(n);
    }
    return true;
}

// A file with no name in the temporary folder, gone when it is closed (also when
// the program dies); where the file system takes no such file, one named and
// removed at once. Never anywhere else: a missing folder is a failure.
int namelessTemporaryFile(const QString& folderPath)
{
    const QByteArray folder = fileNameBytes(folderPath);
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    QByteArray name = folder + "/quillar-snapshot-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.constData());
    return named;
}

// Line ends and line lengths of the bytes as they come, as SequentialFile splits
// lines: CR LF, LF or CR end a line; a UTF-8 mark at the start is no part of it.
class LineBounds
{
public:
    explicit LineBounds(SnapshotBounds bounds) : m_bounds(bounds) {}

    // How many bytes of `piece` belong to the snapshot: all of them, or fewer when
    // a line past the line count begins in it (`pastLineCount` is then set). A line
    // past the line limit is `tooLong` (the bytes up to it are counted).
    qsizetype take(const char* data, qsizetype size, int64_t offset)
    {
        qsizetype i = 0;
        while (i < size) {
            const char c = data[i];
            if (m_afterCr && c == '\n') {
                m_afterCr = false;
                ++i;
                continue; // the LF of a CR LF
            }
            m_afterCr = false;
            if (m_atLineStart && !startLine())
                return i;
            if (c == '\r' || c == '\n') {
                m_atLineStart = true;
                m_afterCr = c == '\r';
                ++i;
                continue;
            }
            // The mark at the very start is passed over by every reader.
            if (offset + i < Utf8ByteOrderMark.size()) {
                if (m_markSoFar == offset + i && c == Utf8ByteOrderMark[offset + i]) {
                    ++m_markSoFar;
                    if (m_markSoFar == Utf8ByteOrderMark.size())
                        m_length = 0;
                    else
                        ++m_length;
                } else if (!lengthen(1)) {
                    return i;
                }
                ++i;
                continue;
            }
            // The rest of the line at once, up to its end or the piece's.
            const qsizetype end = lineEnd(data, i, size);
            if (!lengthen(end - i))
                return i + qsizetype(m_bounds.lineLimit - (m_length - (end - i)));
            i = end;
        }
        return size;
    }

    // `count` zero bytes (a hole of a sparse file): no line end among them.
    void zeros(int64_t count)
    {
        if (count <= 0)
            return;
        m_afterCr = false;
        if (m_atLineStart && !startLine())
            return;
        lengthen(count);
    }

    bool pastLineCount = false;
    bool tooLong = false;
    int64_t lines() const { return m_lines; }
    qsizetype lineLimit() const { return m_bounds.lineLimit; }

private:
    // A line begins; false when it is one past the count.
    bool startLine()
    {
        if (m_bounds.maxLines > 0 && m_lines == m_bounds.maxLines) {
            pastLineCount = true;
            return false;
        }
        ++m_lines;
        m_atLineStart = false;
        m_length = 0;
        return true;
    }

    // The line grows by `count` bytes; false when that takes it past the limit.
    bool lengthen(int64_t count)
    {
        m_length += count;
        if (m_bounds.lineLimit > 0 && m_length > m_bounds.lineLimit) {
            tooLong = true;
            return false;
        }
        return true;
    }

    static qsizetype lineEnd(const char* data, qsizetype from, qsizetype size)
    {
        const void* lf = std::memchr(data + from, '\n', size_t(size - from));
        const qsizetype upTo = lf ? qsizetype(static_cast<const char*>(lf) - data) : size;
        const void* cr = std::memchr(data + from, '\r', size_t(upTo - from));
        return cr ? qsizetype(static_cast<const char*>(cr) - data) : upTo;
    }

    SnapshotBounds m_bounds;
    int64_t m_lines = 0;
    int64_t m_length = 0;
    qsizetype m_markSoFar = 0;
    bool m_atLineStart = true;
    bool m_afterCr = false;
};

// A file's bytes as the import takes them, fed a piece at a time: its form
// judged on the first piece, a UTF-16 file read as UTF-8 (each character whole,
// whatever the pieces), the bounds counted on that reading, and the file's own
// bytes within the bounds, which its identity (digest and length) covers. The
// snapshot and hashWithinBounds both read a file through it, so the identity of
// a file taken for its import and of the same file read again is one.
class BoundedReading
{
public:
    // `counted`: the lines are counted also without a bound (the snapshot's
    // line count).
    explicit BoundedReading(SnapshotBounds bounds, bool counted)
        : lines(bounds), m_bounded(counted || bounds.maxLines > 0 || bounds.lineLimit > 0)
    {
    }

    struct Taken
    {
        QByteArrayView file; // the file's own bytes taken
        QByteArrayView text; // what its readers read of them
    };

    // The next piece (the first judges the form). `textAt`: the reading's bytes
    // taken so far.
    Taken take(QByteArrayView piece, int64_t textAt)
    {
        if (!m_formKnown) {
            m_formKnown = true;
            form = textFormOf(piece);
            // Unbounded and uncounted, a file's bytes are all taken as they are.
            if (m_bounded && (form == TextForm::Utf16LE || form == TextForm::Utf16BE))
                utf16.emplace(form == TextForm::Utf16LE);
        }
        if (!utf16) {
            // Without bounds every byte is taken, and no line end need be looked for.
            const qsizetype keep = m_bounded ? lines.take(piece.data(), piece.size(), textAt) : piece.size();
            return {piece.first(keep), piece.first(keep)};
        }
        m_file += piece;
        m_text.clear();
        utf16->feed(piece, m_text);
        return taken(m_file.size() - utf16->waiting(), textAt);
    }

    // The end of the file: a character it cut short is taken as no character.
    Taken finish(int64_t textAt)
    {
        if (!utf16)
            return {};
        m_text.clear();
        utf16->finish(m_text);
        return taken(m_file.size(), textAt);
    }

    bool pastBounds() const { return lines.tooLong || lines.pastLineCount; }

    LineBounds lines;
    TextForm form = TextForm::Bytes;
    std::optional<Utf16Reading> utf16;

private:
    // Of the UTF-16 bytes fed and not yet handed on, the first `whole` make the
    // characters just read: as many of them as the bounds take.
    Taken taken(qsizetype whole, int64_t textAt)
    {
        const qsizetype keep =
            m_bounded ? lines.take(m_text.constData(), m_text.size(), textAt) : m_text.size();
        qsizetype file = whole;
        if (keep < m_text.size()) {
            // A UTF-16 file begins with its mark (textFormOf), which the reading passes over.
            const int64_t mark = m_handed == 0 ? Utf16ByteOrderMarkSize : 0;
            file = qsizetype(std::min<int64_t>(
                whole, mark + Utf16Reading::fileBytesOf(QByteArrayView(m_text).first(keep))));
        }
        m_out = m_file.first(file);
        m_file.remove(0, file);
        m_handed += file;
        return {m_out, QByteArrayView(m_text).first(keep)};
    }

    bool m_bounded;
    bool m_formKnown = false;
    QByteArray m_file; // UTF-16 bytes fed and not yet handed on
    QByteArray m_text;
    QByteArray m_out;
    int64_t m_handed = 0;
};

// Bytes held as they are taken: in an anonymous memory file up to the memory
// limit, past it moved to a nameless temporary file.
class HeldBytes
{
public:
    HeldBytes(int64_t memoryLimit, const QString& path) : m_limit(memoryLimit), m_path(path)
    {
        m_fd = ::memfd_create("import-file", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (m_fd < 0)
            throw SnapshotHoldFailed(errno, inMemoryPlace());
    }
    ~HeldBytes()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;

    void append(QByteArrayView bytes)
    {
        if (inMemory && m_size + bytes.size() > m_limit)
            moveToFile();
        if (!writeAllTo(m_fd, bytes.data(), bytes.size()))
            throw SnapshotHoldFailed(errno ? errno : EIO, place());
        m_size += bytes.size();
    }
    // Filled: the memory file is sealed, so that no one (a process of the same
    // user through /proc/<pid>/fd) can write to it any more.
    int release()
    {
        if (inMemory &&
            ::fcntl(m_fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
            throw SnapshotHoldFailed(errno, inMemoryPlace());
        return std::exchange(m_fd, -1);
    }

    bool inMemory = true;

private:
    QString inMemoryPlace() const
    {
        return QStringLiteral("the copy of ") + m_path + QStringLiteral(" in memory");
    }
    QString place() const
    {
        return inMemory ? inMemoryPlace() : QStringLiteral("the temporary folder ") + m_folder;
    }

    void moveToFile()
    {
        m_folder = temporaryFolder();
        const int file = namelessTemporaryFile(m_folder);
        if (file < 0)
            throw SnapshotHoldFailed(errno, QStringLiteral("the temporary folder ") + m_folder);
        try {
            readPieces(
                m_fd, m_path,
                [&](QByteArrayView moved) {
                    if (!writeAllTo(file, moved.data(), moved.size()))
                        throw SnapshotHoldFailed(errno ? errno : EIO,
                                                 QStringLiteral("the temporary folder ") + m_folder);
                    return true;
                },
                0);
            if (::lseek(file, 0, SEEK_END) != m_size)
                throw SnapshotHoldFailed(EIO, inMemoryPlace());
        } catch (const ReadFailed& e) {
            ::close(file);
            throw SnapshotHoldFailed(e.error(), inMemoryPlace());
        } catch (...) {
            ::close(file);
            throw;
        }
        ::close(m_fd);
        m_fd = file;
        inMemory = false;
    }

    int64_t m_limit;
    QString m_path;
    QString m_folder;
    int m_fd = -1;
    int64_t m_size = 0;
};

// The first line as it is taken: whether it has ended, and (for a check) its bytes.
struct FirstLineSeen
{
    explicit FirstLineSeen(bool keep) : keep(keep) {}

    // Adds bytes taken; true once, when the line has just become whole.
    bool add(QByteArrayView kept)
    {
        if (ended)
            return false;
        const qsizetype lf = kept.indexOf('\n');
        const qsizetype cr = kept.first(lf < 0 ? kept.size() : lf).indexOf('\r');
        const qsizetype end = cr >= 0 ? cr : lf;
        if (keep)
            bytes += end < 0 ? kept : kept.first(end);
        ended = end >= 0;
        return ended;
    }
    // The line without a UTF-8 mark.
    QByteArrayView line() const
    {
        QByteArrayView view(bytes);
        return view.startsWith(Utf8ByteOrderMark) ? view.sliced(Utf8ByteOrderMark.size()) : view;
    }

    bool keep;
    bool ended = false; // and judged, when there is a check
    bool lookedAhead = false;
    QByteArray bytes;
};

// Larger than any file within the bounds, by its size alone: no need to read it.
// A UTF-16 file may be twice the bytes its UTF-8 reading is bounded by.
bool beyondTheBounds(int fd, SnapshotBounds bounds, bool utf16)
{
    const int64_t largest = largestFileWithin(bounds);
    struct stat st
    {
    };
    return largest > 0 && ::fstat(fd, &st) == 0 && int64_t(st.st_size) > (utf16 ? 2 * largest : largest);
}

// Whether the file goes on past the bounds after what `taken` has counted: the
// line ends found on the bytes alone from the descriptor's position (nothing
// kept or hashed; the holes of a sparse file, which hold no line end, passed
// over unread), so that a file the taking would refuse only after reading it
// through is refused at once. The position is left as it was. A line too long
// is 14, as it is while taken.
bool pastTheBoundsAhead(int fd, const LineBounds& taken, const QString& path)
{
    const off_t from = ::lseek(fd, 0, SEEK_CUR);
    if (from < 0)
        return false; // no position to come back to: the taking counts alone
    LineBounds ahead = taken;
    off_t at = from;
    while (!ahead.pastLineCount && !ahead.tooLong) {
        off_t data = ::lseek(fd, at, SEEK_DATA);
        off_t hole = data >= 0 ? ::lseek(fd, data, SEEK_HOLE) : -1;
        if (data < 0 && errno == ENXIO) { // a hole up to the end, or the end
            struct stat st
            {
            };
            if (::fstat(fd, &st) == 0)
                ahead.zeros(int64_t(st.st_size) - int64_t(at));
            break;
        }
        if (data < 0 || hole < 0) { // holes unknown here: read on
            data = at;
            hole = at + kPiece;
        }
        ahead.zeros(int64_t(data) - int64_t(at));
        if (ahead.pastLineCount || ahead.tooLong)
            break;
        // One piece of the data before the next hole (the holes are asked again
        // after each piece); a fault is the taking's to meet and report.
        int64_t n = 0;
        try {
            n = readPieces(
                fd, path,
                [&](QByteArrayView piece) {
                    ahead.take(piece.data(), piece.size(), int64_t(data));
                    return false;
                },
                data, std::min<int64_t>(kPiece, std::max<int64_t>(hole - data, 1)));
        } catch (const ReadFailed&) {
            break;
        }
        if (n <= 0)
            break; // the end
        at = data + off_t(n);
    }
    ::lseek(fd, from, SEEK_SET);
    if (ahead.tooLong)
        throw lineTooLong(taken.lineLimit(), path, ahead.lines());
    return ahead.pastLineCount;
}

int64_t bornNs(int fd)
{
    struct statx sx
    {
    };
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME))
        return 0;
    return int64_t(sx.stx_btime.tv_sec) * 1000000000 + int64_t(sx.stx_btime.tv_nsec);
}

} // namespace

SnapshotHoldFailed::SnapshotHoldFailed(int error, const QString& place)
    : RuntimeError(err::PathFileAccessError,
                   errorDescription(err::PathFileAccessError) + QStringLiteral(" (") +
                       QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral("): ") + place,
                   place)
{
}

// QDir::tempPath() is empty for a folder that is missing: a file made there
// would land in the working folder, or in "/".
QString temporaryFolder()
{
    const QString set = qEnvironmentVariable("TMPDIR");
    return set.isEmpty() ? QStringLiteral("/tmp") : set;
}

namespace {

// hashWithinBounds, reading no further than `limit` bytes (-1: to the end); a
// failed read raises.
void digestWithinBounds(int fd, SnapshotBounds bounds, QCryptographicHash& hash, int64_t& length,
                        bool& pastBounds, int64_t limit)
{
    BoundedReading reading(bounds, false);
    int64_t text = 0;
    length = 0;
    pastBounds = false;
    const auto add = [&](const BoundedReading::Taken& taken) {
        hash.addData(taken.file);
        length += taken.file.size();
        text += taken.text.size();
    };
    readPieces(
        fd, QString(),
        [&](QByteArrayView piece) {
            add(reading.take(piece, text));
            pastBounds = reading.pastBounds();
            return !pastBounds;
        },
        -1, limit);
    if (!pastBounds) {
        add(reading.finish(text));
        pastBounds = reading.pastBounds();
    }
}

} // namespace

bool hashWithinBounds(int fd, SnapshotBounds bounds, QCryptographicHash& hash, int64_t& length,
                      bool& pastBounds)
{
    try {
        digestWithinBounds(fd, bounds, hash, length, pastBounds, -1);
    } catch (const ReadFailed& e) {
        errno = e.error();
        return false;
    }
    return true;
}

std::shared_ptr<const FileSnapshot> FileSnapshot::take(const QString& path, Links links,
                                                       SnapshotBounds bounds, const FirstLineCheck& firstLine,
                                                       int64_t memoryLimit)
{
    if (path.trimmed().isEmpty())
        throw RuntimeError(err::BadFileNameOrNumber, {}, path);
    std::shared_ptr<FileSnapshot> s(new FileSnapshot);
    s->m_path = path;
    s->m_resolved = resolvePath(path);
    s->m_links = links;
    s->m_bounds = bounds;
    const int source = openForReading(s->m_resolved, links, path);
    if (source < 0)
        failOpenForReading(s->m_resolved);
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closeSource{source};

    HeldBytes raw(memoryLimit, path);
    // A UTF-16 file is read through a UTF-8 copy made as it is taken, so every
    // reader stays one of bytes; the bytes taken stay the file's own.
    std::optional<HeldBytes> converted;

    BoundedReading reading(bounds, true);
    LineBounds& lines = reading.lines;
    FirstLineSeen first{bool(firstLine)};
    BoundedTextEncodingRule encoding(0, 0); // fed exactly the bytes read
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QCryptographicHash readingHash(QCryptographicHash::Sha256); // of a UTF-16 file's reading
    int64_t taken = 0;                                          // of the bytes the readers read
    int64_t fileBytes = 0;                                      // of the file's own, which the digest covers
    QByteArray head;                                            // the first bytes, for the emptiness test
    bool stopped = false;
    // The bytes of a piece within the bounds; false when the taking ends.
    const auto keep = [&](const BoundedReading::Taken& piece) {
        raw.append(piece.file);
        hash.addData(piece.file);
        fileBytes += piece.file.size();
        const QByteArrayView kept = piece.text;
        if (converted) {
            converted->append(kept);
            readingHash.addData(kept);
        }
        encoding.feed(kept);
        if (head.size() < 4)
            head += kept.first(std::min<qsizetype>(4 - head.size(), kept.size())).toByteArray();
        taken += kept.size();
        // The first line is judged as soon as it is whole, before a later line's
        // length or the line count refuses the file.
        if (first.add(kept) && firstLine && !firstLine(first.line())) {
            s->m_firstLineRefused = true;
            return false;
        }
        if (lines.tooLong)
            throw lineTooLong(bounds.lineLimit, path, lines.lines());
        if (lines.pastLineCount)
            return false;
        if (first.ended && !first.lookedAhead && !converted) {
            first.lookedAhead = true;
            if (pastTheBoundsAhead(source, lines, path)) {
                s->m_pastLineCount = true;
                return false;
            }
        }
        return true;
    };
    bool firstPiece = true;
    readPieces(source, path, [&](QByteArrayView piece) {
        if (firstPiece) {
            firstPiece = false;
            const TextForm form = textFormOf(piece);
            if (beyondTheBounds(source, bounds, form == TextForm::Utf16LE || form == TextForm::Utf16BE)) {
                s->m_form = form;
                s->m_tooLarge = true;
                stopped = true;
                return false;
            }
        }
        const BoundedReading::Taken got = reading.take(piece, taken);
        if (reading.utf16 && !converted)
            converted.emplace(memoryLimit, path);
        stopped = !keep(got);
        return !stopped;
    });
    if (!stopped && reading.utf16)
        keep(reading.finish(taken));
    if (!firstPiece && !s->m_tooLarge)
        s->m_form = reading.form;
    if (!first.ended && taken > 0 && firstLine && !s->m_tooLarge && !s->m_firstLineRefused &&
        !firstLine(first.line()))
        s->m_firstLineRefused = true; // a file of one line without a line end
    s->m_inMemory = raw.inMemory;
    s->m_fd = raw.release();
    if (converted) {
        s->m_readInMemory = converted->inMemory;
        s->m_readFd = converted->release();
        s->m_readSha256 = readingHash.result();
    }
    struct stat st
    {
    };
    if (::fstat(source, &st) != 0)
        failWith(errno, path);
    s->m_identity.device = uint64_t(st.st_dev);
    s->m_identity.inode = uint64_t(st.st_ino);
    s->m_identity.size = int64_t(st.st_size);
    s->m_identity.modifiedNs = modifiedNs(st);
    s->m_identity.bornNs = bornNs(source);
    s->m_identity.sha256 = hash.result();
    s->m_pastLineCount = s->m_pastLineCount || lines.pastLineCount;
    s->m_taken = fileBytes;
    s->m_firstLineBroken = reading.utf16 && reading.utf16->firstBrokenLine() <= lines.lines()
                               ? reading.utf16->firstBrokenLine()
                               : 0;
    s->m_encoding = encoding.result();
    s->m_mixed = encoding.mixed();
    s->m_firstLineNotUtf8 = encoding.firstLineNotUtf8();
    s->m_lines = lines.lines();
    s->m_empty = !s->m_tooLarge &&
                 (taken == 0 || (taken == Utf8ByteOrderMark.size() && head.startsWith(Utf8ByteOrderMark)));
    return s;
}

FileSnapshot::~FileSnapshot()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_readFd >= 0)
        ::close(m_readFd);
}

std::unique_ptr<SequentialFile> FileSnapshot::open() const
{
    auto file = std::make_unique<SequentialFile>();
    file->openHeld(m_readFd >= 0 ? m_readFd : m_fd, m_encoding, m_path);
    return file;
}

QByteArray FileSnapshot::bytes() const
{
    QByteArray out;
    readPieces(
        m_fd, m_path,
        [&](QByteArrayView piece) {
            out += piece;
            return true;
        },
        0);
    return out;
}

std::optional<FileIdentity> statIdentity(const QString& path, Links links)
{
    const QByteArray native = fileNameBytes(resolvePath(path));
    struct statx sx
    {
    };
    const int flags = links == Links::Refuse ? AT_SYMLINK_NOFOLLOW : 0;
    if (::statx(AT_FDCWD, native.constData(), flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0 ||
        !S_ISREG(sx.stx_mode))
        return std::nullopt;
    FileIdentity identity;
    identity.device = uint64_t(makedev(sx.stx_dev_major, sx.stx_dev_minor));
    identity.inode = uint64_t(sx.stx_ino);
    identity.size = int64_t(sx.stx_size);
    identity.modifiedNs = int64_t(sx.stx_mtime.tv_sec) * 1000000000 + int64_t(sx.stx_mtime.tv_nsec);
    if (sx.stx_mask & STATX_BTIME)
        identity.bornNs = int64_t(sx.stx_btime.tv_sec) * 1000000000 + int64_t(sx.stx_btime.tv_nsec);
    return identity;
}

// The open file holds the bytes taken: the size it had, and read as they were
// taken (within the bounds, no further than that size) the same digest. A
// failed read raises.
bool FileSnapshot::holdsTheBytesTaken(int fd) const
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || int64_t(st.st_size) != m_identity.size)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int64_t length = 0;
    bool past = false;
    digestWithinBounds(fd, m_bounds, hash, length, past, m_identity.size);
    return length == m_taken && hash.result() == m_identity.sha256;
}

namespace {

// The file at the path opened for reading, as the snapshot was taken; -1 with
// errno set when it cannot be (a link refused, or no ordinary file: ENOENT).
int openAgain(const QString& path, Links links)
{
    try {
        return openForReading(resolvePath(path), links, path);
    } catch (const RuntimeError&) {
        errno = ENOENT;
        return -1;
    }
}

bool closedToThisUser(int error)
{
    return error == EACCES || error == EPERM;
}

} // namespace

FileSnapshot::OnDisk FileSnapshot::compareWithDisk() const
{
    struct stat st
    {
    };
    const QByteArray native = fileNameBytes(resolvePath(m_path));
    const int found =
        m_links == Links::Refuse ? ::lstat(native.constData(), &st) : ::stat(native.constData(), &st);
    if (found != 0)
        return closedToThisUser(errno) ? OnDisk::Unreadable : OnDisk::Gone;
    if (!S_ISREG(st.st_mode))
        return OnDisk::Gone;
    if (uint64_t(st.st_dev) != m_identity.device || uint64_t(st.st_ino) != m_identity.inode)
        return OnDisk::Replaced;
    if (int64_t(st.st_size) != m_identity.size)
        return OnDisk::Changed;
    // The same size may hide other bytes, with the same time too (a time set
    // back, a write within the clock's tick), and a new time the same bytes (a
    // save without a change): the bytes decide.
    const int fd = openAgain(m_path, m_links);
    if (fd < 0)
        return closedToThisUser(errno) ? OnDisk::Unreadable : OnDisk::Gone;
    OnDisk now = OnDisk::Changed;
    try {
        struct stat opened
        {
        };
        if (::fstat(fd, &opened) != 0)
            now = OnDisk::Unreadable;
        else if (uint64_t(opened.st_dev) != m_identity.device || uint64_t(opened.st_ino) != m_identity.inode)
            now = OnDisk::Replaced;
        else if (holdsTheBytesTaken(fd))
            now = OnDisk::Same;
    } catch (const ReadFailed&) {
        now = OnDisk::Unreadable;
    }
    ::close(fd);
    return now;
}

bool FileSnapshot::sameBytesOnDisk() const
{
    const int fd = openAgain(m_path, m_links);
    if (fd < 0)
        return false;
    bool same = false;
    try {
        same = holdsTheBytesTaken(fd);
    } catch (const ReadFailed&) {
        same = false;
    }
    ::close(fd);
    return same;
}

bool FileSnapshot::intact() const
{
    const auto holds = [this](int fd, const QByteArray& digest) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        try {
            readPieces(
                fd, m_path,
                [&](QByteArrayView piece) {
                    hash.addData(piece);
                    return true;
                },
                0);
        } catch (const ReadFailed&) {
            return false;
        }
        return hash.result() == digest;
    };
    return (m_inMemory || holds(m_fd, m_identity.sha256)) &&
           (m_readFd < 0 || m_readInMemory || holds(m_readFd, m_readSha256));
}

void FileSnapshot::writeTo(const QString& target) const
{
    const QByteArray native = fileNameBytes(resolvePath(target));
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        failWith(errno, target);
    int error = 0;
    try {
        readPieces(
            m_fd, m_path,
            [&](QByteArrayView piece) {
                if (writeAllTo(fd, piece.data(), piece.size()))
                    return true;
                error = errno ? errno : EIO;
                return false;
            },
            0);
    } catch (const ReadFailed& e) {
        error = e.error();
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error != 0) {
        ::unlink(native.constData()); // no part of the file stands for it
        failWith(error, target);
    }
}

} // namespace basic
