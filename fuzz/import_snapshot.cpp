// The import file as the import takes it (FileSnapshot::take with the import's
// bounds and a first-line check), set against the whole file read at once. The
// first four bytes choose how the rest stands in the file: where it starts against
// the end of the snapshot's first 64 KiB piece (after lines of filler, in UTF-8 or
// behind a UTF-16 mark), how much memory the snapshot may hold before it moves to
// its temporary file, and whether the first line is refused. Whatever the pieces
// and the move, the snapshot holds the file's own bytes, judges their encoding as
// the whole file is judged, counts its lines as its reading reads them, and its
// reading is the whole file decoded at once.
#include "fuzz/FuzzSupport.h"

#include "app/import/ImportLine.h"
#include "platform/basic/FileSnapshot.h"
#include "platform/basic/RuntimeError.h"

#include <QCryptographicHash>
#include <QList>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// The snapshot reads a file in pieces of this size.
constexpr qsizetype Piece = 64 * 1024;

enum class Filler
{
    None,    // the input is the file
    Bytes,   // lines of filler, the input starting near the end of the first piece
    Utf16LE, // the same behind a UTF-16 mark, the input as UTF-16 units
    Utf16BE,
};

QByteArray utf16(const QString& text, bool littleEndian)
{
    QByteArray out;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out += littleEndian ? low : high;
        out += littleEndian ? high : low;
    }
    return out;
}

// The file: the filler's lines (a line end at its close), then the input, so that
// the input starts `before` bytes ahead of the first piece's end.
QByteArray fileOf(Filler filler, qsizetype before, QByteArrayView input)
{
    if (filler == Filler::None)
        return input.toByteArray();
    const bool wide = filler != Filler::Bytes;
    const bool little = filler == Filler::Utf16LE;
    QByteArray file = wide ? QByteArray(little ? "\xFF\xFE" : "\xFE\xFF", 2) : QByteArray();
    const QString line = QStringLiteral("I,C001,P1,1,10\r\n");
    const qsizetype unit = wide ? 2 : 1;
    const qsizetype start = Piece - before * unit;
    while (file.size() + line.size() * unit <= start - 2 * unit)
        file += wide ? utf16(line, little) : line.toLatin1();
    // The last filler line is made up to the start with letters.
    const QString rest = QString(std::max<qsizetype>(0, (start - file.size()) / unit - 2), QLatin1Char('x')) +
                         QStringLiteral("\r\n");
    file += wide ? utf16(rest, little) : rest.toLatin1();
    file.truncate(start);
    return file + input.toByteArray();
}

