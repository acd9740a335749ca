#pragma once

#include "platform/basic/RuntimeError.h"
#include "platform/basic/TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QSaveFile;

// Sequential and binary file access as the system's routines use it. Text is
// single-byte Windows-1252, except where a file written outside the program is
// read by its content (decodeByContent, readTextFileByContent). Errors are RuntimeError: 53 file not found,
// 76 path not found, 75 access denied, 62 input past end of file, 52 bad file number.
namespace basic {

enum class OpenMode
{
    Input,
    Output,
    Append,
    Binary
};
// Whether opening a path that is a symbolic link opens what it points to.
enum class Links
{
    Follow,
    Refuse
};

// Every file read is opened here: without waiting, and taken only when it is an
// ordinary file (a FIFO, a device or a socket is 75 "Not an ordinary file,
// refused: <path>" at once; a folder its plain 75; a refused link 75). `resolved`
// is the native path opened, `path` the one named in errors. The descriptor
// (blocking again) or -1 with errno set when the open itself fails.
int openForReading(const QString& resolved, Links links, const QString& path);
// Why `resolved` could not be opened for reading, as every opening says it: 76
// when its folder is missing, 53 when the file is, 75 otherwise.
[[noreturn]] void failOpenForReading(const QString& resolved);
// The error of a line longer than `limit` (14, naming the limit and the file).
RuntimeError lineTooLong(qsizetype limit, const QString& path);
// The same, of a file whose lines are counted: it names the line ("The file
// <path> is refused: line N is longer than 1,048,576 characters.").
RuntimeError lineTooLong(qsizetype limit, const QString& path, int64_t line);

class SequentialFile
{
public:
    SequentialFile();
    ~SequentialFile();
    SequentialFile(const SequentialFile&) = delete;
    SequentialFile& operator=(const SequentialFile&) = delete;

    // Paths may be written with "\" and in any case (see resolvePath below).
    // With Links::Refuse a path that is a symbolic link is not opened (75), also
    // when the link was put there just before. Input and Binary take only an
    // ordinary file, opened without waiting: a FIFO, a device or a socket in its
    // place is 75 "Not an ordinary file, refused: <path>" at once (a folder is 75).
    void open(const QString& path, OpenMode mode, Links links = Links::Follow);
    // Input or Binary reading of bytes held in memory, as if they were a file of
    // that content (`name` is the file named in errors): the bytes are put into an
    // anonymous memory file, so every read goes through the same code as a file's.
    void openBytes(const QByteArray& bytes, OpenMode mode, const QString& name);
    // Input reading of the file an open descriptor holds (a snapshot's private
    // copy), from its start and with a position of its own, decoded as `encoding`
    // with a UTF-8 byte-order mark passed over; `name` is the file named in errors.
    void openHeld(int fd, TextEncoding encoding, const QString& name);
    void close();
    bool isOpen() const;

    // Line Input: a line ends at CR LF, LF or CR; the ending of the last line adds
    // no empty line. Raises 62 at end of file.
    QString lineInput();
    // Line Input that keeps at most `characters` of the line: the rest of a longer
    // line is passed over (never held) and `cut` is set.
    QString lineInput(qsizetype characters, bool& cut);
    // A bound for lineInput() and inputItem(): a longer line or item raises 14 (out
    // of string space) as soon as it passes the bound, before it is held. 0: none.
    void setLineLimit(qsizetype characters);
    // Input #: one item; a comma or a line end ends it, an item in double quotes
    // loses them (and may hold commas), blanks around an unquoted item are dropped,
    // an empty line is one empty item. Raises 62 at end of file.
    QString inputItem();
    // Input only, before the first read: passes over a UTF-8 byte-order mark (EF BB
    // BF) at the start of the file; true when there was one.
    bool skipByteOrderMark();
    // Input only, before the first read: reads the file through once (a buffer at a
    // time) to choose its encoding by TextEncodingRule, passes over a UTF-8
    // byte-order mark, and decodes every later line and item in that encoding.
    // The rule judges what a reader can read: the first `maxLines` lines (0: all),
    // and no further than a line longer than the line limit, where lineInput
    // stops; so a file is never read further than its readers would read it.
    // A file that cannot be read twice (a pipe) is UTF-8 only when it has the mark.
    TextEncoding decodeByContent(int64_t maxLines = 0);
    // Print #: writes the text and CR LF.
    void printLine(const QString& text);
    // Print # without the line end.
    void print(const QString& text);
    bool eof() const;
    // LOF: the length of the open file in bytes.
    int64_t lof() const;
    // Binary reads: up to count bytes from the current position (fewer at the end).
    QByteArray readBytes(int64_t count);
    // The reading position as a byte offset from the start of the file (0 first).
    int64_t position() const;
    void seek(int64_t position);

private:
    QString readLine(qsizetype keep, bool stopWhenCut, bool& cut);

    struct Impl;
    std::unique_ptr<Impl> m;
};

// Turns a path into the native path of what exists: a leading drive "X:" becomes
// the folder that drive stands for (the display form the folder picker and the
// settings hold, "C:\tmp\config"), "\" becomes "/", and each existing component
// is resolved without regard to case (an exact match first). Components that do
// not exist are kept as written, and so is a drive letter that names no drive. A
// path with "\" that exists just as written is returned unchanged (a Linux name
// may hold "\").
QString resolvePath(const QString& path);

// Whether the path begins "X:" with X an ASCII letter (a drive as written, whether
// or not it names one).
bool startsWithDriveLetter(const QString& path);

// The folder a drive letter stands for, or nothing when it names no drive. The
// layer that knows the drives installs it (platform/shell); with none installed no
// letter names a drive.
using DriveRootLookup = std::optional<QString> (*)(QChar letter);
void setDriveRootLookup(DriveRootLookup lookup);

// FileLen: size in bytes of a closed file; 53 when missing.
int64_t FileLen(const QString& path);
// Reads a whole file as Windows-1252 text; 53 when missing. Opened as Input opens.
QString readTextFile(const QString& path);
// Reads a whole file written outside the program (an import file) as the import
// reads it: decoded by TextEncodingRule, a UTF-8 byte-order mark passed over.
QString readTextFileByContent(const QString& path);
// Writes text as Windows-1252 through a temporary file and a rename, so that a
// failed write leaves the old file whole. A failed write is 75 with the system's
// reason in the description ("Path/File access error (File too large)").
void writeTextFileAtomic(const QString& path, const QString& text);

// Writes the bytes into an opened QSaveFile, flushes and checks them and only then
// commits: a write that fails at the final flush (full disk, size limit) would
// otherwise still be renamed over the target. On failure the save is cancelled (the
// old file stays) and the system's reason is returned; an empty text on success.
QString commitWhole(QSaveFile& file, const QByteArray& bytes);

} // namespace basic
