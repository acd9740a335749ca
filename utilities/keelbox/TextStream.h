#pragma once

#include "platform/automation/ClassRegistry.h"
#include "platform/automation/MemberTable.h"
#include "platform/automation/Object.h"

#include <QFile>
#include <QString>

#include <cstdint>

namespace keelbox {

// A text stream open for reading, as FuncFileRead hands it out: the file's text,
// single-byte (Windows-1252), read from its start. A line ends at CR LF, LF or CR.
// Reading past the end raises 62; the writing members raise 54 (bad file mode);
// any use after Close raises 52. The file is read a part at a time as the caller
// reads (at most ChunkBytes ahead of what was taken), so a large file is never held:
// only what a member returns is (a whole line, or the rest for ReadAll).
class TextStream : public automation::Object
{
public:
    // Raises 53 when `path` names no existing file, 70 when it cannot be read.
    static automation::ObjectRef openForReading(const QString& path);

    // Reads the file open as `fd`, which it takes over.
    explicit TextStream(int fd);
    static constexpr qsizetype ChunkBytes = 64 * 1024;
    ~TextStream() override;

    QString className() const override { return QStringLiteral("TextStream"); }
    automation::DispId idOfName(const QString& name) const override;
    automation::Variant invoke(automation::DispId id, automation::Invoke kind, automation::Args& args,
                               const automation::Variant& value) override;

    int32_t line() const { return m_line; }
    int32_t column() const { return m_column; }
    bool atEndOfStream();
    bool atEndOfLine();
    QString read(int32_t count);
    QString readLine();
    QString readAll();
    void skip(int32_t count);
    void skipLine();
    void close();

private:
    static const automation::MemberTable<TextStream>& table();
    void checkOpen() const;
    void checkNotAtEnd();
    // Makes at least `count` characters from m_pos available, fewer only at the end
    // of the file; false when not even one is.
    bool available(qsizetype count = 1);
    // Consumes up to `count` characters, appending them to `out` when it is given.
    void take(qsizetype count, QString* out);
    qsizetype lineEndLength();

    QFile m_file;
    QString m_buffer; // the characters read and not yet taken, from m_pos
    qsizetype m_pos = 0;
    bool m_atFileEnd = false;
    QChar m_previous; // the last character taken: a CR before an LF ends one line
    int32_t m_line = 1;
    int32_t m_column = 1;
    bool m_open = true;
    automation::LibraryLock m_lock;
};

} // namespace keelbox
