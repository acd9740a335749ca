// The read-only viewer's reading of an import file (ImportFileExcerpt): the first
// seven bytes choose the bounds, the asked-for line and the size of the pieces
// the file comes in (so that the bounds are reached by small inputs); the rest is
// the file. The excerpt keeps its bounds, holds the asked-for line, accounts for
// every byte, comes out the same whatever the pieces, and, where the whole file
// is shown, is the file as the import decodes it. A file marked as UTF-16 is read
// as the import takes it, through UTF-8: its lines, encoding and byte counts are
// those of that reading.
#include "fuzz/FuzzSupport.h"

#include "app/import/ImportFileExcerpt.h"
#include "app/import/ImportLine.h"

#include <QList>

#include <algorithm>

using importer::Excerpt;
using importer::ExcerptBounds;
using importer::ImportFileExcerpt;

namespace {

Excerpt excerptOf(QByteArrayView file, int64_t line, ExcerptBounds bounds, qsizetype piece)
{
    ImportFileExcerpt excerpt(line, bounds);
    for (qsizetype at = 0; at < file.size(); at += piece)
        if (!excerpt.feed(file.sliced(at, std::min(piece, file.size() - at))))
            break;
    return excerpt.finish(file.size());
}

bool same(const Excerpt& a, const Excerpt& b)
{
    return a.text == b.text && a.firstLine == b.firstLine && a.lineCount == b.lineCount &&
           a.bytesBefore == b.bytesBefore && a.bytesAfter == b.bytesAfter && a.linesCut == b.linesCut &&
           a.encoding == b.encoding;
}

// The file's lines as the import reads them: CR LF, LF or CR end a line, the last
// ending adds none. Their number, and whether the import's encoding judgement
// takes them all (no more than 32,001 lines, none past 1 MiB).
struct Lines
{
    int64_t count = 0;
    bool allJudged = true;
};

Lines linesOf(QByteArrayView file)
{
    Lines lines;
    qsizetype length = 0;
    for (qsizetype i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c == '\r' || c == '\n') {
            ++lines.count;
            length = 0;
            if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
                ++i;
        } else if (++length > importer::MaxImportLineLength) {
            lines.allJudged = false;
        }
    }
    if (length > 0)
        ++lines.count;
    lines.allJudged = lines.allJudged && lines.count <= importer::MaxImportLines + 1;
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t Header = 7;
    if (size < Header)
        return 0;
    ExcerptBounds bounds;
    bounds.lines = 1 + data[0] % 16;
    bounds.bytes = 1 + qsizetype(data[1]) * 4;
    bounds.lineBytes = 1 + data[2] % 64;
    bounds.linesBefore = data[3] % 8;
    const int64_t line = int64_t(data[4]) | int64_t(data[5]) << 8; // 0 and past the end too
    const qsizetype piece = 1 + data[6];
    const QByteArrayView file(reinterpret_cast<const char*>(data + Header), qsizetype(size - Header));

    const Excerpt e = excerptOf(file, line, bounds, piece);
    if (!same(e, excerptOf(file, line, bounds, std::max<qsizetype>(file.size(), 1))))
        fuzzing::fail("the excerpt depends on the pieces the file comes in");

    const qsizetype lineBytes = std::min(bounds.lineBytes, bounds.bytes);
    if (e.lineCount > bounds.lines)
        fuzzing::fail("more lines shown than the bound");
    if (e.lineCount > 0 && e.text.count(QLatin1Char('\n')) + 1 != e.lineCount)
        fuzzing::fail("the text holds another number of lines than shown");
    // A character of the text is at least a byte of the file.
    if (e.text.size() - std::max<int64_t>(e.lineCount - 1, 0) > bounds.bytes)
        fuzzing::fail("more bytes shown than the bound");
    for (const QStringView shown : QStringView(e.text).split(QLatin1Char('\n')))
        if (shown.size() > lineBytes)
            fuzzing::fail("a line shown past the bound of a line");
    // What the lines are read from: the file, or a UTF-16 file's text in UTF-8
    // (half a character in it U+FFFD). Bytes of the file the viewer did not need
    // are counted as they stand: each unit of the file is at most 3 bytes here.
    const basic::TextForm form = basic::textFormOf(file);
    const bool utf16 = form == basic::TextForm::Utf16LE || form == basic::TextForm::Utf16BE;
    const QByteArray reading =
        utf16 ? fuzzing::wholeUtf16Text(file, form == basic::TextForm::Utf16LE).text.toUtf8()
              : file.toByteArray();
    const int64_t readingLength = utf16 ? (file.size() + 1) / 2 * 3 : file.size();
    if (e.bytesBefore < 0 || e.bytesAfter < 0 || e.bytesBefore + e.bytesAfter > readingLength)
        fuzzing::fail("the bytes not shown do not add up");

    const Lines lines = linesOf(reading);
    const int64_t target = std::clamp<int64_t>(line, 1, std::max<int64_t>(lines.count, 1));
    // (Past a line of more than 1 MiB, or line 32,001, no import reads, nor the viewer.)
    if (lines.count > 0 && lines.allJudged && (target < e.firstLine || target >= e.firstLine + e.lineCount))
        fuzzing::fail("the asked-for line is not shown");
    if (lines.count == 0 && (e.lineCount != 0 || e.bytesAfter != 0))
        fuzzing::fail("an empty file shows something");
    if (e.lineCount == 0 && lines.count > 0)
        fuzzing::fail("nothing shown of a file with lines");

    if (lines.allJudged && e.encoding != basic::textEncodingOf(reading))
        fuzzing::fail("the viewer's encoding is not the import's");
    if (e.bytesBefore == 0 && e.bytesAfter == 0 && e.linesCut == 0 && lines.allJudged) {
        QByteArrayView body = reading;
        if (!utf16 && body.startsWith(basic::Utf8ByteOrderMark))
            body = body.sliced(basic::Utf8ByteOrderMark.size());
        // Each line decoded on its own, as the import's lineInput decodes it (a
        // mark at the start of a later line is passed over so, not kept).
        QStringList decoded;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= body.size(); ++i) {
            if (i < body.size() && body[i] != '\r' && body[i] != '\n')
                continue;
            if (i == body.size() && start == i)
                break; // the ending of the last line adds no line
            decoded << basic::decodeText(body.sliced(start, i - start), e.encoding);
            if (i + 1 < body.size() && body[i] == '\r' && body[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        if (decoded.join(QLatin1Char('\n')) != e.text)
            fuzzing::fail("the whole file shown is not the file as the import decodes it");
    }
    return 0;
}
