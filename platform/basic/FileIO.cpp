/*
 * Opens, reads and writes files for the runtime on Linux. Before any open, resolvePath turns
 * runtime-style paths (drive letters, backslashes, names in the wrong case) into real ones.
 * SequentialFile wraps a QFile opened from a raw descriptor, and its Impl keeps a read buffer that
 * lineInput, inputItem and readBytes all read through. A process-wide OpenFiles table counts
 * openings per absolute path: open checks it and then registers there, and close unregisters. The
 * whole-file helpers read through openForReading and write through QSaveFile and commitWhole.
 */
#include "platform/basic/FileIO.h"

#include "platform/basic/FileNames.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
#include "platform/basic/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace basic {

namespace {

// Both the size of each read in fill and the largest the read buffer grows to.
constexpr qsizetype kBufferSize = 64 * 1024;

// Files this process holds open, so that a file open for writing is not opened
// a second time (error 55).
struct OpenFiles
{
    std::mutex mutex;
    // open adds to an entry's count, and close takes from it and erases the entry at zero. Once
    // any opening writes, the writing flag stays set.
    std::map<QString, std::pair<int, bool>> files; // path -> (open count, open for writing)
};

OpenFiles& openFiles()
{
    // Never destroyed: a file object of static lifetime may close after exit begins.
    static OpenFiles* f = new OpenFiles;
    return *f;
}

[[noreturn]] void fail(int32_t number, const QString& path)
{
    throw RuntimeError(number, {}, path);
}

// Why a file cannot be opened: 76 when its folder is missing, 53 when the file
// is missing and was to be read, 75 otherwise.
[[noreturn]] void failOpen(const QString& path, bool forReading)
{
    // The folder is checked first, so a missing folder wins over a missing file.
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        fail(err::PathNotFound, path);
    struct stat st
    {
    };
    if (forReading && ::stat(fileNameBytes(path).constData(), &st) != 0)
        fail(err::FileNotFound, path);
    fail(err::PathFileAccessError, path);
}

// Whether anything (a link too) is there, the name taken as its bytes.
bool existsAsNamed(const QString& path)
{
    struct stat st
    {
    };
    // lstat does not follow the final link, so a dangling link still counts as present.
    return ::lstat(fileNameBytes(path).constData(), &st) == 0;
}

// The names in a folder, as their bytes give them.
QStringList namesIn(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(fileNameBytes(folder).constData());
    if (!dir)
        return names;
    // "." and ".." are left out. Sorting makes the case-insensitive match in resolvePath pick the
    // same entry each time when several differ only in case.
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names << fileNameText(e->d_name, qsizetype(std::strlen(e->d_name)));
    }
    ::closedir(dir);
    names.sort();
    return names;
}

// ::open of the name's own bytes; -1 (errno set) on failure, except that a link
// refused is error 75 naming the path.
int openDescriptor(const QString& resolved, int access, Links links, const QString& path)
{
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    // 0666 applies only when O_CREAT makes the file, and the process umask reduces it.
    const int fd = ::open(fileNameBytes(resolved).constData(), access | noFollow | O_CLOEXEC, 0666);
    // With O_NOFOLLOW, a final component that is a link fails with ELOOP.
    if (fd < 0 && errno == ELOOP && links == Links::Refuse)
        throw RuntimeError(err::PathFileAccessError, QStringLiteral("Symbolic link refused: ") + path);
    return fd;
}

} // namespace

// The limit is printed with English digit grouping, so 1048576 reads as "1,048,576".
RuntimeError lineTooLong(qsizetype limit, const QString& path, int64_t line)
{
    return RuntimeError(
        err::OutOfStringSpace,
        QStringLiteral("The file %1 is refused: line %2 is longer than %3 characters.")
            .arg(path, QString::number(line), QLocale(QLocale::English).toString(qlonglong(limit))),
        path);
}

RuntimeError lineTooLong(qsizetype limit, const QString& path)
{
    return RuntimeError(err::OutOfStringSpace,
                        errorDescription(err::OutOfStringSpace) +
                            QStringLiteral(" (a line longer than %1 characters): %2").arg(limit).arg(path),
                        path);
}

