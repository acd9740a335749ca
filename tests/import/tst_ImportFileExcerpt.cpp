/*
 * Tests the excerpt that shows part of an import file around a requested line: bytes are fed in
 * pieces, then finish reports the text, first line shown, line count, bytes before and after, and
 * lines cut short. Each table case uses bounds of four lines, 20 bytes, eight bytes a line and one
 * line before, and is fed a byte at a time, three at a time and whole, so the result must not
 * depend on the pieces. Further tests tie the excerpt to the import's own line and length limits
 * and check it picks the same encoding as the import's file reader on the same bytes.
 */
#include "app/import/ImportFileExcerpt.h"
#include "app/import/ImportLine.h"

#include "platform/basic/FileIO.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using basic::TextEncoding;
using importer::Excerpt;
using importer::ExcerptBounds;
using importer::ImportFileExcerpt;

namespace {

// Small bounds, so that every rule shows on a few bytes.
ExcerptBounds small()
{
    ExcerptBounds b;
    b.lines = 4;
    b.bytes = 20;
    b.lineBytes = 8;
    b.linesBefore = 1;
    return b;
}

// Lines L1 to Ln, each four bytes with its CR LF, so offsets advance four bytes a line.
QByteArray numbered(int count)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += "L" + QByteArray::number(i) + "\r\n";
    return out;
}

// Stops feeding once feed returns false, yet finish still gets the full size, so bytesAfter also
// covers the bytes never fed.
Excerpt excerptOf(const QByteArray& bytes, int64_t line, qsizetype piece, ExcerptBounds bounds = small())
{
    ImportFileExcerpt excerpt(line, bounds);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        if (!excerpt.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at))))
            break;
    return excerpt.finish(bytes.size());
}

} // namespace

