/*
 * Tests ValidateImportFile (stage one) through ImportHarness. Each test writes a layout (qfm.cfg
 * with its titles, qfm2.cfg with the grouping titles) and an import file, sets settings and batch
 * state, and runs the stage with StageOneCompleted preset to true. It then checks the flag, the
 * boxes captured by ScopedScriptedMessages, the error log and rows, BatchErrors, the window fields
 * and the package's call log. Rows cover whole-file refusals and encodings, bounds on bytes read
 * and memory, per-line comma and quoted line-break checks, grouping into documents and runtime
 * errors. Runs that could block or grow large go through runInChild.
 */
#include "tests/import/ImportHarness.h"

#include "app/import/LayoutFiles.h"
#include "app/import/LineChecks.h"
#include "app/import/StageOne.h"

#include "platform/forms/MessageService.h"
#include "tests/support/BytesRead.h"
#include "tests/support/ChildRun.h"
#include "tests/support/MachineSkip.h"
#include "tests/support/ScratchFileSystems.h"
#include "tests/support/SparseFiles.h"

#include <QFile>
#include <QStringEncoder>
#include <QRandomGenerator>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <new>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Four titles, so the comma checks expect three commas on a line.
const QStringList StandardColumns{"Transaction Type", "Account Reference", "Transaction Date",
                                  "Order Number"};
// Groups lines into documents by the account column; walkThrough shows that this makes GroupSpec
// "2", the title's column number.
const QStringList GroupByAccount{"Account Reference"};

// Stage one's refusals of a whole file, as its boxes say them.
const QString LineCountRefused =
    QStringLiteral("The file {path} holds more than 32,000 lines. Quillar will not import files greater than "
                   "32,000 lines, please split into smaller files");
// "commas found 2" is the count on a first line such as "I,C001,x", measured against the
// four-field layout.
const QString CommasRefused = QStringLiteral(
    "File is not in the correct format , commas found  2.  File structure of  4 fields expected");
const QString NoLayoutRefused =
    QStringLiteral("File Structure has not been setup - Please setup in settings");

// One data line without a line end, four fields: type I, the account, a fixed date and n as the
// order number.
QByteArray line(const QByteArray& account, int n)
{
    return "I," + account + ",01/12/2026," + QByteArray::number(n);
}

// count lines built by linesOf from line(account, i), all on one account, so with GroupByAccount
// they form a single document.
QByteArray sameAccount(int count, const QByteArray& account = "C001")
{
    return linesOf(count, [&](int i) { return line(account, i); });
}

// Presets StageOneCompleted to true so that a false afterwards proves the stage cleared it; every
// call uses the mode "validate".
void run(ImportHarness& h, const QString& caller = importer::CallerMainWindow)
{
    h.context.state.pass.StageOneCompleted = true;
    importer::ValidateImportFile(h.context, caller, QStringLiteral("validate"));
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts the calls the walk makes into the seam.
struct CountingChecks : importer::LineChecks
{
    // One entry per call, in call order, so tests can check both the sequence and the row numbers
    // the stage sets.
    QStringList seen;
    // Records the current Row and field 2, the account value as the stage parsed it.
    void checkFields(importer::ImportContext& c) override
    {
        seen << QStringLiteral("fields %1 %2").arg(c.state.line.Row).arg(c.state.line.field(2));
    }
    // Records only the row, which shows that this call follows checkFields for the same line.
    void validateTransactionNo(importer::ImportContext& c) override
    {
        seen << QStringLiteral("transno %1").arg(c.state.line.Row);
    }
};

// Checks that find the program out of memory.
struct MemoryFailingChecks : importer::LineChecks
{
    // Throwing bad_alloc from the first field check drives the "out of memory (7)" rows of
    // runtimeErrors.
    void checkFields(importer::ImportContext&) override { throw std::bad_alloc(); }
    void validateTransactionNo(importer::ImportContext&) override {}
};

} // namespace