void failOpenForReading(const QString& resolved)
{
    failOpen(resolved, true);
}

// A FIFO put in a file's place would block the open, and every read, until
// someone writes to it.
int openForReading(const QString& resolved, Links links, const QString& path)
{
    // O_NONBLOCK lets the open of a FIFO return at once, so the type check below can refuse it.
    const int fd = openDescriptor(resolved, O_RDONLY | O_NONBLOCK, links, path);
    if (fd < 0)
        return fd;
    struct stat st
    {
    };
    // fstat checks what was actually opened, not the name again. If fstat fails, st stays zeroed,
    // folder is false, and the general refusal follows.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        if (folder)
            fail(err::PathFileAccessError, path);
        throw RuntimeError(err::PathFileAccessError, QStringLiteral("Not an ordinary file, refused: ") + path,
                           path);
    }
    // Reads of an ordinary file never wait; blocking again all the same, as QFile expects.
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

namespace {

// Null means no drive letter is mapped, and mapDrive then returns paths unchanged.
std::atomic<DriveRootLookup> g_driveRoot{nullptr};

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// "X:..." with X a drive: the drive's folder and the rest after it.
QString mapDrive(const QString& path)
{
    // Say the lookup gives "/mnt/c/" for C. The root becomes "/mnt/c", "C:" maps to "/mnt/c",
    // "C:x" to "/mnt/c/x", and "C:\x" to "/mnt/c\x", whose backslash resolvePath then turns into
    // "/".
    if (!startsWithDriveLetter(path))
        return path;
    const DriveRootLookup lookup = g_driveRoot.load();
    const std::optional<QString> mount = lookup ? lookup(path.at(0)) : std::nullopt;
    if (!mount)
        return path;
    const QString rest = path.mid(2);
    QString root = *mount;
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    if (rest.isEmpty())
        return root;
    if (root == QLatin1String("/"))
        return isSeparator(rest.front()) ? rest : QLatin1Char('/') + rest;
    return isSeparator(rest.front()) ? root + rest : root + QLatin1Char('/') + rest;
}

} // namespace

void setDriveRootLookup(DriveRootLookup lookup)
{
    g_driveRoot.store(lookup);
}

bool startsWithDriveLetter(const QString& path)
{
    // Only ASCII letters count as drives.
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() &&
           path.at(0).unicode() < 128;
}

QString resolvePath(const QString& path)
{
    // A Linux name may hold "\": a path that names something just as written is
    // that thing, not one with "\" read as a separator.
    if (path.contains(QLatin1Char('\\')) && existsAsNamed(path))
        return path;
    QString p = mapDrive(path);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty())
        return p;
    const bool absolute = p.startsWith(QLatin1Char('/'));
    // SkipEmptyParts folds "a//b" into the parts "a" and "b".
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool resolving = true;
    // Each part is kept as written when it exists. Otherwise the first entry of its folder that
    // matches it ignoring case is used. After a part with no match, the rest is copied as written.
    // For example, "docs/README.txt" beside "Docs/readme.txt" becomes "Docs/readme.txt". "." and
    // ".." are never looked up.
    for (const QString& part : parts) {
        QString name = part;
        if (resolving && part != QLatin1String(".") && part != QLatin1String("..")) {
            // Relative paths are looked up from the working folder.
            const QString base = current.isEmpty() ? QStringLiteral(".") : current;
            if (!existsAsNamed(base + QLatin1Char('/') + part)) {
                resolving = false;
                for (const QString& e : namesIn(base)) {
                    if (e.compare(part, Qt::CaseInsensitive) == 0) {
                        name = e;
                        resolving = true;
                        break;
                    }
                }
            }
        }
        if (!current.isEmpty() && !current.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
        current += name;
    }
    // A trailing slash in the input is kept.
    if (p.endsWith(QLatin1Char('/')) && !current.endsWith(QLatin1Char('/')))
        current += QLatin1Char('/');
    return current;
}