class TestImportFileExcerpt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void excerpt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("firstLine");
        QTest::addColumn<int>("bytesBefore");
        QTest::addColumn<int>("bytesAfter");
        QTest::addColumn<int>("linesCut");

        const QByteArray nine = numbered(9); // 9 lines of 4 bytes
        // Nine lines of four bytes: the four shown are 16 bytes, leaving 36 - 16 = 20 after.
        QTest::addRow("the first part") << nine << 1 << "L1\nL2\nL3\nL4" << 1 << 0 << 20 << 0;
        QTest::addRow("line 0: the first part") << nine << 0 << "L1\nL2\nL3\nL4" << 1 << 0 << 20 << 0;
        QTest::addRow("the last line of the first part")
            << nine << 4 << "L3\nL4\nL5\nL6" << 3 << 8 << 12 << 0;
        QTest::addRow("a line further down: one line before it")
            << nine << 6 << "L5\nL6\nL7\nL8" << 5 << 16 << 4 << 0;
        QTest::addRow("the last line") << nine << 9 << "L6\nL7\nL8\nL9" << 6 << 20 << 0 << 0;
        QTest::addRow("past the end: the last lines") << nine << 99 << "L6\nL7\nL8\nL9" << 6 << 20 << 0 << 0;
        QTest::addRow("exactly as many lines as shown")
            << numbered(4) << 1 << "L1\nL2\nL3\nL4" << 1 << 0 << 0 << 0;
        QTest::addRow("one line more") << numbered(5) << 1 << "L1\nL2\nL3\nL4" << 1 << 0 << 4 << 0;
        // The 20-byte bound counts shown text without line ends: 7 + 7 + 6 = 20 fits, and xyz with
        // its CR LF is the 5 bytes after.
        QTest::addRow("the bytes bound: 20 bytes shown")
            << QByteArray("abcdefg\r\n").repeated(2) + "abcdef\r\nxyz\r\n"
            << 1 << "abcdefg\nabcdefg\nabcdef" << 1 << 0 << 5 << 0;
        // Three lines of 7 would be 21, so the third ends the excerpt; its 9 bytes plus the 5 of
        // the xyz line are the 14 after.
        QTest::addRow("the bytes bound: one byte past")
            << QByteArray("abcdefg\r\n").repeated(2) + "abcdefg\r\nxyz\r\n"
            << 1 << "abcdefg\nabcdefg" << 1 << 0 << 14 << 0;
        QTest::addRow("a line as long as a line is shown")
            << QByteArray("01234567\r\n") << 1 << "01234567" << 1 << 0 << 0 << 0;
        // The 12-byte line is cut to the eight-byte line bound and counted once in linesCut; the
        // next line is still shown.
        QTest::addRow("a longer line cut")
            << QByteArray("0123456789AB\r\nz") << 1 << "01234567\nz" << 1 << 0 << 0 << 1;
        QTest::addRow("endings CR, LF and CR LF")
            << QByteArray("a\rb\nc\r\nd") << 1 << "a\nb\nc\nd" << 1 << 0 << 0 << 0;
        // The empty line after the first CR LF is kept as an empty last line.
        QTest::addRow("an empty last line") << QByteArray("a\r\n\r\n") << 1 << "a\n" << 1 << 0 << 0 << 0;
        // An empty file has no lines, while a lone line end is one empty line, as the lineCount
        // check below expects.
        QTest::addRow("an empty file") << QByteArray() << 1 << "" << 1 << 0 << 0 << 0;
        QTest::addRow("only a line end") << QByteArray("\r\n") << 1 << "" << 1 << 0 << 0 << 0;
        QTest::addRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBFR\xC3\xA9"
                                                         "f\r\n")
                                           << 1 << "R\u00e9f" << 1 << 0 << 0 << 0;
        QTest::addRow("only a mark") << QByteArray("\xEF\xBB\xBF") << 1 << "" << 1 << 0 << 0 << 0;
        QTest::addRow("UTF-8 without a mark") << QByteArray("R\xC3\xA9"
                                                            "f\r\n")
                                              << 1 << "R\u00e9f" << 1 << 0 << 0 << 0;
        QTest::addRow("Windows-1252") << QByteArray("R\xE9"
                                                    "f\r\n")
                                      << 1 << "R\u00e9f" << 1 << 0 << 0 << 0;
        // Seven ASCII bytes and a two-byte letter exceed eight, and the cut drops the whole letter
        // rather than half of it.
        QTest::addRow("a UTF-8 line cut within a letter")
            << QByteArray("aaaaaaa\xC3\xA9\r\n") << 1 << "aaaaaaa" << 1 << 0 << 0 << 1;
        // A spreadsheet's "Unicode" text, shown as the import reads it (byte
        // counts of its UTF-8 reading).
        QTest::addRow("UTF-16LE with its mark") << QByteArray("\xFF\xFER\0\xE9\0f\0\r\0\n\0z\0\r\0\n\0", 18)
                                                << 1 << "R\u00e9f\nz" << 1 << 0 << 0 << 0;
        QTest::addRow("UTF-16BE with its mark")
            << QByteArray("\xFE\xFF\0R\0\xE9\0f\0\r\0\n", 12) << 1 << "R\u00e9f" << 1 << 0 << 0 << 0;
        // A character of two UTF-16 units, whatever the pieces it is fed in.
        QTest::addRow("UTF-16LE, a pair") << QByteArray("\xFF\xFE"
                                                        "a\0\x3D\xD8\x00\xDE\r\0\n\0",
                                                        12)
                                          << 1 << "a\U0001F600" << 1 << 0 << 0 << 0;
        QTest::addRow("NUL bytes") << QByteArray("a\0b\r\n", 5) << 1 << QString::fromLatin1("a\0b", 3) << 1
                                   << 0 << 0 << 0;
    }

    // Fed a byte at a time, a few at a time or whole: the same excerpt.
    void excerpt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(int, firstLine);
        QFETCH(int, bytesBefore);
        QFETCH(int, bytesAfter);
        QFETCH(int, linesCut);
        // The max keeps the step at least one byte when the data is empty.
        for (const qsizetype piece : {qsizetype(1), qsizetype(3), std::max<qsizetype>(bytes.size(), 1)}) {
            const Excerpt e = excerptOf(bytes, line, piece);
            QCOMPARE(e.text, text);
            QCOMPARE(e.firstLine, int64_t(firstLine));
            // The expected count is one more than the text's line breaks, except for an empty
            // file, which has none.
            QCOMPARE(e.lineCount,
                     text.isEmpty() && bytes.isEmpty() ? 0 : int64_t(text.count(QLatin1Char('\n')) + 1));
            QCOMPARE(e.bytesBefore, int64_t(bytesBefore));
            QCOMPARE(e.bytesAfter, int64_t(bytesAfter));
            QCOMPARE(e.linesCut, int64_t(linesCut));
        }
    }

    // A UTF-16 file of nothing but its mark was shown as nothing with its two bytes
    // "after" it, counted on the file where the rest is counted on the reading.
    void nothingButAUtf16MarkIsEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("little-endian") << QByteArray("\xFF\xFE", 2);
        QTest::addRow("big-endian") << QByteArray("\xFE\xFF", 2);
    }

    void nothingButAUtf16MarkIsEmpty()
    {
        QFETCH(QByteArray, bytes);
        // Fed as two single bytes and whole, so the mark may arrive split across feeds.
        for (const qsizetype piece : {qsizetype(1), qsizetype(2)}) {
            const Excerpt e = excerptOf(bytes, 1, piece);
            QCOMPARE(e.text, QString());
            QCOMPARE(e.lineCount, int64_t(0));
            QCOMPARE(e.bytesBefore, int64_t(0));
            QCOMPARE(e.bytesAfter, int64_t(0));
        }
    }

    // The viewer reads no further than the import: a line longer than the
    // import's bound is the last one shown, and a line asked for past line 32,001
    // is taken as that line.
    void readsNoFurtherThanTheImport()
    {
        // One byte past MaxImportLineLength: the import stops at this line, so b is never shown.
        const QByteArray longLine(importer::MaxImportLineLength + 1, 'x');
        const QByteArray bytes = "a\r\n" + longLine + "\r\nb\r\n";
        for (const qsizetype piece : {qsizetype(4096), bytes.size()}) {
            const Excerpt e = excerptOf(bytes, 3, piece);
            QCOMPARE(e.text, QStringLiteral("a\nxxxxxxxx"));
            QCOMPARE(e.lineCount, int64_t(2));
            QCOMPARE(e.linesCut, int64_t(1));
            // The 5 bytes after are the long line's CR LF and b with its CR LF.
            QCOMPARE(e.bytesAfter, int64_t(5));
        }
        const QByteArray atTheBound = "a\r\n" + QByteArray(importer::MaxImportLineLength, 'x') + "\r\nb\r\n";
        // A line exactly at the bound is read past, so b appears.
        QCOMPARE(excerptOf(atTheBound, 3, 4096).text, QStringLiteral("a\nxxxxxxxx\nb"));

        const QByteArray lines = QByteArray("x\r\n").repeated(importer::MaxImportLines + 10);
        ExcerptBounds bounds;
        bounds.lines = 4;
        bounds.linesBefore = 1;
        // The line asked for is taken as MaxImportLines + 1, so with one line before the excerpt
        // starts at MaxImportLines; of the MaxImportLines + 10 lines, the 7 after the four shown
        // are 3 bytes each.
        const Excerpt far = excerptOf(lines, 1 << 30, 4096, bounds);
        QCOMPARE(far.firstLine, int64_t(importer::MaxImportLines));
        QCOMPARE(far.lineCount, int64_t(4));
        QCOMPARE(far.bytesAfter, int64_t(3 * 7));
    }

    // The encoding is the one the import reads the file in: judged on the first
    // 32,001 lines, as openImportFile judges them.
    void encodingAsTheImportReads_data()
    {
        QTest::addColumn<int>("asciiLines"); // lines before the line with the letter
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addRow("a letter on line 2") << 1 << TextEncoding::Utf8;
        QTest::addRow("a letter on line 32,001") << 32000 << TextEncoding::Utf8;
        QTest::addRow("a letter on line 32,002: not judged") << 32001 << TextEncoding::Windows1252;
    }

    void encodingAsTheImportReads()
    {
        QFETCH(int, asciiLines);
        QFETCH(TextEncoding, encoding);
        const QByteArray bytes = QByteArray("x\r\n").repeated(asciiLines) + "R\xC3\xA9"
                                                                            "f\r\n";
        QCOMPARE(excerptOf(bytes, 1, 4096, ExcerptBounds{}).encoding, encoding);
        // The same bytes written to a file and judged by the import's reader, with its line limit,
        // must give the same encoding as the excerpt.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("import.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        basic::SequentialFile import;
        import.open(path, basic::OpenMode::Input);
        import.setLineLimit(importer::MaxImportLineLength);
        QCOMPARE(import.decodeByContent(importer::MaxImportLines + 1), encoding);
    }
};

QTEST_GUILESS_MAIN(TestImportFileExcerpt)

#include "tst_ImportFileExcerpt.moc"
