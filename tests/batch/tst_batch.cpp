// Batch-upload mode below the window: filed names, error files and the error log,
// the status list, the interval and pass rules, Start and Stop, and the uploads of
// real files into the package stand-in, with the faults batch mode must not have.
#include "tests/batch/BatchRig.h"
#include "tests/support/ChildRun.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/FileEdits.h"
#include "tests/support/FileModesHonoured.h"
#include "tests/support/MachineSkip.h"
#include "tests/support/RemovedByBytes.h"

#include "app/mainwindow/batch/BatchSettings.h"
#include "app/mainwindow/batch/ErrorFiles.h"
#include "app/mainwindow/batch/FiledNames.h"

#include "utilities/keelbox/DoSecurityIds.h"

#include "platform/basic/Dates.h"
#include "platform/basic/FileNames.h"
#include "platform/basic/RuntimeError.h"
#include "platform/forms/MessageService.h"
#include "platform/registry/RegistryStore.h"
#include "platform/settings/SettingsStore.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

using namespace batchtest;
using batch::StatusRow;
using testsupport::postedSummary;
using testsupport::renameOver;
using testsupport::rewriteInPlace;

namespace {

const QDateTime March5 = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));

// A file system that lists what a table row gives; files exist when listed.
struct ListedFileSystem : batch::RealFileSystem
{
    std::map<QString, QStringList> folders;
    shell::FolderListing listFolder(const QString& folder) override
    {
        shell::FolderListing out;
        for (const QString& name : folders[folder])
            out.files.push_back(shell::FileEntry{name, folder + QLatin1Char('/') + name, 1, March5, March5});
        return out;
    }
    shell::FolderReading readFolder(const QString& folder) override
    {
        return batch::BatchFileSystem::readFolder(folder); // from the listing above
    }
    bool fileExists(const QString& path) override
    {
        const QString folder = shell::parentFolder(path), name = shell::fileName(path);
        return folders[folder].contains(name, Qt::CaseInsensitive); // the path helper's rule
    }
};

// A whole journal record, its check first, as the journal writes one.
QByteArray journalRecord(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(8) + '\t' + text + '\n';
}

StatusRow row(const char* name, const char* state, const char* path, const char* date = "05/03/2024 14:07:09")
{
    return StatusRow{QLatin1String(name), QLatin1String(state), QLatin1String(date), QLatin1String(path)};
}

} // namespace

Q_DECLARE_METATYPE(std::vector<batch::StatusRow>)

class TestBatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<BatchFixture> fixture() { return BatchFixture::make(); }

    // The error log goes to "ErrorLOG" of a program folder of the fixture's own;
    // returns the log's path.
    static QString logIntoProgramFolder(BatchFixture& f)
    {
        QDir(f.dir.path()).mkpath(QStringLiteral("program/ErrorLOG"));
        f.rig->context.programFolder = f.dir.filePath(QStringLiteral("program"));
        return f.dir.filePath(QStringLiteral("program/ErrorLOG/Errorlog.log"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString engineProblem;
        QVERIFY2(registerEngine(engineProblem), qPrintable(engineProblem));
        QCOMPARE(QProcess::execute(QStringLiteral(REGSVR_PATH),
                                   {QStringLiteral("/s"), QStringLiteral(KEELBOX_PATH)}),
                 0);
    }

    // ---- filed names and error-file names

    void filedNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("stamped");
        QTest::newRow("first choice and stamp") << "orders.csv" << March5 << 1 << "orders2024351.csv"
                                                << "orders20243514791.csv";
        QTest::newRow("another extension becomes .csv") << "a.txt" << March5 << 2 << "a2024352.csv"
                                                        << "a20243514792.csv";
        QTest::newRow("only the last extension goes") << "a.b.CSV" << March5 << 3 << "a.b2024353.csv"
                                                      << "a.b20243514793.csv";
        QTest::newRow("base name trimmed") << " pay .csv" << March5 << 4 << "pay2024354.csv"
                                           << "pay20243514794.csv";
        QTest::newRow("a hidden .csv keeps its dot, not an empty base name")
            << ".csv" << March5 << 5 << ".csv2024355.csv"
            << ".csv20243514795.csv";
        QTest::newRow("15 January unpadded") << "x.csv" << QDateTime(QDate(2024, 1, 15), QTime(0, 0, 5)) << 7
                                             << "x2024115"
                                                "7.csv"
                                             << "x2024115005"
                                                "7.csv";
        QTest::newRow("5 November unpadded") << "x.csv" << QDateTime(QDate(2024, 11, 5), QTime(9, 30, 0)) << 7
                                             << "x2024115"
                                                "7.csv"
                                             << "x20241159300"
                                                "7.csv";
        QTest::newRow("counter wrapped") << "x.csv" << March5 << -32768 << "x202435-32768.csv"
                                         << "x2024351479-32768.csv";
    }
    void filedNames()
    {
        QFETCH(QString, file);
        QFETCH(QDateTime, at);
        QFETCH(int, counter);
        QFETCH(QString, first);
        QFETCH(QString, stamped);
        QCOMPARE(batch::filedName(file, at, int16_t(counter)), first);
        QCOMPARE(batch::stampedFiledName(file, at, int16_t(counter)), stamped);
    }

    void filingCounterWraps()
    {
        QCOMPARE(batch::nextFilingCounter(1), int16_t(2));
        QCOMPARE(batch::nextFilingCounter(32767), int16_t(-32768));
        QCOMPARE(batch::nextFilingCounter(-1), int16_t(0));
    }

    void errorFileNames_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("separator added") << "/e"
                                         << "/e"
                                         << "/e/orders2024351_ERRORLOG.CSV";
        QTest::newRow("setting ends in /") << "/e/"
                                           << "/e/"
                                           << "/e/orders2024351_ERRORLOG.CSV";
        QTest::newRow("setting ends in \\") << "c:\\e\\"
                                            << "c:\\e\\"
                                            << "c:\\e\\orders2024351_ERRORLOG.CSV";
        QTest::newRow("the trimmed folder is written") << "/e "
                                                       << "/e"
                                                       << "/e/orders2024351_ERRORLOG.CSV";
    }
    void errorFileNames()
    {
        QFETCH(QString, setting);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(batch::errorFileName(setting, folder, QStringLiteral("/s/orders2024351.csv")), expected);
        QCOMPARE(batch::stampedErrorFileName(QStringLiteral("orders2024351_ERRORLOG.CSV"), March5),
                 QStringLiteral("orders2024351_ERRORLOG2024351479.CSV"));
    }

    // ---- the error file and the error log

    void errorFileContents_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("no errors: the heading alone")
            << QStringList() << QByteArray("\"Error Description 05/03/2024\"\r\n");
        QTest::newRow("empty entries skipped, quotes kept")
            << QStringList{QStringLiteral("Account not found  row 2 Column 2"), QString(),
                           QStringLiteral("say \"no\"")}
            << QByteArray("\"Error Description 05/03/2024\"\r\n\"Account not found  row 2 Column 2\"\r\n"
                          "\"say \"no\"\"\r\n");
    }
    void errorFileContents()
    {
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, expected);
        ScopedClock clock(March5);
        QTemporaryDir dir;
        FakeMainWindow window;
        FakeImportLog log;
        FakeErrorList errors;
        FakeSettingsForm form;
        importer::ImportContext context(window, log, errors, form);
        context.state.batch.ErrorFolder = dir.path();
        for (const QString& e : entries)
            context.state.batch.BatchErrors.push_back(e);
        batch::WriteBatchErrorCsv(context, QStringLiteral("/src/orders2024351.csv"), dir.path());
        QCOMPARE(readFile(dir.filePath(QStringLiteral("orders2024351_ERRORLOG.CSV"))), expected);
        QCOMPARE(context.state.batch.BatchErrorCount(), 0);
        QVERIFY(!window.mnuFilenew);

        // A second file of the same name is never written over: the stamp goes before ".CSV".
        context.state.batch.BatchErrors.push_back(QStringLiteral("second"));
        batch::WriteBatchErrorCsv(context, QStringLiteral("orders2024351.csv"), dir.path());
        QCOMPARE(readFile(dir.filePath(QStringLiteral("orders2024351_ERRORLOG.CSV"))), expected);
        QCOMPARE(readFile(dir.filePath(QStringLiteral("orders2024351_ERRORLOG2024351479.CSV"))),
                 QByteArray("\"Error Description 05/03/2024\"\r\n\"second\"\r\n"));

        // A third within the same second waits for the next stamp on the clock the
        // stamp is taken from: the test's clock moves on, no real time passes.
        context.state.batch.BatchErrors.push_back(QStringLiteral("third"));
        QElapsedTimer waited;
        waited.start();
        QVERIFY(batch::WriteBatchErrorCsv(context, QStringLiteral("orders2024351.csv"), dir.path()));
        QVERIFY2(waited.elapsed() < 2000, "the wait for the next stamp slept on the real clock");
        QCOMPARE(readFile(dir.filePath(QStringLiteral("orders2024351_ERRORLOG20243514710.CSV"))),
                 QByteArray("\"Error Description 05/03/2024\"\r\n\"third\"\r\n"));
        QCOMPARE(basic::Clock::now().toSecsSinceEpoch(), March5.addSecs(1).toSecsSinceEpoch());
    }

    void errorFileFolderMadeOrReported()
    {
        ScopedClock clock(March5);
        QTemporaryDir dir;
        FakeMainWindow window;
        FakeImportLog log;
        FakeErrorList errors;
        FakeSettingsForm form;
        importer::ImportContext context(window, log, errors, form);
        forms::ScopedScriptedMessages boxes;

        // A missing error folder is made (one level).
        const QString missing = dir.filePath(QStringLiteral("errors"));
        context.state.batch.ErrorFolder = missing;
        context.state.batch.BatchErrors.push_back(QStringLiteral("e1"));
        batch::WriteBatchErrorCsv(context, QStringLiteral("a.csv"), missing);
        QCOMPARE(filesOf(missing), QStringList{QStringLiteral("a_ERRORLOG.CSV")});
        QVERIFY(boxes.service().shown().empty());

        // Two levels missing: reported, and the list is kept.
        const QString deep = dir.filePath(QStringLiteral("no/such"));
        context.state.batch.ErrorFolder = deep;
        context.state.batch.BatchErrors.push_back(QStringLiteral("e2"));
        window.mnuFilenew = true;
        batch::WriteBatchErrorCsv(context, QStringLiteral("a.csv"), deep);
        QCOMPARE(boxes.service().shown().size(), size_t(1));
        QCOMPARE(boxes.service().shown()[0].title, QStringLiteral("Create Error File -Error"));
        QVERIFY(boxes.service().shown()[0].text.startsWith(QStringLiteral("76 ")));
        QVERIFY(boxes.service().shown()[0].text.endsWith(QStringLiteral("Please Try Again.")));
        QCOMPARE(context.state.batch.BatchErrorCount(), 1);
        QVERIFY(window.mnuFilenew);
    }

    // An error file that cannot be written whole (no room, a file size limit) is
    // removed: no empty error file is left for the file's errors, and a second try
    // takes the same name, not a stamped one beside an empty first.
    void errorFileThatCannotBeWrittenIsRemoved()
    {
        QTemporaryDir dir;
        const testsupport::ChildOutcome outcome = testsupport::runInChild(
            [&] {
                ScopedClock clock(March5);
                FakeMainWindow window;
                FakeImportLog log;
                FakeErrorList errors;
                FakeSettingsForm form;
                importer::ImportContext context(window, log, errors, form);
                forms::ScopedScriptedMessages boxes;
                context.state.batch.ErrorFolder = dir.path();
                for (int attempt = 0; attempt < 2; ++attempt) {
                    context.state.batch.BatchErrors = {QStringLiteral("Account not found  row 2 Column 2")};
                    if (batch::WriteBatchErrorCsv(context, QStringLiteral("orders2024351.csv"), dir.path()))
                        return 1;
                }
                const auto& shown = boxes.service().shown();
                return shown.size() == 2 && shown[0].title == QLatin1String("Create Error File -Error") &&
                               shown[0].text.startsWith(QLatin1String("75 File too large: "))
                           ? 0
                           : 2;
            },
            testsupport::ChildLimits{1});
        QVERIFY(outcome.exited);
        QCOMPARE(outcome.code, 0);
        QCOMPARE(filesOf(dir.path()), QStringList());
    }

    void errorLog_data()
    {
        QTest::addColumn<QString>("value");    // "-" for no value; "%1" stands for the temporary folder
        QTest::addColumn<QString>("fallback"); // the program's "ErrorLOG": "exists", "missing", "unmakeable"
        QTest::addColumn<bool>("passedOver");  // a failure passed over (batch mode runs), not shown
        QTest::addColumn<QString>("expectedFile"); // relative to the temporary folder; "" none
        QTest::addColumn<QString>("box");
        QTest::newRow("value of a folder ending in /") << "%1/logs/"
                                                       << "exists" << false << "logs/Errorlog.log"
                                                       << "";
        QTest::newRow("value without the separator: joined as it stands")
            << " %1/logs "
            << "exists" << false << "logsErrorlog.log"
            << "";
        QTest::newRow("no value: the program's ErrorLOG")
            << "-"
            << "exists" << false << "program/ErrorLOG/Errorlog.log"
            << "";
        QTest::newRow("value of no folder: the program's ErrorLOG")
            << "%1/none/"
            << "exists" << false << "program/ErrorLOG/Errorlog.log"
            << "";
        QTest::newRow("ErrorLOG missing: made") << "-"
                                                << "missing" << false << "program/ErrorLOG/Errorlog.log"
                                                << "";
        QTest::newRow("ErrorLOG cannot be made: shown") << "-"
                                                        << "unmakeable" << false << ""
                                                        << "Writing Error Log";
        QTest::newRow("ErrorLOG cannot be made while batch mode runs: passed over")
            << "-"
            << "unmakeable" << true << ""
            << "";
    }
    void errorLog()
    {
        QFETCH(QString, value);
        QFETCH(QString, fallback);
        QFETCH(bool, passedOver);
        QFETCH(QString, expectedFile);
        QFETCH(QString, box);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("logs"));
        if (fallback == QLatin1String("unmakeable"))
            writeFile(dir.filePath(QStringLiteral("program")), "a file, not a folder");
        else
            QDir(dir.path()).mkpath(QStringLiteral("program"));
        if (fallback == QLatin1String("exists"))
            QDir(dir.path()).mkpath(QStringLiteral("program/ErrorLOG"));
        const QString key = QLatin1String(keelbox::ConfigKeyPath);
        registry::deleteKey(registry::Hive::CurrentUser, key);
        if (value != QLatin1String("-")) {
            std::optional<registry::Key> k;
            QCOMPARE(registry::createKey(registry::Hive::CurrentUser, key, k), registry::Success);
            QCOMPARE(k->setValue(QStringLiteral("DefaultLogPath"),
                                 registry::Value::fromString(value.arg(dir.path()))),
                     registry::Success);
        }
        forms::ScopedScriptedMessages boxes;
        batch::KeptDoSecurity security;
        const auto failure = passedOver ? batch::LogFailure::PassedOver : batch::LogFailure::Shown;
        const QString message = QStringLiteral("Path not found -76--While Upload StartBatchUpload-\"a\".csv");
        const bool written =
            batch::WriteErrorLog(security, dir.filePath(QStringLiteral("program")), message, failure);
        batch::WriteErrorLog(security, dir.filePath(QStringLiteral("program")), QStringLiteral("second"),
                             failure);
        QCOMPARE(written, !expectedFile.isEmpty());
        if (expectedFile.isEmpty()) {
            QCOMPARE(boxes.service().shown().size(), size_t(box.isEmpty() ? 0 : 2));
            if (!box.isEmpty())
                QCOMPARE(boxes.service().shown()[0].title, box);
        } else {
            QVERIFY(boxes.service().shown().empty());
            QCOMPARE(
                readFile(dir.filePath(expectedFile)),
                QByteArray(
                    "\"Path not found -76--While Upload StartBatchUpload-\"a\".csv\"\r\n\"second\"\r\n"));
        }
        registry::deleteKey(registry::Hive::CurrentUser, key);
    }

    void doSecurityKept()
    {
        batch::KeptDoSecurity security;
        const basic::ObjectRef first = security.doSecurity();
        QVERIFY(first);
        QCOMPARE(security.doSecurity().get(), first.get());
    }

    // ---- the status list

    void derivation_data()
    {
        QTest::addColumn<QStringList>("success");
        QTest::addColumn<QStringList>("error");
        QTest::addColumn<QStringList>("source");
        QTest::addColumn<std::vector<StatusRow>>("expected");
        QTest::newRow("one of each, in folder order")
            << QStringList{"b.csv", "a.csv"} << QStringList{"f.csv", "f_ERRORLOG.CSV"} << QStringList{"p.csv"}
            << std::vector<StatusRow>{row("b.csv", "Loaded", "/ok/b.csv"),
                                      row("a.csv", "Loaded", "/ok/a.csv"),
                                      row("f.csv", "Error(s) Found", "/err/f_ERRORLOG.CSV"),
                                      row("p.csv", "Pending", "/src/p.csv")};
        QTest::newRow("both companions: partially loaded, the .CSV path")
            << QStringList() << QStringList{"g.csv", "g_ERRORLOG.CSV", "g_RowsNotLoaded.csv"} << QStringList()
            << std::vector<StatusRow>{row("g.csv", "Partially Loaded", "/err/g_RowsNotLoaded.CSV")};
        QTest::newRow("companion written in capitals still pairs")
            << QStringList() << QStringList{"h.csv", "H_ERRORLOG.CSV"} << QStringList()
            << std::vector<StatusRow>{row("h.csv", "Error(s) Found", "/err/h_ERRORLOG.CSV")};
        QTest::newRow("no companion: listed by its own path")
            << QStringList() << QStringList{"lost.csv"} << QStringList()
            << std::vector<StatusRow>{row("lost.csv", "Error(s) Found", "/err/lost.csv")};
        QTest::newRow("a name starting with a marker is an ordinary file")
            << QStringList() << QStringList{"_ERRORLOG.txt"} << QStringList()
            << std::vector<StatusRow>{row("_ERRORLOG.txt", "Error(s) Found", "/err/_ERRORLOG.txt")};
        QTest::newRow("the marker search is case-sensitive")
            << QStringList() << QStringList{"k_errorlog.csv"} << QStringList()
            << std::vector<StatusRow>{row("k_errorlog.csv", "Error(s) Found", "/err/k_errorlog.csv")};
        QTest::newRow("the program's own part copies are never listed")
            << QStringList{".a2024351.csv.moving", "b.csv"} << QStringList{".c2024351.csv.moving"}
            << QStringList() << std::vector<StatusRow>{row("b.csv", "Loaded", "/ok/b.csv")};
        QTest::newRow("two error files of one base name: listed once, first wins")
            << QStringList() << QStringList{"m.csv", "m.txt", "m_ERRORLOG.CSV"} << QStringList()
            << std::vector<StatusRow>{row("m.csv", "Error(s) Found", "/err/m_ERRORLOG.CSV")};
    }
    void derivation()
    {
        QFETCH(QStringList, success);
        QFETCH(QStringList, error);
        QFETCH(QStringList, source);
        QFETCH(std::vector<StatusRow>, expected);
        ListedFileSystem files;
        files.folders[QStringLiteral("/ok")] = success;
        files.folders[QStringLiteral("/err")] = error;
        files.folders[QStringLiteral("/src")] = source;
        const auto got = batch::deriveBatchStatus(files, QStringLiteral("/ok"), QStringLiteral("/err"),
                                                  QStringLiteral("/src"));
        QCOMPARE(got, expected);
    }

    void reconcile_data()
    {
        QTest::addColumn<std::vector<StatusRow>>("before");
        QTest::addColumn<std::vector<StatusRow>>("entries");
        QTest::addColumn<std::vector<StatusRow>>("after");
        QTest::addColumn<int>("changes");
        const auto a = row("a.csv", "Pending", "/src/a.csv");
        const auto b = row("b.csv", "Pending", "/src/b.csv");
        const auto aLoaded = row("a.csv", "Loaded", "/ok/a2026121.csv");
        const auto e = row("e.csv", "Error(s) Found", "/err/e_ERRORLOG.CSV");
        auto ePartial = row("e.csv", "Partially Loaded", "/err/e_ERRORLOG.CSV");
        auto bRedated = row("b.csv", "Pending", "/src/b.csv", "06/03/2024 10:00:00");
        QTest::newRow("empty list takes every entry")
            << std::vector<StatusRow>{} << std::vector<StatusRow>{a, b} << std::vector<StatusRow>{a, b} << 2;
        QTest::newRow("rows that match are left untouched")
            << std::vector<StatusRow>{a, b} << std::vector<StatusRow>{a, b} << std::vector<StatusRow>{a, b}
            << 0;
        QTest::newRow("a filed file loses its row and gets one at the end")
            << std::vector<StatusRow>{a, b} << std::vector<StatusRow>{aLoaded, b}
            << std::vector<StatusRow>{b, aLoaded} << 3;
        QTest::newRow("a state that changes keeps the row's place")
            << std::vector<StatusRow>{e, b} << std::vector<StatusRow>{ePartial, b}
            << std::vector<StatusRow>{ePartial, b} << 1;
        QTest::newRow("only the date changes")
            << std::vector<StatusRow>{a, b} << std::vector<StatusRow>{a, bRedated}
            << std::vector<StatusRow>{a, bRedated} << 1;
        QTest::newRow("everything gone")
            << std::vector<StatusRow>{a, b} << std::vector<StatusRow>{} << std::vector<StatusRow>{} << 4;
    }
    void reconcile()
    {
        QFETCH(std::vector<StatusRow>, before);
        QFETCH(std::vector<StatusRow>, entries);
        QFETCH(std::vector<StatusRow>, after);
        QFETCH(int, changes);
        batch::StatusRows list;
        list.rows = before;
        batch::reconcileBatchStatus(list, entries);
        QCOMPARE(list.rows, after);
        QCOMPARE(list.changes, changes);
    }

    // A scan kept between ticks answers from what it held only where nothing
    // changed: a companion written (in other letters) or gone, a name that
    // differs only in case, a file gone; a link is never listed.
    void keptScanFollowsChanges()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ok = dir.filePath(QStringLiteral("ok")), err = dir.filePath(QStringLiteral("err"));
        QVERIFY(QDir().mkpath(ok) && QDir().mkpath(err));
        const auto put = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
        };
        QVERIFY(put(ok + QStringLiteral("/a.csv")) && put(err + QStringLiteral("/f.csv")));
        batch::RealFileSystem files;
        batch::BatchStatusScan scan;
        const auto states = [&] {
            QStringList out;
            for (const StatusRow& r : scan.derive(files, ok, err, dir.filePath(QStringLiteral("none"))))
                out << r.name + QLatin1Char(' ') + r.state + QLatin1Char(' ') + shell::fileName(r.path);
            return out;
        };
        QCOMPARE(states(), (QStringList{"a.csv Loaded a.csv", "f.csv Error(s) Found f.csv"}));
        QCOMPARE(states(), (QStringList{"a.csv Loaded a.csv", "f.csv Error(s) Found f.csv"}));
        QVERIFY(put(err + QStringLiteral("/F_ERRORLOG.CSV")) && put(ok + QStringLiteral("/A.csv")));
        QCOMPARE(::symlink("a.csv", QFile::encodeName(ok + QStringLiteral("/b.csv")).constData()), 0);
        QCOMPARE(states(), (QStringList{"A.csv Loaded A.csv", "a.csv Loaded a.csv",
                                        "f.csv Error(s) Found f_ERRORLOG.CSV"}));
        QVERIFY(QFile::remove(err + QStringLiteral("/F_ERRORLOG.CSV")) &&
                QFile::remove(ok + QStringLiteral("/A.csv")));
        QCOMPARE(states(), (QStringList{"a.csv Loaded a.csv", "f.csv Error(s) Found f.csv"}));
        QVERIFY(QFile::remove(ok + QStringLiteral("/a.csv")));
        QCOMPARE(states(), (QStringList{"f.csv Error(s) Found f.csv"}));
    }

    // A refresh where no folder changed and the list still holds its rows leaves
    // the list alone (a sort of its rows included); a new file, or a list emptied
    // by a Stop, brings it in line again.
    void keptRefreshFollowsChanges()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ok = dir.filePath(QStringLiteral("ok")), err = dir.filePath(QStringLiteral("err")),
                      src = dir.filePath(QStringLiteral("src"));
        QVERIFY(QDir().mkpath(ok) && QDir().mkpath(err) && QDir().mkpath(src));
        writeFile(ok + QStringLiteral("/a.csv"), "x");
        writeFile(src + QStringLiteral("/p.csv"), "x");
        batch::RealFileSystem files;
        batch::BatchStatusScan scan;
        batch::StatusRows list;
        const auto names = [&] {
            QStringList out;
            for (const StatusRow& r : list.rows)
                out << r.name + QLatin1Char(' ') + r.state;
            return out;
        };
        scan.refresh(list, files, ok, err, src);
        QCOMPARE(names(), (QStringList{"a.csv Loaded", "p.csv Pending"}));
        const int changes = list.changes;
        scan.refresh(list, files, ok, err, src);
        QCOMPARE(list.changes, changes);
        std::reverse(list.rows.begin(), list.rows.end()); // a column click's sort
        scan.refresh(list, files, ok, err, src);
        QCOMPARE(names(), (QStringList{"p.csv Pending", "a.csv Loaded"}));
        writeFile(src + QStringLiteral("/q.csv"), "x");
        scan.refresh(list, files, ok, err, src);
        QCOMPARE(names(), (QStringList{"p.csv Pending", "a.csv Loaded", "q.csv Pending"}));
        QVERIFY(QFile::rename(src + QStringLiteral("/p.csv"), ok + QStringLiteral("/p2.csv")));
        scan.refresh(list, files, ok, err, src);
        QCOMPARE(names(), (QStringList{"a.csv Loaded", "q.csv Pending", "p2.csv Loaded"}));
        list.clear(); // Stop
        scan.refresh(list, files, ok, err, src);
        QCOMPARE(names(), (QStringList{"a.csv Loaded", "p2.csv Loaded", "q.csv Pending"}));
    }

    void columnClickSetsSortKey()
    {
        batch::StatusRows list;
        QCOMPARE(batch::statusColumns().size(), size_t(4));
        for (int column = 1; column <= 4; ++column) {
            batch::ListViewBatchStatus_ColumnClick(list, column);
            QCOMPARE(list.sortKey, column - 1);
        }
    }

    // ---- settings, interval, countdown

    void interval_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<int>("timer2");
        QTest::addColumn<int>("ticksToFirstPass");
        QTest::addColumn<QString>("countdownAtStart");
        QTest::newRow("empty") << "" << 60 << 60 << 1 << "0:00:00";
        QTest::newRow("abc") << "abc" << 60 << 60 << 1 << "0:00:00";
        QTest::newRow("60000") << "60000" << 60000 << 60000 << 1 << "0:01:00";
        QTest::newRow("90000") << "90000" << 90000 << 60000 << 2 << "0:01:30";
        QTest::newRow("150000") << "150000" << 150000 << 60000 << 3 << "0:02:30";
        QTest::newRow("rounded") << "1500.5" << 1500 << 1500 << 1 << "0:00:02";
    }
    void interval()
    {
        QFETCH(QString, setting);
        QFETCH(int, intervalMs);
        QFETCH(int, timer2);
        QFETCH(int, ticksToFirstPass);
        QFETCH(QString, countdownAtStart);
        ScopedClock clock(March5);
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        QVERIFY(settings::writeSetting(QStringLiteral("BatchInterval"), setting));
        QVERIFY(settings::writeSetting(QStringLiteral("BatchUpdateEnabled"), QStringLiteral("1")));
        QVERIFY(settings::writeSetting(QStringLiteral("BatchSourcePath"), rig.folder("source")));
        QVERIFY(settings::writeSetting(QStringLiteral("BatchErrorlogPath"), rig.folder("error")));
        QVERIFY(settings::writeSetting(QStringLiteral("BatchSuccessPath"), rig.folder("success")));
        QCOMPARE(batch::loadBatchSettings(rig.context), timer2);
        QCOMPARE(rig.context.state.batch.BatchIntervalMs, intervalMs);
        QCOMPARE(rig.context.state.batch.SuccessFolder, rig.folder("success"));
        rig.timer2.setInterval(timer2);

        int passes = 0;
        rig.uploader = [](const QString&) { return false; };
        rig.mode->start();
        QCOMPARE(rig.batchWindow.countdown, countdownAtStart);
        writeFile(rig.folder("source") + QStringLiteral("/a.csv"), "x");
        rig.mode->scanTick();
        rig.mode->scanTick();
        for (int tick = 1; tick <= ticksToFirstPass; ++tick) {
            rig.batchWindow.markers.clear();
            rig.mode->passTick();
            passes = rig.batchWindow.markers.contains(QStringLiteral("T2IST")) ? passes + 1 : passes;
            QCOMPARE(passes, tick == ticksToFirstPass ? 1 : 0);
        }
        rig.mode->stop();
    }

    void countdownText_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("due now") << 0 << "0:00:00";
        QTest::newRow("two and a half minutes") << 150 << "0:02:30";
        QTest::newRow("over an hour") << 3723 << "1:02:03";
        QTest::newRow("past due counts the same") << -9 << "0:00:09";
        QTest::newRow("a day and more shows the last day's hours") << 86400 + 60 << "0:01:00";
    }
    void countdownText()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(batch::countdownText(March5.addSecs(seconds), March5), text);
    }

    // The main window's load runs this very function: the settings form's three
    // boxes first (the form holds what the user typed), then the store, each step
    // leaving the progress text the load's error message quotes.
    void loadRunsTheWindowsSteps_data()
    {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QStringList>("progress");
        QTest::addColumn<QString>("error");
        const QStringList steps{"source path  form-source",    "sucesspath form-success",
                                "errorpath form-error",        "check strdatapath stored-data",
                                "Successpath  stored-success", "errorpath  stored-error",
                                "sourcpath stored-source",     "interval 1500.5"};
        QTest::newRow("every step") << "1" << (QStringList(steps) << "Batchuploadenabled   1") << "";
        QTest::newRow("batch enabled not a number: the error after the interval's text")
            << "yes" << steps << "Type mismatch";
    }
    void loadRunsTheWindowsSteps()
    {
        QFETCH(QString, enabled);
        QFETCH(QStringList, progress);
        QFETCH(QString, error);
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        struct TypedBoxes : FakeSettingsForm
        {
            mutable QStringList read;
            QString box(const char* name) const
            {
                read << QString::fromLatin1(name);
                return QStringLiteral("form-") + read.last();
            }
            QString textSourcePath() const override { return box("source"); }
            QString textSuccessPath() const override { return box("success"); }
            QString textErrorLogPath() const override { return box("error"); }
        } form;
        importer::ImportContext context{rig.window, rig.log, rig.errors, form};
        const QList<QPair<QString, QString>> stored = {
            {"VorlenDataPath", "stored-data"},     {"BatchSuccessPath", "stored-success"},
            {"BatchErrorlogPath", "stored-error"}, {"BatchSourcePath", "stored-source"},
            {"BatchInterval", "1500.5"},           {"BatchUpdateEnabled", enabled}};
        for (const auto& [key, value] : stored)
            QVERIFY(settings::writeSetting(key, value));
        context.state.batch.FilingCounter = 7;

        QStringList reached;
        QString raised;
        int timer2 = 0;
        try {
            timer2 = batch::loadBatchSettings(context, [&reached](const QString& text) { reached << text; });
        } catch (const basic::RuntimeError& e) {
            raised = e.description();
        }
        QCOMPARE(reached, progress);
        QCOMPARE(raised, error);
        QCOMPARE(form.read, (QStringList{"source", "success", "error"}));
        const importer::BatchState& batch = context.state.batch;
        QCOMPARE(batch.SuccessFolder, QStringLiteral("form-success")); // the box, not the store
        QCOMPARE(batch.ErrorFolder, QStringLiteral("stored-error"));
        QCOMPARE(batch.SourceFolder, QStringLiteral("stored-source"));
        QCOMPARE(batch.FilingCounter, int16_t(0));
        QCOMPARE(batch.BatchIntervalMs, 1500);
        if (error.isEmpty()) {
            QCOMPARE(timer2, 1500);
            QCOMPARE(batch.BatchModeEnabled, 1);
        }
    }

    void batchModeEnabledIsANumber()
    {
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        QVERIFY(settings::writeSetting(QStringLiteral("BatchUpdateEnabled"), QStringLiteral("2")));
        batch::loadBatchSettings(rig.context);
        QCOMPARE(rig.context.state.batch.BatchModeEnabled, 2);
        QVERIFY(batch::batchControlsEnabled(rig.context)); // offered: not 0
        rig.setFolders(rig.folder("source"), rig.folder("success"), rig.folder("error"));
        rig.mode->start(); // but not started: not exactly 1
        QVERIFY(!rig.context.state.batch.BatchRunning);
        QVERIFY(rig.batchWindow.countdownVisible);
        QVERIFY(!rig.timer2.enabled());
        QCOMPARE(rig.batchWindow.startCaption, QStringLiteral("&Start"));
        QVERIFY(settings::writeSetting(QStringLiteral("BatchUpdateEnabled"), QStringLiteral("0")));
        batch::loadBatchSettings(rig.context);
        QVERIFY(!batch::batchControlsEnabled(rig.context));
    }

    // ---- Start and Stop

    void startWithMissingFolders_data()
    {
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("error and source missing: error first")
            << QStringList{"error", "source"}
            << QStringList{"Quillar: %1/error Error file destination path not defined or invalid ",
                           "Quillar: %1/source Source file path not defined or invalid "};
        QTest::newRow("all three, in order")
            << QStringList{"success", "error", "source"}
            << QStringList{
                   "Quillar: %1/error Error file destination path not defined or invalid ",
                   "Quillar: %1/success Successful Upload destination file path not defined or invalid ",
                   "Quillar: %1/source Source file path not defined or invalid "};
    }
    void startWithMissingFolders()
    {
        QFETCH(QStringList, missing);
        QFETCH(QStringList, messages);
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        for (const QString& name : missing)
            QVERIFY(QDir(rig.folder(qPrintable(name))).removeRecursively());
        rig.context.state.batch.BatchErrors.push_back(QStringLiteral("old"));
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        for (QString& m : messages)
            m = m.arg(dir.path());
        QCOMPARE(shownBoxes(boxes.service()), messages);
        for (const auto& box : boxes.service().shown())
            QCOMPARE(box.icon(), int(forms::Critical));
        QVERIFY(!rig.context.state.batch.BatchRunning);
        QVERIFY(!rig.timer1.enabled() && !rig.timer2.enabled() && !rig.timer3.enabled());
        QCOMPARE(rig.batchWindow.statusPanel1, QString());
        QCOMPARE(rig.context.state.batch.BatchErrorCount(), 0);
        QCOMPARE(rig.batchWindow.markers, QStringList());
    }

    void startAndStop()
    {
        ScopedClock clock(March5);
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        rig.mode->start();
        auto& w = rig.batchWindow;
        QVERIFY(rig.context.state.batch.BatchRunning);
        QVERIFY(rig.timer1.enabled() && rig.timer2.enabled() && rig.timer3.enabled());
        QCOMPARE(w.startCaption, QStringLiteral("&Running"));
        QVERIFY(w.startBold && w.label1Visible && w.countdownVisible && !w.settingsMenu);
        QCOMPARE(w.markers, (QStringList{"MainSST", "MainSSTC"}));
        QVERIFY(!rig.window.mnuFilenew && !rig.window.mnuFileStartImport);
        QCOMPARE(rig.window.toolbarEnabled.value(1, true), false);
        QCOMPARE(rig.window.toolbarEnabled.value(6, true), false);
        QCOMPARE(rig.window.status, QString()); // ResetImportStatus

        // A click while running only empties the panel, the error list and tests the folders.
        w.markers.clear();
        w.statusPanel1 = QStringLiteral("x");
        rig.mode->start();
        QCOMPARE(w.statusPanel1, QString());
        QCOMPARE(w.markers, QStringList());

        writeFile(rig.folder("source") + QStringLiteral("/a.csv"), "x");
        rig.mode->scanTick();
        QCOMPARE(rig.list.rows.size(), size_t(1));
        QVERIFY(rig.mode->stop());
        QVERIFY(!rig.context.state.batch.BatchRunning);
        QVERIFY(!rig.timer1.enabled() && !rig.timer2.enabled() && !rig.timer3.enabled());
        QCOMPARE(w.startCaption, QStringLiteral("&Start"));
        QVERIFY(!w.startBold && !w.label1Visible && !w.countdownVisible);
        QVERIFY(!w.settingsMenu); // stays disabled; toolbar button 5 opens the settings
        QVERIFY(rig.window.toolbarEnabled.value(5) && rig.window.toolbarEnabled.value(1) &&
                rig.window.toolbarEnabled.value(6));
        QVERIFY(rig.window.mnuFilenew);
        QVERIFY(!rig.window.mnuFileStartImport);
        QVERIFY(rig.mode->queue().isEmpty());
        QVERIFY(rig.list.rows.empty());
    }

    void passMarkersAndCountdown()
    {
        ScopedClock clock(March5);
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        rig.context.state.batch.BatchIntervalMs = 150000;
        rig.mode->start();
        clock.advance(30);
        rig.mode->countdownTick();
        QCOMPARE(rig.batchWindow.countdown, QStringLiteral("0:02:00"));
        QCOMPARE(rig.batchWindow.markers.last(), QStringLiteral("T3Cap"));
        QVERIFY(!rig.window.mnuFilenew);
        rig.batchWindow.markers.clear();
        rig.mode->passTick();
        rig.mode->passTick();
        QCOMPARE(rig.batchWindow.markers, (QStringList{"T2LI", "T2LI"}));
        rig.batchWindow.markers.clear();
        rig.mode->passTick();
        QCOMPARE(rig.batchWindow.markers, (QStringList{"T2LI", "T2IST", "T2ISTC", "T2LI0", "T2XE", "T2ST"}));
        QCOMPARE(rig.mode->elapsedMs(), int64_t(0));
        QVERIFY(rig.timer3.enabled());
        QCOMPARE(rig.mode->nextBatchTime(), March5.addSecs(30 + 150));
    }

    // ---- the pass rules, with an upload that only records

    void passRules()
    {
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        const QString source = rig.folder("source");
        for (const char* name : {"a.csv", "b.csv", "c.csv"})
            writeFile(source + QLatin1Char('/') + QLatin1String(name), name);
        QStringList attempts;
        rig.uploader = [&](const QString& name) {
            attempts << name;
            rig.mode->scanTick();               // a scan during the pass queues nothing twice
            if (name == QLatin1String("a.csv")) // a is filed, c stays unfiled
                QFile::rename(source + QStringLiteral("/a.csv"),
                              rig.folder("success") + QStringLiteral("/a.csv"));
            return name == QLatin1String("a.csv");
        };
        rig.mode->start();
        rig.mode->scanTick();
        QCOMPARE(rig.mode->queue(), (QStringList{"a.csv", "b.csv", "c.csv"}));
        rig.mode->scanTick();
        QFile::remove(source + QStringLiteral("/b.csv")); // vanishes before its turn
        rig.mode->passTick();
        QCOMPARE(attempts, (QStringList{"a.csv", "c.csv"}));
        QCOMPARE(rig.mode->queue(), QStringList{"c.csv"});
        QCOMPARE(rig.window.status, QStringLiteral("Import Successfull!"));
        rig.mode->passTick();
        QCOMPARE(attempts, (QStringList{"a.csv", "c.csv", "c.csv"})); // once in each pass
    }

    // Whatever a step of the pass throws (taking the file, the lease, the queue) is
    // written to the error log, once a file however many passes meet it, and the
    // pass goes on with the next file.
    void passFailuresAreLogged_data()
    {
        QTest::addColumn<int>("kind"); // 0 a run-time error, 1 a standard exception, 2 anything else
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("logFails"); // writing to the error log raises too
        QTest::newRow("a run-time error") << 0 << "Disk said no -75--While Batch Pass-%1" << false;
        QTest::newRow("a standard exception") << 1 << "std::bad_alloc--While Batch Pass-%1" << false;
        QTest::newRow("an exception of no known kind")
            << 2 << "An error of no known kind--While Batch Pass-%1" << false;
        QTest::newRow("an error log that fails as well: the passes go on")
            << 0 << "Disk said no -75--While Batch Pass-%1" << true;
    }
    void passFailuresAreLogged()
    {
        QFETCH(int, kind);
        QFETCH(QString, logged);
        QFETCH(bool, logFails);
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        const QString source = rig.folder("source");
        for (const char* name : {"a.csv", "b.csv"})
            writeFile(source + QLatin1Char('/') + QLatin1String(name), name);
        rig.files.afterFileEntry = [&](const QString& path) {
            if (!path.endsWith(QLatin1String("/a.csv")))
                return;
            if (kind == 0)
                throw basic::RuntimeError(basic::err::PathFileAccessError, QStringLiteral("Disk said no"));
            if (kind == 1)
                throw std::bad_alloc();
            throw 42;
        };
        QStringList attempts, log;
        rig.uploader = [&](const QString& name) {
            attempts << name;
            return false;
        };
        rig.mode->errorLog = [&](const QString& message) {
            log << message;
            if (logFails)
                throw std::runtime_error("the log cannot be written");
        };
        rig.mode->start();
        // As the window's timers do, whatever a tick raises is passed over.
        const auto tick = [&] {
            try {
                rig.scanTwiceAndPass();
            } catch (...) {
            }
        };
        tick();
        tick();
        QCOMPARE(log, QStringList{logged.arg(batch::joinPath(source, QStringLiteral("a.csv")))});
        QCOMPARE(attempts, (QStringList{"b.csv", "b.csv"}));
        QCOMPARE(rig.mode->queue(), (QStringList{"a.csv", "b.csv"}));
        QVERIFY(!rig.mode->fileInProgress());
        // Gone and back: a file anew, its failure written again.
        QFile::rename(source + QStringLiteral("/a.csv"), dir.filePath(QStringLiteral("a.csv")));
        rig.scanTwiceAndPass();
        QFile::rename(dir.filePath(QStringLiteral("a.csv")), source + QStringLiteral("/a.csv"));
        rig.scanTwiceAndPass();
        QCOMPARE(log.size(), 2);
    }

    // A Stop clicked while a file is imported (the upload lets window events run)
    // ends the pass after that file: the other files stay queued no more.
    void stopMidPass()
    {
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        for (const char* name : {"a.csv", "b.csv", "c.csv"})
            writeFile(rig.folder("source") + QLatin1Char('/') + QLatin1String(name), name);
        QStringList attempts;
        bool stoppedAtOnce = true, runningDuringTheFile = false;
        int stopped = 0;
        rig.uploader = [&](const QString& name) {
            attempts << name;
            stoppedAtOnce = rig.mode->stop();
            runningDuringTheFile = rig.context.state.batch.BatchRunning; // it ends as a batch import
            return false;
        };
        rig.mode->stopped = [&] { ++stopped; };
        rig.mode->start();
        rig.scanTwiceAndPass();
        QVERIFY(!stoppedAtOnce);
        QVERIFY(runningDuringTheFile);
        QCOMPARE(stopped, 1);
        QCOMPARE(attempts, QStringList{"a.csv"});
        QVERIFY(rig.mode->queue().isEmpty());
        QVERIFY(!rig.context.state.batch.BatchRunning);
        QVERIFY(!rig.timer1.enabled() && !rig.timer2.enabled() && !rig.timer3.enabled());
        QVERIFY(rig.list.rows.empty());
        QVERIFY(rig.mode->stop()); // stopped already: at once
    }

    // A file still being written is taken only once two scans agree on it.
    void halfWrittenFileWaits()
    {
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        const QString file = rig.folder("source") + QStringLiteral("/a.csv");
        QStringList attempts;
        rig.uploader = [&](const QString& name) {
            attempts << name;
            return false;
        };
        rig.mode->start();
        writeFile(file, "I,ALD01");
        rig.mode->scanTick();
        rig.mode->passTick();                  // seen once
        writeFile(file, "I,ALD01,01/11/2026"); // still growing
        rig.mode->scanTick();
        rig.mode->passTick();
        QCOMPARE(attempts, QStringList());
        rig.mode->scanTick(); // the same as the scan before
        QFile f(file);        // but written again before the pass
        QVERIFY(f.open(QIODevice::Append));
        f.write(",BOLT");
        f.close();
        rig.mode->passTick();
        QCOMPARE(attempts, QStringList());
        rig.mode->scanTick();
        rig.mode->scanTick();
        rig.mode->passTick();
        QCOMPARE(attempts, QStringList{"a.csv"});
    }

    void sourceFolderComparedAsTheSameFolder_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("upperCase");
        QTest::newRow("as the file system spells it") << "" << false;
        QTest::newRow("with a trailing /") << "/" << false;
        QTest::newRow("with a trailing \\") << "\\" << false;
        QTest::newRow("in capitals") << "" << true;
    }
    void sourceFolderComparedAsTheSameFolder()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, upperCase);
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        writeFile(rig.folder("source") + QStringLiteral("/a.csv"), "x");
        QString setting = rig.folder("source");
        if (upperCase)
            setting = setting.left(setting.size() - 6) + QStringLiteral("SOURCE");
        rig.context.state.batch.SourceFolder = setting + suffix;
        QStringList attempts;
        rig.uploader = [&](const QString& name) {
            attempts << name;
            return false;
        };
        rig.mode->start();
        rig.scanTwiceAndPass();
        QCOMPARE(attempts, QStringList{"a.csv"});
        QCOMPARE(rig.list.rows.size(), size_t(1));
        QCOMPARE(rig.list.rows[0].state, QStringLiteral("Pending"));
    }

    // ---- whole uploads into the package stand-in

    void goodAndFailingFiles()
    {
        auto f = fixture();
        BatchRig& rig = *f->rig;
        writeFile(rig.folder("source") + QStringLiteral("/good.csv"), BatchCompany::importFile(2, 2));
        writeFile(rig.folder("source") + QStringLiteral("/bad.csv"), "I,NOBODY,01/11/2026,BOLT,1,1.00\r\n");
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.scanTwiceAndPass();
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        QCOMPARE(filesOf(rig.folder("success")), QStringList{"good202612102.csv"});
        QCOMPARE(filesOf(rig.folder("error")),
                 (QStringList{"bad202612101.csv", "bad202612101_ERRORLOG.CSV"}));
        const QByteArray errorFile =
            readFile(rig.folder("error") + QStringLiteral("/bad202612101_ERRORLOG.CSV"));
        QVERIFY2(errorFile.startsWith("\"Error Description 10/12/2026\"\r\n\""), errorFile.constData());
        QVERIFY2(
            errorFile.endsWith("\"Unable to import the invoice file as the file has failed validation\"\r\n"),
            errorFile.constData());
        QCOMPARE(BatchCompany::posted(f->company).size(), 2);
        QCOMPARE(rig.context.state.batch.FilingCounter, int16_t(2));
        rig.mode->scanTick();
        QCOMPARE(rig.list.rows.size(), size_t(2));
        QCOMPARE(rig.list.rows[0].state, QStringLiteral("Loaded"));
        QCOMPARE(rig.list.rows[1].state, QStringLiteral("Error(s) Found"));
        // Nothing is left open: reopened, the journal keeps nothing.
        batch::BatchJournal reopened(rig.journal->path());
        QVERIFY(readFile(rig.journal->path()).isEmpty());
    }

    // The file written to, renamed over or deleted while it is imported (between
    // its validation and its filing; in place without the lease, as a writer the
    // kernel lets in once the lease-break time has passed): the ledger holds
    // exactly the documents validated, the file filed is the one imported, a new
    // file under the name stays for a later pass, and a file changed in place
    // after documents of it were posted goes to the error folder naming them.
    // The import reads only bytes the journal names: a file that was not taken
    // (gone when its upload began) or was taken only to be refused (a line past
    // the bound) is never read again by its path, where another file may stand by
    // the time the import would open it. Such a file posted with no record of
    // it, and a kill then had it imported again whole.
    void fileNotTakenIsNeverReadByItsPath_data()
    {
        QTest::addColumn<QString>("before"); // what stands at the path when the upload begins
        QTest::addRow("nothing: a file comes later") << "none";
        QTest::addRow("a line past the bound: a good file renamed over it as the import opens") << "long";
    }

    void fileNotTakenIsNeverReadByItsPath()
    {
        QFETCH(QString, before);

        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString path = rig.folder("source") + QStringLiteral("/orders.csv");
        const QByteArray good = BatchCompany::importFile(2, 2);
        const QStringList goodPosted = {"ALD01:1.25 x 1;2.50 x 2", "BIR02:2.25 x 1;3.50 x 2"};
        if (before == QLatin1String("long"))
            writeFile(path, "I,ALD01,05/11/2026,SAW,1," + QByteArray(2 << 20, '1') + "\r\n");
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        bool placed = false;
        const auto place = [&] {
            placed = true;
            renameOver(path, good);
        };
        rig.window.onStatus = [&](const QString& status) {
            if (!placed && status == QLatin1String("Stage One - Opening File. "))
                place();
        };
        rig.window.importFile = path;
        rig.upload->BatchUploadFile(QStringLiteral("orders.csv"));
        rig.window.onStatus = nullptr;

        // Nothing posted, and the good file left in the source folder as new.
        QCOMPARE(postedSummary(BatchCompany::posted(f->company)), QStringList());
        QCOMPARE(placed, before == QLatin1String("long"));
        if (!placed)
            place();
        QCOMPARE(readFile(path), good);
        QVERIFY(filesOf(rig.folder("success")).isEmpty());
        QCOMPARE(shownBoxes(boxes.service()), QStringList());

        // Taken at the next try, it is posted once, and no record is left open.
        rig.window.importFile = path; // as the pass names it before each file
        rig.upload->BatchUploadFile(QStringLiteral("orders.csv"));
        QCOMPARE(postedSummary(BatchCompany::posted(f->company)), goodPosted);
        QVERIFY(filesOf(rig.folder("source")).isEmpty());
        QCOMPARE(filesOf(rig.folder("success")).size(), 1);
        batch::BatchJournal reopened(rig.journal->path());
        QVERIFY(readFile(rig.journal->path()).isEmpty());
    }

    void fileChangedDuringABatchImport_data()
    {
        QTest::addColumn<QString>("when"); // the status text the change follows
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("posted");
        QTest::addColumn<QStringList>("folders"); // after the first pass
        QTest::addColumn<QString>("left");  // what the source file holds then: "original", "edited", "other"
        QTest::addColumn<QString>("filed"); // what the success file holds: "original" or ""
        QTest::addColumn<QStringList>("postedLater");

        const QString validate = QStringLiteral("Stage One - Validating Fields. Record 1");
        const QString afterFirstCommit = QStringLiteral("Stage Two - Importing Data. Record 3");
        const QStringList original = {"ALD01:1.25 x 1;2.50 x 2", "BIR02:2.25 x 1;3.50 x 2"};
        const QStringList other = {"CED03:7.00 x 3", "ALD01:8.00 x 4"};
        const QStringList edited = {"ALD01:1.25 x 9;2.50 x 2", "BIR02:2.25 x 1;3.50 x 2"};

        QTest::addRow("renamed over during the validate pass")
            << validate << "rename" << QStringList() << QStringList{"source\torders.csv"} << "other"
            << "" << other;
        QTest::addRow("renamed over after the first commit")
            << afterFirstCommit << "rename" << original
            << QStringList{"source\torders.csv", "success\torders202612101.csv"} << "other"
            << "original" << original + other;
        QTest::addRow("edited in place during the validate pass")
            << validate << "edit" << QStringList() << QStringList{"source\torders.csv"} << "edited"
            << "" << edited;
        QTest::addRow("edited in place after the first commit (the lease broken)")
            << afterFirstCommit << "edit" << original
            << QStringList{"error\torders202612101.csv", "error\torders202612101_ERRORLOG.CSV"} << ""
            << "" << original;
        QTest::addRow("deleted after the first commit")
            << afterFirstCommit << "delete" << original << QStringList{"success\torders202612101.csv"} << ""
            << "original" << original;
    }

    void fileChangedDuringABatchImport()
    {
        QFETCH(QString, when);
        QFETCH(QString, change);
        QFETCH(QStringList, posted);
        QFETCH(QStringList, folders);
        QFETCH(QString, left);
        QFETCH(QString, filed);
        QFETCH(QStringList, postedLater);

        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString path = rig.folder("source") + QStringLiteral("/orders.csv");
        const QByteArray original = BatchCompany::importFile(2, 2);
        const QByteArray edited = QByteArray(original).replace(",1,1.25", ",9,1.25");
        const QByteArray other = "I,CED03,05/11/2026,BOLT,3,7.00\r\nI,ALD01,05/11/2026,SAW,4,8.00\r\n";
        writeFile(path, original);
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        bool changed = false;
        rig.window.onStatus = [&](const QString& status) {
            if (changed || status != when)
                return;
            changed = true;
            if (change == QLatin1String("rename"))
                renameOver(path, other);
            else if (change == QLatin1String("edit"))
                rewriteInPlace(path, edited);
            else
                QFile::remove(path);
        };
        rig.window.importFile = path;
        rig.upload->BatchUploadFile(QStringLiteral("orders.csv"));
        rig.window.onStatus = nullptr;

        QVERIFY(changed);
        QCOMPARE(postedSummary(BatchCompany::posted(f->company)), posted);
        QCOMPARE(folderListing({{"source", rig.folder("source")},
                                {"success", rig.folder("success")},
                                {"error", rig.folder("error")}}),
                 folders);
        const QMap<QString, QByteArray> contents = {
            {"original", original}, {"edited", edited}, {"other", other}};
        if (!left.isEmpty())
            QCOMPARE(readFile(path), contents.value(left));
        if (!filed.isEmpty())
            QCOMPARE(readFile(rig.folder("success") + QStringLiteral("/orders202612101.csv")),
                     contents.value(filed));
        if (folders.contains(QStringLiteral("error\torders202612101_ERRORLOG.CSV"))) {
            const QJsonArray ledger = BatchCompany::posted(f->company);
            const int first = ledger.at(0).toObject().value(QStringLiteral("INVOICE_NUMBER")).toInt();
            QCOMPARE(
                readFile(rig.folder("error") + QStringLiteral("/orders202612101_ERRORLOG.CSV")),
                QStringLiteral("\"Error Description 10/12/2026\"\r\n"
                               "\"The file changed while it was imported; what it holds now was not "
                               "imported\"\r\n"
                               "\"Already posted: Invoice No %1\"\r\n\"Already posted: Invoice No %2\"\r\n")
                    .arg(first)
                    .arg(first + 1)
                    .toLatin1());
        }
        QCOMPARE(shownBoxes(boxes.service()), QStringList());

        // A later pass: what was left is a new file, imported as such; nothing of
        // the first is posted again.
        if (QFile::exists(path)) {
            rig.window.importFile = path; // as the pass names it before each file
            rig.upload->BatchUploadFile(QStringLiteral("orders.csv"));
        }
        QCOMPARE(postedSummary(BatchCompany::posted(f->company)), postedLater);
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        batch::BatchJournal reopened(rig.journal->path());
        QVERIFY(readFile(rig.journal->path()).isEmpty());
    }

    // A sender renames a new file over the one being imported after its documents
    // were posted, and the filing of the bytes taken stops before they reach the
    // success folder (a failure here; a kill is the same): those bytes are then
    // only in the copy kept beside the journal. The next pass files them into the
    // error folder as the interrupted import, naming what was posted, and imports
    // the new file; nothing is lost or posted twice.
    void bytesTakenWhoseFilingStoppedAreFiledFromTheKeptCopy()
    {
        auto f = fixture();
        BatchRig& rig = *f->rig;
        logIntoProgramFolder(*f);
        const QString path = rig.folder("source") + QStringLiteral("/orders.csv");
        const QByteArray original = BatchCompany::importFile(2, 2);
        const QByteArray other = "I,CED03,05/11/2026,BOLT,3,7.00\r\nI,ALD01,05/11/2026,SAW,4,8.00\r\n";
        writeFile(path, original);
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        bool renamed = false;
        rig.window.onStatus = [&](const QString& status) {
            if (renamed || status != QLatin1String("Stage Two - Importing Data. Record 3"))
                return;
            renamed = true;
            renameOver(path, other);
        };
        rig.files.beforeMove = [](const QString&, const QString&) {
            throw basic::RuntimeError(basic::err::PathFileAccessError,
                                      QStringLiteral("Path/File access error"));
        };
        rig.window.importFile = path;
        rig.upload->BatchUploadFile(QStringLiteral("orders.csv"));
        rig.window.onStatus = nullptr;
        rig.files.beforeMove = nullptr;
        QVERIFY(renamed);
        const QJsonArray ledger = BatchCompany::posted(f->company);
        QCOMPARE(ledger.size(), 2);
        // Only the part copy the stopped filing left, which the next pass removes.
        QCOMPARE(filesOf(rig.folder("success")), QStringList{QStringLiteral(".orders202612101.csv.moving")});

        rig.window.importFile = path;
        rig.upload->BatchUploadFile(QStringLiteral("orders.csv"));
        QCOMPARE(BatchCompany::posted(f->company).size(), 4);
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        const QStringList loaded = filesOf(rig.folder("success"));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(readFile(rig.folder("success") + QLatin1Char('/') + loaded[0]), other);
        const QStringList filed = filesOf(rig.folder("error"));
        QCOMPARE(filed.size(), 2);
        QCOMPARE(readFile(rig.folder("error") + QLatin1Char('/') + filed[0]), original);
        const int first = ledger.at(0).toObject().value(QStringLiteral("INVOICE_NUMBER")).toInt();
        const QByteArray errors = readFile(rig.folder("error") + QLatin1Char('/') + filed[1]);
        QVERIFY(errors.contains(QStringLiteral("\"Already posted: Invoice No %1\"").arg(first).toLatin1()));
        QVERIFY(
            errors.contains(QStringLiteral("\"Already posted: Invoice No %1\"").arg(first + 1).toLatin1()));
        batch::BatchJournal reopened(rig.journal->path());
        QVERIFY(readFile(rig.journal->path()).isEmpty());
    }

    // The source folder moved aside and made again at its path while a file of it
    // is imported, its files moved into the new one only after the import ended
    // (another batch mode takes the new folder up meanwhile): the file taken is
    // not gone but elsewhere, and comes back. It is not filed from the bytes
    // taken, so that when it comes back it is known as the import it was, filed
    // as interrupted naming what was posted, and never posted again.
    void sourceFolderMadeAgainWhileAFileIsImported()
    {
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString folder = rig.folder("source");
        const QString aside = folder + QStringLiteral(".old");
        const QString path = folder + QStringLiteral("/orders.csv");
        writeFile(path, BatchCompany::importFile(2, 2));
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        bool moved = false;
        rig.window.onStatus = [&](const QString& status) {
            if (moved || status != QLatin1String("Stage Two - Importing Data. Record 3"))
                return;
            moved = QDir().rename(folder, aside) && QDir().mkdir(folder);
        };
        rig.window.importFile = path;
        rig.upload->BatchUploadFile(QStringLiteral("orders.csv"));
        rig.window.onStatus = nullptr;
        QVERIFY(moved);
        const QJsonArray ledger = BatchCompany::posted(f->company);
        QCOMPARE(ledger.size(), 2);
        QVERIFY(QFile::rename(aside + QStringLiteral("/orders.csv"), path));

        rig.window.importFile = path;
        rig.upload->BatchUploadFile(QStringLiteral("orders.csv"));
        QCOMPARE(BatchCompany::posted(f->company).size(), 2);
        QCOMPARE(filesOf(folder), QStringList());
        QCOMPARE(filesOf(rig.folder("success")), QStringList());
        const QStringList filed = filesOf(rig.folder("error"));
        QCOMPARE(filed.size(), 2);
        const QStringList lines =
            QString::fromLatin1(readFile(rig.folder("error") + QLatin1Char('/') + filed[1]))
                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        const int first = ledger.at(0).toObject().value(QStringLiteral("INVOICE_NUMBER")).toInt();
        QCOMPARE(lines.mid(1),
                 (QStringList{QStringLiteral("\"The import of this file was interrupted before the file was "
                                             "filed; it was not imported again\""),
                              QStringLiteral("\"Already posted: Invoice No %1\"").arg(first),
                              QStringLiteral("\"Already posted: Invoice No %1\"").arg(first + 1)}));
    }

    // A file written to in place after documents of it were posted, whose move into
    // the error folder happened but was not recorded as filed (the move's end
    // failed; a kill there is the same): the next pass takes the target for the
    // file taken, though it no longer holds the bytes journalled, and writes its
    // error file from the journal, naming what was posted.
    void fileChangedAfterPostingWhoseFilingWasNotRecorded()
    {
        auto f = fixture();
        BatchRig& rig = *f->rig;
        logIntoProgramFolder(*f);
        const QString path = rig.folder("source") + QStringLiteral("/orders.csv");
        const QByteArray original = BatchCompany::importFile(2, 2);
        writeFile(path, original);
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        bool changed = false;
        rig.window.onStatus = [&](const QString& status) {
            if (changed || status != QLatin1String("Stage Two - Importing Data. Record 3"))
                return;
            changed = true;
            rewriteInPlace(path, QByteArray(original).replace(",1,1.25", ",9,1.25"));
        };
        rig.files.afterMove = [](const QString&, const QString&) {
            throw basic::RuntimeError(basic::err::PathFileAccessError,
                                      QStringLiteral("Path/File access error"));
        };
        rig.window.importFile = path;
        rig.upload->BatchUploadFile(QStringLiteral("orders.csv"));
        rig.window.onStatus = nullptr;
        rig.files.afterMove = nullptr;
        QVERIFY(changed);
        const QJsonArray ledger = BatchCompany::posted(f->company);
        QCOMPARE(ledger.size(), 2);
        QCOMPARE(filesOf(rig.folder("error")), QStringList{QStringLiteral("orders202612101.csv")});

        rig.upload->repairFilings();
        QCOMPARE(filesOf(rig.folder("error")), (QStringList{QStringLiteral("orders202612101.csv"),
                                                            QStringLiteral("orders202612101_ERRORLOG.CSV")}));
        const int first = ledger.at(0).toObject().value(QStringLiteral("INVOICE_NUMBER")).toInt();
        QCOMPARE(readFile(rig.folder("error") + QStringLiteral("/orders202612101_ERRORLOG.CSV")),
                 QStringLiteral("\"Error Description 10/12/2026\"\r\n"
                                "\"The file changed while it was imported; what it holds now was not "
                                "imported\"\r\n"
                                "\"Already posted: Invoice No %1\"\r\n\"Already posted: Invoice No %2\"\r\n")
                     .arg(first)
                     .arg(first + 1)
                     .toLatin1());
        QCOMPARE(BatchCompany::posted(f->company).size(), 2);
        batch::BatchJournal reopened(rig.journal->path());
        QVERIFY(readFile(rig.journal->path()).isEmpty());
    }

    // A sender that renames a new "orders.csv" over the one in the source folder
    // while the batch pass imports it (taken, leased, between its two scans and
    // its filing): the new file is never filed unread; it stays and is imported by
    // the next pass.
    void senderRenamesOverTheFileBeingImported()
    {
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString path = rig.folder("source") + QStringLiteral("/orders.csv");
        writeFile(path, BatchCompany::importFile(2, 2));
        const QByteArray next = BatchCompany::importFile(2, 1, 10);
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        bool renamed = false;
        rig.window.onStatus = [&](const QString& status) {
            if (!renamed && status == QLatin1String("Stage Two - Importing Data. Record 3")) {
                renamed = true;
                renameOver(path, next);
            }
        };
        rig.scanTwiceAndPass();
        rig.window.onStatus = nullptr;
        QVERIFY(renamed);
        QCOMPARE(BatchCompany::posted(f->company).size(), 2);
        QCOMPARE(filesOf(rig.folder("source")), QStringList{"orders.csv"});
        QCOMPARE(readFile(path), next);
        QCOMPARE(readFile(rig.folder("success") + QStringLiteral("/orders202612101.csv")),
                 BatchCompany::importFile(2, 2));
        f->clock.advance(5);
        rig.scanTwiceAndPass();
        QCOMPARE(BatchCompany::posted(f->company).size(), 4);
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        QCOMPARE(filesOf(rig.folder("success")).size(), 2);
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
    }

    // The file being imported renamed within the source folder while its
    // documents are posted (a user fixing a name, a sender marking it done), or
    // moved out and put back: the file taken, or a file of the bytes taken, is
    // still in the folder under another name, or again under its own. It is the
    // file filed, and never taken again. Its bytes were filed from the snapshot
    // under the old name, and the file under the new one imported again whole.
    void fileRenamedWithinTheFolderWhileItIsImported_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("utf16"); // the file in UTF-16 with its mark
        QTest::addRow("renamed") << "rename" << QStringLiteral("fixed.csv") << false;
        QTest::addRow("marked done by its sender") << "rename" << QStringLiteral("orders.csv.done") << false;
        QTest::addRow("moved out and put back as a copy under its name")
            << "copy" << QStringLiteral("orders.csv") << false;
        QTest::addRow("moved out and put back as a copy under another name")
            << "copy" << QStringLiteral("again.csv") << false;
        QTest::addRow("UTF-16, renamed") << "rename" << QStringLiteral("fixed.csv") << true;
        QTest::addRow("UTF-16, moved out and put back as a copy under another name")
            << "copy" << QStringLiteral("again.csv") << true;
    }
    void fileRenamedWithinTheFolderWhileItIsImported()
    {
        QFETCH(QString, how);
        QFETCH(QString, newName);
        QFETCH(bool, utf16);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString path = rig.folder("source") + QStringLiteral("/orders.csv");
        const QString moved = rig.folder("source") + QLatin1Char('/') + newName;
        const QByteArray bytes =
            utf16 ? QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                                   .encode(QString::fromLatin1(BatchCompany::importFile(2, 2))))
                  : BatchCompany::importFile(2, 2);
        writeFile(path, bytes);
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        bool done = false;
        rig.window.onStatus = [&](const QString& status) {
            if (done || status != QLatin1String("Stage Two - Importing Data. Record 3"))
                return;
            done = true;
            if (how == QLatin1String("rename")) {
                QVERIFY(QFile::rename(path, moved));
            } else {
                QVERIFY(QFile::remove(path));
                writeFile(moved, bytes);
            }
        };
        rig.scanTwiceAndPass();
        rig.window.onStatus = nullptr;
        QVERIFY(done);
        for (int pass = 0; pass < 2; ++pass) {
            f->clock.advance(5);
            rig.scanTwiceAndPass();
        }
        QCOMPARE(BatchCompany::posted(f->company).size(), 2);
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        QCOMPARE(filesOf(rig.folder("error")), QStringList());
        QCOMPARE(filesOf(rig.folder("success")), QStringList{"orders202612101.csv"});
        QCOMPARE(readFile(rig.folder("success") + QStringLiteral("/orders202612101.csv")), bytes);
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
    }

    // Something other than a file at the dated name in a filing folder (a link
    // to nothing, a folder, a FIFO): the name is taken all the same, so the next
    // free one is used. It once counted as free: the move met "File exists", a
    // box was shown while unattended, and the good, posted file was filed as
    // failed.
    void nonFileAtTheFiledNameIsPassedBy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("a link to nothing") << "link";
        QTest::addRow("a folder") << "folder";
        QTest::addRow("a FIFO") << "fifo";
    }
    void nonFileAtTheFiledNameIsPassedBy()
    {
        QFETCH(QString, kind);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        writeFile(rig.folder("source") + QStringLiteral("/good.csv"), BatchCompany::importFile(2, 2));
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        const QByteArray taken =
            QFile::encodeName(rig.folder("success") + QStringLiteral("/good202612101.csv"));
        if (kind == QLatin1String("link"))
            QCOMPARE(::symlink("nowhere.csv", taken.constData()), 0);
        else if (kind == QLatin1String("folder"))
            QCOMPARE(::mkdir(taken.constData(), 0755), 0);
        else
            QCOMPARE(::mkfifo(taken.constData(), 0644), 0);
        rig.scanTwiceAndPass();
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(BatchCompany::posted(f->company).size(), 2);
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        QCOMPARE(filesOf(rig.folder("error")), QStringList());
        QCOMPARE(readFile(rig.folder("success") + QStringLiteral("/good202612109571.csv")),
                 BatchCompany::importFile(2, 2));
    }

    // A run killed while the file was being validated (its journal record begun,
    // no document planned), then the file edited in place: nothing of it can have
    // been posted, so the new version is imported as any file, as it would have
    // been had the change come without the kill.
    void fileChangedAfterAnImportStoppedBeforePosting_data()
    {
        QTest::addColumn<bool>("planned");
        QTest::addColumn<int>("posted");
        QTest::addColumn<QStringList>("folders");
        QTest::addRow("killed in the validation")
            << false << 1 << QStringList{"success\torders202612101.csv"};
        QTest::addRow("killed once the pass that commits began")
            << true << 0 << QStringList{"error\torders202612101.csv", "error\torders202612101_ERRORLOG.CSV"};
    }

    void fileChangedAfterAnImportStoppedBeforePosting()
    {
        QFETCH(bool, planned);
        QFETCH(int, posted);
        QFETCH(QStringList, folders);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString path = rig.folder("source") + QStringLiteral("/orders.csv");
        writeFile(path, BatchCompany::importFile(2, 2));
        const QString identity = batch::BatchJournal::identify(path);
        rig.journal->begin(identity, path);
        if (planned)
            rig.journal->planned(identity, {batch::BatchJournal::Planned{1, 2, QStringLiteral("ALD01")}});
        writeFile(path, BatchCompany::importFile(1, 1, 5));
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.scanTwiceAndPass();
        QCOMPARE(BatchCompany::posted(f->company).size(), posted);
        QCOMPARE(folderListing({{"source", rig.folder("source")},
                                {"success", rig.folder("success")},
                                {"error", rig.folder("error")}}),
                 folders);
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
    }

    // A file past the import's bounds (32,001 lines, a line past 1 MiB) is taken
    // only in part and refused: filed as failed, not left for a later pass as if
    // it had changed.
    void fileRefusedWhileTakenIsFiledAsFailed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addRow("32,001 lines") << BatchCompany::importFile(1, 1).repeated(32001)
                                      << "Quillar will not import files greater than 32,000 lines";
        QTest::addRow("a line past 1 MiB")
            << BatchCompany::importFile(1, 1) + QByteArray(1024 * 1024 + 1, 'x')
            << "is refused: line 2 is longer than 1,048,576 characters.";
    }

    void fileRefusedWhileTakenIsFiledAsFailed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        writeFile(rig.folder("source") + QStringLiteral("/big.csv"), bytes);
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.scanTwiceAndPass();
        QCOMPARE(BatchCompany::posted(f->company).size(), 0);
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        QCOMPARE(filesOf(rig.folder("error")),
                 (QStringList{"big202612101.csv", "big202612101_ERRORLOG.CSV"}));
        const QByteArray errorFile =
            readFile(rig.folder("error") + QStringLiteral("/big202612101_ERRORLOG.CSV"));
        QVERIFY2(errorFile.contains(error.toLatin1()), errorFile.left(400).constData());
    }

    void loginFailsOrNoDataPath_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("dataPath");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("wrong password: silently left") << "wrong"
                                                       << "-" << QStringList();
        QTest::newRow("empty data path: the message each pass")
            << "secret"
            << ""
            << QStringList{
                   "Vorlen Data Connection Error: Not a valid Vorlen Data Path or empty....Quillar Vorlen "
                   "Import will not import data to Vorlen. Please enter the Vorlen Data Path and company "
                   "name in the Quillar Vorlen Import Settings"};
    }
    void loginFailsOrNoDataPath()
    {
        QFETCH(QString, password);
        QFETCH(QString, dataPath);
        QFETCH(QStringList, boxes);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        rig.form.password = password;
        if (dataPath != QLatin1String("-"))
            QVERIFY(settings::writeSetting(QStringLiteral("VorlenDataPath"), dataPath));
        writeFile(rig.folder("source") + QStringLiteral("/good.csv"), BatchCompany::importFile(1, 1));
        forms::ScopedScriptedMessages shown;
        rig.mode->start();
        rig.scanTwiceAndPass();
        rig.mode->passTick();
        QCOMPARE(filesOf(rig.folder("source")), QStringList{"good.csv"});
        QCOMPARE(rig.mode->queue(), QStringList{"good.csv"});
        QStringList twice = boxes + boxes;
        QCOMPARE(shownBoxes(shown.service()), twice);
        QCOMPARE(BatchCompany::posted(f->company).size(), 0);
    }

    // Each error file holds its own file's errors, not those an earlier file left
    // in the list (a vanished file, a run-time error, a failed write).
    void errorFileHoldsOnlyItsOwnErrors()
    {
        auto f = fixture();
        BatchRig& rig = *f->rig;
        writeFile(rig.folder("source") + QStringLiteral("/bad.csv"), "I,NOBODY,01/11/2026,BOLT,1,1.00\r\n");
        rig.mode->start();
        rig.context.state.batch.BatchErrors.push_back(QStringLiteral("left over from another file"));
        rig.scanTwiceAndPass();
        const QByteArray errorFile =
            readFile(rig.folder("error") + QStringLiteral("/bad202612101_ERRORLOG.CSV"));
        QVERIFY2(!errorFile.contains("left over"), errorFile.constData());
        QVERIFY2(errorFile.contains("failed validation"), errorFile.constData());
    }

    // A Stop (or a close) while a file is imported waits for that file: its import
    // ends as a batch import, asks nothing and files the file as imported.
    void stopDuringAFileTakesEffectAfterIt()
    {
        auto f = fixture();
        BatchRig& rig = *f->rig;
        writeFile(rig.folder("source") + QStringLiteral("/a.csv"), BatchCompany::importFile(1, 2));
        writeFile(rig.folder("source") + QStringLiteral("/b.csv"), BatchCompany::importFile(1, 2, 5));
        bool stoppedNow = true;
        int stoppedCalls = 0;
        rig.mode->stopped = [&] { ++stoppedCalls; };
        rig.pump = [&] {
            if (rig.context.state.batch.CurrentFilePath.isEmpty() && rig.context.state.batch.BatchRunning &&
                stoppedCalls == 0 && rig.mode->fileInProgress())
                stoppedNow = rig.mode->stop();
        };
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.scanTwiceAndPass();
        QVERIFY(!stoppedNow);
        QCOMPARE(stoppedCalls, 1);
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(filesOf(rig.folder("success")), QStringList{"a202612101.csv"});
        QCOMPARE(filesOf(rig.folder("error")), QStringList());
        QCOMPARE(filesOf(rig.folder("source")), QStringList{"b.csv"}); // the pass ended after a
        QCOMPARE(BatchCompany::posted(f->company).size(), 1);
        QVERIFY(!rig.context.state.batch.BatchRunning);
        QVERIFY(!rig.timer1.enabled() && !rig.timer2.enabled() && !rig.timer3.enabled());
        QCOMPARE(rig.batchWindow.startCaption, QStringLiteral("&Start"));
    }

    // A file imported whose move fails stays in the source folder; the next pass
    // does not post it again but files it saying that its filing failed (not that
    // it was interrupted), naming its documents.
    void moveThatFailsPostsNothingTwice()
    {
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString errorLog = logIntoProgramFolder(*f);
        writeFile(rig.folder("source") + QStringLiteral("/a.csv"), BatchCompany::importFile(2, 2));
        rig.files.beforeMove = [](const QString&, const QString&) {
            throw basic::RuntimeError(basic::err::PathFileAccessError,
                                      QStringLiteral("Path/File access error"));
        };
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.scanTwiceAndPass();
        QCOMPARE(shownBoxes(boxes.service()), QStringList{"Quillar: Path/File access error"});
        QCOMPARE(readFile(errorLog),
                 QByteArray("\"Path/File access error -75--While Upload StartBatchUpload-a.csv\"\r\n"));
        QCOMPARE(filesOf(rig.folder("source")), QStringList{"a.csv"});
        const QJsonArray posted = BatchCompany::posted(f->company);
        QCOMPARE(posted.size(), 2);

        rig.files.beforeMove = nullptr;
        rig.mode->passTick();
        QCOMPARE(BatchCompany::posted(f->company).size(), 2);
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        QCOMPARE(filesOf(rig.folder("error")), (QStringList{"a202612102.csv", "a202612102_ERRORLOG.CSV"}));
        const int first = posted.at(0).toObject().value(QStringLiteral("INVOICE_NUMBER")).toInt();
        QCOMPARE(readFile(rig.folder("error") + QStringLiteral("/a202612102_ERRORLOG.CSV")),
                 QStringLiteral("\"Error Description 10/12/2026\"\r\n"
                                "\"The filing of this file failed; it was not imported again\"\r\n"
                                "\"Filing failed: Path/File access error\"\r\n"
                                "\"Already posted: Invoice No %1\"\r\n\"Already posted: Invoice No %2\"\r\n")
                     .arg(first)
                     .arg(first + 1)
                     .toLatin1());
        batch::BatchJournal reopened(rig.journal->path());
        QVERIFY(readFile(rig.journal->path()).isEmpty());
    }

    // A failing file whose move failed keeps its errors: once it can be filed, its
    // error file has them beside the note of the interruption.
    void failingFileWhoseMoveFailedKeepsItsErrors()
    {
        auto f = fixture();
        BatchRig& rig = *f->rig;
        logIntoProgramFolder(*f);
        writeFile(rig.folder("source") + QStringLiteral("/bad.csv"), "I,NOBODY,01/11/2026,BOLT,1,1.00\r\n");
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        QVERIFY(QDir(rig.folder("error")).removeRecursively());
        rig.scanTwiceAndPass();
        QCOMPARE(filesOf(rig.folder("source")), QStringList{"bad.csv"});

        QVERIFY(QDir().mkpath(rig.folder("error")));
        rig.mode->passTick();
        QCOMPARE(filesOf(rig.folder("error")),
                 (QStringList{"bad202612102.csv", "bad202612102_ERRORLOG.CSV"}));
        const QStringList lines =
            QString::fromLatin1(readFile(rig.folder("error") + QStringLiteral("/bad202612102_ERRORLOG.CSV")))
                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[1], QStringLiteral("\"The filing of this file failed; it was not imported again\""));
        QCOMPARE(lines[2], QStringLiteral("\"Filing failed: No such file or directory: ") +
                               rig.folder("error") + QStringLiteral("/bad202612101.csv\""));
        QCOMPARE(lines[3], QStringLiteral("\"No document of this file was recorded as posted\""));
        QVERIFY2(lines[4].startsWith(QStringLiteral("\"Account No NOBODY does not exist")),
                 qPrintable(lines[4]));
        QCOMPARE(lines[5],
                 QStringLiteral("\"Unable to import the invoice file as the file has failed validation\""));
        QCOMPARE(BatchCompany::posted(f->company).size(), 0);
    }

    // A record left open for a file that is gone (removed before the next pass, or
    // filed and then taken away by a downstream job) never captures the next file
    // of its name: records match files by the bytes they journalled. The record is
    // closed with a line in the error log, and the new file is imported as any other.
    void recordWhoseFileIsGone_data()
    {
        QTest::addColumn<bool>("moved"); // the move happened, unrecorded, and the filed file was taken away
        QTest::newRow("removed before the next pass") << false;
        QTest::newRow("filed, then taken away downstream") << true;
    }
    void recordWhoseFileIsGone()
    {
        QFETCH(bool, moved);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString errorLog = logIntoProgramFolder(*f);
        const QString source = rig.folder("source") + QStringLiteral("/orders.csv");
        writeFile(source, BatchCompany::importFile(2, 2));
        const auto refuse = [](const QString&, const QString&) {
            throw basic::RuntimeError(basic::err::PathFileAccessError,
                                      QStringLiteral("Path/File access error"));
        };
        (moved ? rig.files.afterMove : rig.files.beforeMove) = refuse;
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.scanTwiceAndPass();
        rig.files.beforeMove = rig.files.afterMove = nullptr;
        const QJsonArray posted = BatchCompany::posted(f->company);
        QCOMPARE(posted.size(), 2);
        QFile::remove(errorLog);
        // The file goes away: from the source folder, or from where it was filed.
        if (moved) {
            QCOMPARE(filesOf(rig.folder("success")).size(), 1);
            QVERIFY(
                QFile::remove(rig.folder("success") + QLatin1Char('/') + filesOf(rig.folder("success"))[0]));
        } else {
            QVERIFY(QFile::remove(source));
        }
        rig.scanTwiceAndPass();

        // The next file of that name is a file of its own.
        writeFile(source, BatchCompany::importFile(3, 1, 10));
        rig.scanTwiceAndPass();
        QCOMPARE(BatchCompany::posted(f->company).size(), 5);
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        QCOMPARE(filesOf(rig.folder("error")), QStringList());
        QCOMPARE(filesOf(rig.folder("success")).size(), 1);
        QCOMPARE(readFile(rig.folder("success") + QLatin1Char('/') + filesOf(rig.folder("success"))[0]),
                 BatchCompany::importFile(3, 1, 10));
        const int first = posted.at(0).toObject().value(QStringLiteral("INVOICE_NUMBER")).toInt();
        QCOMPARE(
            readFile(errorLog),
            QStringLiteral("\"Unfinished import closed, its file is gone: %1 (Already posted: Invoice No %2; "
                           "Already posted: Invoice No %3)\"\r\n")
                .arg(source)
                .arg(first)
                .arg(first + 1)
                .toLatin1());
        QCOMPARE(batch::BatchJournal::compacted(readFile(rig.journal->path())), QByteArray());
    }

    // A failed file filed while its error file cannot be written (a full disk, a
    // folder that takes no new file): the journal keeps its filing open, and its
    // error file is written from the journal before the next file.
    void errorFileWrittenOnceItCanBe()
    {
        auto f = fixture();
        BatchRig& rig = *f->rig;
        logIntoProgramFolder(*f);
        writeFile(rig.folder("source") + QStringLiteral("/bad.csv"), "I,NOBODY,01/11/2026,BOLT,1,1.00\r\n");
        const QString errorFolder = rig.folder("error");
        const auto lock = [&](bool locked) {
            return QFile::setPermissions(errorFolder,
                                         QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                             (locked ? QFileDevice::Permissions() : QFileDevice::WriteOwner));
        };
        rig.files.afterMove = [&](const QString&, const QString&) { lock(true); };
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        {
            testsupport::FileModesHonoured modes;
            rig.scanTwiceAndPass();
        }
        QVERIFY(lock(false));
        rig.files.afterMove = nullptr;
        if (filesOf(errorFolder).size() != 1)
            QUILLAR_SKIP_FOR_MACHINE("file modes are not honoured here");
        QCOMPARE(boxes.service().shown().size(), size_t(1));
        QCOMPARE(boxes.service().shown()[0].title, QStringLiteral("Create Error File -Error"));

        writeFile(rig.folder("source") + QStringLiteral("/good.csv"), BatchCompany::importFile(1, 1));
        rig.scanTwiceAndPass();
        QCOMPARE(filesOf(errorFolder), (QStringList{"bad202612101.csv", "bad202612101_ERRORLOG.CSV"}));
        const QByteArray errorFile = readFile(errorFolder + QStringLiteral("/bad202612101_ERRORLOG.CSV"));
        QVERIFY2(errorFile.contains("Account No NOBODY does not exist"), errorFile.constData());
        QCOMPARE(batch::BatchJournal::compacted(readFile(rig.journal->path())), QByteArray());
    }

    // A file that may not be read goes the way of one the import cannot open: it
    // fails and is filed with its error file. One that cannot be moved either is
    // written to the error log once and left, without a box.
    void unreadableFile_data()
    {
        QTest::addColumn<bool>("movable");
        QTest::newRow("filed as failed") << true;
        QTest::newRow("that cannot be moved either") << false;
    }
    void unreadableFile()
    {
        QFETCH(bool, movable);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString errorLog = logIntoProgramFolder(*f);
        const QString path = rig.folder("source") + QStringLiteral("/locked.csv");
        writeFile(path, BatchCompany::importFile(1, 2));
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        testsupport::FileModesHonoured modes;
        if (QFile(path).open(QIODevice::ReadOnly))
            QUILLAR_SKIP_FOR_MACHINE("a file of mode 000 can be read here");
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        if (!movable)
            QVERIFY(QDir(rig.folder("error")).removeRecursively());
        rig.scanTwiceAndPass();
        rig.mode->passTick();
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(BatchCompany::posted(f->company).size(), 0);
        const QByteArray log = readFile(errorLog);
        if (!movable) {
            QCOMPARE(filesOf(rig.folder("source")), QStringList{"locked.csv"});
            QCOMPARE(log.count("\r\n"), 1);
            QVERIFY2(log.contains("--While Upload StartBatchUpload-locked.csv"), log.constData());
            return;
        }
        QCOMPARE(log, QByteArray("<missing>"));
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        QCOMPARE(filesOf(rig.folder("error")),
                 (QStringList{"locked202612101.csv", "locked202612101_ERRORLOG.CSV"}));
        const QByteArray errorFile =
            readFile(rig.folder("error") + QStringLiteral("/locked202612101_ERRORLOG.CSV"));
        QVERIFY2(errorFile.contains("error number 75"), errorFile.constData());
    }

    // An unfinished import is the file at its path whatever its bytes are now; one
    // that went away is only its own bytes coming back. Every record survives
    // the rewrite of a reopening.
    // A file whose name is not UTF-8 is known again after a crash: its identity
    // reads back with the same bytes, and the bytes of the file are hashed.
    void journalKeepsNamesThatAreNotUtf8()
    {
        QTemporaryDir dir;
        const testsupport::RemovedByBytes cleanup(dir.path());
        const QString path = dir.filePath(QStringLiteral("batch.journal"));
        const QString file = dir.path() + QLatin1Char('/') + basic::fileNameText(QByteArray("caf\xe9.csv"));
        const int fd =
            ::open((QFile::encodeName(dir.path()) + "/caf\xe9.csv").constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0 && ::write(fd, "I,ALD01\r\n", 9) == 9 && ::close(fd) == 0);
        const QString identity = batch::BatchJournal::identify(file);
        QVERIFY(identity.endsWith(
            QStringLiteral("|") +
            QString::fromLatin1(
                QCryptographicHash::hash("I,ALD01\r\n", QCryptographicHash::Sha256).toHex())));
        {
            batch::BatchJournal journal(path);
            journal.begin(identity, file);
        }
        batch::BatchJournal journal(path);
        const auto entry = journal.unfinished(identity);
        QVERIFY(entry);
        QCOMPARE(basic::fileNameBytes(entry->source), basic::fileNameBytes(file));
        QVERIFY(!entry->changed);
    }

    // A FIFO put where a listed file stood is refused as unreadable (75) at once:
    // hashing it must not hold the pass until someone writes to it.
    void identifyRefusesWhatIsNoFile()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("orders.csv"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const testsupport::FifoWatchdog watchdog(QFile::encodeName(fifo));
        try {
            batch::BatchJournal::identify(fifo);
            QFAIL("a FIFO was hashed");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), basic::err::PathFileAccessError);
            QVERIFY2(e.description().contains(QStringLiteral("Not an ordinary file")),
                     qPrintable(e.description()));
        }
    }

    void journalKnowsAFileByItsPath()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("batch.journal"));
        {
            batch::BatchJournal journal(path);
            journal.begin(QStringLiteral("/src/a.csv|h1"), QStringLiteral("/src/a.csv"));
            journal.planned(QStringLiteral("/src/a.csv|h1"),
                            {{1, 2, QStringLiteral("ALD01")}, {3, 5, QStringLiteral("B\tR")}});
            journal.done(QStringLiteral("/src/a.csv|h1"), QStringLiteral("Invoice No 4"));
            journal.errors(QStringLiteral("/src/a.csv|h1"), {QStringLiteral("an error  row 1 Column 2")});
            journal.moving(QStringLiteral("/src/a.csv|h1"), QStringLiteral("/err/a1.csv"), true);
            journal.begin(QStringLiteral("/src/v.csv|h3"), QStringLiteral("/src/v.csv"));
            journal.done(QStringLiteral("/src/v.csv|h3"), QStringLiteral("Invoice No 5"));
            journal.vanished(QStringLiteral("/src/v.csv|h3"));
        }
        batch::BatchJournal journal(path);
        const auto grown = journal.unfinished(QStringLiteral("/src/a.csv|h2"));
        QVERIFY(grown);
        QVERIFY(grown->changed);
        QCOMPARE(grown->identity, QStringLiteral("/src/a.csv|h1"));
        QCOMPARE(grown->planned.size(), size_t(2));
        QCOMPARE(grown->planned[1].lastRow, 5);
        QCOMPARE(grown->planned[1].account, QStringLiteral("B\tR"));
        QCOMPARE(grown->outcomes, QStringList{"Invoice No 4"});
        QCOMPARE(grown->errors, QStringList{"an error  row 1 Column 2"});
        QCOMPARE(grown->target, QStringLiteral("/err/a1.csv"));
        QVERIFY(grown->failing);
        QVERIFY(!journal.unfinished(QStringLiteral("/src/a.csv|h1"))->changed);
        QVERIFY(journal.unfinished(QStringLiteral("/src/v.csv|h3")));
        QVERIFY(!journal.unfinished(QStringLiteral("/src/v.csv|h4")));
        QVERIFY(!journal.unfinished(QStringLiteral("/src/b.csv|h9")));
        QCOMPARE(journal.moving().size(), size_t(1));

        // The same bytes under another name (the file that vanished came back
        // renamed): that import, which the file takes over whole.
        const auto renamed = journal.unfinished(QStringLiteral("/src/w.csv|h3"));
        QVERIFY(renamed);
        QCOMPARE(renamed->found, batch::BatchJournal::Found::ByBytes);
        QCOMPARE(renamed->posted(), QStringList{"Invoice No 5"});
        journal.adopt(QStringLiteral("/src/w.csv|h3"), renamed->identity, false);
        QCOMPARE(journal.unfinished(QStringLiteral("/src/w.csv|h3"))->found,
                 batch::BatchJournal::Found::ByIdentity);
        QCOMPARE(journal.unfinished(QStringLiteral("/src/v.csv|h3"))->identity,
                 QStringLiteral("/src/w.csv|h3"));
        // Sent again while the first stays: both are that import.
        journal.adopt(QStringLiteral("/src/a2.csv|h1"), QStringLiteral("/src/a.csv|h1"), true);
        const batch::BatchJournal reopened(path);
        QCOMPARE(reopened.unfinished(QStringLiteral("/src/a2.csv|h1"))->found,
                 batch::BatchJournal::Found::ByIdentity);
        QCOMPARE(reopened.unfinished(QStringLiteral("/src/a.csv|h1"))->found,
                 batch::BatchJournal::Found::ByIdentity);
        QCOMPARE(reopened.unfinished(QStringLiteral("/src/w.csv|h3"))->outcomes, QStringList{"Invoice No 5"});
        QCOMPARE(reopened.unfinished(QStringLiteral("/src/a2.csv|h1"))->target,
                 QStringLiteral("/err/a1.csv"));
    }

    void journalSurvivesReopeningAndTornLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cfg/batch.journal"));
        {
            batch::BatchJournal journal(path);
            journal.begin(QStringLiteral("id1"), QStringLiteral("/src/a.csv"));
            journal.done(QStringLiteral("id1"), QStringLiteral("Invoice No 7"));
            journal.begin(QStringLiteral("id2"), QStringLiteral("/src/b\tc.csv"));
            journal.filed(QStringLiteral("id2"), QStringLiteral("/ok/b.csv"));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write("0123abcd\tposted\tid1\tInvoice No 8"); // cut short by a crash: no line end
        f.close();
        batch::BatchJournal again(path);
        const auto open = again.unfinished(QStringLiteral("id1"));
        QVERIFY(open);
        QCOMPARE(open->source, QStringLiteral("/src/a.csv"));
        QCOMPARE(open->posted(), QStringList{"Invoice No 7"});
        QVERIFY(!again.unfinished(QStringLiteral("id2")));
        // Reopening kept only what is unfinished, each record with its check.
        const auto record = [](const QByteArray& text) {
            return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(8) + '\t' + text +
                   '\n';
        };
        QCOMPARE(readFile(path),
                 record("begin\tid1\t%2Fsrc%2Fa.csv") + record("posted\tid1\tInvoice%20No%207"));
    }

    // Two programs of one user on one journal at once (a batch mode that took up
    // a source folder made again, while the first still finished a file of it):
    // each reads what the other added before it judges a file or writes its own,
    // also after the other's opening rewrote the journal. A program that judged a
    // file by what it read at its start took another's half-done import for one
    // that posted nothing, and its error file named fewer documents than posted.
    void journalSharedByTwoProgramsAtOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("batch.journal"));
        const QString x = QStringLiteral("/src/x.csv|h1"), y = QStringLiteral("/src/y.csv|h2");
        batch::BatchJournal first(path);
        first.begin(x, QStringLiteral("/src/x.csv"));
        first.planned(x, {{1, 2, QStringLiteral("ALD01")}, {3, 3, QStringLiteral("BIR02")}});
        batch::BatchJournal second(path); // opened now: its rewrite takes the journal's place
        first.done(x, QStringLiteral("Invoice No 7"));
        first.done(x, QStringLiteral("Invoice No 8"));
        QCOMPARE(second.unfinished(x)->posted(), QStringList()); // what it read at its start
        second.refresh();
        QCOMPARE(second.unfinished(x)->posted(), (QStringList{"Invoice No 7", "Invoice No 8"}));
        // A write catches up first: nothing the other added is passed over.
        second.begin(y, QStringLiteral("/src/y.csv"));
        first.filed(x, QStringLiteral("/ok/x.csv"));
        first.done(y, QString());
        second.done(y, QStringLiteral("Invoice No 9"));
        QVERIFY(!second.unfinished(x));
        QCOMPARE(second.unfinished(y)->outcomes, (QStringList{"", "Invoice No 9"}));
        first.refresh();
        QVERIFY(!first.unfinished(x));
        QCOMPARE(first.unfinished(y)->outcomes, (QStringList{"", "Invoice No 9"}));
        // What both know is what the journal holds.
        batch::BatchJournal third(path);
        QVERIFY(!third.unfinished(x));
        QCOMPARE(third.unfinished(y)->outcomes, (QStringList{"", "Invoice No 9"}));
    }

    // Every record is whole or absent: a write that fails is cut back, a record
    // never joins a fragment left before it (the fragment's line is closed as a
    // cut one), and the records of older versions (no check) are still read. A
    // record whose check fails with whole lines after it is no crash's cut: the
    // journal is refused (journalRefusesDamage).
    void journalRecordsWholeOrAbsent_data()
    {
        QTest::addColumn<QByteArray>("before"); // on disk before the journal is written
        QTest::addColumn<QByteArray>("after");  // added to the file while it is open
        QTest::addColumn<QStringList>("unfinished");
        QTest::newRow("a fragment, then a record")
            << QByteArray() << QByteArray("0123abcd\tposted\tid0\tInv") << QStringList{"id1"};
        QTest::newRow("a fragment of a begin, then a record")
            << QByteArray() << journalRecord("begin\tid0\t%2Fsrc%2Fz.csv").chopped(5) << QStringList{"id1"};
        QTest::newRow("an older version's records")
            << QByteArray("begin\tid0\t%2Fsrc%2Fz.csv\nposted\tid0\tInvoice%20No%201\n") << QByteArray()
            << QStringList{"id0", "id1"};
    }
    void journalRecordsWholeOrAbsent()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, unfinished);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("batch.journal"));
        writeFile(path, before);
        {
            batch::BatchJournal journal(path);
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write(after);
            f.close();
            journal.begin(QStringLiteral("id1"), QStringLiteral("/src/a.csv"));
        }
        const batch::BatchJournal again(path);
        QStringList found;
        for (const char* id : {"id0", "id1"}) {
            if (again.unfinished(QLatin1String(id)))
                found << QLatin1String(id);
        }
        QCOMPARE(found, unfinished);
    }

    // A whole record of a kind this program does not know (a newer version's)
    // refuses the journal, when it is opened or when a reading before a write
    // finds it added: nothing is taken in, nothing written, the file left as it
    // is, and every reading and writing after that refuses too. What a kill or a
    // full disk cut short is no such record: it is passed over as before.
    void journalRefusesARecordItDoesNotKnow_data()
    {
        QTest::addColumn<QByteArray>("added"); // after a begun import of "id0"
        QTest::addColumn<bool>("whileOpen");   // added once the journal is open
        QTest::addColumn<bool>("refused");
        const QByteArray sealed = journalRecord("sealed\tid0\t");
        QTest::newRow("a newer program's record") << sealed << false << true;
        QTest::newRow("a newer program's record, added while open") << sealed << true << true;
        QTest::newRow("a newer program's record with whole records after it")
            << sealed + journalRecord("posted\tid0\tInvoice No 1") + journalRecord("filed\tid0\t") << false
            << true;
        QTest::newRow("the same, added while open")
            << sealed + journalRecord("posted\tid0\tInvoice No 1") + journalRecord("filed\tid0\t") << true
            << true;
        QTest::newRow("one cut by a kill: no line end") << sealed.chopped(1) << true << false;
        QTest::newRow("one cut after its identity, its line closed as cut by the next write")
            << sealed.left(sealed.indexOf("id0") + 3) + "\x18\n"
            << false << false;
        // One cut after its identity and closed by a bare line end (as an older
        // version closed it), or whose check fails, is damage, not a newer
        // program's record (journalRefusesDamage).
    }
    void journalRefusesARecordItDoesNotKnow()
    {
        QFETCH(QByteArray, added);
        QFETCH(bool, whileOpen);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("batch.journal"));
        const QByteArray begun = journalRecord("begin\tid0\t%2Fsrc%2Fz.csv");
        writeFile(path, whileOpen ? begun : begun + added);
        const auto refusal = [](const std::function<void()>& act) {
            try {
                act();
                return QString();
            } catch (const batch::UnknownJournalRecord& e) {
                return e.description();
            }
        };
        std::unique_ptr<batch::BatchJournal> journal;
        QByteArray kept = readFile(path);
        QString said = refusal([&] { journal = std::make_unique<batch::BatchJournal>(path); });
        if (whileOpen) {
            QCOMPARE(said, QString());
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write(added);
            f.close();
            kept = readFile(path);
            said = refusal([&] { journal->refresh(); });
        }
        const QString message =
            QStringLiteral("The batch journal ") + path +
            QStringLiteral(" holds a record this program does not know (\"sealed\"); it may "
                           "have been written by a newer version of Quillar.");
        QCOMPARE(said, refused ? message : QString());
        if (!refused) {
            QVERIFY(journal->unfinished(QStringLiteral("id0")));
            return;
        }
        QCOMPARE(readFile(path), kept);
        if (journal) {
            QVERIFY(journal->refused());
            QCOMPARE(refusal([&] { journal->begin(QStringLiteral("id1"), QStringLiteral("/src/a.csv")); }),
                     message);
            QCOMPARE(refusal([&] { journal->refresh(); }), message);
            QCOMPARE(readFile(path), kept);
        }
    }

    // Only the last line of the journal can be a crash's cut (it has no line end,
    // or a later write closed it as cut). Any other damage means records were
    // lost, and read as a cut it had an interrupted file taken for a new one and
    // imported again in full: the journal is refused, named with its line, left
    // as it is, and so are the bytes kept beside it. Bytes kept whose records
    // are all closed (a kill before their removal) go.
    void journalRefusesDamage_data()
    {
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<QStringList>("kept");      // bytes kept beside it, by digest
        QTest::addColumn<QString>("refusal");       // what the refusal says after the path, "" when read
        QTest::addColumn<QStringList>("keptAfter"); // when read
        const QByteArray begun = journalRecord("begin\t%2Fsrc%2Fa.csv%7Caa\t%2Fsrc%2Fa.csv");
        const QByteArray posted = journalRecord("posted\t%2Fsrc%2Fa.csv%7Caa\tInvoice%20No%207");
        const QByteArray more = journalRecord("posted\t%2Fsrc%2Fa.csv%7Caa\tInvoice%20No%208");
        const auto withByte = [](QByteArray line, int at, char byte) {
            line[at] = byte;
            return line;
        };
        const auto flipped = [](QByteArray line, int at) {
            line[at] = char(line[at] ^ 0x04);
            return line;
        };
        const QString checkFails = QStringLiteral(" is damaged at line %1 (its check fails)");
        QTest::newRow("a NUL in a begin line")
            << withByte(begun, 20, '\0') + posted << QStringList{"aa"} << checkFails.arg(1) << QStringList();
        QTest::newRow("a flipped bit in a begin line")
            << flipped(begun, 20) + posted << QStringList{"aa"} << checkFails.arg(1) << QStringList();
        QTest::newRow("a flipped bit in a posted record, whole lines after it")
            << begun + flipped(posted, 30) + more << QStringList{"aa"} << checkFails.arg(2) << QStringList();
        QTest::newRow("a flipped bit in the last whole line")
            << begun + flipped(posted, 30) << QStringList{"aa"} << checkFails.arg(2) << QStringList();
        QTest::newRow("CR LF line ends") << QByteArray(begun + posted).replace("\n", "\r\n")
                                         << QStringList{"aa"} << checkFails.arg(1) << QStringList();
        QTest::newRow("random bytes before the first record")
            << QByteArray("\x93\x11\xfe") + begun + posted << QStringList{"aa"} << checkFails.arg(1)
            << QStringList();
        QTest::newRow("random lines before the first record")
            << QByteArray("\x93\x11\n\xfe\n") + begun + posted << QStringList{"aa"}
            << QStringLiteral(" is damaged at line 1 (it is no record)") << QStringList();
        QTest::newRow("records of an import whose begin is missing")
            << posted + more << QStringList{"aa"}
            << QStringLiteral(" is damaged at line 1 (a record of an import whose begin is missing)")
            << QStringList();
        QTest::newRow("a cut line closed by a bare line end, as older versions did")
            << begun + QByteArray("0123abcd\tposted\t%2Fsrc\n") + posted << QStringList{"aa"}
            << QStringLiteral(" is damaged at line 2 (it is no record)") << QStringList();
        QTest::newRow("kept bytes no record names: the journal emptied after a kill")
            << QByteArray() << QStringList{"aa"}
            << QStringLiteral(" is damaged after its line 0: no record in it names the bytes of an import "
                              "kept at %1/taken/aa")
            << QStringList();
        QTest::newRow("kept bytes no record names: the import's records cut away")
            << journalRecord("begin\t%2Fsrc%2Fb.csv%7Cbb\t%2Fsrc%2Fb.csv") << QStringList{"aa", "bb"}
            << QStringLiteral(" is damaged after its line 1: no record in it names the bytes of an import "
                              "kept at %1/taken/aa")
            << QStringList();
        QTest::newRow("a crash's cut of the last record is read")
            << begun + posted + more.chopped(3) << QStringList{"aa"} << QString() << QStringList{"aa"};
        QTest::newRow("a cut closed by a later write is read")
            << begun + posted.chopped(3) + "\x18\n" + more << QStringList{"aa"} << QString()
            << QStringList{"aa"};
        QTest::newRow("kept bytes of a filed import go")
            << begun + journalRecord("filed\t%2Fsrc%2Fa.csv%7Caa\t%2Fok%2Fa.csv") << QStringList{"aa"}
            << QString() << QStringList();
    }
    void journalRefusesDamage()
    {
        QFETCH(QByteArray, journal);
        QFETCH(QStringList, kept);
        QFETCH(QString, refusal);
        QFETCH(QStringList, keptAfter);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("batch.journal"));
        writeFile(path, journal);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("taken")));
        for (const QString& name : kept)
            writeFile(dir.filePath(QStringLiteral("taken/") + name), "kept bytes");
        QString said;
        try {
            const batch::BatchJournal opened(path);
        } catch (const batch::DamagedJournal& e) {
            said = e.description();
        }
        if (refusal.isEmpty()) {
            QCOMPARE(said, QString());
            QCOMPARE(filesOf(dir.filePath(QStringLiteral("taken"))), keptAfter);
            return;
        }
        const QString named = QStringLiteral("The batch journal ") + path +
                              (refusal.contains(QLatin1String("%1")) ? refusal.arg(dir.path()) : refusal);
        QVERIFY2(said.startsWith(named), qPrintable(said));
        QVERIFY2(said.endsWith(QLatin1String("no file is imported until someone has looked at it.")),
                 qPrintable(said));
        QCOMPARE(readFile(path), journal); // left as it is
        QCOMPARE(filesOf(dir.filePath(QStringLiteral("taken"))), kept);
    }

    // One record of every kind, written as the program writes it, is read back
    // the same at the journal's opening, and again from what that opening's
    // compaction wrote: a kind left out of the reading or the rewrite loses what
    // it recorded at the first or the second opening. Each kind needs its row.
    void journalKeepsEveryKindThroughOpeningAndCompaction_data()
    {
        QTest::addColumn<int>("kind");
        for (int kind = 0; kind < batch::RecordKindCount; ++kind)
            QTest::addRow("%s", batch::BatchJournal::kindText(batch::RecordKind(kind)).constData()) << kind;
    }
    void journalKeepsEveryKindThroughOpeningAndCompaction()
    {
        QFETCH(int, kind);
        using batch::BatchJournal;
        using batch::RecordKind;
        const QString a = QStringLiteral("/src/a.csv|aa"), b = QStringLiteral("/src/b.csv|bb");
        const std::vector<BatchJournal::Planned> plan{{1, 2, QStringLiteral("ALD01")},
                                                      {3, 5, QStringLiteral("B\tR")}};
        // What writes one record of each kind (after the begun import `a`).
        const std::map<RecordKind, std::function<void(BatchJournal&)>> writes{
            {RecordKind::Begin, [&](BatchJournal& j) { j.begin(b, QStringLiteral("/src/b.csv")); }},
            {RecordKind::Length, [&](BatchJournal& j) { j.begin(b, QStringLiteral("/src/b.csv"), 96); }},
            {RecordKind::Inode,
             [&](BatchJournal& j) {
                 j.begin(b, QStringLiteral("/src/b.csv"), -1, QStringLiteral("2049:77:123"));
             }},
            {RecordKind::Plan, [&](BatchJournal& j) { j.planned(a, plan); }},
            {RecordKind::Posted,
             [&](BatchJournal& j) {
                 j.planned(a, plan);
                 j.done(a, QStringLiteral("Invoice No 12"));
             }},
            {RecordKind::Unposted,
             [&](BatchJournal& j) {
                 j.planned(a, plan);
                 j.done(a, QString());
                 j.done(a, QStringLiteral("Invoice No 13"));
             }},
            {RecordKind::Error,
             [&](BatchJournal& j) {
                 j.errors(a, {QStringLiteral("No such account"), "x"});
             }},
            {RecordKind::Interrupted, [&](BatchJournal& j) { j.interrupted(a, true); }},
            {RecordKind::Moving, [&](BatchJournal& j) { j.moving(a, QStringLiteral("/ok/a1.csv"), false); }},
            {RecordKind::Failing, [&](BatchJournal& j) { j.moving(a, QStringLiteral("/err/a1.csv"), true); }},
            {RecordKind::FromTaken,
             [&](BatchJournal& j) { j.moving(a, QStringLiteral("/err/a1.csv"), true, true); }},
            {RecordKind::Unfiled,
             [&](BatchJournal& j) {
                 j.moving(a, QStringLiteral("/ok/a1.csv"), false);
                 j.unfiled(a, QStringLiteral("Permission denied: /ok"));
             }},
            {RecordKind::Vanished, [&](BatchJournal& j) { j.vanished(a); }},
            {RecordKind::Renamed, [&](BatchJournal& j) { j.adopt(b, a, false); }},
            {RecordKind::Copied, [&](BatchJournal& j) { j.adopt(b, a, true); }},
            {RecordKind::Filed,
             [&](BatchJournal& j) {
                 j.begin(b, QStringLiteral("/src/b.csv"));
                 j.filed(a, QStringLiteral("/ok/a1.csv"));
             }},
        };
        const auto write = writes.find(RecordKind(kind));
        if (write == writes.end())
            QFAIL("this kind of record has no row here: add what writes one");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("batch.journal"));
        const auto picture = [&](const BatchJournal& j) {
            return std::vector<std::optional<BatchJournal::Unfinished>>{j.unfinished(a), j.unfinished(b)};
        };
        std::vector<std::optional<BatchJournal::Unfinished>> written;
        {
            BatchJournal j(path);
            j.begin(a, QStringLiteral("/src/a.csv"), 40, QStringLiteral("2049:76"));
            write->second(j);
            written = picture(j);
        }
        const QByteArray text = BatchJournal::kindText(RecordKind(kind));
        QVERIFY2(readFile(path).contains('\t' + text + '\t'), "no record of its kind was written");
        QVERIFY(written != decltype(written)(2)); // something is unfinished
        const BatchJournal opened(path);
        QVERIFY(picture(opened) == written);
        const BatchJournal again(path); // reads what the first opening's compaction wrote
        QVERIFY(picture(again) == written);
        QCOMPARE(BatchJournal::compacted(readFile(path)), readFile(path));
    }

    void recordNotKnownAddedDuringAFile_data()
    {
        QTest::addColumn<bool>("afterItsMove"); // else before its import began
        QTest::addColumn<QString>("folder");    // where the file ends
        QTest::addColumn<int>("posted");
        QTest::newRow("before its import began: it stays") << false << "source" << 0;
        QTest::newRow("after its move, before its filing is recorded") << true << "success" << 2;
    }

    // A record this program does not know, added to the journal by a newer
    // program while a file is uploaded, is found by the next reading before a
    // write: nothing more is written (the move stays recorded as begun, repaired
    // at a later start), the mode stops after the file, and the error log and the
    // status bar say why. Passed over, the pass went on judging files by a
    // picture that lacks it.
    void recordNotKnownAddedDuringAFile()
    {
        QFETCH(bool, afterItsMove);
        QFETCH(QString, folder);
        QFETCH(int, posted);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString log = logIntoProgramFolder(*f);
        writeFile(rig.folder("source") + QStringLiteral("/orders.csv"), BatchCompany::importFile(2, 2));
        const QString journal = rig.journal->path();
        QByteArray kept;
        const auto plant = [&] {
            QFile file(journal);
            QVERIFY(file.open(QIODevice::Append));
            file.write(journalRecord("sealed\tid0\t"));
            file.close();
            kept = readFile(journal);
        };
        if (afterItsMove)
            rig.files.afterMove = [&](const QString&, const QString&) { plant(); };
        else
            rig.pump = plant;
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.scanTwiceAndPass();
        rig.files.afterMove = nullptr;
        rig.pump = nullptr;
        QVERIFY(!kept.isEmpty());
        QCOMPARE(readFile(journal), kept);
        QCOMPARE(filesOf(rig.folder(qPrintable(folder))).size(), 1);
        QCOMPARE(BatchCompany::posted(f->company).size(), posted);
        QVERIFY(!rig.context.state.batch.BatchRunning);
        QCOMPARE(rig.batchWindow.startCaption, QStringLiteral("&Start"));
        QCOMPARE(rig.batchWindow.statusPanel1,
                 QStringLiteral(
                     "Batch mode stopped: the batch journal holds a record this program does not know"));
        QCOMPARE(readFile(log),
                 "\"The batch journal " + journal.toUtf8() +
                     " holds a record this program does not know (\"sealed\"); it may have been "
                     "written by a newer version of Quillar. Batch mode was stopped.\"\r\n");
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
    }

    // A record written of an import this program does not know as begun (filed
    // meanwhile by another program of the user) made a picture of its own, which
    // a compaction while in use wrote back as a begun import of no source.
    void recordOfAnImportNotBegunMakesNone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("batch.journal"));
        const QString x = QStringLiteral("/src/x.csv|") + QString(64, QLatin1Char('1'));
        batch::BatchJournal journal(path);
        journal.done(x, QStringLiteral("Invoice No 3"));
        journal.vanished(x);
        journal.moving(x, QStringLiteral("/ok/x.csv"), false);
        QVERIFY(!journal.unfinished(x));
        QVERIFY(journal.moving().empty());
    }

    // The journal lived in the user's configuration folder whatever settings
    // store the installation used, so every demo folder shared one. It lives
    // beside the settings store (the user hive) of the installation that runs
    // batch mode.
    void journalLivesWithTheSettingsStore()
    {
        QTemporaryDir dir;
        const QByteArray before = qgetenv("QUILLAR_USER_HIVE");
        qputenv("QUILLAR_USER_HIVE", dir.filePath(QStringLiteral("demo/hives/user.hive")).toLocal8Bit());
        const QString path = batch::BatchJournal::defaultPath();
        qputenv("QUILLAR_USER_HIVE", before);
        QCOMPARE(path, dir.filePath(QStringLiteral("demo/hives/batch.journal")));
    }

    // A journal at the place older versions used (shared by every installation
    // of the user) is taken over, so that no unfinished import of this
    // installation's source folder is forgotten: those records join the journal
    // beside the settings store and their kept bytes move beside it; the other
    // folders' stay, and the former journal goes once none is left. A damaged one
    // is refused and left as it is.
    void formerJournalIsTakenOver_data()
    {
        QTest::addColumn<bool>("journalThere"); // one at the new place already
        QTest::addColumn<bool>("otherFolder");  // it holds an import of another folder too
        QTest::addColumn<bool>("damaged");
        QTest::newRow("none at the new place") << false << false << false;
        QTest::newRow("beside one at the new place") << true << false << false;
        QTest::newRow("another installation's import stays") << false << true << false;
        QTest::newRow("a damaged one is refused") << false << false << true;
    }
    void formerJournalIsTakenOver()
    {
        QFETCH(bool, journalThere);
        QFETCH(bool, otherFolder);
        QFETCH(bool, damaged);
        using batch::BatchJournal;
        const QString other = QStringLiteral("/other/x.csv|") + QString(64, QLatin1Char('e'));
        QTemporaryDir dir;
        const QString former = dir.filePath(QStringLiteral("config/quillar/batch.journal"));
        const QString path = dir.filePath(QStringLiteral("demo/hives/batch.journal"));
        const QString src = dir.filePath(QStringLiteral("src"));
        QVERIFY(QDir().mkpath(src));
        const QString a = src + QStringLiteral("/a.csv|") + QString(64, QLatin1Char('a'));
        const QString b = src + QStringLiteral("/b.csv|") + QString(64, QLatin1Char('b'));
        const QString c = src + QStringLiteral("/c.csv|cc");
        {
            BatchJournal old(former);
            old.begin(a, QStringLiteral("/src/a.csv"), 10);
            old.planned(a, {{1, 2, QStringLiteral("ALD01")}});
            old.done(a, QStringLiteral("Invoice No 4"));
            old.begin(c, QStringLiteral("/src/c.csv"));
            old.filed(c, QStringLiteral("/ok/c.csv"));
            if (otherFolder)
                old.begin(other, QStringLiteral("/other/x.csv"));
        }
        QVERIFY(QDir().mkpath(BatchJournal::keptFolder(former)));
        writeFile(BatchJournal::keptFolder(former) + QStringLiteral("/") + QString(64, QLatin1Char('a')),
                  "kept bytes");
        if (journalThere) {
            BatchJournal now(path);
            now.begin(b, QStringLiteral("/src/b.csv"));
        }
        if (damaged) {
            QByteArray bytes = readFile(former);
            bytes[20] = '\0';
            writeFile(former, bytes);
        }
        const QByteArray kept = readFile(former);
        try {
            BatchJournal::takeOver(former, path, src);
        } catch (const batch::DamagedJournal& e) {
            QVERIFY(damaged);
            QVERIFY2(e.description().startsWith(QStringLiteral("The batch journal ") + former +
                                                QStringLiteral(" is damaged at line 1")),
                     qPrintable(e.description()));
            QCOMPARE(readFile(former), kept);
            QCOMPARE(filesOf(BatchJournal::keptFolder(former)).size(), 1);
            return;
        }
        QVERIFY(!damaged);
        QCOMPARE(QFileInfo::exists(former), otherFolder);
        if (otherFolder) {
            const BatchJournal left(former);
            QVERIFY(left.unfinished(other));
            QVERIFY(!left.unfinished(a));
        }
        QCOMPARE(filesOf(BatchJournal::keptFolder(former)), QStringList());
        QCOMPARE(filesOf(BatchJournal::keptFolder(path)), QStringList{QString(64, QLatin1Char('a'))});
        const BatchJournal opened(path); // the kept bytes are named by a record
        QVERIFY(opened.unfinished(a));
        QCOMPARE(opened.unfinished(a)->posted(), QStringList{"Invoice No 4"});
        QCOMPARE(opened.unfinished(a)->length, qint64(10));
        QCOMPARE(bool(opened.unfinished(b)), journalThere);
        QVERIFY(!opened.unfinished(c));
        BatchJournal::takeOver(former, path, src); // nothing left to take over
        QCOMPARE(BatchJournal(path).unfinished(a)->posted(), QStringList{"Invoice No 4"});
    }

    // The journal grew by every file while the mode ran and was compacted only
    // at Start (1.41 KB a file: 125 MB after 90,000 files, read whole by the next
    // Start). It is compacted while in use once nothing is unfinished, or once
    // what is unfinished is a small part of it: its size stays bounded by the
    // unfinished work.
    void journalStaysBoundedByTheUnfinishedWork_data()
    {
        QTest::addColumn<bool>("oneLeftOpen"); // an import that never ends (its file went away)
        QTest::newRow("every file filed") << false;
        QTest::newRow("one import left unfinished all along") << true;
    }
    void journalStaysBoundedByTheUnfinishedWork()
    {
        QFETCH(bool, oneLeftOpen);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("batch.journal"));
        batch::BatchJournal journal(path);
        const QString gone = QStringLiteral("/src/gone.csv|") + QString(64, QLatin1Char('9'));
        if (oneLeftOpen) {
            journal.begin(gone, QStringLiteral("/src/gone.csv"), 40);
            journal.done(gone, QStringLiteral("Invoice No 1"));
            journal.vanished(gone);
        }
        qint64 largest = 0;
        for (int n = 0; n < 600; ++n) {
            const QString name = QStringLiteral("/src/orders%1.csv").arg(n);
            const QString id = name + QLatin1Char('|') + QString::number(n).repeated(8).left(64);
            journal.begin(id, name, 4000, QStringLiteral("2049:%1").arg(n));
            journal.planned(id, {{1, 2, QStringLiteral("ALD01")}, {3, 4, QStringLiteral("BIR02")}});
            journal.done(id, QStringLiteral("Invoice No %1").arg(2 * n));
            journal.done(id, QStringLiteral("Invoice No %1").arg(2 * n + 1));
            journal.moving(id, QStringLiteral("/ok/orders%1.csv").arg(n), false);
            journal.filed(id, QStringLiteral("/ok/orders%1.csv").arg(n));
            largest = std::max(largest, QFileInfo(path).size());
        }
        QVERIFY2(largest <= 80 * 1024, qPrintable(QString::number(largest)));
        const batch::BatchJournal again(path);
        QCOMPARE(bool(again.unfinished(gone)), oneLeftOpen);
        if (oneLeftOpen)
            QCOMPARE(again.unfinished(gone)->posted(), QStringList{"Invoice No 1"});
    }

    // A journal that cannot be written while the mode runs (a folder put in its
    // place, as a journal made immutable): each file's upload stops before
    // anything is posted, and one box and one error-log line say so, where each
    // file of each pass had its own (504 of each in 10 s). Once it can be written
    // again the files are imported, and a later failure is said again, once.
    void journalThatCannotBeWrittenIsSaidOnce()
    {
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString log = logIntoProgramFolder(*f);
        const auto send = [&](const char* name, int day) {
            writeFile(rig.folder("source") + QLatin1Char('/') + QLatin1String(name),
                      BatchCompany::importFile(1, 1, day));
        };
        send("a.csv", 1);
        send("b.csv", 2);
        send("c.csv", 3);
        const QString journal = rig.journal->path();
        const auto unwritable = [&] {
            QVERIFY(QFile::rename(journal, journal + QStringLiteral(".aside")));
            QVERIFY(QDir().mkdir(journal));
        };
        const auto writable = [&] {
            QVERIFY(QDir().rmdir(journal));
            QVERIFY(QFile::rename(journal + QStringLiteral(".aside"), journal));
        };
        const auto logLines = [&] { return readFile(log).count("\r\n"); };
        forms::ScopedScriptedMessages boxes;
        unwritable();
        rig.mode->start();
        rig.scanTwiceAndPass();
        rig.scanTwiceAndPass();
        QStringList shown = shownBoxes(boxes.service());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QStringLiteral("The batch journal ") + journal), qPrintable(shown[0]));
        QCOMPARE(logLines(), 1);
        QCOMPARE(BatchCompany::posted(f->company).size(), 0);
        QCOMPARE(filesOf(rig.folder("source")).size(), 3);

        writable();
        rig.scanTwiceAndPass();
        QCOMPARE(BatchCompany::posted(f->company).size(), 3);
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        QCOMPARE(shownBoxes(boxes.service()).size(), 1);

        send("d.csv", 4);
        send("e.csv", 5);
        unwritable();
        rig.scanTwiceAndPass();
        rig.scanTwiceAndPass();
        QCOMPARE(shownBoxes(boxes.service()).size(), 2);
        QCOMPARE(logLines(), 2);
        writable();
        rig.scanTwiceAndPass();
        QCOMPARE(BatchCompany::posted(f->company).size(), 5);
        QCOMPARE(filesOf(rig.folder("success")).size(), 5);
    }

    // A record that cannot be written (here past a file size limit, as on a full
    // disk) leaves nothing of itself, and the caller hears of it.
    void journalWriteThatFailsIsCutBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("batch.journal"));
        {
            batch::BatchJournal journal(path);
            journal.begin(QStringLiteral("id0"), QStringLiteral("/src/z.csv"));
        }
        const QByteArray kept = readFile(path);
        const testsupport::ChildOutcome outcome = testsupport::runInChild(
            [&] {
                batch::BatchJournal journal(path);
                try {
                    journal.begin(QStringLiteral("id1"), QString(200, QLatin1Char('x')));
                } catch (const basic::RuntimeError& e) {
                    return e.description().contains(QLatin1String("cannot be written: File too large")) ? 0
                                                                                                        : 2;
                }
                return 1;
            },
            testsupport::ChildLimits{rlim_t(kept.size() + 20)});
        QVERIFY(outcome.exited);
        QCOMPARE(outcome.code, 0);
        QCOMPARE(readFile(path), kept);
    }

    // The journal is opened as the program's own file: a link planted where it or
    // its rewrite goes, a FIFO or a second name of another file is refused, never
    // followed, written or waited on.
    void journalIsOpenedAsTheProgramsOwnFile_data()
    {
        QTest::addColumn<QString>("planted"); // what is put in place, and when
        QTest::addColumn<bool>("opens");
        QTest::newRow("a link where the rewrite goes") << "link at the rewrite" << true;
        QTest::newRow("a link in place of the journal") << "link at the journal" << false;
        QTest::newRow("a link put in its place while it is open") << "link later" << true;
        QTest::newRow("a FIFO in place of the journal") << "fifo" << false;
        QTest::newRow("a second name of another file") << "hard link" << false;
    }
    void journalIsOpenedAsTheProgramsOwnFile()
    {
        QFETCH(QString, planted);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("batch.journal"));
        const QString target = dir.filePath(QStringLiteral("precious.txt"));
        writeFile(target, "keep");
        const QByteArray name = QFile::encodeName(path);
        if (planted == QLatin1String("link at the rewrite"))
            QVERIFY(QFile::link(target, path + QStringLiteral(".new")));
        else if (planted == QLatin1String("link at the journal"))
            QVERIFY(QFile::link(target, path));
        else if (planted == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (planted == QLatin1String("hard link"))
            QCOMPARE(::link(QFile::encodeName(target).constData(), name.constData()), 0);

        // A FIFO must not be waited on: if the opening blocks, a writer lets it go.
        auto opening = std::async(std::launch::async, [&]() -> QString {
            try {
                batch::BatchJournal journal(path);
                if (planted == QLatin1String("link later")) {
                    QFile::remove(path);
                    QFile::link(target, path);
                    journal.begin(QStringLiteral("id1"), QStringLiteral("/src/a.csv"));
                }
                return QString();
            } catch (const basic::RuntimeError& e) {
                return e.description();
            }
        });
        if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            opening.wait();
            QFAIL("opening the journal blocked");
        }
        const QString refused = opening.get();
        if (opens && planted != QLatin1String("link later"))
            QCOMPARE(refused, QString());
        else
            QVERIFY2(refused.startsWith(QStringLiteral("The batch journal ") + path), qPrintable(refused));
        QCOMPARE(readFile(target), QByteArray("keep"));
        if (opens && planted != QLatin1String("link later"))
            QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
