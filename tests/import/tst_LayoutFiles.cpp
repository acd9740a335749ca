/*
 * Tests the layout-file reader and writer: the 54-slot title table, how a column layout file maps
 * titles to columns, how unknown titles are refused with a described error, how grouping files of
 * four titles are read, how group specs are built, how paths are joined, a write-then-read round
 * trip, and bounded reads of hostile files. Each `_data` slot feeds rows to the slot of the same
 * name through QTest columns. Every test writes its files into its own QTemporaryDir through
 * writeTemp, so no file outlives the test. The bounded-read test runs each read in a child process
 * with an alarm and memory limits.
 */
#include "app/import/LayoutFiles.h"

#include "platform/basic/RuntimeError.h"
#include "tests/support/ChildRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using importer::ColumnTable;
using importer::GroupTitles;
using importer::LayoutFiles;

namespace {

// Writes bytes as the file name inside dir and returns its full path, or an empty path when the
// file cannot be opened; the QFile closes when it leaves scope, so the bytes are on disk before
// the caller reads them.
QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return path;
}

// Yields an empty array when the file cannot be opened, so a comparison against expected content
// fails instead of throwing.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// QTest runs each private slot as one test; a slot ending in `_data` supplies the rows for the
// slot of the same name.
class TestLayoutFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The table holds 54 entries, and title lookup is case-sensitive: "quantity" finds no slot (0)
    // although "Quantity" has one.
    void slotTable()
    {
        QCOMPARE(importer::layoutSlots().size(), size_t(54));
        QCOMPARE(importer::slotTitle(1), QStringLiteral("Transaction Type"));
        QCOMPARE(importer::slotTitle(54), QStringLiteral("Net Value Discount Description"));
        QCOMPARE(importer::slotOfTitle(QStringLiteral("Global-Tax Code")), 39);
        QCOMPARE(importer::slotOfTitle(QStringLiteral("quantity")), 0);
        // Entry s-1 carries slot s, so a slot number minus one indexes the table directly.
        for (int s = 1; s <= 54; ++s)
            QCOMPARE(importer::layoutSlots()[size_t(s - 1)].slot, s);
        // These slots are marked as not groupable; buildGroupSpec ignores titles of such slots.
        for (int s : {25, 26, 27, 28, 47, 48, 49, 50, 51, 52, 53, 54})
            QVERIFY(!importer::layoutSlots()[size_t(s - 1)].groups);
    }

    // slotColumns is a flat list of (slot, column) pairs. Columns count from 1, one per line or
    // comma item, and blank lines still take a column; lastCol is the highest column holding a
    // title.
    void readColumnLayout_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("slotColumns"); // pairs: slot, column
        QTest::addColumn<int>("lastCol");
        QTest::addColumn<bool>("taxCode");

        QTest::addRow("titles on lines 3 and 7")
            << QByteArray("\r\n\r\nTransaction Date\r\n\r\n\r\n\r\nQuantity\r\n\r\n\r\n")
            << QList<int>{3, 3, 11, 7} << 7 << false;
        QTest::addRow("blanks around a title match")
            << QByteArray("  Quantity  \r\n") << QList<int>{11, 1} << 1 << false;
        QTest::addRow("blank lines take their columns")
            << QByteArray("Account Reference\r\n   \r\nOrder Number\r\n") << QList<int>{2, 1, 4, 3} << 3
            << false;
        QTest::addRow("title twice, later position wins")
            << QByteArray("\r\n\r\n\r\nQuantity\r\n\r\n\r\n\r\n\r\nQuantity\r\n") << QList<int>{11, 9} << 9
            << false;
        QTest::addRow("trailing empty lines do not move LastCol")
            << QByteArray("Account Reference\r\n\r\n\r\n\r\n") << QList<int>{2, 1} << 1 << false;
        QTest::addRow("Global-Tax Code sets the tax flag")
            << QByteArray("Account Reference\r\nGlobal-Tax Code\r\n") << QList<int>{39, 2} << 2 << true;
        QTest::addRow("hand-made commas are several columns")
            << QByteArray("Account Reference,Order Number\r\n") << QList<int>{2, 1, 4, 2} << 2 << false;
        // The quotes are stripped before matching, and the next line still counts as column 2.
        QTest::addRow("quoted item may hold a comma")
            << QByteArray("\"Account Reference\"\r\nOrder Number\r\n") << QList<int>{2, 1, 4, 2} << 2
            << false;
        // An empty file maps nothing: column 0 means the slot is unmapped.
        QTest::addRow("no file content, no layout") << QByteArray() << QList<int>{2, 0} << 0 << false;

        QByteArray sixty;
        for (int i = 1; i <= 60; ++i)
            sixty += (i == 2    ? QByteArray("Account Reference")
                      : i == 58 ? QByteArray("Quantity")
                                : QByteArray()) +
                     "\r\n";
        QTest::addRow("60 items: a title past column 54 is ignored")
            << sixty << QList<int>{2, 2, 11, 0} << 2 << false;
    }

    // Writes the row's bytes as qfm.cfg, reads it, then checks every listed slot, the last column
    // and the tax flag.
    void readColumnLayout()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, slotColumns);
        QFETCH(int, lastCol);
        QFETCH(bool, taxCode);
        QTemporaryDir dir;
        const auto layout = LayoutFiles::readColumnLayout(writeTemp(dir, QStringLiteral("qfm.cfg"), file));
        // i + 1 < size stops at the last complete pair.
        for (int i = 0; i + 1 < slotColumns.size(); i += 2)
            QCOMPARE(int(layout.colPos[size_t(slotColumns[i])]), slotColumns[i + 1]);
        QCOMPARE(int(layout.lastCol), lastCol);
        QCOMPARE(layout.taxCodeMapped, taxCode);
        // colPos is indexed by slot number, so index 0 names no slot and stays 0.
        QCOMPARE(int(layout.colPos[0]), 0);
    }

    // A line is a title or empty: a title the reader does not know left its column
    // unmapped without a word ("Unit price" for "Unit Price": the import posted
    // the products' own prices).
    void unknownTitleRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("why");

        const QByteArray head =
            "Transaction Type\r\nAccount Reference\r\nTransaction Date\r\nProduct Code\r\n"
            "Quantity\r\n";
        QTest::addRow("Unit price on line 6: the title in another case named")
            << head + "Unit price\r\n"
            << "line 6 holds \"Unit price\", which is no column title (\"Unit Price\" differs from it only "
               "in case or blanks)";
        QTest::addRow("blanks inside the title")
            << QByteArray("Account Reference\r\nUnit  Price\r\n")
            << "line 2 holds \"Unit  Price\", which is no column title (\"Unit Price\" differs from it only "
               "in case or blanks)";
        QTest::addRow("no blank, other case")
            << QByteArray("\r\n\r\nglobal-taxcode\r\n")
            << "line 3 holds \"global-taxcode\", which is no column title (\"Global-Tax Code\" differs from "
               "it only in case or blanks)";
        QTest::addRow("lower case as the old no-layout case had it")
            << QByteArray("transaction type\r\naccount reference\r\n")
            << "line 1 holds \"transaction type\", which is no column title (\"Transaction Type\" differs "
               "from it only in case or blanks)";
        // A title close to no known one gets no hint in parentheses, and the first bad line (6) is
        // named, not the valid title after it.
        QTest::addRow("no title near it") << head + "Price Each\r\nUnit Price\r\n"
                                          << "line 6 holds \"Price Each\", which is no column title";
        // With LF line ends and commas, the message names the file line (1), not the item's column
        // (2).
        QTest::addRow("after a comma on line 1, LF line ends")
            << QByteArray("Account Reference,Unit price\nQuantity\n")
            << "line 1 holds \"Unit price\", which is no column title (\"Unit Price\" differs from it only "
               "in case or blanks)";
        QTest::addRow("CR line ends") << QByteArray("Account Reference\r\rNo Such Field\r")
                                      << "line 3 holds \"No Such Field\", which is no column title";
        // Titles past column 54 are still checked, though they are never mapped; the 55 repeated
        // titles are accepted.
        QTest::addRow("past column 54 too")
            << QByteArray("Account Reference\r\n").repeated(55) + "Nothing\r\n"
            << "line 56 holds \"Nothing\", which is no column title";
    }

    // A refusal carries InvalidFileFormat, and the description follows "The layout file <path> is
    // refused: <why>.", which fileRefusal returns unchanged.
    void unknownTitleRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = writeTemp(dir, QStringLiteral("qfm.cfg"), file);
        try {
            LayoutFiles::readColumnLayout(path);
            QFAIL("the layout was read");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), basic::err::InvalidFileFormat);
            QCOMPARE(e.description(), QStringLiteral("The layout file %1 is refused: %2.").arg(path, why));
            QCOMPARE(basic::fileRefusal(e), e.description());
        }
        // The editor reads it as it stands, so that it can be put right there.
        writeTemp(dir, QStringLiteral("qfm2.cfg"), "\r\n\r\n\r\n\r\n");
        // qfm.cfg still holds the refused title here, yet the editor read succeeds and returns at
        // least one non-empty column; qfm2.cfg of four empty lines serves as its grouping file.
        const importer::EditorLayout editor = LayoutFiles::readForEditor(dir.path());
        QVERIFY(std::any_of(editor.columns.begin(), editor.columns.end(),
                            [](const QString& c) { return !c.isEmpty(); }));
    }

    // Both readers report a missing path as FileNotFound.
    void missingFilesRaiseFileNotFound()
    {
        QTemporaryDir dir;
        // The unary + turns each captureless lambda into a plain function pointer, so both share
        // one type in the initializer list.
        for (const auto& read : {+[](const QString& p) { LayoutFiles::readColumnLayout(p); },
                                 +[](const QString& p) { LayoutFiles::readGroupTitles(p); }}) {
            try {
                read(dir.filePath(QStringLiteral("missing.cfg")));
                QFAIL("no error raised");
            } catch (const basic::RuntimeError& e) {
                QCOMPARE(e.number(), basic::err::FileNotFound);
            }
        }
    }

    // An empty grouping file yields no value (no grouping); titles are trimmed; a file of fewer
    // than four lines raises InputPastEndOfFile instead of padding.
    void readGroupTitles()
    {
        QTemporaryDir dir;
        QVERIFY(!LayoutFiles::readGroupTitles(writeTemp(dir, QStringLiteral("empty.cfg"), {})).has_value());

        const auto titles = LayoutFiles::readGroupTitles(
            writeTemp(dir, QStringLiteral("one.cfg"), "  Account Reference \r\n\r\n\r\n\r\n"));
        QVERIFY(titles.has_value());
        QCOMPARE((*titles)[0], QStringLiteral("Account Reference"));
        QCOMPARE((*titles)[3], QString());

        try {
            LayoutFiles::readGroupTitles(
                writeTemp(dir, QStringLiteral("two.cfg"), "Account Reference\r\n\r\n"));
            QFAIL("a grouping file of two items must not read as four");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), basic::err::InputPastEndOfFile);
        }
    }

    // The spec joins the mapped column numbers of the four titles with '+', in title order,
    // skipping empty, non-groupable and unknown titles.
    void buildGroupSpec_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("groupSpec");
        QTest::addRow("two titles") << QStringList{"Account Reference", "Order Number", "", ""} << "2+4";
        QTest::addRow("order kept") << QStringList{"Order Number", "Account Reference", "", ""} << "4+2";
        QTest::addRow("empty first title skipped") << QStringList{"", "Order Number", "", ""} << "4";
        QTest::addRow("non-grouping slot ignored") << QStringList{"Unit Discount Price", "", "", ""} << "";
        QTest::addRow("unknown text ignored") << QStringList{"Customer", "Order Number", "", ""} << "4";
        // A groupable title whose slot has no column in the table still adds its column, 0.
        QTest::addRow("title not in the layout adds column 0")
            << QStringList{"Account Reference", "Notes 3", "", ""} << "2+0";
        // Slots 13, 24, 34 and 45 map to columns 12, 23, 34 and 45, written as decimal numbers.
        QTest::addRow("four two-digit columns") << QStringList{"Details Line 1", "Delivery Address 5",
                                                               "Consignment Reference", "Line Information"}
                                                << "12+23+34+45";
        QTest::addRow("no titles") << QStringList{"", "", "", ""} << "";
    }

    // ColumnTable{} zero-fills, so every slot not set below is unmapped.
    void buildGroupSpec()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, groupSpec);
        ColumnTable col{};
        col[2] = 2;
        col[4] = 4;
        col[13] = 12;
        col[24] = 23;
        col[34] = 34;
        col[45] = 45;
        // Slot 27 is one of those marked not groupable, given a real column so that the skip is
        // shown to come from the slot, not a missing column.
        col[27] = 5;
        GroupTitles g;
        for (int i = 0; i < 4; ++i)
            g[size_t(i)] = titles.at(i);
        QCOMPARE(LayoutFiles::buildGroupSpec(g, col), groupSpec);
    }

    // The layout files are named in messages with the system's separator, never
    // "/files\\qfm.cfg".
    void pathsJoinWithTheSystemSeparator()
    {
        // The column file is the directory plus "/qfm.cfg"; the group file prefixes the trimmed
        // template name, so " ACME " gives "ACMEqfm2.cfg".
        QCOMPARE(LayoutFiles::columnFilePath(QStringLiteral("/srv/quillar/files")),
                 QStringLiteral("/srv/quillar/files/qfm.cfg"));
        QCOMPARE(LayoutFiles::groupFilePath(QStringLiteral("/srv/quillar/files"), QStringLiteral(" ACME ")),
                 QStringLiteral("/srv/quillar/files/ACMEqfm2.cfg"));
        // An empty directory yields "/qfm.cfg", and a directory with backslashes is kept as given,
        // with '/' appended.
        QCOMPARE(LayoutFiles::columnFilePath(QString()), QStringLiteral("/qfm.cfg"));
        QCOMPARE(LayoutFiles::columnFilePath(QStringLiteral("C:\\cfg")), QStringLiteral("C:\\cfg/qfm.cfg"));
    }

    // Rows give the template name and the two file names write must produce from it.
    void writeThenRead_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("columnFile");
        QTest::addColumn<QString>("groupFile");
        QTest::addRow("layout") << QString() << "qfm.cfg"
                                << "qfm2.cfg";
        QTest::addRow("template name trimmed") << " ACME "
                                               << "ACMEqfm.cfg"
                                               << "ACMEqfm2.cfg";
    }

    // write emits one CRLF line per slot, 54 in all, with empty columns as empty lines, and four
    // lines for the groups; both editor read and column read then agree with what was written.
    void writeThenRead()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, columnFile);
        QFETCH(QString, groupFile);
        QTemporaryDir dir;
        std::array<QString, 54> columns;
        columns[0] = QStringLiteral("Transaction Type");
        columns[1] = QStringLiteral("Account Reference");
        columns[3] = QStringLiteral("Order Number");
        GroupTitles groups{QStringLiteral("Account Reference"), QString(), QString(), QString()};
        LayoutFiles::write(dir.path(), columns, groups, templateName);

        QByteArray expected = "Transaction Type\r\nAccount Reference\r\n\r\nOrder Number\r\n";
        for (int i = 4; i < 54; ++i)
            expected += "\r\n";
        QCOMPARE(readAll(dir.filePath(columnFile)), expected);
        QCOMPARE(readAll(dir.filePath(groupFile)), QByteArray("Account Reference\r\n\r\n\r\n\r\n"));

        const auto read = LayoutFiles::readForEditor(dir.path(), templateName);
        QCOMPARE(read.columns, columns);
        QCOMPARE(read.groups, groups);

        const auto layout =
            LayoutFiles::readColumnLayout(LayoutFiles::columnFilePath(dir.path(), templateName));
        QCOMPARE(int(layout.colPos[2]), 2);
        QCOMPARE(int(layout.colPos[4]), 4);
        // lastCol is 4, the column of Order Number, despite the 50 blank lines after it.
        QCOMPARE(int(layout.lastCol), 4);
    }

    // The editor keeps the first 54 lines of a 60-line file without checking titles, and pads a
    // one-line grouping file with empty strings where readGroupTitles would raise
    // InputPastEndOfFile.
    void editorReadsShortAndLongFiles()
    {
        QTemporaryDir dir;
        QByteArray sixty;
        for (int i = 1; i <= 60; ++i)
            sixty += "T" + QByteArray::number(i) + "\r\n";
        writeTemp(dir, QStringLiteral("qfm.cfg"), sixty);
        writeTemp(dir, QStringLiteral("qfm2.cfg"), "Account Reference\r\n");
        const auto read = LayoutFiles::readForEditor(dir.path());
        QCOMPARE(read.columns[53], QStringLiteral("T54"));
        QCOMPARE(read.groups[0], QStringLiteral("Account Reference"));
        QCOMPARE(read.groups[1], QString());
    }

    // Every reader of a layout file is bounded, and takes an ordinary file only:
    // a huge line, a file of endless lines, or a FIFO (which would block the open
    // for ever) ends at once in an error that names the file. Each read runs in a
    // child under a memory limit, with an alarm, so a regression fails rather than
    // exhausting memory or hanging the suite.
    void refusedLayoutFiles_data()
    {
        QTest::addColumn<QString>("reader");  // column, group, editor
        QTest::addColumn<QString>("file");    // the file planted: qfm.cfg or qfm2.cfg
        QTest::addColumn<QString>("content"); // what is planted
        QTest::addColumn<int>("number");      // 0: read without an error
        QTest::addColumn<QString>("why");     // what the description says after the path

        const QString longLine =
            QStringLiteral(" is refused: it holds a line longer than 1,048,576 characters.");
        const QString longFile = QStringLiteral(
            " is refused: it is longer than 1,048,576 bytes, far more than a layout of 54 columns holds.");
        // The column reader reads only qfm.cfg and the group reader only qfm2.cfg, so those
        // pairings are skipped; the editor reads both.
        for (const char* reader : {"column", "group", "editor"}) {
            for (const char* file : {"qfm.cfg", "qfm2.cfg"}) {
                if ((QByteArray(reader) == "column" && QByteArray(file) == "qfm2.cfg") ||
                    (QByteArray(reader) == "group" && QByteArray(file) == "qfm.cfg"))
                    continue;
                // 512 MiB with no line end is one over-long line.
                QTest::addRow("%s reader, %s: a 512 MiB line", reader, file)
                    << reader << file << "huge line" << int(basic::err::OutOfStringSpace) << longLine;
                QTest::addRow("%s reader, %s: a FIFO", reader, file)
                    << reader << file << "fifo" << int(basic::err::PathFileAccessError) << QString();
                QTest::addRow("%s reader, %s: a link to a FIFO", reader, file)
                    << reader << file << "link to fifo" << int(basic::err::PathFileAccessError) << QString();
                QTest::addRow("%s reader, %s: a folder", reader, file)
                    << reader << file << "folder" << int(basic::err::PathFileAccessError) << QString();
                // An empty file is read without error by every reader.
                QTest::addRow("%s reader, %s: empty", reader, file)
                    << reader << file << "empty" << 0 << QString();
            }
        }
        // (4 << 20) / 19 = 220,752 lines of 19 bytes make 4,194,288 bytes, each line short, so
        // only the file-length bound can refuse it.
        QTest::addRow("column reader: 4 MiB of short lines")
            << "column"
            << "qfm.cfg"
            << "many lines" << int(basic::err::OutOfStringSpace) << longFile;
        QTest::addRow("column reader: exactly 1 MiB of short lines") << "column"
                                                                     << "qfm.cfg"
                                                                     << "at the bound" << 0 << QString();
        QTest::addRow("column reader: one byte past 1 MiB")
            << "column"
            << "qfm.cfg"
            << "past the bound" << int(basic::err::OutOfStringSpace) << longFile;
        QTest::addRow("column reader: a line of exactly 1 MiB") << "column"
                                                                << "qfm.cfg"
                                                                << "line at the bound" << 0 << QString();
        QTest::addRow("column reader: a line one byte past 1 MiB")
            << "column"
            << "qfm.cfg"
            << "line past the bound" << int(basic::err::OutOfStringSpace) << longLine;
        // 54 lines of 65,538 bytes are 3,539,052 bytes: the right line count and no over-long
        // line, yet past the file bound.
        QTest::addRow("editor reader, qfm.cfg: 54 lines of 64 KiB")
            << "editor"
            << "qfm.cfg"
            << "wide lines" << int(basic::err::OutOfStringSpace) << longFile;
    }

    // Both files are first written valid, so the file not under test reads cleanly; the planted
    // one is then removed and replaced.
    void refusedLayoutFiles()
    {
        QFETCH(QString, reader);
        QFETCH(QString, file);
        QFETCH(QString, content);
        QFETCH(int, number);
        QFETCH(QString, why);
        QTemporaryDir dir;
        writeTemp(dir, QStringLiteral("qfm.cfg"), "Account Reference\r\n");
        writeTemp(dir, QStringLiteral("qfm2.cfg"), "Account Reference\r\n\r\n\r\n\r\n");
        const QString planted = dir.filePath(file);
        QVERIFY(QFile::remove(planted));
        const QByteArray name = QFile::encodeName(planted);
        // Titles and blanks: every line is one the column reader takes.
        const auto exactly = [](qsizetype length) {
            // For length L it takes (L - 8) / 10 ten-byte lines, pads with spaces and ends with
            // "Quantity". For L = 1,048,576: 104,856 lines are 1,048,560 bytes, then 8 spaces and
            // 8 bytes make exactly L.
            QByteArray bytes = QByteArray("Quantity\r\n").repeated((length - 8) / 10);
            return bytes + QByteArray(length - bytes.size() - 8, ' ') + "Quantity";
        };
        if (content == QLatin1String("huge line")) {
            QFile f(planted);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(512) << 20)); // NULs, no disk room
        } else if (content == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (content == QLatin1String("link to fifo")) {
            const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
            QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
            QCOMPARE(::symlink(fifo.constData(), name.constData()), 0);
        } else if (content == QLatin1String("folder")) {
            QCOMPARE(::mkdir(name.constData(), 0700), 0);
        } else if (content == QLatin1String("empty")) {
            writeTemp(dir, file, {});
        } else if (content == QLatin1String("many lines")) {
            // Each "Account Reference\r\n" is 19 bytes, so the count gives just under 4 MiB.
            writeTemp(dir, file, QByteArray("Account Reference\r\n").repeated((4 << 20) / 19));
        } else if (content == QLatin1String("at the bound")) {
            writeTemp(dir, file, exactly(LayoutFiles::MaxLayoutFileLength));
        } else if (content == QLatin1String("past the bound")) {
            writeTemp(dir, file, exactly(LayoutFiles::MaxLayoutFileLength + 1));
        } else if (content == QLatin1String("line at the bound")) {
            writeTemp(dir, file, QByteArray(LayoutFiles::MaxLayoutFileLength - 8, ' ') + "Quantity");
        } else if (content == QLatin1String("line past the bound")) {
            writeTemp(dir, file, QByteArray(LayoutFiles::MaxLayoutFileLength + 1, 'x') + "\r\n");
        } else if (content == QLatin1String("wide lines")) {
            writeTemp(dir, file, (QByteArray(64 * 1024, 'x') + "\r\n").repeated(54));
        }

        // The path comes from the same helpers the readers' messages use, so the expected text
        // matches character for character.
        const QString path = file == QLatin1String("qfm.cfg") ? LayoutFiles::columnFilePath(dir.path())
                                                              : LayoutFiles::groupFilePath(dir.path());
        // The expected text depends on the case. For OutOfStringSpace it is "The layout file "
        // plus the path plus why. For a folder it is the standard text for that number. For other
        // errors it is the ordinary-file refusal naming the path. For 0 it stays empty, matching
        // the description left empty when nothing is thrown.
        QString expected;
        if (number == basic::err::OutOfStringSpace)
            expected = QStringLiteral("The layout file ") + path + why;
        else if (content == QLatin1String("folder"))
            expected = basic::errorDescription(number);
        else if (number != 0)
            expected = QStringLiteral("Not an ordinary file, refused: ") + path;
        // The editor read takes the folder, not a file path, and reads both files.
        const std::function<void()> read = [&] {
            if (reader == QLatin1String("column"))
                LayoutFiles::readColumnLayout(path);
            else if (reader == QLatin1String("group"))
                LayoutFiles::readGroupTitles(path);
            else
                LayoutFiles::readForEditor(dir.path());
        };
        // The child's growth limit of 256 MiB is half the planted 512 MiB file, so a reader that
        // loads it whole fails in the child.
        const testsupport::ChildLimits limits = testsupport::addressSpaceGrowthOf(rlim_t(256) << 20);
        const testsupport::ChildOutcome outcome = testsupport::runInChild(
            [&] {
                ::alarm(20); // a read that blocks ends the child
                int got = 0;
                QString description;
                try {
                    read();
                } catch (const basic::RuntimeError& e) {
                    got = e.number();
                    description = e.description();
                }
                // The child exits 0 only when both the error number and the description match;
                // otherwise it prints what it got to stderr and exits 1.
                if (got == number && description == expected)
                    return 0;
                std::fprintf(stderr, "%d %s\n", got, qPrintable(description));
                return 1;
            },
            limits);
        // exited is false when the child was killed, as the alarm or the memory limit does.
        QVERIFY2(outcome.exited, "the read blocked or ran out of memory");
        QCOMPARE(outcome.code, 0);
        // A peak growth under 32 MiB shows the reader never buffers a large file; the message
        // prints the growth in KiB.
        QVERIFY2(outcome.peakGrowthKiB < 32 * 1024, qPrintable(QString::number(outcome.peakGrowthKiB)));
    }
};

// Builds main without a GUI application object; the moc include is needed because Q_OBJECT is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestLayoutFiles)

#include "tst_LayoutFiles.moc"