// The bytes are read through buffer. bufferStart is the file offset of buffer[0], so pos() is the
// logical read position, behind QFile's own position by the bytes still unread. afterComma records
// that the last item ended in a comma. heldName names memory-backed and held files in errors.
struct SequentialFile::Impl
{
    QFile file;
    QString key;
    OpenMode mode = OpenMode::Input;
    QByteArray buffer;
    qsizetype bufferPos = 0;
    int64_t bufferStart = 0; // file offset of buffer[0]
    bool afterComma = false;
    qsizetype lineLimit = 0; // 0: lines of any length
    TextEncoding encoding = TextEncoding::Windows1252;
    QString heldName; // the name given to bytes held in memory (openBytes)

    // The file named in errors.
    QString name() const { return heldName.isEmpty() ? file.fileName() : heldName; }

    // What every opening starts from, whatever it reads.
    void startAt(OpenMode opened, const QString& openKey)
    {
        // Each opening starts again in Windows-1252 with no line limit and an empty buffer.
        // Encoding and limit must be set after the open.
        mode = opened;
        key = openKey;
        buffer.clear();
        bufferPos = 0;
        bufferStart = 0;
        afterComma = false;
        lineLimit = 0;
        encoding = TextEncoding::Windows1252;
    }

    QString decode(const QByteArray& bytes) const
    {
        return encoding == TextEncoding::Utf8 ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
    }

    int64_t pos() const { return bufferStart + bufferPos; }

    // Makes at least one unread byte available; false at end of file.
    bool fill()
    {
        if (bufferPos < buffer.size())
            return true;
        // The consumed buffer is counted into bufferStart before the refill. A read error (-1)
        // counts as end of file.
        bufferStart += buffer.size();
        bufferPos = 0;
        buffer.resize(kBufferSize);
        const qint64 got = file.read(buffer.data(), kBufferSize);
        buffer.resize(got > 0 ? qsizetype(got) : 0);
        return !buffer.isEmpty();
    }

    int peek()
    {
        if (!fill())
            return -1;
        // Cast to unsigned char so that byte 0xFF is not taken for the -1 end marker.
        return static_cast<unsigned char>(buffer[bufferPos]);
    }

    void skipLineEnd(int c)
    {
        // CR LF counts as one line end, and a lone CR or LF also ends a line.
        ++bufferPos;
        if (c == '\r' && peek() == '\n')
            ++bufferPos;
    }

    bool atEnd() { return peek() < 0; }
};

SequentialFile::SequentialFile() : m(std::make_unique<Impl>()) {}

SequentialFile::~SequentialFile()
{
    close();
}

