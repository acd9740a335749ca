#pragma once

#include "platform/basic/FileIO.h"
#include "platform/basic/TextEncoding.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// One reading of a file written outside the program, kept privately: every later
// reader reads the bytes taken, never the file again, so what one check saw is
// what the next one sees. The bytes are held in memory up to a size, in a private
// temporary file beyond it (a file without a name, gone when the snapshot goes,
// also when the program dies).
namespace basic {

// Which file was read, and what it held: its device and inode, its size and
// modification time as they were once it had been read, and the SHA-256 of the
// bytes taken.
struct FileIdentity
{
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t bornNs = 0; // its birth time, where the file system keeps one (0 otherwise)
    QByteArray sha256;  // 32 bytes

    QString digestHex() const { return QString::fromLatin1(sha256.toHex()); }
};

// How far a file is taken: at most `maxLines` lines (0: every line), and no line
// longer than `lineLimit` bytes (0: lines of any length). Lines end at CR LF, LF
// or CR, as SequentialFile reads them.
struct SnapshotBounds
{
    int64_t maxLines = 0;
    qsizetype lineLimit = 0;
};

// The most bytes a file within both bounds can hold (each line at most
// `lineLimit` bytes and its line end, one line past `maxLines`): a larger file
// has a line too long or too many lines. 0 when either bound is open.
constexpr int64_t largestFileWithin(SnapshotBounds bounds)
{
    return bounds.maxLines > 0 && bounds.lineLimit > 0
               ? (bounds.maxLines + 1) * (int64_t(bounds.lineLimit) + 2)
               : 0;
}

// What the taker asks of the file's first line before the rest is read: its
// bytes without the line end and a UTF-8 mark (a UTF-16 file's as UTF-8). False
// ends the taking after that line (firstLineRefused).
using FirstLineCheck = std::function<bool(QByteArrayView line)>;

// The program's own room for a snapshot failed: the memory file that holds it,
// or past the memory limit the temporary folder (full, read-only, missing).
// No fault of the file taken: 75, its description naming the place and the
// system's reason ("Path/File access error (No space left on device): the
// temporary folder /tmp").
class SnapshotHoldFailed : public RuntimeError
{
public:
    SnapshotHoldFailed(int error, const QString& place);
};

// The temporary folder as it is set (TMPDIR, else /tmp), also when it is
// missing; the only folder a snapshot past the memory limit is written into.
QString temporaryFolder();

class FileSnapshot
{
public:
    // What is held in memory at most; a larger file goes to a private temporary file.
    static constexpr int64_t DefaultMemoryLimit = 32 * 1024 * 1024;

    // Reads the file at `path` once. Opening fails as SequentialFile's Input does
    // (53 missing, 75 not an ordinary file or a refused link, 76 no such folder).
    // The cheap refusals come before the bulk of the file is read: a file larger
    // than any within the bounds is read no further than its first bytes
    // (tooLarge); `firstLine` is asked once that line is read (firstLineRefused);
    // then the lines are counted ahead on the bytes alone (nothing kept, nothing
    // hashed, the holes of a sparse file not read) and a file past `maxLines`
    // is taken no further (pastLineCount). A line past the line limit is 14 as
    // soon as it is seen, nothing beyond it read.
    static std::shared_ptr<const FileSnapshot> take(const QString& path, Links links, SnapshotBounds bounds,
                                                    const FirstLineCheck& firstLine = {},
                                                    int64_t memoryLimit = DefaultMemoryLimit);
    ~FileSnapshot();
    FileSnapshot(const FileSnapshot&) = delete;
    FileSnapshot& operator=(const FileSnapshot&) = delete;

