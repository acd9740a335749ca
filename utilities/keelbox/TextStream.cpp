/*
 * Reads a file as Windows-1252 text for the automation interface. openForReading turns a path into
 * an open descriptor and a TextStream, and every member then goes through checkOpen, or through
 * checkNotAtEnd for those that read. Reading is split between available, which tops m_buffer up
 * from m_file a chunk at a time, and take, which moves m_pos forward and keeps Line and Column
 * counting. read, readLine, readAll and skip differ only in how many characters they ask take for
 * and whether they keep them.
 */
#include "utilities/keelbox/TextStream.h"

#include "utilities/keelbox/KeelboxServer.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/FileIO.h"
#include "platform/basic/FileNames.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
#include "platform/shell/Paths.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace keelbox {

namespace {

constexpr int32_t BadFileMode = 54;
constexpr int32_t PermissionDenied = 70;
constexpr int32_t DeviceIoError = 57;

// An empty description falls back to the standard text for the number.
[[noreturn]] void raise(int32_t number, const QString& description = {})
{
    throw basic::RuntimeError(number, description.isEmpty() ? basic::errorDescription(number) : description,
                              QStringLiteral("Keelbox.TextStream"));
}

// The first argument of Read or Skip as a count: zero is allowed and takes nothing, while a
// negative count is an invalid procedure call.
int32_t countArgument(const automation::Args& args)
{
    if (args.empty())
        raise(basic::err::WrongNumberOfArguments);
    const int32_t count = basic::CLng(args.front());
    if (count < 0)
        raise(basic::err::InvalidProcedureCall);
    return count;
}

} // namespace