// The lines of a text as every reader reads them: CR LF, LF or CR end a line, and
// the ending of the last line adds none.
QStringList linesOf(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
            continue;
        if (i == text.size() && start == i)
            break;
        lines << text.sliced(start, i - start);
        if (i + 1 < text.size() && text[i] == QLatin1Char('\r') && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    return lines;
}

struct Taken
{
    std::shared_ptr<const basic::FileSnapshot> snapshot;
    std::optional<QByteArray> firstLine; // what the first-line check was given
    int checks = 0;
    std::optional<int32_t> error; // the run-time error the taking raised
};

Taken take(const QString& path, bool refuseFirst, int64_t memoryLimit)
{
    Taken taken;
    try {
        taken.snapshot = basic::FileSnapshot::take(
            path, basic::Links::Follow, importer::ImportFileBounds,
            [&](QByteArrayView line) {
                ++taken.checks;
                taken.firstLine = line.toByteArray();
                return !refuseFirst;
            },
            memoryLimit);
    } catch (const basic::RuntimeError& e) {
        taken.error = e.number();
    }
    return taken;
}

bool sameTaking(const basic::FileSnapshot& a, const basic::FileSnapshot& b)
{
    return a.bytes() == b.bytes() && a.identity().sha256 == b.identity().sha256 &&
           a.takenBytes() == b.takenBytes() && a.encoding() == b.encoding() && a.form() == b.form() &&
           a.mixedEncodings() == b.mixedEncodings() && a.firstLineNotUtf8() == b.firstLineNotUtf8() &&
           a.lineCount() == b.lineCount() && a.empty() == b.empty() &&
           a.pastLineCount() == b.pastLineCount() && a.tooLarge() == b.tooLarge() &&
           a.firstLineRefused() == b.firstLineRefused();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t Header = 4;
    if (size < Header)
        return 0;
    const auto filler = Filler(data[0] % 4);
    const qsizetype before = data[1];
    const int64_t memoryLimit =
        data[2] == 0 ? basic::FileSnapshot::DefaultMemoryLimit : int64_t(data[2]) * 1024; // 1 to 255 KiB
    const bool refuseFirst = data[3] & 1;
    const QByteArray file =
        fileOf(filler, before,
               QByteArrayView(reinterpret_cast<const char*>(data + Header), qsizetype(size - Header)));
    const QString path = fuzzing::inputFile(reinterpret_cast<const uint8_t*>(file.constData()),
                                            size_t(file.size()), "import.csv");

    const Taken taken = take(path, refuseFirst, memoryLimit);
    const Taken inMemory = take(path, refuseFirst, basic::FileSnapshot::DefaultMemoryLimit);
    if (taken.error != inMemory.error || taken.checks != inMemory.checks ||
        taken.firstLine != inMemory.firstLine)
        fuzzing::fail("the taking depends on where the snapshot moves to its temporary file");
    if (taken.error) {
        // A line past the bound is the one refusal of a file of this size.
        if (*taken.error != basic::err::OutOfStringSpace)
            fuzzing::fail("a file refused with an error other than a line past the bound");
        // (A UTF-16 line's reading takes at most 3 bytes for 2 of the file.)
        if (file.size() <= importer::MaxImportLineLength / 2)
            fuzzing::fail("a line past the bound refused in a file too short to hold one");
        return 0;
    }
    const basic::FileSnapshot& s = *taken.snapshot;
    if (!sameTaking(s, *inMemory.snapshot))
        fuzzing::fail("the snapshot depends on where it moves to its temporary file");
    if (taken.checks > 1)
        fuzzing::fail("the first line judged more than once");

    // The file's own bytes, as far as they were taken, and their digest.
    const QByteArray bytes = s.bytes();
    if (!file.startsWith(bytes))
        fuzzing::fail("the bytes taken are not the file's");
    if (s.takenBytes() != bytes.size())
        fuzzing::fail("the length taken is not the length of the bytes taken");
    if (s.identity().sha256 != QCryptographicHash::hash(bytes, QCryptographicHash::Sha256))
        fuzzing::fail("the digest is not the digest of the bytes taken");
    if (!s.firstLineRefused() && bytes != file)
        fuzzing::fail("a file within the bounds not taken whole");
    if (refuseFirst && taken.checks == 1 && !s.firstLineRefused())
        fuzzing::fail("a refused first line did not end the taking");
    // (A snapshot cut short at its first line is never compared: its import stops.)
    if (s.takenWhole() && s.compareWithDisk() != basic::FileSnapshot::OnDisk::Same)
        fuzzing::fail("the file untouched does not compare the same");

    // (Its first piece is all the snapshot looks at for that.)
    const basic::TextForm form = basic::textFormOf(QByteArrayView(file).first(std::min(file.size(), Piece)));
    if (s.form() != form)
        fuzzing::fail("the form is not the one the file's first bytes say");
    const bool utf16 = form == basic::TextForm::Utf16LE || form == basic::TextForm::Utf16BE;
    if (!utf16 && form != basic::TextForm::Bytes)
        return 0; // a form no reader here takes: refused by the import as it stands
    // The whole file at once: its lines, as every reader decodes them, and the
    // judgement of its encoding.
    // The lines' bytes (a UTF-16 file's in UTF-8, its mark passed over), each
    // decoded on its own as a reading decodes it (a mark at a line's start is
    // passed over so, as ever).
    basic::TextEncodingRule rule;
    fuzzing::Utf16Text text;
    QList<QByteArray> lineBytes;
    if (utf16) {
        text = fuzzing::wholeUtf16Text(file, form == basic::TextForm::Utf16LE);
        rule.feed(text.text.toUtf8()); // read through UTF-8 (no mark), judged like any file
        for (const QString& line : linesOf(text.text))
            lineBytes << line.toUtf8();
    } else {
        rule.feed(file);
        QByteArrayView body = file;
        if (body.startsWith(basic::Utf8ByteOrderMark))
            body = body.sliced(basic::Utf8ByteOrderMark.size());
        for (const QString& line : linesOf(QString::fromLatin1(body)))
            lineBytes << line.toLatin1();
    }
    QStringList whole;
    for (const QByteArray& line : lineBytes)
        whole << basic::decodeText(line, rule.result());
    if (taken.firstLine && *taken.firstLine != lineBytes.value(0))
        fuzzing::fail("the first-line check was not given the file's first line");
    if (s.firstLineRefused())
        return 0;
    if (s.encoding() != rule.result() || s.mixedEncodings() != (!utf16 && rule.mixed()) ||
        s.firstLineNotUtf8() != (utf16 ? 0 : rule.firstLineNotUtf8()))
        fuzzing::fail("the encoding judged in pieces is not the whole file's");
    if (s.firstLineBrokenUtf16() != text.firstBrokenLine)
        fuzzing::fail("the first line holding half a character is not the whole file's");

    // Its reading, line by line, is the whole file decoded at once, and as many
    // lines as the count ahead found.
    QStringList read;
    try {
        const auto reading = importer::openImportSnapshot(s);
        while (!reading->eof())
            read << reading->lineInput();
    } catch (const basic::RuntimeError&) {
        fuzzing::fail("the snapshot's reading failed");
    }
    if (read != whole)
        fuzzing::fail("the snapshot's reading is not the whole file decoded at once");
    if (s.lineCount() != read.size())
        fuzzing::fail("the lines counted ahead are not the lines read");
    return 0;
}
