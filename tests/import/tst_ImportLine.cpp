/*
 * Tests the import's line handling: splitting a line into comma fields, counting commas, choosing
 * the import file's encoding, building group keys from a column spec, reading date fields, and
 * recording errors and messages. Most cases run on an ImportHarness, whose context carries the
 * split line, layout, pass and batch state, and whose fake window, log and error list show what
 * each routine wrote. Setting BatchRunning makes recorded errors also go into BatchErrors, and
 * makes a question be answered No with no box shown.
 */
#include "tests/import/ImportHarness.h"

#include "app/import/ErrorEntries.h"
#include "app/import/ImportLine.h"
#include "app/import/ImportMessages.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/forms/MessageService.h"

#include <QTest>

using importer::LineFieldArray;

class TestImportLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields"); // fields 1.. (the rest must be empty)
        QTest::addRow("empty middle field") << "I,C001,,10" << QStringList{"I", "C001", "", "10"};
        // Quotes are removed wherever they stand rather than treated as field delimiters.
        QTest::addRow("quotes dropped anywhere") << "AB\"C,\"x\"" << QStringList{"ABC", "x"};
        // The comma inside quotes still splits, giving three fields.
        QTest::addRow("quotes do not protect a comma") << "\"A,B\",C" << QStringList{"A", "B", "C"};
        // Spaces at each end are trimmed, so a field of blanks is empty; spaces inside stay.
        QTest::addRow("blanks only becomes empty, inner blanks stay")
            << "   ,  a b  " << QStringList{"", "a b"};
        // Only spaces are trimmed: the tabs survive.
        QTest::addRow("tabs stay") << "\ta\t" << QStringList{"\ta\t"};
        QTest::addRow("trailing comma adds an empty field") << "a," << QStringList{"a", ""};
        QTest::addRow("no comma is one field") << "abc" << QStringList{"abc"};
        // An empty line still gives one empty field 1.
        QTest::addRow("empty line") << "" << QStringList{""};
    }

    void split()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        LineFieldArray out;
        // Set before the split so the loop shows fields beyond the line are cleared, not left from
        // before.
        out[7] = QStringLiteral("stale");
        importer::splitImportLine(line, out);
        // Index 0 holds nothing; fields count from 1.
        QCOMPARE(out[0], QString());
        // Fields 1 to 54 are all checked: those past the expected list must be empty.
        for (int i = 1; i <= 54; ++i)
            QCOMPARE(out[size_t(i)], i <= fields.size() ? fields.at(i - 1) : QString());
    }

    // The fields of one line are written over by the next: a copy taken of a field
    // keeps its text, and a shorter line leaves no field of the longer one behind.
    void nextLineLeavesCopiesAlone()
    {
        LineFieldArray out;
        importer::splitImportLine(QStringLiteral("ALPHA, BETA ,GAMMA"), out);
        // A copy held across the next split must keep its text.
        const QString held = out[1];
        // Two fields: the blanks after the comma make field 2 empty, and field 3 of the earlier
        // line is cleared.
        importer::splitImportLine(QStringLiteral("XY,  "), out);
        QCOMPARE(held, QStringLiteral("ALPHA"));
        QCOMPARE(out[1], QStringLiteral("XY"));
        QCOMPARE(out[2], QString());
        QCOMPARE(out[3], QString());
        importer::splitImportLine(QStringLiteral("LONGER TEXT,Z"), out);
        QCOMPARE(out[1], QStringLiteral("LONGER TEXT"));
        QCOMPARE(out[2], QStringLiteral("Z"));
        QCOMPARE(held, QStringLiteral("ALPHA"));
    }

    void fieldsPast54AreDropped()
    {
        QStringList parts;
        for (int i = 1; i <= 60; ++i)
            parts << QString::number(i);
        LineFieldArray out;
        importer::splitImportLine(parts.join(QLatin1Char(',')), out);
        // Sixty values: only the first 54 are kept, the last of them being 54.
        QCOMPARE(out[54], QStringLiteral("54"));
        // countCommas works on the raw text, so all 59 commas count although fields past 54 are
        // dropped.
        QCOMPARE(importer::countCommas(parts.join(QLatin1Char(','))), 59);
    }

    // Every reader of the import file opens it through openImportFile, which
    // chooses the encoding over all that a reader can read: a spreadsheet's UTF-8
    // whose first letter beyond ASCII comes late is still UTF-8, and a marked
    // file with Windows-1252 bytes after the mark keeps its letters.
    void importFileEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("last"); // the file's last line as read
        const QByteArray utf8("I,R\xC3\xA9"
                              "f-M\xC3\xBC"
                              "ller");
        const QString shown = QStringLiteral("I,R\u00e9f-M\u00fcller");
        const QByteArray plain("I,C001,01/12/2026,7\r\n");
        // MaxImportLines - 1 plain lines first, so the only non-ASCII bytes come at line
        // MaxImportLines, still within the lines judged.
        QTest::addRow("only on line 32,000") << plain.repeated(importer::MaxImportLines - 1) + utf8 + "\r\n"
                                             << shown;
        // A first line exactly MaxImportLineLength long must not stop the reader before the line
        // with the letters.
        QTest::addRow("after a line as long as the bound")
            << QByteArray(importer::MaxImportLineLength, 'a') + "\n" + utf8 << shown;
        QTest::addRow("LF line ends") << QByteArray("I,C001\n").repeated(1000) + utf8 + "\n" << shown;
        // The expected last line has the same letters as the UTF-8 rows, so the mark alone does
        // not make the reader take UTF-8 here.
        QTest::addRow("a mark and Windows-1252 bytes") << QByteArray("\xEF\xBB\xBF"
                                                                     "I,C001\r\nI,R\xE9"
                                                                     "f-M\xFC"
                                                                     "ller\r\n")
                                                       << shown;
    }

    void importFileEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, last);
        ImportHarness h;
        const auto file = importer::openImportFile(h.writeImport(bytes));
        QString line;
        // Reads to the end keeping only the last line, which holds the letters.
        while (!file->eof())
            line = file->lineInput();
        QCOMPARE(line, last);
    }

    void countCommas()
    {
        // Commas inside quotes are counted too, giving 2.
        QCOMPARE(importer::countCommas(QStringLiteral("\"a,b\",c")), 2);
        QCOMPARE(importer::countCommas(QString()), 0);
    }

    void groupKeys_data()
    {
        QTest::addColumn<QString>("groupSpec");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("compareKey");
        // Spec 2+4 joins field 2 (C001) and field 4 (5001) with nothing between for the key, and
        // with a comma for the compare key.
        QTest::addRow("2+4") << "2+4"
                             << "I,C001,x,5001"
                             << "C0015001"
                             << "C001,5001";
        // Columns come in the spec's order, not the line's: field 4 then field 2.
        QTest::addRow("4+2") << "4+2"
                             << "x,A,x,B"
                             << "BA"
                             << "B,A";
        QTest::addRow("single column") << "3"
                                       << "a,b,c"
                                       << "c"
                                       << "c";
        // Field 0 is empty after a split, so it adds nothing to the key, yet the compare key still
        // gets its comma.
        QTest::addRow("column 0 adds nothing") << "2+0"
                                               << "a,b"
                                               << "b"
                                               << "b,";
        // Two-digit column numbers are read whole; the line has 45 values, so field 45 exists.
        QTest::addRow("four two-digit columns")
            << "12+23+34+45" << QStringList(QList<QString>(45, QStringLiteral("v"))).join(QLatin1Char(','))
            << "vvvv"
            << "v,v,v,v";
    }

    void groupKeys()
    {
        QFETCH(QString, groupSpec);
        QFETCH(QString, line);
        QFETCH(QString, key);
        QFETCH(QString, compareKey);
        ImportHarness h;
        h.context.state.layout.GroupSpec = groupSpec;
        importer::splitImportLine(line, h.context.state.line.LineFields);
        // Preset so the check shows BuildGroupKey replaces the string, while AppendGroupKey below
        // adds to it.
        QString built = QStringLiteral("old");
        importer::BuildGroupKey(h.context, built);
        QCOMPARE(built, key);
        QString appended = QStringLiteral("x");
        importer::AppendGroupKey(h.context, appended);
        QCOMPARE(appended, QStringLiteral("x") + key);
        QCOMPARE(importer::groupCompareKey(h.context), compareKey);
    }

    void splitValuesKeepDocumentsApart()
    {
        ImportHarness h;
        // AB,C and A,BC both join to ABC; only the comma in the compare key tells the two groups
        // apart.
        h.context.state.layout.GroupSpec = QStringLiteral("1+2");
        importer::splitImportLine(QStringLiteral("AB,C"), h.context.state.line.LineFields);
        QString first;
        importer::BuildGroupKey(h.context, first);
        const QString firstCompare = importer::groupCompareKey(h.context);
        importer::splitImportLine(QStringLiteral("A,BC"), h.context.state.line.LineFields);
        QString second;
        importer::BuildGroupKey(h.context, second);
        QCOMPARE(first, second); // the shown key stays the joined values
        QVERIFY(firstCompare != importer::groupCompareKey(h.context));
    }

    void badGroupSpecIsTypeMismatch_data()
    {
        QTest::addColumn<QString>("groupSpec");
        QTest::addRow("empty") << "";
        QTest::addRow("trailing plus") << "2+";
    }

    void badGroupSpecIsTypeMismatch()
    {
        QFETCH(QString, groupSpec);
        ImportHarness h;
        h.context.state.layout.GroupSpec = groupSpec;
        QString key;
        try {
            // An empty spec or one ending in a plus must raise a RuntimeError numbered
            // TypeMismatch.
            importer::BuildGroupKey(h.context, key);
            QFAIL("no error raised");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), basic::err::TypeMismatch);
        }
    }

    // The date fields as stage one tests them and stage two posts them: what the
    // test accepts is posted as that day. The test reads characters 5 to 12 and
    // the posting the rest, so a value longer than 12 characters may pass the test
    // and be no date when posted (error 13, in the validate pass, before anything
    // is committed).
    void dateFieldReadings_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("posted"); // "" for error 13
        QTest::addRow("a date as it is") << "10/12/2026" << true << "10/12/2026";
        // The month name, two-digit year and time are all read: 10/12/2026 09:30:00.
        QTest::addRow("a date with its time") << "10-Dec-26 9:30" << true << "10/12/2026 09:30:00";
        // Six digits are day, month and two-digit year, so 311224 posts as 31/12/2024.
        QTest::addRow("day, month, year in digits") << "311224" << true << "31/12/2024";
        QTest::addRow("eight digits") << "31122024" << true << "31/12/2024";
        // Year-first digits fail the test and cannot be posted.
        QTest::addRow("year first in digits") << "20241231" << false << "";
        QTest::addRow("a time after the digits") << "311224 10:00" << true << "31/12/2024 10:00:00";
        QTest::addRow("more after the 12th character") << "311224 10:00junk" << true << "";
        // Day 32 fails both readings.
        QTest::addRow("no date") << "32/12/2024" << false << "";
    }

    void dateFieldReadings()
    {
        QFETCH(QString, value);
        QFETCH(bool, passes);
        QFETCH(QString, posted);
        QCOMPARE(importer::passesDateTest(value), passes);
        // The posted date is compared in its string form; when posting raises instead, the row
        // must expect no date.
        try {
            QCOMPARE(basic::CStr(basic::Variant(importer::documentDate(value))), posted);
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), basic::err::TypeMismatch);
            QVERIFY2(posted.isEmpty(), "posting the date raised 13");
        }
    }

    void errorEntries()
    {
        ImportHarness h;
        importer::recordError(h.context, QStringLiteral("first"), 1, 2, QStringLiteral("v1"));
        // This call leaves out the value.
        importer::recordError(h.context, QStringLiteral("second"), 0, 0);
        importer::recordError(h.context, QStringLiteral("third"), 7, 3, QStringLiteral("v3"));
        // Each description lands in the log followed by CR LF, one per call.
        QCOMPARE(h.log.text, QStringLiteral("first\r\nsecond\r\nthird\r\n"));
        QCOMPARE(h.errors.rows.size(), size_t(3));
        QCOMPARE(h.errors.rows[0].description, QStringLiteral("first"));
        // Line and column zero are still shown, as 0.
        QCOMPARE(h.errors.rows[1].lineNo, QStringLiteral("0"));
        QCOMPARE(h.errors.rows[1].column, QStringLiteral("0"));
        QCOMPARE(h.errors.rows[2].value, QStringLiteral("v3"));
        QCOMPARE(h.context.state.pass.ErrCount, 3);
        // Outside batch mode nothing goes to BatchErrors.
        QVERIFY(h.context.state.batch.BatchErrors.empty());
    }

    void batchEntryText()
    {
        ImportHarness h;
        h.context.state.batch.BatchRunning = true;
        importer::recordError(h.context, QStringLiteral("Bad value"), 5, 2);
        // A batch entry is the description, two spaces, then row and Column numbers.
        QCOMPARE(h.context.state.batch.BatchErrors,
                 std::vector<QString>{QStringLiteral("Bad value  row 5 Column 2")});
    }

    // The error file holds one entry per line: a message with a line break in it
    // must not split its entry.
    void batchEntryKeepsOneLine()
    {
        ImportHarness h;
        h.context.state.batch.BatchRunning = true;
        importer::recordError(h.context, QStringLiteral("Too long\r\n"), 3, 4);
        importer::addBatchError(h.context.state.batch, QStringLiteral("a\nb\rc"));
        QCOMPARE(h.context.state.batch.BatchErrors,
                 (std::vector<QString>{QStringLiteral("Too long  row 3 Column 4"), QStringLiteral("abc")}));
        // The log keeps the text as given, with its own CR LF and then the one added.
        QCOMPARE(h.log.text, QStringLiteral("Too long\r\n\r\n"));
    }

    void errorCounterIsWide()
    {
        ImportHarness h;
        // 40,000 is past the range of a 16-bit signed integer, so reaching 40,001 shows the
        // counter is wider.
        h.context.state.pass.ErrCount = 40000;
        // The list already holds 40,000 rows, so the new entry is checked at its end.
        h.errors.rows.resize(40000);
        importer::recordError(h.context, QStringLiteral("e"), 32000, 1);
        QCOMPARE(h.context.state.pass.ErrCount, 40001);
        QCOMPARE(h.errors.rows.back().description, QStringLiteral("e"));
    }

    void messagePath_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addRow("interactive") << false;
        QTest::addRow("batch") << true;
    }

    void messagePath()
    {
        QFETCH(bool, batch);
        // Scripted message boxes for this scope: shown() lists each box raised instead of a real
        // dialog.
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.context.state.batch.BatchRunning = batch;
        const auto answer =
            importer::importMessage(h.context, QStringLiteral("Proceed?"),
                                    forms::YesNo | forms::DefaultButton2, QStringLiteral("Confirm"));
        // In batch mode no box appears: the answer is No and the question goes into BatchErrors.
        if (batch) {
            QCOMPARE(answer, forms::AnswerNo);
            QVERIFY(boxes.service().shown().empty());
            QCOMPARE(h.context.state.batch.BatchErrors, std::vector<QString>{QStringLiteral("Proceed?")});
        } else {
            QCOMPARE(boxes.service().shown().size(), size_t(1));
            QCOMPARE(boxes.service().shown()[0].title, QStringLiteral("Confirm"));
            QVERIFY(h.context.state.batch.BatchErrors.empty());
        }
    }

    void statusRoutines()
    {
        ImportHarness h;
        h.context.state.batch.CurrentFilePath = QStringLiteral("/src/a.csv");
        // Reset clears the status, shows the current file path and sets button 2 back to
        // &Validate.
        importer::ResetImportStatus(h.context);
        QCOMPARE(h.window.status, QString());
        QCOMPARE(h.window.importFile, QStringLiteral("/src/a.csv"));
        QCOMPARE(h.window.toolbarCaption.value(2), QStringLiteral("&Validate"));
        // Reset hides and disables the errors image and shows the no-errors one.
        QVERIFY(!h.window.errorsFoundVisible);
        QVERIFY(!h.window.errorsFoundEnabled);
        QVERIFY(h.window.noErrorFoundVisible);
        // Failure shows the errors image and enables viewing errors and toolbar button 3.
        importer::ShowValidationFailed(h.context);
        QVERIFY(h.window.errorsFoundVisible);
        QVERIFY(h.window.mnuFileViewErrors);
        // value() reads false for a button never set, so true proves it was enabled.
        QCOMPARE(h.window.toolbarEnabled.value(3), true);
        importer::ShowValidationPassed(h.context);
        QVERIFY(h.window.noErrorFoundVisible);
        // Passing disables toolbar button 1.
        QCOMPARE(h.window.toolbarEnabled.value(1), false);
    }
};

QTEST_GUILESS_MAIN(TestImportLine)

#include "tst_ImportLine.moc"