automation::ObjectRef TextStream::openForReading(const QString& path)
{
    const QString native = shell::nativePath(path);
    struct stat st
    {
    };
    // A blank path, a path on an unknown drive and anything that exists but is no regular file,
    // such as a folder, all report file not found before any open is tried.
    if (path.trimmed().isEmpty() || shell::namesUnknownDrive(path) ||
        ::stat(basic::fileNameBytes(native).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        throw basic::RuntimeError(basic::err::FileNotFound, basic::errorDescription(basic::err::FileNotFound),
                                  QStringLiteral("Keelbox.DoSecurity"));
    // Through the one opener of files read: never held by a FIFO put in the file's place.
    const int fd = basic::openForReading(native, basic::Links::Follow, path);
    // The path passed the stat check, so a failed open means the file is there but cannot be read.
    if (fd < 0)
        throw basic::RuntimeError(PermissionDenied, QStringLiteral("Permission denied"),
                                  QStringLiteral("Keelbox.DoSecurity"));
    return std::make_shared<TextStream>(fd);
}

TextStream::TextStream(int fd) : m_lock(liveObjects())
{
    // When QFile cannot take the descriptor over, it is closed here and the stream starts at its
    // end, so the first read raises input past end of file.
    if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        m_atFileEnd = true;
    }
}

TextStream::~TextStream() = default;

const automation::MemberTable<TextStream>& TextStream::table()
{
    using automation::Args;
    using automation::Variant;
    static const auto t =
        automation::MemberTable<TextStream>()
            .property(1, "Line",
                      [](TextStream& s, Args&) {
                          s.checkOpen();
                          return Variant(s.line());
                      })
            .property(2, "Column",
                      [](TextStream& s, Args&) {
                          s.checkOpen();
                          return Variant(s.column());
                      })
            .property(3, "AtEndOfStream", [](TextStream& s, Args&) { return Variant(s.atEndOfStream()); })
            .property(4, "AtEndOfLine", [](TextStream& s, Args&) { return Variant(s.atEndOfLine()); })
            .method(5, "Read", [](TextStream& s, Args& a) { return Variant(s.read(countArgument(a))); })
            .method(6, "ReadLine", [](TextStream& s, Args&) { return Variant(s.readLine()); })
            .method(7, "ReadAll", [](TextStream& s, Args&) { return Variant(s.readAll()); })
            .method(8, "Write",
                    [](TextStream& s, Args&) -> Variant {
                        // Checking open first makes a write after Close raise the closed-stream
                        // error rather than bad file mode.
                        s.checkOpen();
                        raise(BadFileMode);
                    })
            .method(9, "WriteLine",
                    [](TextStream& s, Args&) -> Variant {
                        s.checkOpen();
                        raise(BadFileMode);
                    })
            .method(10, "WriteBlankLines",
                    [](TextStream& s, Args&) -> Variant {
                        s.checkOpen();
                        raise(BadFileMode);
                    })
            .method(11, "Skip",
                    [](TextStream& s, Args& a) {
                        s.skip(countArgument(a));
                        return Variant();
                    })
            .method(12, "SkipLine",
                    [](TextStream& s, Args&) {
                        s.skipLine();
                        return Variant();
                    })
            .method(13, "Close", [](TextStream& s, Args&) {
                s.close();
                return Variant();
            });
    return t;
}

automation::DispId TextStream::idOfName(const QString& name) const
{
    return table().idOfName(name);
}

automation::Variant TextStream::invoke(automation::DispId id, automation::Invoke kind, automation::Args& args,
                                       const automation::Variant& value)
{
    return table().invoke(*this, id, kind, args, value);
}

void TextStream::checkOpen() const
{
    if (!m_open)
        raise(basic::err::BadFileNameOrNumber);
}

void TextStream::checkNotAtEnd()
{
    checkOpen();
    if (!available())
        raise(basic::err::InputPastEndOfFile);
}

bool TextStream::available(qsizetype count)
{
    // Refills until count characters lie past m_pos or the file is done; each refill drops the
    // characters already taken, so the buffer holds at most the untaken rest plus one chunk.
    while (m_buffer.size() - m_pos < count && !m_atFileEnd) {
        const QByteArray bytes = m_file.read(ChunkBytes);
        if (bytes.isEmpty()) {
            // A file that can no longer be read is no end of it.
            const bool failed = m_file.error() != QFileDevice::NoError;
            m_atFileEnd = true;
            m_file.close();
            if (failed)
                raise(DeviceIoError);
            break;
        }
        // Windows-1252 maps each byte to one character, so a chunk boundary never splits a
        // character.
        m_buffer = m_buffer.mid(m_pos) + basic::fromWindows1252(bytes);
        m_pos = 0;
    }
    // True with even one character left, fewer than count included.
    return m_pos < m_buffer.size();
}

bool TextStream::atEndOfStream()
{
    checkOpen();
    return !available();
}

bool TextStream::atEndOfLine()
{
    checkOpen();
    return !available() || lineEndLength() > 0;
}

// The length of the line end at the reading position: 2 for CR LF, 1 for LF or CR,
// else 0.
qsizetype TextStream::lineEndLength()
{
    if (!available())
        return 0;
    const QChar c = m_buffer.at(m_pos);
    if (c == QLatin1Char('\n'))
        return 1;
    if (c == QLatin1Char('\r'))
        return available(2) && m_pos + 1 < m_buffer.size() && m_buffer.at(m_pos + 1) == QLatin1Char('\n') ? 2
                                                                                                          : 1;
    return 0;
}

// Keeps Line and Column in step; a CR LF counts as one line end even when a count
// stops between its two characters.
void TextStream::take(qsizetype count, QString* out)
{
    while (count > 0 && available()) {
        // Takes what the buffer holds now and loops to refill: a count of 10 with 4 buffered takes
        // 4, refills, then takes 6.
        const qsizetype end = m_pos + std::min(count, m_buffer.size() - m_pos);
        if (out)
            out->append(QStringView(m_buffer).mid(m_pos, end - m_pos));
        count -= end - m_pos;
        for (; m_pos < end; ++m_pos) {
            const QChar c = m_buffer.at(m_pos);
            const bool afterCr = m_previous == QLatin1Char('\r');
            m_previous = c;
            // The LF of a CR LF was counted with its CR, even when the CR was taken by an earlier
            // call.
            if (c == QLatin1Char('\n') && afterCr)
                continue;
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                ++m_line;
                m_column = 1;
            } else {
                ++m_column;
            }
        }
    }
}

QString TextStream::read(int32_t count)
{
    checkNotAtEnd();
    QString out;
    take(count, &out);
    return out;
}

QString TextStream::readLine()
{
    checkNotAtEnd();
    QString line;
    while (available()) {
        qsizetype end = m_pos;
        // No CR or LF in the buffer means the line goes on past this chunk, so all of it is taken
        // and the loop refills.
        while (end < m_buffer.size() && m_buffer.at(end) != QLatin1Char('\n') &&
               m_buffer.at(end) != QLatin1Char('\r'))
            ++end;
        take(end - m_pos, &line);
        if (end < m_buffer.size())
            break; // a line end lies at the reading position
    }
    // Then the line end itself, which is not part of the result; at the file's end it is 0
    // characters.
    take(lineEndLength(), nullptr);
    return line;
}

QString TextStream::readAll()
{
    checkNotAtEnd();
    QString out;
    while (available())
        take(m_buffer.size() - m_pos, &out);
    return out;
}

void TextStream::skip(int32_t count)
{
    checkNotAtEnd();
    take(count, nullptr);
}

void TextStream::skipLine()
{
    // The line is read and dropped, so skipping at the end raises just as ReadLine does.
    readLine();
}

void TextStream::close()
{
    checkOpen();
    // From here m_open alone gates every member; m_atFileEnd is left as it was.
    m_open = false;
    m_file.close();
    m_buffer.clear();
    m_pos = 0;
}

} // namespace keelbox