void SequentialFile::open(const QString& path, OpenMode mode, Links links)
{
    // The steps run in this order: already open, blank name, resolve, folder, conflict with other
    // openings, open, and only then register. A failed open leaves no count behind.
    if (isOpen())
        throw RuntimeError(err::FileAlreadyOpen, {}, path);
    if (path.trimmed().isEmpty())
        fail(err::BadFileNameOrNumber, path);
    const QString resolved = resolvePath(path);
    const QFileInfo info(resolved);
    if (info.isDir())
        fail(err::PathFileAccessError, path);
    const bool writing = mode == OpenMode::Output || mode == OpenMode::Append;
    const QString key = info.absoluteFilePath();
    {
        OpenFiles& open = openFiles();
        std::lock_guard lock(open.mutex);
        const auto it = open.files.find(key);
        // Readers can share a file. An opening that writes is refused if the path is open at all,
        // and any opening is refused while a writer holds it.
        if (it != open.files.end() && (writing || it->second.second))
            fail(err::FileAlreadyOpen, path);
    }
    m->file.setFileName(resolved);
    QIODevice::OpenMode flags;
    switch (mode) {
    case OpenMode::Input:
    case OpenMode::Binary:
        // Binary access only reads; a missing file is not created.
        flags = QIODevice::ReadOnly;
        break;
    case OpenMode::Output:
        flags = QIODevice::WriteOnly | QIODevice::Truncate;
        break;
    case OpenMode::Append:
        flags = QIODevice::WriteOnly | QIODevice::Append;
        break;
    }
    {
        // Opened by the name's own bytes (FileNames.h), whatever they are.
        const int access = mode == OpenMode::Input || mode == OpenMode::Binary ? O_RDONLY
                           : mode == OpenMode::Output                          ? O_WRONLY | O_CREAT | O_TRUNC
                                                      : O_WRONLY | O_CREAT | O_APPEND;
        // Reads go through openForReading, so non-ordinary files are refused before QFile sees
        // them.
        const int fd =
            writing ? openDescriptor(resolved, access, links, path) : openForReading(resolved, links, path);
        // If QFile did not take the descriptor, it is closed here.
        if (fd < 0 || !m->file.open(fd, flags, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            failOpen(resolved, !writing);
        }
    }
    m->startAt(mode, key);
    OpenFiles& open = openFiles();
    std::lock_guard lock(open.mutex);
    auto& entry = open.files[key];
    ++entry.first;
    entry.second = entry.second || writing;
}

void SequentialFile::openBytes(const QByteArray& bytes, OpenMode mode, const QString& name)
{
    if (isOpen())
        throw RuntimeError(err::FileAlreadyOpen, {}, name);
    if (mode != OpenMode::Input && mode != OpenMode::Binary)
        throw RuntimeError(err::BadFileMode, {}, name);
    // An anonymous in-memory file lets held bytes be read and re-sought through the same QFile
    // path. Its empty key keeps it out of OpenFiles.
    const int fd = ::memfd_create("bytes", MFD_CLOEXEC);
    if (fd < 0)
        fail(err::PathFileAccessError, name);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        // An interrupted write is retried. A zero-byte write counts as failure, so the loop cannot
        // spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            fail(err::PathFileAccessError, name);
        }
        written += qsizetype(n);
    }
    // The writes left the offset at the end, so the file is rewound before reading.
    if (::lseek(fd, 0, SEEK_SET) != 0 ||
        !m->file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(err::PathFileAccessError, name);
    }
    m->heldName = name;
    m->startAt(mode, QString());
}