class TestStageOne : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every refusal is added twice, interactive and batch, and is expected to stop the stage
    // before any line is checked.
    void earlyExits_data()
    {
        QTest::addColumn<QByteArray>("file"); // "(none)": no file named
        QTest::addColumn<bool>("noLayout");
        QTest::addColumn<QString>("text"); // empty: no message at all
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("batch");

        // 32,001 lines, one past the 32,000 the stage accepts; exactly32000LinesPass shows the
        // bound is inclusive.
        const QByteArray tooLong = sameAccount(32001);
        const QString saveAs =
            QStringLiteral(" Please save it as CSV in UTF-8 or Windows-1252 and import it again.");
        const QString utf32 =
            QStringLiteral("The file {path} is written in UTF-32, which Quillar does not read.") + saveAs;
        const QString unmarked = QStringLiteral("The file {path} is written in UTF-16 without a byte-order "
                                                "mark, which Quillar does not read.") +
                                 saveAs;
        const QString notOneSet =
            QStringLiteral("The file {path} is not in one character set that Quillar "
                           "reads: some of its bytes read as UTF-8 letters, but line %1 "
                           "is not UTF-8 (a file in another character set, such as "
                           "Shift-JIS, can look so).") +
            saveAs;
        const QString halfACharacter =
            QStringLiteral("The file {path} is written in UTF-16, but line 2 holds "
                           "half a character, which is no text.") +
            saveAs;
        // A high surrogate without its low one (no encoder writes one).
        const QByteArray brokenUtf16 =
            QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                           .encode(QStringLiteral("I,C001,01/12/2026,1\r\nI,C001,01/12/2026,"))) +
            QByteArray("\x3D\xD8", 2) +
            QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(QStringLiteral("2\r\n")));
        // Batch rows expect the text in BatchErrors, interactive rows expect it in one box.
        for (const bool batch : {false, true}) {
            const char* mode = batch ? "batch" : "interactive";
            // "(none)" writes no import file, so the stage finds no file named and says nothing.
            QTest::addRow("no import file named, %s", mode)
                << QByteArray("(none)") << false << QString() << QString() << batch;
            QTest::addRow("empty file, %s", mode) << QByteArray() << false << "This File is Empty"
                                                  << "Quillar" << batch;
            QTest::addRow("32,001 lines, %s", mode)
                << tooLong << false << LineCountRefused << "Quillar" << batch;
            QTest::addRow("no layout, %s", mode)
                << sameAccount(2) << true << NoLayoutRefused << "Quillar" << batch;
            // The first line alone is measured against the layout here, with no CheckFileFormat
            // setting, and two commas against four fields refuses the file under the title
            // "Tarnby".
            QTest::addRow("first line commas, %s", mode)
                << QByteArray("I,C001,x\r\n") + sameAccount(2) << false << CommasRefused << "Tarnby" << batch;
            // ImportHeaders is on for every row, and the heading still counts: its two commas
            // refuse the file.
            QTest::addRow("header line is counted too, %s", mode)
                << QByteArray("Type,Account,Date\r\n") + sameAccount(2) << false << CommasRefused << "Tarnby"
                << batch;
            // Files of a form the import does not read, refused with one message.
            QTest::addRow("UTF-32, %s", mode)
                << QByteArray(QStringEncoder(QStringConverter::Utf32LE, QStringConverter::Flag::WriteBom)
                                  .encode(QString::fromLatin1(sameAccount(2))))
                << false << utf32 << "Quillar" << batch;
            // The big-endian mark is refused with the same text as the little-endian one.
            QTest::addRow("UTF-32 big-endian, %s", mode)
                << QByteArray(QStringEncoder(QStringConverter::Utf32BE, QStringConverter::Flag::WriteBom)
                                  .encode(QString::fromLatin1(sameAccount(2))))
                << false << utf32 << "Quillar" << batch;
            // The same text in UTF-16LE without a byte-order mark.
            QTest::addRow("UTF-16 without a mark, %s", mode)
                << QByteArray(
                       QStringEncoder(QStringConverter::Utf16LE).encode(QString::fromLatin1(sameAccount(2))))
                << false << unmarked << "Quillar" << batch;
            QTest::addRow("UTF-8 letters and a Windows-1252 pound, %s", mode)
                << QByteArray("I,C001,01/12/2026,Caf\xC3\xA9\r\nI,C001,01/12/2026,2\r\nI,C001,01/12/2026,\xA3"
                              "3\r\n")
                << false << notOneSet.arg(3) << "Quillar" << batch;
            // Shift-JIS whose half-width katakana C3 A9 happen to be a UTF-8 letter:
            // the message claims no UTF-8 letters of the file.
            QTest::addRow("Shift-JIS that reads partly as UTF-8, %s", mode)
                << QByteArray("I,C001,01/12/2026,\xC3\xA9\r\nI,C001,01/12/2026,\x93\x8C\x8B\x9E\r\n") << false
                << notOneSet.arg(2) << "Quillar" << batch;
            QTest::addRow("UTF-16 with half a character, %s", mode)
                << brokenUtf16 << false << halfACharacter << "Quillar" << batch;
        }
    }

    // Checks that each early refusal leaves everything else untouched: no log, no error rows, no
    // workspace added, the errors-found panel shown and the red image off.
    void earlyExits()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, noLayout);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(bool, batch);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        // ImportHeaders is on for every row, which is why the heading row in the data is still
        // refused for its commas.
        h.setSetting(QStringLiteral("ImportHeaders"), QStringLiteral("1"));
        h.writeLayout(noLayout ? QStringList{} : StandardColumns, GroupByAccount);
        // The expected text gets the real path that writeImport returns.
        if (file != "(none)")
            text.replace(QStringLiteral("{path}"), h.writeImport(file));
        h.context.state.batch.BatchRunning = batch;

        run(h);

        QVERIFY(!h.context.state.pass.StageOneCompleted);
        QVERIFY(h.window.errorsFoundVisible);
        QVERIFY(!h.window.imgRed);
        QCOMPARE(h.log.text, QString());
        QVERIFY(h.errors.rows.empty());
        QCOMPARE(h.package.count(QStringLiteral("Workspaces.Add")), 0);
        if (text.isEmpty()) {
            QVERIFY(boxes.service().shown().empty());
            QVERIFY(h.context.state.batch.BatchErrors.empty());
        } else if (batch) {
            QVERIFY(boxes.service().shown().empty());
            QCOMPARE(h.context.state.batch.BatchErrors, std::vector<QString>{text});
            // A batch refusal clears mnuFilenew; for the empty file either state passes.
            QVERIFY(!h.window.mnuFilenew || file.isEmpty());
        } else {
            QCOMPARE(boxes.service().shown().size(), size_t(1));
            QCOMPARE(boxes.service().shown()[0].text, text);
            QCOMPARE(boxes.service().shown()[0].title, title);
            // Interactive refusals show icon 0, unlike the Information and Exclamation icons used
            // elsewhere.
            QCOMPARE(boxes.service().shown()[0].icon(), 0);
        }
    }

    // A file past the memory bound goes to the temporary folder; one that cannot
    // take it (full, read-only, missing) is named with the reason, never blamed
    // on the file ("Please check file structure").
    void temporaryFolderThatCannotHoldTheCopy_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("reason");
        // Each row pairs a folder state with the errno whose strerror text the message must quote.
        QTest::addRow("full") << "full" << ENOSPC;
        QTest::addRow("read-only") << "read-only" << EROFS;
        QTest::addRow("missing") << "missing" << ENOENT;
    }
    void temporaryFolderThatCannotHoldTheCopy()
    {
        QFETCH(QString, folder);
        QFETCH(int, reason);
        // The missing row mounts nothing and points at a path under the harness directory that
        // does not exist.
        const bool missing = folder == QLatin1String("missing");
        const testsupport::ScratchFileSystem fs =
            missing ? testsupport::ScratchFileSystem()
                    : testsupport::ScratchFileSystem::tmpfs("256k", folder == QLatin1String("read-only"));
        // Machines that cannot mount a tmpfs skip the row instead of failing it.
        if (!missing && !fs.valid())
            QUILLAR_SKIP_FOR_MACHINE(fs.problem);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.writeLayout(StandardColumns, GroupByAccount);
        // Past 32 MiB, within the line count and the line length.
        h.writeImport(sameAccount(2) + (QByteArray(1000000, 'x') + "\r\n").repeated(34));
        const QString temporary = missing ? h.dir.filePath(QStringLiteral("no such folder")) : fs.path();
        // Filling the tmpfs before the run makes the write fail with ENOSPC.
        if (folder == QLatin1String("full"))
            QVERIFY(testsupport::fillFileSystem(temporary + QStringLiteral("/filler")));
        const QByteArray saved = qgetenv("TMPDIR");
        // The stage is given the folder through TMPDIR, and the earlier value is put back right
        // after the run.
        qputenv("TMPDIR", QFile::encodeName(temporary));
        run(h);
        qputenv("TMPDIR", saved);

        QVERIFY(!h.context.state.pass.StageOneCompleted);
        QCOMPARE(h.package.count(QStringLiteral("Workspaces.Add")), 0);
        QCOMPARE(boxes.service().shown().size(), size_t(1));
        QCOMPARE(boxes.service().shown()[0].title, QStringLiteral("Quillar Error"));
        // The reason comes from strerror for the row's errno, decoded from the local encoding,
        // followed by the folder's path.
        QCOMPARE(
            boxes.service().shown()[0].text,
            QStringLiteral("Quillar could not keep its copy of the import file: Path/File access error (") +
                QString::fromLocal8Bit(std::strerror(reason)) + QStringLiteral("): the temporary folder ") +
                temporary +
                QStringLiteral(". Nothing was imported; please make room there and import the file again."));
    }

    // A spreadsheet's "Unicode" text (UTF-16 with its mark) is read as the sheet
    // shows it: its lines, commas and values, and the heading line skipped.
    void utf16FileIsReadAsTheSheetShowsIt_data()
    {
        // The codec is stored as an int and cast back to QStringConverter::Encoding when the file
        // is written.
        QTest::addColumn<int>("codec");
        QTest::addColumn<QString>("second");    // the second document's account
        QTest::addColumn<bool>("acrossAPiece"); // its first character is bytes 65,534 to 65,537
        // Letters with no single-byte form in Latin-1, so a wrong decoding shows up in the account
        // that checkFields records.
        const QString lodz = QStringLiteral("\u0141\u00d3D\u0179");
        // U+1F600 needs a surrogate pair in UTF-16, followed by the same letters.
        const QString pair = QStringLiteral("\U0001F600") + lodz;
        QTest::addRow("UTF-16LE") << int(QStringConverter::Utf16LE) << lodz << false;
        QTest::addRow("UTF-16BE") << int(QStringConverter::Utf16BE) << lodz << false;
        QTest::addRow("UTF-16LE, a pair across the first 64 KiB")
            << int(QStringConverter::Utf16LE) << pair << true;
        QTest::addRow("UTF-16BE, a pair across the first 64 KiB")
            << int(QStringConverter::Utf16BE) << pair << true;
    }

    // Writes a heading and three data lines in UTF-16 with a mark and checks, through
    // CountingChecks, that each data line is parsed with its account intact.
    void utf16FileIsReadAsTheSheetShowsIt()
    {
        QFETCH(int, codec);
        QFETCH(QString, second);
        QFETCH(bool, acrossAPiece);
        ImportHarness h;
        CountingChecks checks;
        h.context.lineChecks = &checks;
        h.setSetting(QStringLiteral("ImportHeaders"), QStringLiteral("1"));
        h.writeLayout(StandardColumns, GroupByAccount);
        QString heading = QStringLiteral("Type,Account,Date,Order");
        const QString first = QStringLiteral("I,CAF\u00c9,01/12/2026,1\r\nI,");
        // Pads the heading so that heading, CRLF and first add up to 32,766 units. The high
        // surrogate then sits at index 32,766, which is bytes 65,534 to 65,537 after the 2-byte
        // mark, so the pair straddles byte 65,536.
        if (acrossAPiece) // the mark, then 32,766 characters before the pair
            heading += QString(32766 - heading.size() - 2 - first.size(), QLatin1Char('x'));
        const QString text = heading + QStringLiteral("\r\n") + first + second +
                             QStringLiteral(",01/12/2026,2\r\nI,C002,01/12/2026,3\r\n");
        // Guards the padding arithmetic: only the straddling rows put the high surrogate at index
        // 32,766.
        QCOMPARE(acrossAPiece, text.indexOf(QChar(0xD83D)) == 32766);
        h.writeImport(
            QByteArray(QStringEncoder(QStringConverter::Encoding(codec), QStringConverter::Flag::WriteBom)
                           .encode(text)));
        run(h);
        QVERIFY(h.context.state.pass.StageOneCompleted);
        QVERIFY(h.errors.rows.empty());
        // Rows count the data lines: the heading is none.
        QCOMPARE(checks.seen, (QStringList{QStringLiteral("fields 1 CAF\u00c9"), "transno 1",
                                           QStringLiteral("fields 2 ") + second, "transno 2", "fields 3 C002",
                                           "transno 3"}));
        // Three data lines give TotalRows 4, one more than the rows checked, as in walkThrough.
        QCOMPARE(h.context.state.line.TotalRows, 4);
    }

    // Choosing the file's encoding reads no further than the line count does: a file
    // of 32,001 lines and then 40 MiB more is refused after its first lines only.
    void oversizedFileIsNotReadThrough()
    {
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.writeLayout(StandardColumns, GroupByAccount);
        const QByteArray more = line("C001", 1) + "\r\n";
        // 32,001 lines, then about 40 MiB of copies of one line; only the first part needs reading
        // to refuse it.
        h.writeImport(sameAccount(32001) + more.repeated((40 << 20) / more.size()));
        // A negative count means the byte counter cannot be read on this machine, and the test is
        // skipped.
        const int64_t before = testsupport::bytesReadByThisProcess();
        if (before < 0)
            QUILLAR_SKIP_FOR_MACHINE("/proc/self/io is not readable here");
        run(h);
        QVERIFY(!h.context.state.pass.StageOneCompleted);
        QCOMPARE(boxes.service().shown().size(), size_t(1));
        QVERIFY(
            boxes.service().shown()[0].text.contains(QLatin1String("Quillar will not import files greater")));
        const int64_t read = testsupport::bytesReadByThisProcess() - before;
        // The bytes read must stay under 16 MiB although the file is over 40 MiB.
        QVERIFY2(read < (int64_t(16) << 20), qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    }

    // The refusals that need least of the file come first, and none reads more of
    // it than it needs: the first line's checks before the line count, the lines
    // counted on the bytes (none decoded to be counted, the holes of a sparse file
    // not read), and a file larger than any the import can read refused by its
    // size. Judged by the bytes read and the lines decoded, never by time.
    void cheapRefusalsComeFirst_data()
    {
        QTest::addColumn<QByteArray>("head"); // the file's first bytes
        QTest::addColumn<qint64>("spacing");  // then a line end every so many bytes (0: none)
        QTest::addColumn<qint64>("size");     // up to this size, holes between (0: just the head)
        QTest::addColumn<bool>("noLayout");
        QTest::addColumn<QString>("text");    // the one message
        QTest::addColumn<qint64>("mostRead"); // bytes read at most

        // A good line ended by LF alone; the sparse files repeat it as their head.
        const QByteArray good = line("C001", 1) + "\n";
        const qint64 MiB = 1 << 20;
        const qint64 GiB = qint64(1) << 30;
        // 2,000 MiB with a line end every MiB: the first line's two commas refuse it having read
        // at most 4 MiB.
        QTest::addRow("2,000 lines of 1 MiB, the first line's commas wrong")
            << QByteArray("I,C001,x") << MiB << 2000 * MiB << false << CommasRefused << 4 * MiB;
        // 33 GiB is 35,433,480,192 bytes, more than 32,000 × 1,048,576 = 33,554,432,000, so the
        // size alone refuses it and at most 1 MiB is read.
        QTest::addRow("33 GiB, larger than any import file")
            << good << qint64(1000000) << 33 * GiB << false
            << QStringLiteral(
                   "The file {path} holds 35,433,480,192 bytes, more than an import file of 32,000 "
                   "lines of at most 1,048,576 characters can hold. Please split it into "
                   "smaller files.")
            << MiB;
        // 33,000,000,000 bytes is under the 33,554,432,000 bound, so the lines must be counted;
        // 33,000 of them pass 32,000, and reading stays under 320 MiB because the holes are
        // skipped.
        QTest::addRow("33 GB within the size, 33,000 lines of 1 MB")
            << good << qint64(1000000) << qint64(33000) * 1000000 << false << LineCountRefused << 320 * MiB;
        // 40,000 short lines are refused by the count after reading at most 4 MiB.
        QTest::addRow("40,000 short lines")
            << sameAccount(40000) << qint64(0) << qint64(0) << false << LineCountRefused << 4 * MiB;
        // The bad first line wins over the 40,000 lines after reading at most 1 MiB, since the
        // first line is checked before any counting.
        QTest::addRow("40,000 short lines, the first line's commas wrong")
            << QByteArray("I,C001,x\r\n") + sameAccount(40000) << qint64(0) << qint64(0) << false
            << CommasRefused << MiB;
        // A missing layout is refused before the lines are counted.
        QTest::addRow("40,000 short lines, no layout")
            << sameAccount(40000) << qint64(0) << qint64(0) << true << NoLayoutRefused << MiB;
    }

    // Checks each refusal's single message, the bound on bytes read, and that no line is shown and
    // no workspace is added.
    void cheapRefusalsComeFirst()
    {
        QFETCH(QByteArray, head);
        QFETCH(qint64, spacing);
        QFETCH(qint64, size);
        QFETCH(bool, noLayout);
        QFETCH(QString, text);
        QFETCH(qint64, mostRead);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.writeLayout(noLayout ? QStringList{} : StandardColumns, GroupByAccount);
        const QString path = h.writeImport(head);
        // Extends the head to size with line ends every spacing bytes and holes in between;
        // without sparse-file support the row is skipped.
        if (size > 0 && !testsupport::makeSparse(path, spacing, size))
            QUILLAR_SKIP_FOR_MACHINE("no sparse files on this file system");
        text.replace(QStringLiteral("{path}"), path);

        const int64_t before = testsupport::bytesReadByThisProcess();
        if (before < 0)
            QUILLAR_SKIP_FOR_MACHINE("/proc/self/io is not readable here");
        run(h);
        const int64_t read = testsupport::bytesReadByThisProcess() - before;

        QVERIFY(!h.context.state.pass.StageOneCompleted);
        QCOMPARE(boxes.service().shown().size(), size_t(1));
        QCOMPARE(boxes.service().shown()[0].text, text);
        QVERIFY2(read <= mostRead, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
        // linesShown 0 shows that the refusal came before any line was displayed.
        QCOMPARE(h.window.linesShown, 0);
        QCOMPARE(h.package.count(QStringLiteral("Workspaces.Add")), 0);
    }

    // 32,000 lines pass, which makes the line bound inclusive; TotalRows and progressMax are both
    // 32,001.
    void exactly32000LinesPass()
    {
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        // Groups by account and order number, so each line is its own document and the
        // per-document limit never applies.
        h.writeLayout(StandardColumns, {"Account Reference", "Order Number"});
        h.writeImport(sameAccount(32000));
        run(h);
        QVERIFY(h.context.state.pass.StageOneCompleted);
        QVERIFY(boxes.service().shown().empty());
        QCOMPARE(h.log.text, QString());
        QCOMPARE(h.context.state.line.TotalRows, 32001);
        QCOMPARE(h.window.progressMax, 32001);
    }

    // A file of one line with no line end still counts one row: TotalRows and progressMax are 2
    // and the document key is read from it.
    void oneLineFile()
    {
        ImportHarness h;
        h.writeLayout(StandardColumns, GroupByAccount);
        h.writeImport(line("C001", 1)); // no line end at all
        run(h);
        QVERIFY(h.context.state.pass.StageOneCompleted);
        QCOMPARE(h.window.progressMax, 2);
        QCOMPARE(h.context.state.line.TotalRows, 2);
        QCOMPARE(h.context.state.line.DocKey, QStringLiteral("C001"));
    }

    void perLineCommaCheck_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addRow("interactive") << false;
        QTest::addRow("batch") << true;
    }

    // With CheckFileFormat on, lines whose comma count differs from the layout are logged and
    // listed, and the stage stops before connecting.
    void perLineCommaCheck()
    {
        QFETCH(bool, batch);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.setSetting(QStringLiteral("CheckFileFormat"), QStringLiteral("1"));
        h.writeLayout(StandardColumns, GroupByAccount);
        QByteArray file = sameAccount(4) + line("C001", 5) + ",extra\r\n" + sameAccount(2) + "I,C001\r\n";
        h.writeImport(file);
        h.context.state.batch.BatchRunning = batch;
        run(h);

        QVERIFY(!h.context.state.pass.StageOneCompleted);
        // Rows as they stand in the file: the fifth line is row 5.
        const QString first = QStringLiteral("Line  5 has 4 Commas, should have 3 for a 4 column file");
        const QString second = QStringLiteral("Line  8 has 1 Commas, should have 3 for a 4 column file");
        // Each log entry ends in CRLF and keeps the two spaces after "Line".
        QCOMPARE(h.log.text, first + QStringLiteral("\r\n") + second + QStringLiteral("\r\n"));
        QCOMPARE(h.errors.rows.size(), size_t(2));
        QCOMPARE(h.errors.rows[0].lineNo, QStringLiteral("5"));
        // Comma errors name column 0, not a field.
        QCOMPARE(h.errors.rows[0].column, QStringLiteral("0"));
        QCOMPARE(h.errors.rows[1].lineNo, QStringLiteral("8"));
        // The fourth toolbar caption becomes "Error Log" once rows exist.
        QCOMPARE(h.window.toolbarCaption.value(3), QStringLiteral("Error Log"));
        QCOMPARE(h.window.status, QString());
        QVERIFY(h.window.errorsFoundVisible);
        QCOMPARE(h.package.count(QStringLiteral("Workspaces.Add")), 0);
        if (batch) {
            QVERIFY(boxes.service().shown().empty());
            QCOMPARE(h.errors.modalShown, 0);
            // Batch entries are the logged text with "  row N Column 0" appended.
            QCOMPARE(h.context.state.batch.BatchErrors,
                     (std::vector<QString>{first + QStringLiteral("  row 5 Column 0"),
                                           second + QStringLiteral("  row 8 Column 0")}));
        } else {
            QCOMPARE(boxes.service().shown().size(), size_t(1));
            QCOMPARE(boxes.service().shown()[0].text,
                     QStringLiteral(
                         "Unable to import the customer file as some lines do not have correct number of "
                         "fields"));
            QCOMPARE(boxes.service().shown()[0].icon(), int(forms::Exclamation));
            QCOMPARE(boxes.service().shown()[0].title, QStringLiteral("Line Columns"));
            // Interactive mode also opens the error list modally once; batch mode never does.
            QCOMPARE(h.errors.modalShown, 1);
        }
    }

    // Ten well-formed lines pass the per-line check; TotalRows is 11.
    void perLineCommaCheckPasses()
    {
        ImportHarness h;
        h.setSetting(QStringLiteral("CheckFileFormat"), QStringLiteral("1"));
        h.writeLayout(StandardColumns, GroupByAccount);
        h.writeImport(sameAccount(10));
        run(h);
        QVERIFY(h.context.state.pass.StageOneCompleted);
        QCOMPARE(h.log.text, QString());
        QCOMPARE(h.context.state.line.TotalRows, 11);
    }

    // The per-line check runs whatever "CheckFileFormat" says for lines with more
    // commas than the layout: their surplus field would fall off the end and shift
    // a value into the wrong column. Fewer commas are refused with the setting only.
    void surplusCommasRefusedWhateverTheSetting_data()
    {
        QTest::addColumn<QString>("setting"); // "(none)": not in the store
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("entries"); // "row|column|value|message"

        const QByteArray decimalComma = sameAccount(1) + "I,C001,01/12/2026,\"39,5\"\r\n" + sameAccount(2);
        const QByteArray thousands = sameAccount(4) + "I,C001,01/12/2026,\"1,234.50\"\r\n";
        const QByteArray fewer = sameAccount(2) + "I,C001,01/12/2026\r\n";
        const QString surplus2 =
            QStringLiteral("2|0||Line  2 has 4 Commas, should have 3 for a 4 column file");
        const QString surplus5 =
            QStringLiteral("5|0||Line  5 has 4 Commas, should have 3 for a 4 column file");
        const QString fewer3 = QStringLiteral("3|0||Line  3 has 2 Commas, should have 3 for a 4 column file");
        // Each surplus row is repeated with the setting absent, "0" and "1", and all three must
        // refuse it.
        for (const char* setting : {"(none)", "0", "1"}) {
            QTest::addRow("decimal comma on line 2, setting %s", setting)
                << QString::fromLatin1(setting) << decimalComma << QStringList{surplus2};
            QTest::addRow("thousands separator on line 5, setting %s", setting)
                << QString::fromLatin1(setting) << thousands << QStringList{surplus5};
        }
        // No more than a decimal comma does a quote protect a comma in a text cell.
        QTest::addRow("comma inside a quoted text cell, setting 0")
            << "0" << sameAccount(2) + "I,C001,01/12/2026,\"Smith, John\"\r\n"
            << QStringList{QStringLiteral("3|0||Line  3 has 4 Commas, should have 3 for a 4 column file")};
        QTest::addRow("fewer commas pass without the setting") << "0" << fewer << QStringList{};
        QTest::addRow("fewer commas pass when it is not set") << "(none)" << fewer << QStringList{};
        QTest::addRow("fewer commas refused with the setting") << "1" << fewer << QStringList{fewer3};
        QTest::addRow("every line right") << "0" << sameAccount(6) << QStringList{};
    }

    void surplusCommasRefusedWhateverTheSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, entries);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        if (setting != QLatin1String("(none)"))
            h.setSetting(QStringLiteral("CheckFileFormat"), setting);
        h.writeLayout(StandardColumns, GroupByAccount);
        h.writeImport(file);
        run(h);

        QStringList seen;
        QString log;
        for (const auto& row : h.errors.rows) {
            // Entries are built as row|column|value|description to match the data's format; value
            // is empty in every expected entry.
            seen << row.lineNo + '|' + row.column + '|' + row.value + '|' + row.description;
            log += row.description + QStringLiteral("\r\n");
        }
        QCOMPARE(seen, entries);
        // The log must hold the same descriptions as the rows, in row order, each ending in CRLF.
        QCOMPARE(h.log.text, log);
        // The stage completes only when no entry is expected.
        QCOMPARE(h.context.state.pass.StageOneCompleted, entries.isEmpty());
        if (entries.isEmpty()) {
            QVERIFY(boxes.service().shown().empty());
            QCOMPARE(h.errors.modalShown, 0);
        } else {
            // The flow of the per-line check: its box, the list, no connection.
            QCOMPARE(boxes.service().shown().size(), size_t(1));
            QCOMPARE(boxes.service().shown()[0].title, QStringLiteral("Line Columns"));
            QCOMPARE(h.errors.modalShown, 1);
            QCOMPARE(h.package.count(QStringLiteral("Workspaces.Add")), 0);
            QVERIFY(h.window.errorsFoundVisible);
        }
    }

    // A cell that holds a line break is written in quotes across two lines; the
    // record's first line names it, instead of the field errors of two halves.
    void lineBreakInsideQuotedCell_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("entries"); // "row|column|value|message"

        // The message names the row on which the quoted cell opens.
        const QString broken = QStringLiteral("Line  %1 has a line break inside a quoted cell");
        // Builds the expected entry from the opening row, the cell's column and the part of the
        // value before the break.
        const auto entry = [&](int row, int column, const QString& value) {
            return QStringLiteral("%1|%2|%3|").arg(row).arg(column).arg(value) + broken.arg(row);
        };
        for (const char* setting : {"0", "1"}) {
            QTest::addRow("order number broken on line 3, setting %s", setting)
                << QString::fromLatin1(setting)
                << sameAccount(2) + "I,C001,01/12/2026,\"BH-208\r\nurgent\"\r\n" + sameAccount(2)
                << QStringList{entry(3, 4, "BH-208")};
        }
        // A cell spanning three physical lines gives one entry at its opening row 2, column 3,
        // with the value "01/12".
        QTest::addRow("a cell over three lines is named once")
            << "1" << sameAccount(1) + "I,C001,\"01/12\r\n\r\n2026\",7\r\n" + sameAccount(1)
            << QStringList{entry(2, 3, "01/12")};
        QTest::addRow("lines after the cell are checked again")
            << "0"
            << "I,C001,\"a\nb\",1\r\n" + sameAccount(1) + "I,C001,01/12/2026,\"2,5\"\r\n"
            << QStringList{entry(1, 3, "a"), "4|0||Line  4 has 4 Commas, should have 3 for a 4 column file"};
        // Doubled quotes inside the cell read as single quotes in the value, and the comma inside
        // the quotes stays part of it.
        QTest::addRow("doubled quotes inside the cell")
            << "0" << QByteArray("I,C001,\"12\"\" pipe, \"\"x\r\ny\"\"\",1\r\n")
            << QStringList{entry(1, 3, "12\" pipe, \"x")};
        // With ImportHeaders on, the heading is still checked: its wrapped title gives row 1,
        // column 2, value "Account".
        QTest::addRow("a heading title wrapped in its cell")
            << "0" << QByteArray("Type,\"Account\r\nRef\",Date,Order\r\n") + sameAccount(1)
            << QStringList{entry(1, 2, "Account")};
        // A quote still open at the end of the file counts as a break inside the cell: row 2,
        // column 4, value "7".
        QTest::addRow("a quote left open on the last line")
            << "0" << sameAccount(1) + "I,C001,01/12/2026,\"7" << QStringList{entry(2, 4, "7")};
        // A quote in the middle of an unquoted value opens no cell, so the next line is not joined
        // to it.
        QTest::addRow("a quote inside an unquoted value is no cell")
            << "0" << sameAccount(1) + "I,C001,12\" pipe,7\r\n" + sameAccount(1) << QStringList{};
        // A quoted cell closed before more text on the same line opens nothing either.
        QTest::addRow("text after a closed cell")
            << "0" << sameAccount(1) + "I,C001,\"12\" pipe,7\r\n" + sameAccount(1) << QStringList{};
        // Every cell quoted and closed on its own line, empty ones included, passes with the
        // setting on.
        QTest::addRow("quoted cells closed on their line")
            << "1" << QByteArray("\"I\",\"C001\",\"01/12/2026\",\"7\"\r\n\"I\",\"C001\",\"\",\"\"\r\n")
            << QStringList{};
    }

    void lineBreakInsideQuotedCell()
    {
        QFETCH(QString, setting);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, entries);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        // Both settings are written on every row; ImportHeaders is "1" throughout.
        h.setSetting(QStringLiteral("CheckFileFormat"), setting);
        h.setSetting(QStringLiteral("ImportHeaders"), QStringLiteral("1"));
        h.writeLayout(StandardColumns, GroupByAccount);
        h.writeImport(file);
        run(h);

        QStringList seen;
        for (const auto& row : h.errors.rows)
            seen << row.lineNo + '|' + row.column + '|' + row.value + '|' + row.description;
        QCOMPARE(seen, entries);
        QCOMPARE(h.context.state.pass.StageOneCompleted, entries.isEmpty());
        if (!entries.isEmpty()) {
            QCOMPARE(boxes.service().shown().size(), size_t(1));
            QCOMPARE(boxes.service().shown()[0].title, QStringLiteral("Line Columns"));
            QCOMPARE(h.package.count(QStringLiteral("Workspaces.Add")), 0);
        }
    }

    void grouping_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QStringList>("groupTitles");
        QTest::addColumn<QStringList>("errors"); // "row:text"

        // The limit message keeps two spaces before "Row" and names a row.
        const QString limit = QStringLiteral("Maximum of 1000 lines per document allowed  Row %1.");
        QTest::addRow("1,000 lines in one document")
            << sameAccount(1000) << false << GroupByAccount << QStringList{};
        // The 1,001st line of one document is reported, with its row number.
        QTest::addRow("1,001 lines in one document")
            << sameAccount(1001) << false << GroupByAccount << QStringList{"1001:" + limit.arg(1001)};
        QTest::addRow("1,001 lines, then another document")
            << sameAccount(1001) + sameAccount(3, "C002") << false << GroupByAccount
            << QStringList{"1001:" + limit.arg(1001)};
        // 600 lines, one line for C002, then 600 more for C001 give no error: a change of key
        // starts a new document and a new count.
        QTest::addRow("key comes back after another key")
            << sameAccount(600) + sameAccount(1, "C002") + sameAccount(600) << false << GroupByAccount
            << QStringList{};
        // 1,200 lines on one key give one error, naming row 1,200, the document's last line, and
        // not row 1,001.
        QTest::addRow("the same key throughout is one document")
            << sameAccount(1200) << false << GroupByAccount << QStringList{"1200:" + limit.arg(1200)};
        // With the heading skipped, data rows are numbered from 1, so the 1,001st data line is
        // still row 1001.
        QTest::addRow("header on: data rows from 1")
            << QByteArray("Type,Account,Date,Order\r\n") + sameAccount(1001) << true << GroupByAccount
            << QStringList{"1001:" + limit.arg(1001)};
        // Read as data, the heading forms its own document on the key "Account", leaving C001 with
        // exactly 1,000 lines.
        QTest::addRow("header off: header line is a data line")
            << QByteArray("Type,Account,Date,Order\r\n") + sameAccount(1000) << false << GroupByAccount
            << QStringList{};
        // Joined without a separator both documents' keys read C0011; they must not merge.
        QTest::addRow("split values keep customers apart")
            << linesOf(600, [](int) { return QByteArray("I,C001,x,1"); }) +
                   linesOf(600, [](int) { return QByteArray("I,C00,x,11"); })
            << false << QStringList{"Account Reference", "Order Number"} << QStringList{};
    }

    void grouping()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, header);
        QFETCH(QStringList, groupTitles);
        QFETCH(QStringList, errors);
        ImportHarness h;
        h.setSetting(QStringLiteral("ImportHeaders"), header ? QStringLiteral("1") : QStringLiteral("0"));
        h.writeLayout(StandardColumns, groupTitles);
        h.writeImport(file);
        run(h);
        QVERIFY(h.context.state.pass.StageOneCompleted);
        QCOMPARE(h.errors.rows.size(), size_t(errors.size()));
        for (int i = 0; i < errors.size(); ++i) {
            // Splits at the first colon; section with start 1 keeps any later colons in the text.
            const QString row = errors[i].section(QLatin1Char(':'), 0, 0);
            const QString text = errors[i].section(QLatin1Char(':'), 1);
            QCOMPARE(h.errors.rows[size_t(i)].lineNo, row);
            QCOMPARE(h.errors.rows[size_t(i)].description, text);
        }
        // A limit error leaves StageOneCompleted set but FileValid false.
        QCOMPARE(h.context.state.pass.FileValid, errors.isEmpty());
    }

    // A file holding only a heading, with ImportHeaders on, logs "Nothing to Import " (with its
    // trailing space) as one row 0, column 0 entry.
    void nothingToImport()
    {
        ImportHarness h;
        h.setSetting(QStringLiteral("ImportHeaders"), QStringLiteral("1"));
        h.writeLayout(StandardColumns, GroupByAccount);
        h.writeImport("Type,Account,Date,Order\r\n");
        run(h);
        QCOMPARE(h.log.text, QStringLiteral("Nothing to Import \r\n"));
        QCOMPARE(h.errors.rows.size(), size_t(1));
        QCOMPARE(h.errors.rows[0].lineNo, QStringLiteral("0"));
        QCOMPARE(h.errors.rows[0].column, QStringLiteral("0"));
        QCOMPARE(h.errors.rows[0].value, QString());
    }

    void walkThrough_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<bool>("fileLeftOpen");
        // Only the main-window caller leaves the import file open afterwards.
        QTest::addRow("frmmain leaves the file for stage two") << QString(importer::CallerMainWindow) << true;
        QTest::addRow("the error list closes it") << QString(importer::CallerErrorList) << false;
        // The error list's name in the system's own spelling counts as the error list.
        QTest::addRow("frmerrlog closes it") << QStringLiteral("frmerrlog") << false;
    }

    // Walks three lines over two accounts and checks the state the stage leaves, the line checks
    // in order, and the engine objects it makes and releases.
    void walkThrough()
    {
        QFETCH(QString, caller);
        QFETCH(bool, fileLeftOpen);
        ImportHarness h;
        CountingChecks checks;
        h.context.lineChecks = &checks;
        h.writeLayout(StandardColumns, GroupByAccount);
        h.writeImport(sameAccount(2) + sameAccount(1, "C002"));
        run(h, caller);
        auto& st = h.context.state;
        QVERIFY(st.pass.StageOneCompleted);
        QVERIFY(st.pass.FileValid);
        // Stage one sets FileValid but leaves ValidateOK false.
        QVERIFY(!st.pass.ValidateOK);
        QCOMPARE(st.line.TotalRows, 4);
        // DocKey holds the key of the last line read.
        QCOMPARE(st.line.DocKey, QStringLiteral("C002"));
        QCOMPARE(st.layout.GroupSpec, QStringLiteral("2"));
        QCOMPARE(st.pass.StockUnitDP, 2.0);
        QCOMPARE(st.pass.StockQtyDP, 3.0);
        // bool of ImportFile tells whether the handle is still open.
        QCOMPARE(bool(st.line.ImportFile), fileLeftOpen);
        QVERIFY(st.package.VdoConnected); // the caller closes the connection
        QCOMPARE(checks.seen, (QStringList{"fields 1 C001", "transno 1", "fields 2 C001", "transno 2",
                                           "fields 3 C002", "transno 3"}));
        // The ten objects are expected in exactly this order.
        const QStringList created{"CreateObject InvoiceRecord",       "CreateObject SalesRecord",
                                  "CreateObject StockRecord",         "CreateObject PriceRecord",
                                  "CreateObject SalesDeliveryRecord", "CreateObject CurrencyData",
                                  "CreateObject BankRecord",          "CreateObject NominalRecord",
                                  "CreateObject ControlData",         "CreateObject SetupData"};
        QStringList made;
        for (const auto& entry : h.package.log)
            if (entry.startsWith(QLatin1String("CreateObject")))
                made << entry;
        QCOMPARE(made, created);
        // ControlData and SetupData are each closed once.
        QCOMPARE(h.package.count(QStringLiteral("ControlData.Close")), 1);
        QCOMPARE(h.package.count(QStringLiteral("SetupData.Close")), 1);
        // Sales and document records are released, while the nominal and setup records stay held.
        QVERIFY(!st.package.SalesRec);
        QVERIFY(!st.package.DocumentRec);
        QVERIFY(st.package.NominalRec);
        QVERIFY(st.package.SetupDataRec);
    }

    // iors "1" sets ImportToSop to 1, and the stage then makes a SOPRecord.
    void salesOrderImportUsesSopRecord()
    {
        ImportHarness h;
        h.setSetting(QStringLiteral("iors"), QStringLiteral("1"));
        h.writeLayout(StandardColumns, GroupByAccount);
        h.writeImport(sameAccount(1));
        run(h);
        QCOMPARE(h.context.state.pass.ImportToSop, int16_t(1));
        QVERIFY(h.package.log.contains(QStringLiteral("CreateObject SOPRecord")));
    }

    // A connect returning false ends the stage with no box, no log and the file closed.
    void connectionFailed()
    {
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.package.connectResult = FakePackage::ConnectResult::False;
        h.writeLayout(StandardColumns, GroupByAccount);
        h.writeImport(sameAccount(3));
        // The stale row pushed beforehand is gone after the run, so the stage empties the error
        // list even when it then stops at the connection.
        h.errors.rows.push_back({QStringLiteral("stale"), {}, {}, {}});
        run(h);
        QVERIFY(!h.context.state.pass.StageOneCompleted);
        QVERIFY(!h.context.state.line.ImportFile);
        QVERIFY(h.errors.rows.empty());
        QCOMPARE(h.log.text, QString());
        QVERIFY(boxes.service().shown().empty());
    }

    void runtimeErrors_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("entryRow");
        QTest::addColumn<bool>("stillConnected");

        // Both texts tell the user to check the file structure in settings.
        const QString numeric = QStringLiteral("Numeric field contains invalid characters, Please check file "
                                               "structure in settings and try again.");
        const QString notFound =
            QStringLiteral("File not found, Please check file structure in settings and try again.");
        for (const bool batch : {false, true}) {
            const char* mode = batch ? "batch" : "interactive";
            // A missing qfm.cfg gives error 53 under the title "Import", with row 0 and no
            // connection made.
            QTest::addRow("missing qfm.cfg (53), %s", mode)
                << "no column file" << batch << notFound << int(forms::Information) << "Import"
                << "Error no53"
                << "0" << false;
            QTest::addRow("missing import file (53), %s", mode)
                << "no import file" << batch << notFound << int(forms::Information) << "Import"
                << "Error no53"
                << "0" << false;
            // A layout with no grouping titles gives error 13 on row 1, and the connection stays
            // open.
            QTest::addRow("no grouping column (13), %s", mode)
                << "no grouping" << batch << numeric << int(forms::Information) << "Quillar - Validation"
                << "Error no13"
                << "1" << true;
            // A grouping file of a title and an empty line gives error 62.
            QTest::addRow("grouping file of 2 items (62), %s", mode)
                << "short grouping" << batch
                << "An error has occurred , error number 62 . Please check file structure" << 0
                << "Quillar Error"
                << "Error no62"
                << "0" << false;
            // When object creation fails after connecting, the message carries the number and the
            // step name LineCountChk.
            QTest::addRow("engine fails after connect, %s", mode)
                << "engine" << batch
                << "An error has occurred , error number -2147467259 LineCountChk. Please check file "
                   "structure"
                << 0 << "Quillar Error"
                << "Error no-2147467259"
                << "1" << false;
            // A memory failure is the program's, never the file's.
            QTest::addRow("out of memory (7), %s", mode)
                << "memory" << batch
                << "An error has occurred , error number 7 LineCountChk. The program ran out of memory, "
                   "which is no fault of the file: close other programs and try again"
                << 0 << "Quillar Error"
                << "Error no7"
                << "1" << false;
        }
    }

    // Each fault ends the stage with the import file closed, one log line and one error row, and a
    // connection state that depends on the fault.
    void runtimeErrors()
    {
        QFETCH(QString, fault);
        QFETCH(bool, batch);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, entry);
        QFETCH(QString, entryRow);
        QFETCH(bool, stillConnected);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.context.state.batch.BatchRunning = batch;
        h.writeLayout(StandardColumns,
                      fault == QLatin1String("no grouping") ? QStringList{} : GroupByAccount);
        h.writeImport(sameAccount(3));
        // The layout is written first and qfm.cfg removed afterwards, so only the column file is
        // missing.
        if (fault == QLatin1String("no column file"))
            QVERIFY(QFile::remove(h.configDir() + QStringLiteral("/qfm.cfg")));
        if (fault == QLatin1String("no import file"))
            QVERIFY(QFile::remove(h.window.importFile));
        if (fault == QLatin1String("short grouping"))
            h.writeFile(QStringLiteral("config/qfm2.cfg"), "Account Reference\r\n\r\n");
        if (fault == QLatin1String("engine"))
            h.package.failCreateObject = true;
        // Declared outside the if so that it outlives run when it is installed.
        MemoryFailingChecks memoryFailing;
        if (fault == QLatin1String("memory"))
            h.context.lineChecks = &memoryFailing;

        run(h);

        QVERIFY(!h.context.state.pass.StageOneCompleted);
        QVERIFY(!h.context.state.line.ImportFile);
        QCOMPARE(h.log.text, entry + QStringLiteral("\r\n"));
        QCOMPARE(h.errors.rows.size(), size_t(1));
        QCOMPARE(h.errors.rows[0].description, entry);
        QCOMPARE(h.errors.rows[0].lineNo, entryRow);
        // The state's flag and the package's own flag must agree.
        QCOMPARE(h.context.state.package.VdoConnected, stillConnected);
        QCOMPARE(h.package.connected, stillConnected);
        QVERIFY(h.window.errorsFoundVisible);
        QCOMPARE(h.window.status, QString());
        if (batch) {
            QVERIFY(boxes.service().shown().empty());
            // The fixed text explains the bare entry in the failed file's error file.
            QCOMPARE(h.context.state.batch.BatchErrors,
                     (std::vector<QString>{text, entry + QStringLiteral("  row ") + entryRow +
                                                     QStringLiteral(" Column 0")}));
        } else {
            QCOMPARE(boxes.service().shown().size(), size_t(1));
            QCOMPARE(boxes.service().shown()[0].text, text);
            QCOMPARE(boxes.service().shown()[0].icon(), icon);
            QCOMPARE(boxes.service().shown()[0].title, title);
        }
    }

    // A line beyond the reader's bound (here a run of NULs to the end of a 256 MiB
    // file that takes no disk room) stops the import with its own error, holding
    // no more than the bound.
    void overlongLineEndsInTheImportsOwnError_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("line"); // the line the message names
        QTest::addRow("the first line") << QByteArray() << 1;
        QTest::addRow("after good lines") << sameAccount(2) << 3;
    }
    void overlongLineEndsInTheImportsOwnError()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, line);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.writeLayout(StandardColumns, GroupByAccount);
        const QString path = h.writeImport(before);
        // Resizing extends the file with NULs to 256 MiB with no further line end, so everything
        // after before is one line.
        QVERIFY(QFile::resize(path, 256 * 1024 * 1024));
        // Said plainly, with the line: no error number, step or "Out of string space".
        const QString said =
            QStringLiteral("The file %1 is refused: line %2 is longer than 1,048,576 characters.")
                .arg(path)
                .arg(line);
        // The checks run inside the child and come back as its exit code; on a mismatch the seen
        // box text and log go to stderr.
        const testsupport::ChildOutcome outcome = testsupport::runInChild([&] {
            run(h);
            const auto& shown = boxes.service().shown();
            const bool ok = !h.context.state.pass.StageOneCompleted && shown.size() == 1 &&
                            shown[0].text == said && h.log.text == QStringLiteral("Error no14\r\n");
            if (!ok)
                std::fprintf(stderr, "%s | %s\n", shown.empty() ? "" : qPrintable(shown[0].text),
                             qPrintable(h.log.text));
            return ok ? 0 : 1;
        });
        QVERIFY(outcome.exited);
        QCOMPARE(outcome.code, 0);
        // Peak memory growth must stay under 32 MiB although the file is 256 MiB.
        QVERIFY2(outcome.peakGrowthKiB < 32 * 1024, qPrintable(QString::number(outcome.peakGrowthKiB)));
    }

    // A file stage one reads that is refused for what it is (a FIFO, which would
    // block the open for ever) or holds (a layout line past the bound) ends the
    // stage in its usual message, with the file named and why on a line under it.
    // Each run is a child with an alarm and a memory bound.
    void refusedFilesEndTheStageNamingTheFile_data()
    {
        QTest::addColumn<QString>("file");    // qfm.cfg, qfm2.cfg or the import file
        // The kind of file planted in place of the named one.
        QTest::addColumn<QString>("content"); // fifo, link to fifo, huge line
        QTest::addColumn<bool>("batch");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("why"); // the line under the message, {path} for the path

        const QString fifo = QStringLiteral("Not an ordinary file, refused: {path}");
        const QString huge = QStringLiteral(
            "The layout file {path} is refused: it holds a line longer than 1,048,576 characters.");
        for (const bool batch : {false, true}) {
            const char* mode = batch ? "batch" : "interactive";
            for (const char* file : {"qfm.cfg", "qfm2.cfg", "import.csv"}) {
                // A FIFO gives error 75 and names the path it refused.
                QTest::addRow("%s a FIFO, %s", file, mode) << file << "fifo" << batch << 75 << fifo;
                // The batch row for a link at the import file is added after the loop, since batch
                // mode refuses the link itself.
                if (!batch || QByteArray(file) != "import.csv")
                    QTest::addRow("%s a link to a FIFO, %s", file, mode)
                        << file << "link to fifo" << batch << 75 << fifo;
            }
            // A 512 MiB layout line gives error 14.
            QTest::addRow("qfm.cfg a 512 MiB line, %s", mode) << "qfm.cfg"
                                                              << "huge line" << batch << 14 << huge;
            QTest::addRow("qfm2.cfg a 512 MiB line, %s", mode) << "qfm2.cfg"
                                                               << "huge line" << batch << 14 << huge;
            QTest::addRow("qfm.cfg an unknown title, %s", mode)
                << "qfm.cfg"
                << "unknown title" << batch << 321
                << QStringLiteral(
                       "The layout file {path} is refused: line 4 holds \"Order number\", which is "
                       "no column title (\"Order Number\" differs from it only in case or blanks).");
            // The import file read from its snapshot is named all the same, and
            // its line: that message stands alone.
            QTest::addRow("import.csv a 512 MiB line, %s", mode)
                << "import.csv"
                << "huge line" << batch << 14
                << QStringLiteral("The file {path} is refused: line 1 is longer than 1,048,576 characters.");
        }
        // Batch mode follows no link, and says so.
        QTest::addRow("import.csv a link to a FIFO, batch: the link refused")
            << "import.csv"
            << "link to fifo" << true << 75 << QStringLiteral("Symbolic link refused: {path}");
    }

    void refusedFilesEndTheStageNamingTheFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, content);
        QFETCH(bool, batch);
        QFETCH(int, number);
        QFETCH(QString, why);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.context.state.batch.BatchRunning = batch;
        h.writeLayout(StandardColumns, GroupByAccount);
        const QString importFile = h.writeImport(sameAccount(3));
        // The rows name qfm.cfg, qfm2.cfg or the import file; any name other than import.csv is a
        // layout file in the config directory.
        const bool layout = file != QLatin1String("import.csv");
        const QString planted = layout ? h.configDir() + QLatin1Char('/') + file : importFile;
        // The path as the stage names it, with the system's separator.
        const QString named = !layout ? importFile : h.configDir() + QLatin1Char('/') + file;
        // The real file is removed first so that mkfifo or symlink can create its path.
        QVERIFY(QFile::remove(planted));
        const QByteArray name = QFile::encodeName(planted);
        if (content == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (content == QLatin1String("link to fifo")) {
            const QByteArray pipe = QFile::encodeName(h.dir.filePath(QStringLiteral("pipe")));
            QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
            // The link's target is a FIFO made elsewhere in the harness directory.
            QCOMPARE(::symlink(pipe.constData(), name.constData()), 0);
        } else if (content == QLatin1String("unknown title")) {
            QFile f(planted);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Transaction Type\r\nAccount Reference\r\nTransaction Date\r\nOrder number\r\n");
        } else {
            QFile f(planted);
            // Resizing an empty file to 512 MiB gives a single line of NULs.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(512) << 20)); // NULs, no disk room
        }
        // The expected second line, with the planted path put in.
        const QString expectedWhy = QString(why).replace(QStringLiteral("{path}"), named);
        const testsupport::ChildOutcome outcome = testsupport::runInChild([&] {
            ::alarm(20); // a read that blocks ends the child
            run(h);
            const QString start = QStringLiteral("An error has occurred , error number %1 ").arg(number);
            const QString message =
                batch
                    ? (h.context.state.batch.BatchErrors.empty() ? QString()
                                                                 : h.context.state.batch.BatchErrors.front())
                    : (boxes.service().shown().size() == 1 ? boxes.service().shown()[0].text : QString());
            // The import file is refused by the reading the line count makes: that
            // step is named, not the one before it. A line too long says only so.
            const bool stepNamed =
                layout || message.contains(QStringLiteral(" LineCountChk. Please check file structure"));
            // Only the import file with a huge line is refused by a message that stands alone.
            const bool plain = !layout && content == QLatin1String("huge line");
            // Otherwise the message starts with the error number and ends in ". Please check file
            // structure: " followed by the reason, with a CRLF before it in interactive mode only.
            const bool said =
                plain ? message == expectedWhy
                      : message.startsWith(start) && stepNamed &&
                            message.endsWith(QStringLiteral(". Please check file structure: ") +
                                             (batch ? QString() : QStringLiteral("\r\n")) + expectedWhy);
            // The log holds only the error number entry.
            const bool ok = !h.context.state.pass.StageOneCompleted && said &&
                            h.log.text == QStringLiteral("Error no%1\r\n").arg(number);
            if (!ok)
                std::fprintf(stderr, "%s | %s\n", qPrintable(message), qPrintable(h.log.text));
            return ok ? 0 : 1;
        });
        QVERIFY2(outcome.exited, "the stage blocked or ran out of memory");
        QCOMPARE(outcome.code, 0);
        QVERIFY2(outcome.peakGrowthKiB < 32 * 1024, qPrintable(QString::number(outcome.peakGrowthKiB)));
    }

    void badInputNeverCrashes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("checkEveryLine");

        // 64 KiB of bytes from the global generator, so the garbage differs on each run.
        QByteArray garbage(64 * 1024, '\0');
        auto* rng = QRandomGenerator::global();
        for (auto& b : garbage)
            b = char(rng->bounded(256));
        QTest::addRow("binary garbage") << garbage << false;
        QTest::addRow("binary garbage, every line checked") << garbage << true;
        QTest::addRow("a line of 100,000 characters") << QByteArray(100000, 'x') + "\r\n" << false;
        QTest::addRow("a 100,000-character line among good ones")
            << sameAccount(2) + "I," + QByteArray(100000, 'y') + ",x,1\r\n" + sameAccount(2) << true;
        // The literal is split after "\0\0" so that the following "01" stays two characters
        // instead of joining an octal escape.
        static const char nul[] = "I,C0\0\0"
                                  "01,x\0,1\r\n\0\0\0\r\nI,C001,\0\r\n";
        QTest::addRow("NUL bytes") << QByteArray(nul, sizeof(nul) - 1) << true;
        QByteArray wide;
        // Sixty "v," pairs: sixty commas, ending in an empty field.
        for (int i = 0; i < 60; ++i)
            wide += "v,";
        QTest::addRow("line of 60 fields") << wide + "\r\n" << false;
    }

    // The stage must either report something or complete, and must leave the import file and
    // qfm.cfg byte for byte unchanged.
    void badInputNeverCrashes()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, checkEveryLine);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.setSetting(QStringLiteral("CheckFileFormat"),
                     checkEveryLine ? QStringLiteral("1") : QStringLiteral("0"));
        h.writeLayout(StandardColumns, GroupByAccount);
        const QString path = h.writeImport(file);
        const QByteArray column = readAll(h.configDir() + QStringLiteral("/qfm.cfg"));
        run(h);
        const bool reported = !boxes.service().shown().empty() || !h.errors.rows.empty();
        QVERIFY(reported || h.context.state.pass.StageOneCompleted);
        // The handle is closed before the file is read back.
        h.context.state.line.ImportFile.reset();
        QCOMPARE(readAll(path), file);
        // The layout file is compared with the bytes taken before the run.
        QCOMPARE(readAll(h.configDir() + QStringLiteral("/qfm.cfg")), column);
    }

    void layoutOfSixtyItems()
    {
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        // The 60-item layout is copied from the test data.
        h.writeFile(QStringLiteral("config/qfm.cfg"),
                    readAll(QStringLiteral(QUILLAR_TEST_DATA "/import/qfm60.cfg")));
        // The grouping file holds one title followed by three empty lines.
        h.writeFile(QStringLiteral("config/qfm2.cfg"), "Account Reference\r\n\r\n\r\n\r\n");
        QByteArray wide = "I,C001";
        // "I,C001" plus 56 ",v" fields gives 58 fields and 57 commas.
        for (int i = 3; i <= 58; ++i)
            wide += ",v";
        h.writeImport(wide + "\r\n");
        run(h);
        // The title in column 58 is not taken, so the line does not fit the layout.
        QCOMPARE(int(h.context.state.layout.LastCol), 2);
        QCOMPARE(boxes.service().shown().size(), size_t(1));
        QCOMPARE(boxes.service().shown()[0].title, QStringLiteral("Tarnby"));
        QVERIFY(!h.context.state.pass.StageOneCompleted);
    }

    // An empty qfm2.cfg on a second run keeps the grouping from the first run, GroupSpec "4", and
    // the stage still completes.
    void emptyGroupingFileKeepsPreviousTitles()
    {
        ImportHarness h;
        h.writeLayout(StandardColumns, {"Order Number"});
        h.writeImport(sameAccount(2));
        run(h);
        QCOMPARE(h.context.state.layout.GroupSpec, QStringLiteral("4"));
        // The file left open by the first run is closed before the second one starts.
        h.context.state.line.ImportFile.reset();
        h.writeFile(QStringLiteral("config/qfm2.cfg"), {});
        run(h);
        QCOMPARE(h.context.state.layout.GroupSpec, QStringLiteral("4"));
        QVERIFY(h.context.state.pass.StageOneCompleted);
    }

    void progressDisplay_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("clip");
        QTest::addRow("validate") << "validate" << false;
        // The mode is matched without regard to case: "VALIDATE" behaves like "validate".
        QTest::addRow("VALIDATE") << "VALIDATE" << false;
        QTest::addRow("import") << "import" << true;
    }

    void progressDisplay()
    {
        QFETCH(QString, mode);
        QFETCH(bool, clip);
        ImportHarness h;
        // Keeps every status text so the history can be searched afterwards.
        h.window.recordStatus = true;
        h.writeLayout(StandardColumns, GroupByAccount);
        h.writeImport(sameAccount(2));
        h.context.state.pass.StageOneCompleted = true;
        importer::ValidateImportFile(h.context, importer::CallerMainWindow, mode);
        QCOMPARE(h.window.clipPlayed.isEmpty(), !clip);
        // Import mode plays import.dll from the program folder; validate modes hide the animation
        // instead.
        if (clip)
            QCOMPARE(h.window.clipPlayed, h.context.programFolder + QStringLiteral("/import.dll"));
        else
            QVERIFY(!h.window.animationVisible);
        QVERIFY(h.window.statusHistory.contains(QStringLiteral("Stage One - Opening File. ")));
        // The lines are counted as the file is taken: the count is shown once.
        QVERIFY(h.window.statusHistory.contains(QStringLiteral("Stage One - Reading File. Record 2")));
        QVERIFY(h.window.statusHistory.contains(QStringLiteral("Stage One - Validating File. Record 2")));
        // Two data lines leave the progress value at 3.
        QCOMPARE(h.window.progressValue, 3);
    }
};

QTEST_GUILESS_MAIN(TestStageOne)

#include "tst_StageOne.moc"
