// The rule by which a file written outside the program is read, and the readers
// that follow it: a spreadsheet's UTF-8 export must read as the sheet shows it,
// every other file as Windows-1252, as before.
#include "platform/basic/FileIO.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
#include "platform/basic/TextEncoding.h"
#include "tests/support/BytesRead.h"
#include "tests/support/MachineSkip.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace basic;

// Registers TextEncoding as a Qt meta-type, so that QTest::addColumn<TextEncoding> and QFETCH can
// carry it through the data rows.
Q_DECLARE_METATYPE(basic::TextEncoding)

namespace {

// The three bytes that the rows put ahead of a line as a mark. They lead to UTF-8 only when every
// byte after them is valid UTF-8: "only a mark" gives UTF-8, but "a mark and Windows-1252 accents"
// gives Windows-1252.
const QByteArray Mark("\xEF\xBB\xBF");
// "Réf-Müller,£39.50" as a spreadsheet on Linux writes it (UTF-8, no mark)...
const QByteArray Utf8Line("R\xC3\xA9"
                          "f-M\xC3\xBC"
                          "ller,\xC2\xA3"
                          "39.50");
// ...and as a Windows export writes it.
const QByteArray AnsiLine("R\xE9"
                          "f-M\xFC"
                          "ller,\xA3"
                          "39.50");
// Both Utf8Line decoded as UTF-8 and AnsiLine decoded as Windows-1252 must give exactly this text.
// The reader tests compare against it, so a wrong choice of encoding shows up as a mismatch of the
// accented letters.
const QString Shown = QStringLiteral("R\u00e9f-M\u00fcller,\u00a339.50");

// 64 KiB of ASCII, so that what follows lies past the readers' first buffer.
QByteArray asciiPages()
{
    // 64 * 1024 + 7 = 65,543 'a' bytes and then CR LF, 65,545 bytes in all. The 64 KiB point
    // therefore falls inside the run of letters and not on a line end.
    return QByteArray(64 * 1024 + 7, 'a') + "\r\n";
}

// Writes the bytes to import.csv in dir, replacing any earlier file of that name, and returns its
// path. A failed open or a short write ends the whole run through qFatal, so no test goes on to
// read a partial file.
QString write(const QTemporaryDir& dir, const QByteArray& bytes)
{
    // Every call uses the same name, so a second write into one dir replaces the first file.
    const QString path = dir.filePath(QStringLiteral("import.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

// Qt Test runs each private slot as a test function. A slot ending in _data supplies the rows for
// the slot of the same name without that suffix.
class TestTextEncoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs bytes with the encoding that must be chosen for them. UTF-8 is chosen only
    // when a mark or a valid multi-byte sequence is present and no byte anywhere breaks UTF-8.
    // Empty input, plain ASCII, a cut-off sequence and any invalid byte all give Windows-1252,
    // even after a mark or a valid line.
    void rule_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        const auto utf8 = TextEncoding::Utf8;
        const auto ansi = TextEncoding::Windows1252;
        // Empty input gives no evidence either way, so it falls back to Windows-1252.
        QTest::addRow("empty") << QByteArray() << ansi;
        QTest::addRow("ASCII only") << QByteArray("I,ACME01,2,12.50\r\n") << ansi;
        QTest::addRow("UTF-8 without a mark") << Utf8Line << utf8;
        QTest::addRow("UTF-8 with a mark") << Mark + Utf8Line << utf8;
        // A mark alone is enough for UTF-8 even over pure ASCII, unlike the unmarked "ASCII only"
        // row above.
        QTest::addRow("a mark and ASCII") << Mark + "I,ACME01" << utf8;
        QTest::addRow("only a mark") << Mark << utf8;
        QTest::addRow("a mark and Windows-1252 accents") << Mark + AnsiLine << ansi;
        // A lead byte whose continuation never comes, at the end of the input, counts as invalid
        // and outweighs the mark.
        QTest::addRow("a mark and a sequence cut off at the end") << Mark + "a\xC3" << ansi;
        QTest::addRow("Windows-1252 accents") << AnsiLine << ansi;
        // A single stray byte after a whole valid UTF-8 line turns the decision for the entire
        // input to Windows-1252.
        QTest::addRow("Windows-1252 pound after UTF-8") << Utf8Line + "\r\n\xA3"
                                                                      "5"
                                                        << ansi;
        QTest::addRow("a sequence cut off at the end") << QByteArray("R\xC3\xA9"
                                                                     "f \xE2\x82")
                                                       << ansi;
        // This row and the next two fit the lead and continuation byte pattern, yet the rule must
        // still reject them as forms that UTF-8 does not allow.
        QTest::addRow("overlong encoding") << QByteArray("a\xC0\x80") << ansi;
        QTest::addRow("encoded surrogate") << QByteArray("a\xED\xA0\x80") << ansi;
        QTest::addRow("beyond U+10FFFF") << QByteArray("a\xF4\x90\x80\x80") << ansi;
        // A valid four-byte sequence is accepted, so the rule must not stop at three-byte
        // sequences.
        QTest::addRow("four-byte character") << QByteArray("a\xF0\x9F\x98\x80") << utf8;
        // Two bytes of the three-byte mark are not a mark, and as an unfinished sequence they make
        // the input Windows-1252.
        QTest::addRow("two bytes of a mark") << QByteArray("\xEF\xBB") << ansi;
        // The deciding byte lies past the first 64 KiB, so the rule must scan the whole input and
        // not only its opening part.
        QTest::addRow("invalid bytes past the first buffer") << Utf8Line + asciiPages() + "\xE9" << ansi;
        QTest::addRow("the only accent past the first buffer") << asciiPages() + Utf8Line << utf8;
    }

    // Checks one answer in three ways: textEncodingOf on the whole buffer, a TextEncodingRule fed
    // two pieces split at every cut from 0 to min(size, 40), and a rule fed single bytes. A cut of
    // 2 on Utf8Line puts "R\xC3" in the first piece and "\xA9f..." in the second, so the rule must
    // keep the unfinished lead byte between feed calls.
    void rule()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        QCOMPARE(textEncodingOf(bytes), encoding);
        // Fed in pieces cut anywhere, a sequence across two pieces included, the
        // rule says the same.
        for (qsizetype cut = 0; cut <= std::min<qsizetype>(bytes.size(), 40); ++cut) {
            // A fresh rule for each cut, so nothing from an earlier split carries over.
            TextEncodingRule rule;
            // With a cut of 0 this feeds an empty view, which must leave the rule as it was.
            rule.feed(QByteArrayView(bytes).first(cut));
            rule.feed(QByteArrayView(bytes).sliced(cut));
            QCOMPARE(rule.result(), encoding);
        }
        TextEncodingRule byteByByte;
        // Only the first 200 bytes are fed one at a time, which keeps the 64 KiB rows quick.
        for (const char c : bytes.left(200))
            byteByByte.feed(QByteArrayView(&c, 1));
        // For longer rows the 200-byte prefix is not the whole input and may be judged
        // differently, so its result is compared only when the row fits.
        if (bytes.size() <= 200)
            QCOMPARE(byteByByte.result(), encoding);
    }

    // A file of UTF-8 letters and bytes that are no UTF-8 (a line pasted from
    // another program) is of two encodings, and its first line that is not UTF-8
    // is known; a file of one encoding is not, the mark being no letter.
    void mixedEncodings_data()
    {
        // firstLineNotUtf8 counts lines from 1, and 0 means that every line is valid UTF-8. mixed
        // needs both valid multi-byte UTF-8 and a line that is not UTF-8.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("mixed");
        QTest::addColumn<qint64>("firstLineNotUtf8");
        QTest::addRow("UTF-8 only") << Utf8Line + "\r\n" + Utf8Line << false << qint64(0);
        QTest::addRow("Windows-1252 only") << AnsiLine + "\r\n" + AnsiLine << false << qint64(1);
        QTest::addRow("ASCII only") << QByteArray("a,b\r\nc,d") << false << qint64(0);
        QTest::addRow("a pound sign of Windows-1252 on line 3, CR LF") << Utf8Line + "\r\nx\r\n\xA3"
                                                                                     "5"
                                                                       << true << qint64(3);
        QTest::addRow("the same, LF") << Utf8Line + "\nx\n\xA3"
                                                    "5"
                                      << true << qint64(3);
        QTest::addRow("the same, CR") << Utf8Line + "\rx\r\xA3"
                                                    "5"
                                      << true << qint64(3);
        QTest::addRow("Windows-1252 first, UTF-8 after")
            << QByteArray("x\r\n") + AnsiLine + "\r\n" + Utf8Line << true << qint64(2);
        // The mark is no letter, so a mark followed by Windows-1252 is a single encoding and not
        // mixed.
        QTest::addRow("a mark and Windows-1252 accents") << Mark + AnsiLine << false << qint64(1);
        QTest::addRow("a mark, UTF-8, then Windows-1252")
            << Mark + Utf8Line + "\r\n" + AnsiLine << true << qint64(2);
        QTest::addRow("UTF-8, then a sequence cut off at the end")
            << Utf8Line + "\r\nR\xC3" << true << qint64(2);
        // A line end inside a sequence breaks it, and the line that holds the lead byte is the one
        // reported.
        QTest::addRow("a sequence broken by a line end") << Utf8Line + "\r\nR\xC3\r\nok" << true << qint64(2);
        QTest::addRow("UTF-8 past the first buffer, a Windows-1252 byte before it")
            << QByteArray("\xE9\r\n") + asciiPages() + Utf8Line << true << qint64(1);
    }

    // Every two-piece split must give the same mixed and firstLineNotUtf8 values. Utf8Line is 20
    // bytes long, so a cut of 21 in the CR LF row leaves CR ending the first piece and LF opening
    // the second, and this must still count as one line end.
    void mixedEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, mixed);
        QFETCH(qint64, firstLineNotUtf8);
        for (qsizetype cut = 0; cut <= std::min<qsizetype>(bytes.size(), 40); ++cut) {
            TextEncodingRule rule;
            rule.feed(QByteArrayView(bytes).first(cut));
            rule.feed(QByteArrayView(bytes).sliced(cut));
            QCOMPARE(rule.mixed(), mixed);
            QCOMPARE(rule.firstLineNotUtf8(), firstLineNotUtf8);
            // Whatever else reads such a file reads it as before: Windows-1252.
            if (mixed)
                QCOMPARE(rule.result(), TextEncoding::Windows1252);
        }
    }

    // What the first bytes say of the file's form.
    void textForm_data()
    {
        // Each row pairs the first bytes of a file with the TextForm that textFormOf gives.
        // TextForm is carried as an int, so only TextEncoding needs a meta-type declaration.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("form");
        // Widens ASCII text to UTF-16LE by putting a zero byte after each character: "I,A" becomes
        // I 00 , 00 A 00.
        const auto utf16le = [](const char* text) {
            QByteArray out;
            for (const char* c = text; *c; ++c)
                out += QByteArray(c, 1) + QByteArray(1, '\0');
            return out;
        };
        // The big-endian twin of the lambda above: the zero byte goes before each character.
        const auto utf16be = [](const char* text) {
            QByteArray out;
            for (const char* c = text; *c; ++c)
                out += QByteArray(1, '\0') + QByteArray(c, 1);
            return out;
        };
        QTest::addRow("ASCII") << QByteArray("I,ACME01,2\r\n") << int(TextForm::Bytes);
        QTest::addRow("UTF-8 marked") << Mark + Utf8Line << int(TextForm::Bytes);
        QTest::addRow("Windows-1252") << AnsiLine << int(TextForm::Bytes);
        QTest::addRow("empty") << QByteArray() << int(TextForm::Bytes);
        QTest::addRow("UTF-16LE marked")
            << QByteArray("\xFF\xFE") + utf16le("I,A\r\n") << int(TextForm::Utf16LE);
        QTest::addRow("UTF-16BE marked")
            << QByteArray("\xFE\xFF") + utf16be("I,A\r\n") << int(TextForm::Utf16BE);
        // The length is given outright because the literals hold zero bytes, which would otherwise
        // end them. Both 32-bit byte orders map to the one form Utf32, while the two 16-bit orders
        // stay apart.
        QTest::addRow("UTF-32LE marked") << QByteArray("\xFF\xFE\0\0I\0\0\0", 8) << int(TextForm::Utf32);
        QTest::addRow("UTF-32BE marked") << QByteArray("\0\0\xFE\xFF\0\0\0I", 8) << int(TextForm::Utf32);
        // With no mark, UTF-16 is recognised from its pattern of zero bytes, and both byte orders
        // give Utf16Unmarked.
        QTest::addRow("UTF-16LE unmarked")
            << utf16le("I,ACME01,2\r\nI,B\r\n") << int(TextForm::Utf16Unmarked);
        QTest::addRow("UTF-16BE unmarked") << utf16be("I,ACME01,2\r\n") << int(TextForm::Utf16Unmarked);
        // One zero byte among ASCII does not make the text UTF-16. The 14 keeps that byte in the
        // literal.
        QTest::addRow("a stray NUL in ASCII") << QByteArray("I,AC\0ME01,2\r\n", 14) << int(TextForm::Bytes);
    }

    void textForm()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, form);
        QCOMPARE(int(textFormOf(head)), form);
    }

    void sequentialFileReadsByContent_data()
    {
        // lines holds what lineInput returns in turn, and items holds what inputItem returns, with
        // the comma splitting Shown into first and second.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("items");
        const QString first = QStringLiteral("R\u00e9f-M\u00fcller");
        const QString second = QStringLiteral("\u00a339.50");
        QTest::addRow("UTF-8 without a mark") << Utf8Line + "\r\n"
                                              << QStringList{Shown} << QStringList{first, second};
        QTest::addRow("UTF-8 with a mark")
            << Mark + Utf8Line << QStringList{Shown} << QStringList{first, second};
        QTest::addRow("Windows-1252") << AnsiLine + "\n" << QStringList{Shown} << QStringList{first, second};
        // A file holding only a mark gives no lines and no items: once the mark is dropped, the
        // reader is at end of file.
        QTest::addRow("only a mark") << Mark << QStringList{} << QStringList{};
        // Read as UTF-8 the accent would be lost (U+FFFD); as Windows-1252 it
        // is read as the file was meant, as before the mark was looked at.
        QTest::addRow("mark, Windows-1252 bytes after it")
            << Mark + AnsiLine << QStringList{Shown} << QStringList{first, second};
        // The first expected line is the ASCII run without its CR LF, which chopped(2) removes.
        const QString page = QString::fromLatin1(asciiPages().chopped(2));
        QTest::addRow("UTF-8 past the first buffer")
            << asciiPages() + Utf8Line << QStringList{page, Shown} << QStringList{page, first, second};
    }

    // Reads each file four ways after decodeByContent: by line from disk, by line from memory, by
    // item, and whole through readTextFileByContent and decodeTextFile. All four must agree with
    // the expected lines or items.
    void sequentialFileReadsByContent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, items);
        QTemporaryDir dir;
        const QString path = write(dir, bytes);

        SequentialFile byLine;
        byLine.open(path, OpenMode::Input);
        // Every row with lines must not be at end of file here; only the mark-only row may already
        // report end of file before the encoding is chosen.
        QVERIFY(!byLine.eof() || lines.isEmpty()); // a look ahead before the choice changes nothing
        // The choice must come between open and the first read; choiceOnlyBeforeTheFirstRead shows
        // that it throws afterwards.
        byLine.decodeByContent();
        QStringList read;
        while (!byLine.eof())
            read << byLine.lineInput();
        QCOMPARE(read, lines);

        // The same bytes held in memory read the same.
        SequentialFile held;
        // The third argument is the name the bytes go by, which errors report as their source, as
        // bytesInMemoryReadAsAFile checks.
        held.openBytes(bytes, OpenMode::Input, QStringLiteral("held.csv"));
        held.decodeByContent();
        read.clear();
        while (!held.eof())
            read << held.lineInput();
        QCOMPARE(read, lines);

        SequentialFile byItem;
        byItem.open(path, OpenMode::Input);
        byItem.decodeByContent();
        read.clear();
        while (!byItem.eof())
            read << byItem.inputItem();
        QCOMPARE(read, items);

        // The viewers read the whole file by the same rule.
        QCOMPARE(readTextFileByContent(path).split(QRegularExpression(QStringLiteral("\r?\n")),
                                                   Qt::SkipEmptyParts),
                 lines);
        // Decoding the bytes directly must give the same text as reading the file from its path.
        QCOMPARE(decodeTextFile(bytes), readTextFileByContent(path));
    }

    // The rule judges only what a reader can read: the first lines, and no further
    // than a line too long for the line limit (reading it raises 14).
    void judgesWhatTheReadersRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("lineLimit");
        QTest::addColumn<TextEncoding>("encoding");
        const auto utf8 = TextEncoding::Utf8;
        const auto ansi = TextEncoding::Windows1252;
        const QByteArray lines = Utf8Line + "\r\nI,ACME01\r\n\xE9\r\n";
        QTest::addRow("every line") << lines << 0 << 0 << ansi;
        QTest::addRow("a byte after the last line read") << lines << 2 << 0 << utf8;
        QTest::addRow("the byte on the last line read") << lines << 3 << 0 << ansi;
        QTest::addRow("CR LF ends one line") << Utf8Line + "\r\n\xE9" << 2 << 0 << ansi;
        QTest::addRow("CR and LF alone end a line each") << Utf8Line + "\r\r\xE9" << 2 << 0 << utf8;
        // The second line is 40 'a' bytes and then the byte, 41 bytes in all. With a limit of 30
        // the reader stops before it, so the file stays UTF-8.
        QTest::addRow("a line past the limit")
            << Utf8Line + "\r\n" + QByteArray(40, 'a') + "\xE9" << 0 << 30 << utf8;
        // The limit of 4 takes "R\xC3\xA9f" whole but ends the second line after "abc\xC3". A
        // sequence cut by the limit is not counted against UTF-8.
        QTest::addRow("the limit cuts a sequence") << QByteArray("R\xC3\xA9"
                                                                 "f\r\nabc\xC3\xA9")
                                                   << 0 << 4 << utf8;
        // "abc\xE9" is exactly 4 bytes, so a line as long as the limit is read whole and its byte
        // is judged.
        QTest::addRow("a line as long as the limit") << QByteArray("abc\xE9") << 0 << 4 << ansi;
    }

    // The same judgement must hold from disk and from memory. The limit is set before
    // decodeByContent, which returns the encoding it chose.
    void judgesWhatTheReadersRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, maxLines);
        QFETCH(int, lineLimit);
        QFETCH(TextEncoding, encoding);
        QTemporaryDir dir;
        SequentialFile f;
        f.open(write(dir, bytes), OpenMode::Input);
        f.setLineLimit(lineLimit);
        QCOMPARE(f.decodeByContent(maxLines), encoding);

        SequentialFile held;
        held.openBytes(bytes, OpenMode::Input, QStringLiteral("held.csv"));
        held.setLineLimit(lineLimit);
        QCOMPARE(held.decodeByContent(maxLines), encoding);
    }

    void bytesInMemoryReadAsAFile()
    {
        // Past the limit: error 14 naming the name given, as a file's names its path.
        SequentialFile held;
        // A 100-byte first line against a limit of 50 makes the very first lineInput throw.
        held.openBytes(QByteArray(100, 'a') + "\r\nb", OpenMode::Input, QStringLiteral("held.csv"));
        held.setLineLimit(50);
        try {
            held.lineInput();
            QFAIL("a line past the limit was read");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), int32_t(err::OutOfStringSpace));
            QCOMPARE(e.source(), QStringLiteral("held.csv"));
        }
        // Closing after the error still works and leaves the file shut.
        held.close();
        QVERIFY(!held.isOpen());

        SequentialFile binary;
        // In binary mode the bytes come back raw. lof gives all 6, and asking for 10 after 2 have
        // been read returns only the 4 that remain.
        binary.openBytes(QByteArray::fromHex("17006e616d65"), OpenMode::Binary, QStringLiteral("setup.dta"));
        QCOMPARE(binary.lof(), int64_t(6));
        QCOMPARE(binary.readBytes(2), QByteArray::fromHex("1700"));
        QCOMPARE(binary.readBytes(10), QByteArray("name"));

        // Only reading: bytes in memory are not written.
        SequentialFile output;
        // Opening bytes for output throws, and the file object is left closed.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, output.openBytes("x", OpenMode::Output, QStringLiteral("x")));
        QVERIFY(!output.isOpen());
    }

    void anOversizedFileIsNotReadThrough()
    {
        // 1 GiB without a line end (a sparse file: nothing on the disk): the choice
        // reads to the line limit, as the first read of a line would, not the file.
        QTemporaryDir dir;
        // resize to 1 << 30 = 1,073,741,824 bytes. The file holds no line end at all.
        const QString path = dir.filePath(QStringLiteral("huge.csv"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 30));
        }
        // The check needs a per-process count of bytes read, so the test is skipped where that
        // count is unavailable.
        if (testsupport::bytesReadByThisProcess() < 0)
            QUILLAR_SKIP_FOR_MACHINE("/proc/self/io is not readable here");
        SequentialFile f;
        f.open(path, OpenMode::Input);
        f.setLineLimit(1024 * 1024);
        const int64_t before = testsupport::bytesReadByThisProcess();
        // Allows up to 32001 lines, but the single endless line is judged only up to the 1 MiB
        // limit.
        f.decodeByContent(32001);
        const int64_t read = testsupport::bytesReadByThisProcess() - before;
        // 8 MiB leaves room for buffering above the 1 MiB limit, while staying far below the 1 GiB
        // a full read would cost.
        QVERIFY2(read < 8 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    }

    void withoutTheChoiceAFileIsWindows1252()
    {
        // The layout files and the program's own files keep their one code page.
        QTemporaryDir dir;
        const QString path = write(dir, Utf8Line);
        SequentialFile f;
        f.open(path, OpenMode::Input);
        // Without decodeByContent the UTF-8 bytes decode one byte per character, so each two-byte
        // accent becomes two characters.
        QCOMPARE(f.lineInput(), fromWindows1252(Utf8Line));
        QCOMPARE(readTextFile(path), fromWindows1252(Utf8Line));
    }

    void choiceOnlyBeforeTheFirstRead()
    {
        QTemporaryDir dir;
        SequentialFile f;
        // The line read next makes the later choice come too late.
        f.open(write(dir, Utf8Line + "\r\n" + Utf8Line), OpenMode::Input);
        (void)f.lineInput();
        QVERIFY_THROWS_EXCEPTION(basic::RuntimeError, f.decodeByContent());
    }

    // characterCount counts code points and not UTF-16 units. "PO\U0001F600-7" is 6 units but 5
    // characters, and a surrogate with no partner counts as 1.
    void characterCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addRow("empty") << QString() << 0;
        // The two accented letters are one unit each, giving 10.
        QTest::addRow("accents") << QStringLiteral("R\u00e9f-M\u00fcller") << 10;
        QTest::addRow("outside the BMP counts once") << QStringLiteral("PO\U0001F600-7") << 5;
        QTest::addRow("a lone surrogate counts once") << QString(QChar(0xD83D)) + QStringLiteral("x") << 2;
    }

    void characterCount()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(basic::characterCount(text), qsizetype(count));
    }
};

// Builds a main that runs TestTextEncoding with no QApplication object.
QTEST_APPLESS_MAIN(TestTextEncoding)
#include "tst_textencoding.moc"