void SequentialFile::openHeld(int fd, TextEncoding encoding, const QString& name)
{
    if (isOpen())
        throw RuntimeError(err::FileAlreadyOpen, {}, name);
    // Opened again by the descriptor's entry, not duplicated: a duplicate would
    // share its position with every other reading of the same bytes.
    const QByteArray entry = "/proc/self/fd/" + QByteArray::number(fd);
    // The new descriptor starts at offset 0 and is always read as Input, in the given encoding,
    // with a leading byte order mark skipped.
    const int own = ::open(entry.constData(), O_RDONLY | O_CLOEXEC);
    if (own < 0 || !m->file.open(own, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (own >= 0)
            ::close(own);
        fail(err::PathFileAccessError, name);
    }
    m->heldName = name;
    m->startAt(OpenMode::Input, QString());
    m->encoding = encoding;
    skipByteOrderMark();
}

void SequentialFile::close()
{
    // Closing twice does nothing.
    if (!m->file.isOpen())
        return;
    m->file.close();
    m->heldName.clear();
    OpenFiles& open = openFiles();
    std::lock_guard lock(open.mutex);
    const auto it = open.files.find(m->key);
    // The entry is erased when its last opening closes.
    if (it != open.files.end() && --it->second.first <= 0)
        open.files.erase(it);
    m->key.clear();
}

bool SequentialFile::isOpen() const
{
    return m->file.isOpen();
}

namespace {

void requireOpen(const QFile& f)
{
    if (!f.isOpen())
        throw RuntimeError(err::BadFileNameOrNumber);
}

} // namespace

namespace {

[[noreturn]] void failTooLong(qsizetype limit, const QString& path)
{
    throw lineTooLong(limit, path);
}

} // namespace

QString SequentialFile::lineInput()
{
    bool cut = false;
    // With no limit, lines of any length are kept, and with a limit, an overlong line is an error.
    const qsizetype limit = m->lineLimit > 0 ? m->lineLimit : std::numeric_limits<qsizetype>::max();
    const QString line = readLine(limit, true, cut);
    if (cut)
        failTooLong(m->lineLimit, m->name());
    return line;
}

QString SequentialFile::lineInput(qsizetype characters, bool& cut)
{
    // A negative count counts as zero. The rest of an overlong line is passed over, so the next
    // read starts on the next line.
    return readLine(std::max<qsizetype>(characters, 0), false, cut);
}

void SequentialFile::setLineLimit(qsizetype characters)
{
    m->lineLimit = std::max<qsizetype>(characters, 0);
}

// One line, at most `keep` bytes of it held; a longer line sets `cut` and either
// stops there or passes over the rest of the line.
QString SequentialFile::readLine(qsizetype keep, bool stopWhenCut, bool& cut)
{
    requireOpen(m->file);
    if (m->mode != OpenMode::Input)
        throw RuntimeError(err::BadFileMode);
    // The end is tested before reading, so a file "a\n" gives one line and a second read fails.
    if (m->atEnd())
        fail(err::InputPastEndOfFile, m->name());
    // Reading a line ends any pending empty item after a comma.
    m->afterComma = false;
    cut = false;
    QByteArray line;
    while (m->fill()) {
        const char* data = m->buffer.constData();
        const qsizetype size = m->buffer.size();
        qsizetype i = m->bufferPos;
        // This scans the buffered bytes up to a line end or the end of the buffer.
        while (i < size && data[i] != '\r' && data[i] != '\n')
            ++i;
        // room counts bytes, not decoded characters. With keep 5 and "abcdefgh", room is 5 and the
        // 8-byte run exceeds it, so "abcde" is kept and cut is set.
        const qsizetype room = keep - line.size();
        if (i - m->bufferPos > room) {
            cut = true;
            line.append(data + m->bufferPos, room);
            // lineInput throws right after this return.
            if (stopWhenCut)
                return m->decode(line);
        } else if (!cut) {
            line.append(data + m->bufferPos, i - m->bufferPos);
        }
        m->bufferPos = i;
        // The line end was found in this chunk. If not, the chunk ended mid-line and the loop
        // refills.
        if (i < size) {
            m->skipLineEnd(static_cast<unsigned char>(data[i]));
            break;
        }
    }
    return m->decode(line);
}

bool SequentialFile::skipByteOrderMark()
{
    requireOpen(m->file);
    if (m->mode != OpenMode::Input)
        throw RuntimeError(err::BadFileMode);
    // A mark is recognised only at offset 0.
    if (m->pos() != 0 || !m->fill() || !m->buffer.startsWith(Utf8ByteOrderMark))
        return false;
    m->bufferPos = Utf8ByteOrderMark.size();
    return true;
}

TextEncoding SequentialFile::decodeByContent(int64_t maxLines)
{
    requireOpen(m->file);
    if (m->mode != OpenMode::Input)
        throw RuntimeError(err::BadFileMode);
    // The start is required because the file is re-read from 0 and the buffer thrown away.
    if (m->pos() != 0)
        throw RuntimeError(err::InvalidProcedureCall);
    // Every opening takes ordinary files (or bytes in memory) only, so the file
    // can be read through and then read again from its start.
    BoundedTextEncodingRule rule(maxLines, m->lineLimit);
    QByteArray piece(kBufferSize, Qt::Uninitialized);
    qint64 got = 0;
    if (!m->file.seek(0))
        fail(err::PathFileAccessError, m->name());
    // The rule's feed returning false stops the scan early.
    while ((got = m->file.read(piece.data(), kBufferSize)) > 0 &&
           rule.feed(QByteArrayView(piece.constData(), qsizetype(got))))
        ;
    if (got < 0 || !m->file.seek(0))
        fail(err::PathFileAccessError, m->name());
    // The buffer no longer matches the file position after the seek, so it is dropped.
    m->buffer.clear();
    m->bufferPos = 0;
    m->bufferStart = 0;
    m->encoding = rule.result();
    skipByteOrderMark();
    return m->encoding;
}

QString SequentialFile::inputItem()
{
    requireOpen(m->file);
    if (m->mode != OpenMode::Input)
        throw RuntimeError(err::BadFileMode);
    Impl& f = *m;
    // Leading spaces and tabs are skipped, and they can run across buffer refills.
    while (f.peek() == ' ' || f.peek() == '\t')
        ++f.bufferPos;
    int c = f.peek();
    if (c < 0) {
        // "a," at the very end still holds an empty last item.
        if (f.afterComma) {
            f.afterComma = false;
            return {};
        }
        fail(err::InputPastEndOfFile, f.name());
    }
    QByteArray item;
    const auto appendBounded = [&](QByteArray& to, char byte) {
        // The limit is checked in bytes, before each byte is added.
        if (f.lineLimit > 0 && to.size() >= f.lineLimit)
            failTooLong(f.lineLimit, f.name());
        to.append(byte);
    };
    bool quoted = false;
    // A quoted item runs to the next quote, line breaks included, and has no escaped quote. For
    // "a,b" x,c the item is a,b, and " x" is dropped.
    if (c == '"') {
        quoted = true;
        ++f.bufferPos;
        while ((c = f.peek()) >= 0 && c != '"') {
            appendBounded(item, char(c));
            ++f.bufferPos;
        }
        if (c == '"')
            ++f.bufferPos;
        // Anything between the closing quote and the delimiter is dropped.
        while ((c = f.peek()) >= 0 && c != ',' && c != '\r' && c != '\n')
            ++f.bufferPos;
    } else {
        while ((c = f.peek()) >= 0 && c != ',' && c != '\r' && c != '\n') {
            appendBounded(item, char(c));
            ++f.bufferPos;
        }
    }
    // A trailing comma is remembered, so that "a," yields a final empty item.
    f.afterComma = c == ',';
    if (c == ',')
        ++f.bufferPos;
    else if (c == '\r' || c == '\n')
        f.skipLineEnd(c);
    // Only unquoted items lose their trailing blanks. Quoted ones keep theirs.
    if (!quoted) {
        qsizetype n = item.size();
        while (n > 0 && (item[n - 1] == ' ' || item[n - 1] == '\t'))
            --n;
        item.truncate(n);
    }
    return m->decode(item);
}

void SequentialFile::print(const QString& text)
{
    requireOpen(m->file);
    if (m->mode != OpenMode::Output && m->mode != OpenMode::Append)
        throw RuntimeError(err::BadFileMode);
    // Output is always encoded as Windows-1252, whatever encoding reading uses.
    const QByteArray bytes = toWindows1252(text);
    if (m->file.write(bytes) != bytes.size())
        fail(err::PathFileAccessError, m->name());
}

void SequentialFile::printLine(const QString& text)
{
    print(text + QStringLiteral("\r\n"));
}

bool SequentialFile::eof() const
{
    requireOpen(m->file);
    // A file opened for writing always reports end of file.
    if (m->mode == OpenMode::Output || m->mode == OpenMode::Append)
        return true;
    return m->atEnd();
}

int64_t SequentialFile::lof() const
{
    requireOpen(m->file);
    // Flushing first makes the size include buffered writes.
    if (m->mode == OpenMode::Output || m->mode == OpenMode::Append)
        m->file.flush();
    return m->file.size();
}

QByteArray SequentialFile::readBytes(int64_t count)
{
    requireOpen(m->file);
    if (count < 0)
        throw RuntimeError(err::InvalidProcedureCall);
    if (m->mode != OpenMode::Input && m->mode != OpenMode::Binary)
        throw RuntimeError(err::BadFileMode);
    QByteArray out;
    while (count > 0 && m->fill()) {
        // This takes whatever is left of the request or of the buffer, whichever is smaller. With
        // 10 requested and 4 unread, it takes 4 and refills.
        const qsizetype take = qsizetype(std::min<int64_t>(count, m->buffer.size() - m->bufferPos));
        out.append(m->buffer.constData() + m->bufferPos, take);
        m->bufferPos += take;
        count -= take;
    }
    return out;
}

int64_t SequentialFile::position() const
{
    requireOpen(m->file);
    if (m->mode == OpenMode::Output || m->mode == OpenMode::Append)
        return m->file.pos();
    return m->pos();
}

void SequentialFile::seek(int64_t position)
{
    requireOpen(m->file);
    if (position < 0)
        throw RuntimeError(err::BadFileNameOrNumber);
    if (m->mode == OpenMode::Output || m->mode == OpenMode::Append) {
        m->file.flush();
        if (!m->file.seek(position))
            fail(err::PathFileAccessError, m->name());
        return;
    }
    if (!m->file.seek(position))
        fail(err::PathFileAccessError, m->name());
    // After the seek, the buffer is emptied and bufferStart set to the new position, so pos()
    // reports it before the next fill.
    m->buffer.clear();
    m->bufferPos = 0;
    m->bufferStart = position;
    m->afterComma = false;
}

int64_t FileLen(const QString& path)
{
    struct stat st
    {
    };
    // stat follows links. A folder is reported as file not found.
    if (::stat(fileNameBytes(resolvePath(path)).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        fail(err::FileNotFound, path);
    return int64_t(st.st_size);
}

namespace {

QByteArray readWholeFile(const QString& path)
{
    const QString resolved = resolvePath(path);
    if (QFileInfo(resolved).isDir())
        fail(err::PathFileAccessError, path);
    QFile file;
    // Links are followed here. Non-ordinary files are still refused.
    const int fd = openForReading(resolved, Links::Follow, path);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        failOpen(resolved, true);
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(err::PathFileAccessError, path);
    return bytes;
}

} // namespace

QString readTextFile(const QString& path)
{
    // Always decoded as Windows-1252, whatever the content.
    return fromWindows1252(readWholeFile(path));
}

QString readTextFileByContent(const QString& path)
{
    return decodeTextFile(readWholeFile(path));
}

QString commitWhole(QSaveFile& file, const QByteArray& bytes)
{
    // errno is taken right after the step that failed: Qt's own text for a failed
    // flush is often only "Unknown error".
    int reason = 0;
    // Only the first failing step's errno is kept.
    const auto step = [&](bool ok) {
        if (!ok && reason == 0)
            reason = errno;
        return ok;
    };
    // errno is cleared first, so a failing step that leaves it alone falls back to Qt's error text
    // and no earlier value is reported.
    errno = 0;
    bool ok = step(file.write(bytes) == bytes.size());
    // Each step runs only if the ones before it succeeded.
    ok = ok && step(file.flush());
    ok = ok && step(file.commit());
    if (ok)
        return {};
    QString why = reason != 0 ? QString::fromLocal8Bit(std::strerror(reason)) : file.errorString();
    // Cancelling drops the unfinished copy, so the target keeps its earlier content.
    file.cancelWriting();
    return why.isEmpty() ? QStringLiteral("the file could not be written") : why;
}

void writeTextFileAtomic(const QString& path, const QString& text)
{
    const QString resolved = resolvePath(path);
    // The folder is checked up front, so a missing folder is reported as a path error and not as
    // an access failure.
    if (!QFileInfo(resolved).absoluteDir().exists())
        fail(err::PathNotFound, path);
    QSaveFile file(resolved);
    if (!file.open(QIODevice::WriteOnly))
        throw RuntimeError(err::PathFileAccessError,
                           errorDescription(err::PathFileAccessError) + QStringLiteral(" (") +
                               file.errorString() + QLatin1Char(')'),
                           path);
    // The text is written as Windows-1252.
    const QString why = commitWhole(file, toWindows1252(text));
    if (!why.isEmpty())
        throw RuntimeError(
            err::PathFileAccessError,
            errorDescription(err::PathFileAccessError) + QStringLiteral(" (") + why + QLatin1Char(')'), path);
}

} // namespace basic
