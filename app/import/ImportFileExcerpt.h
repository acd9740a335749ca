#pragma once

#include "platform/basic/TextEncoding.h"

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <deque>

// What the read-only viewer shows of an import file: the part of it around a
// line, bounded whatever the file holds, decoded as the import decodes the file.
namespace importer {

struct ExcerptBounds
{
    int64_t lines = 10000;             // lines shown at most
    qsizetype bytes = 2 * 1024 * 1024; // bytes of the file shown at most
    qsizetype lineBytes = 64 * 1024;   // bytes of one line shown; a longer line is cut there
    int64_t linesBefore = 1000;        // lines kept before the asked-for line, when the
                                       // excerpt cannot start at the file's first line
};

struct Excerpt
{
    QString text;            // the lines shown, "\n" between them
    int64_t firstLine = 1;   // the file's number of the first line shown
    int64_t lineCount = 0;   // lines shown
    int64_t bytesBefore = 0; // bytes of the file before the first line shown
    int64_t bytesAfter = 0;  // bytes of the file after the last line shown
    int64_t linesCut = 0;    // lines shown only up to ExcerptBounds::lineBytes
    basic::TextEncoding encoding = basic::TextEncoding::Windows1252;
};

// Fed the file's bytes in order, a piece at a time, it keeps only the lines it may
// show: from the first line while the asked-for line fits within the bounds with
// them, else from `linesBefore` lines before it (or the file's last lines, for a
// line past the end). Lines end at CR LF, LF or CR, as the import reads them. The
// encoding is judged on what the import judges (the first 32,001 lines, no further
// than a line past 1 MiB), so the viewer shows the characters the import reads; a
// file marked as UTF-16 is read through UTF-8 as the import takes it.
// Nor does it read further than the import would: a line longer than 1 MiB is the
// last one shown (cut), and a line asked for past line 32,001 is taken as 32,001.
class ImportFileExcerpt
{
public:
    explicit ImportFileExcerpt(int64_t line, ExcerptBounds bounds = {});

    // The next bytes of the file; false once nothing more is needed.
    bool feed(QByteArrayView bytes);
    bool done() const { return m_full && m_encoding.done(); }
    // After the last piece. `fileLength` is the file's length in bytes, so that
    // what is not shown after the excerpt counts also the bytes never fed.
    Excerpt finish(int64_t fileLength);

private:
    struct Line
    {
        QByteArray bytes;
        int64_t number = 0;
        int64_t start = 0; // file offsets: its first byte, and past its line end
        int64_t end = 0;
        bool cut = false;
    };

    bool feedFirstBytes();
    bool feedText(QByteArrayView bytes);
    void endLine(int64_t end);
    bool overBounds() const;

    ExcerptBounds m_bounds;
    int64_t m_target;
    basic::BoundedTextEncodingRule m_encoding;
    QByteArray m_head; // the file's first bytes, up to the length of a byte-order mark
    std::deque<Line> m_window;
    qsizetype m_windowBytes = 0;
    Line m_current;
    int64_t m_offset = 0;
    bool m_lineStarted = false;
    bool m_afterCr = false;
    bool m_full = false;
    // A file marked as UTF-16 is read through UTF-8, as the import takes it; its
    // byte counts are then of that reading.
    std::optional<basic::Utf16Reading> m_utf16;
    bool m_formKnown = false;
    QByteArray m_firstBytes;
    int64_t m_rawFed = 0;
};

} // namespace importer