    // The path as it was named.
    const QString& path() const { return m_path; }
    const FileIdentity& identity() const { return m_identity; }
    // The file holds more lines than the bound: at most the first `maxLines` were
    // taken (only those read before the count was found, when found ahead).
    bool pastLineCount() const { return m_pastLineCount; }
    // Larger than any file within the bounds: nothing was taken.
    bool tooLarge() const { return m_tooLarge; }
    // The first-line check said no: the taking ended with the piece holding it.
    bool firstLineRefused() const { return m_firstLineRefused; }
    // Taken to its end, within the bounds and past the first-line check.
    bool takenWhole() const { return !m_pastLineCount && !m_tooLarge && !m_firstLineRefused; }
    // How many of the file's bytes were taken: the digest covers these, also of
    // a UTF-16 file (its own bytes within the bounds, counted on its reading).
    int64_t takenBytes() const { return m_taken; }
    // The encoding judged once, on the bytes taken (TextEncodingRule).
    TextEncoding encoding() const { return m_encoding; }
    // What the file's first bytes say of its form (textFormOf): a UTF-16 file is
    // read through a UTF-8 copy made as it was taken (encoding() is then UTF-8);
    // a UTF-32 or unmarked UTF-16 file is taken as bytes, for its reader to refuse.
    TextForm form() const { return m_form; }
    // UTF-8 letters and bytes that are no UTF-8 in the bytes taken
    // (TextEncodingRule::mixed), and the first line that is not UTF-8 (0: none).
    bool mixedEncodings() const { return m_mixed; }
    int64_t firstLineNotUtf8() const { return m_firstLineNotUtf8; }
    // Of a UTF-16 file, the first line taken that holds half a character (a
    // surrogate without its other half, a byte left over at the end); 0: none.
    int64_t firstLineBrokenUtf16() const { return m_firstLineBroken; }
    // The lines taken, counted on the bytes as they were taken.
    int64_t lineCount() const { return m_lines; }
    // No byte, or nothing but a byte-order mark.
    bool empty() const { return m_empty; }
    bool heldInMemory() const { return m_inMemory; }

    // Whether the bytes held are still the bytes taken: the memory file is
    // sealed once filled (no write reaches it); a temporary file past the
    // memory limit is read again and set against the digest.
    bool intact() const;

    // A reading of the bytes taken (Input), decoded in the snapshot's encoding, a
    // byte-order mark passed over; each reading has its own position.
    std::unique_ptr<SequentialFile> open() const;

    // The file now at the path, set against what was taken.
    enum class OnDisk
    {
        Same,       // the same file (device, inode) with the same bytes
        Changed,    // the same file, other bytes (written to in place)
        Replaced,   // another file under the name (renamed over, or deleted and made anew)
        Gone,       // nothing there, or no ordinary file
        Unreadable, // there, but it (or its folder) can no longer be read
    };
    // Nothing past the size taken is read: a file of another size is judged by
    // its size alone.
    OnDisk compareWithDisk() const;
    // Whether the file now at the path, whichever it is, holds the bytes taken:
    // the size taken and the same digest of its bytes within the bounds, nothing
    // past that size read.
    bool sameBytesOnDisk() const;

    // Writes the bytes taken to a new file at `target` (never over one, never
    // through a link), flushed to disk. Raises 75 naming the target and the reason.
    void writeTo(const QString& target) const;

    // The bytes taken, in full (tests, and small files): the file's own, also
    // for a UTF-16 file.
    QByteArray bytes() const;

private:
    FileSnapshot() = default;
    bool holdsTheBytesTaken(int fd) const;

    QString m_path;
    QString m_resolved;
    Links m_links = Links::Follow;
    SnapshotBounds m_bounds;
    FileIdentity m_identity;
    bool m_pastLineCount = false;
    bool m_tooLarge = false;
    bool m_firstLineRefused = false;
    int64_t m_taken = 0;
    TextEncoding m_encoding = TextEncoding::Windows1252;
    TextForm m_form = TextForm::Bytes;
    bool m_mixed = false;
    int64_t m_firstLineNotUtf8 = 0;
    int64_t m_firstLineBroken = 0;
    int64_t m_lines = 0;
    bool m_empty = true;
    bool m_inMemory = true;
    int m_fd = -1;     // the bytes taken: an anonymous memory file or a nameless temporary file
    int m_readFd = -1; // a UTF-16 file's bytes as UTF-8, which its readers read
    bool m_readInMemory = true;
    QByteArray m_readSha256; // of those
};

// What take() would take of a file, read from the descriptor's position: the
// bytes up to the first one past `bounds` (nothing after it) are added to `hash`;
// of a UTF-16 file its own bytes up to where the bounds end its UTF-8 reading.
// `length` gets how many; `pastBounds` whether the file goes on past a bound (a
// line too long, or a line past the count). False when the file cannot be read
// (errno set).
bool hashWithinBounds(int fd, SnapshotBounds bounds, QCryptographicHash& hash, int64_t& length,
                      bool& pastBounds);

// Which file stands at the path (device, inode, size, times; no digest), without
// reading it; nothing when there is none, or not an ordinary file.
std::optional<FileIdentity> statIdentity(const QString& path, Links links);

} // namespace basic
