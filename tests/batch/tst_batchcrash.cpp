// Batch mode killed while it imports a file: inside the commit of one of its
// documents, just after a commit and before the import heard of it, after the
// import committed everything but before the file was moved, and after the move;
// at the system calls of a move onto another disk; after a journal write a full
// disk cut short. The next run must not post the file's documents a second
// time, even when the file grew or was renamed meanwhile: it files the file into
// the error folder, its error file naming every document that was or may have
// been posted.
#include "tests/batch/BatchRig.h"
#include "tests/support/FileEdits.h"
#include "tests/support/MachineSkip.h"
#include "tests/support/RemovedByBytes.h"
#include "tests/support/ScratchFileSystems.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace batchtest;
using batch::BatchJournal;

namespace {

const QString BinDir = QStringLiteral(QUILLAR_BIN_DIR);

struct ChildRun
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    QString output;
    bool killed() const { return status == QProcess::CrashExit && code == SIGKILL; }
    bool succeeded() const { return status == QProcess::NormalExit && code == 0; }
};

int number(const QJsonValue& document)
{
    return document.toObject().value(QStringLiteral("INVOICE_NUMBER")).toInt();
}

QStringList errorFileLines(const QString& path)
{
    return QString::fromLatin1(readFile(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Document d (from 0) of BatchCompany::importFile(n, 2): its rows and customer.
QString rowsOf(int d)
{
    static const char* const accounts[] = {"ALD01", "BIR02", "CED03"};
    return QStringLiteral("rows %1 to %2, Account Reference %3")
        .arg(2 * d + 1)
        .arg(2 * d + 2)
        .arg(QLatin1String(accounts[d % 3]));
}

// A fresh company and a work folder with its source folder.
struct Folders
{
    QTemporaryDir dir;
    QString company = dir.filePath(QStringLiteral("company"));
    QString work = dir.filePath(QStringLiteral("work"));
    Folders()
    {
        BatchCompany::create(company);
        QDir(work).mkpath(QStringLiteral("source"));
    }
};

} // namespace

class TestBatchCrash : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_problem;

    // `addressSpace`: a bound on the child's address space in bytes (0: none; none
    // in the sanitizer builds, whose shadow memory needs far more).
    ChildRun runChild(const QString& work, const QString& company, const QString& faults,
                      const QString& kill = {}, const QStringList& options = {}, const QString& killAt = {},
                      [[maybe_unused]] rlim_t addressSpace = 0)
    {
        QProcess child;
        child.setProcessEnvironment(childEnvironment(faults, killAt));
#if !defined(__SANITIZE_ADDRESS__)
        if (addressSpace != 0)
            child.setChildProcessModifier([addressSpace] {
                const rlimit limit{addressSpace, addressSpace};
                ::setrlimit(RLIMIT_AS, &limit);
            });
#endif
        QStringList arguments{work, company, m_dir.filePath(QStringLiteral("config"))};
        if (!kill.isEmpty())
            arguments << kill;
        arguments << options;
        child.start(BinDir + QStringLiteral("/batch_crash_child"), arguments);
        ChildRun run;
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
            run.status = QProcess::CrashExit;
            run.output = QStringLiteral("the child did not finish");
            return run;
        }
        run.status = child.exitStatus();
        run.code = child.exitCode();
        run.output = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
        return run;
    }

    // The run after a recovery that found the interrupted file changed: it
    // succeeds quietly, the one document posted before the kill stays the only
    // one, and the error folder holds `bytes` beside an error file saying the
    // file changed, the journal left with nothing open. `lines`: that error
    // file's lines.
    void filedAsChangedAfterTheInterruption(const Folders& folders, const QByteArray& bytes,
                                            QStringList& lines)
    {
        const QString& work = folders.work;
        const ChildRun again = runChild(work, folders.company, {});
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(again.output, QString());
        QCOMPARE(BatchCompany::posted(folders.company).size(), 1);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        QCOMPARE(filesOf(work + QStringLiteral("/success")), QStringList());
        const QStringList filed = filesOf(work + QStringLiteral("/error"));
        QCOMPARE(filed.size(), 2);
        QCOMPARE(readFile(work + QStringLiteral("/error/") + filed[0]), bytes);
        lines = errorFileLines(work + QStringLiteral("/error/") + filed[1]);
        QVERIFY2(lines.contains(QStringLiteral("\"The file changed after the interruption; what it holds now "
                                               "was not imported\"")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(BatchJournal::compacted(readFile(work + QStringLiteral("/batch.journal"))), QByteArray());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(registerEngine(m_problem), qPrintable(m_problem));
        BatchCompany::writeLayout(m_dir.filePath(QStringLiteral("config")));
    }

    void killedWhileImporting_data()
    {
        QTest::addColumn<QString>("faults");
        QTest::addColumn<QString>("kill");
        // How the file was added to before the next run: "" not at all, "in place",
        // or "new file": saved through a new file renamed over it, as most programs
        // save (once imported again whole, the posted documents posted again).
        QTest::addColumn<QString>("grown");
        QTest::addColumn<int>("postedBefore"); // documents the killed run committed
        QTest::addColumn<int>("recorded");     // of those, the ones it heard of
        QTest::newRow("inside the commit of the second document") << "kill_at=commit:2"
                                                                  << ""
                                                                  << "" << 1 << 1;
        QTest::newRow("inside the commit of the first document") << "kill_at=item:1"
                                                                 << ""
                                                                 << "" << 0 << 0;
        QTest::newRow("just after the second commit") << "kill_at=committed:2"
                                                      << ""
                                                      << "" << 2 << 1;
        QTest::newRow("just after the first commit, then the file grew") << "kill_at=committed:1"
                                                                         << ""
                                                                         << "in place" << 1 << 0;
        QTest::newRow("just after the first commit, then saved grown through a new file")
            << "kill_at=committed:1"
            << ""
            << "new file" << 1 << 0;
        QTest::newRow("between the last commit and the move") << ""
                                                              << "--kill-before-move"
                                                              << "" << 3 << 3;
        QTest::newRow("before the move, then the file grew") << ""
                                                             << "--kill-before-move"
                                                             << "in place" << 3 << 3;
        QTest::newRow("before the move, then saved grown through a new file") << ""
                                                                              << "--kill-before-move"
                                                                              << "new file" << 3 << 3;
    }
    void killedWhileImporting()
    {
        QFETCH(QString, faults);
        QFETCH(QString, kill);
        QFETCH(QString, grown);
        QFETCH(int, postedBefore);
        QFETCH(int, recorded);
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const QString source = work + QStringLiteral("/source/orders.csv");
        writeFile(source, BatchCompany::importFile(3, 2));

        const ChildRun killed = runChild(work, company, faults, kill);
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        const QJsonArray posted = BatchCompany::posted(company);
        QCOMPARE(posted.size(), postedBefore);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList{"orders.csv"});
        QByteArray bytes = BatchCompany::importFile(3, 2);
        if (!grown.isEmpty()) {
            // The writer finished its job: two more documents.
            bytes = BatchCompany::importFile(5, 2);
            if (grown == QLatin1String("new file"))
                testsupport::renameOver(source, bytes);
            else
                writeFile(source, bytes);
        }

        // The next run finds the file begun and never filed.
        const ChildRun again = runChild(work, company, {});
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(again.output, QString()); // no box
        QCOMPARE(BatchCompany::posted(company).size(), postedBefore);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        QCOMPARE(filesOf(work + QStringLiteral("/success")), QStringList());
        const QStringList filed = filesOf(work + QStringLiteral("/error"));
        QCOMPARE(filed.size(), 2);
        QVERIFY2(filed[1].endsWith(QLatin1String("_ERRORLOG.CSV")) &&
                     filed[1].startsWith(QFileInfo(filed[0]).baseName()),
                 qPrintable(filed.join(QLatin1Char(' '))));
        QCOMPARE(readFile(work + QStringLiteral("/error/") + filed[0]), bytes);

        QStringList expected{QStringLiteral("\"The import of this file was interrupted before the file was "
                                            "filed; it was not imported again\"")};
        if (!grown.isEmpty())
            expected << QStringLiteral("\"The file changed after the interruption; what it holds now was "
                                       "not imported\"");
        for (int i = 0; i < recorded; ++i)
            expected << QStringLiteral("\"Already posted: Invoice No %1\"").arg(number(posted.at(i)));
        // The document after the last one recorded may have been posted: it is named
        // with its rows, the others are listed as not posted.
        for (int d = recorded; d < 3; ++d)
            expected << (d == recorded ? QStringLiteral("\"May have been posted, check the ledger: %1\"")
                                       : QStringLiteral("\"Not posted: %1\""))
                            .arg(rowsOf(d));
        QStringList lines = errorFileLines(work + QStringLiteral("/error/") + filed[1]);
        QVERIFY(!lines.isEmpty() && lines.takeFirst().startsWith(QStringLiteral("\"Error Description ")));
        QCOMPARE(lines, expected);
    }

    // An Update that raises part-way: the file fails, and its error file names the
    // document whose commit raised as one that may have been posted.
    void updateRaisesWhileImporting()
    {
        const Folders folders;
        const QString& work = folders.work;
        writeFile(work + QStringLiteral("/source/orders.csv"), BatchCompany::importFile(3, 2));
        const ChildRun run = runChild(work, folders.company, QStringLiteral("raise=Update:3021"));
        QVERIFY2(run.succeeded(), qPrintable(run.output));
        const QStringList filed = filesOf(work + QStringLiteral("/error"));
        QCOMPARE(filed.size(), 2);
        const QStringList lines = errorFileLines(work + QStringLiteral("/error/") + filed[1]);
        QVERIFY2(
            lines.contains(QStringLiteral("\"May have been posted, check the ledger: %1\"").arg(rowsOf(0))),
            qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // A failed file killed after its move, before its error file: the next run
    // writes the error file from what the journal kept, with the file's errors.
    void killedAfterMovingAFailedFile()
    {
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        writeFile(work + QStringLiteral("/source/bad.csv"),
                  BatchCompany::importFile(2, 2).replace("BIR02", "ZZZ99"));

        const ChildRun killed = runChild(work, company, {}, QStringLiteral("--kill-after-move"));
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        QCOMPARE(filesOf(work + QStringLiteral("/error")).size(), 1); // no error file yet

        const ChildRun again = runChild(work, company, {});
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(again.output, QString());
        QCOMPARE(BatchCompany::posted(company).size(), 0);
        const QStringList filed = filesOf(work + QStringLiteral("/error"));
        QCOMPARE(filed.size(), 2);
        QVERIFY(filed[1].startsWith(QFileInfo(filed[0]).baseName() + QStringLiteral("_ERRORLOG")));
        const QStringList lines = errorFileLines(work + QStringLiteral("/error/") + filed[1]);
        QVERIFY2(lines.size() >= 2 &&
                     lines[1].startsWith(QStringLiteral("\"Account No ZZZ99 does not exist")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // Killed after a failing file's move, before its error file: recovery looks
    // for the error file it would write among the names it may have. A large
    // file put under the first name was read whole to be compared (a sparse
    // file of 2 GiB ended the run with bad_alloc under a 1.5 GiB limit): a file of
    // another size than the lines recovery writes is not that error file, unread.
    void errorFileOfAnotherSizeIsNeverRead()
    {
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        writeFile(work + QStringLiteral("/source/bad.csv"),
                  BatchCompany::importFile(2, 2).replace("BIR02", "ZZZ99"));
        const ChildRun killed = runChild(work, company, {}, QStringLiteral("--kill-after-move"));
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        const QStringList moved = filesOf(work + QStringLiteral("/error"));
        QCOMPARE(moved.size(), 1); // no error file yet
        const QString planted = work + QStringLiteral("/error/") + QFileInfo(moved[0]).baseName() +
                                QStringLiteral("_ERRORLOG.CSV");
        {
            QFile large(planted);
            QVERIFY(large.open(QIODevice::WriteOnly));
            QVERIFY(large.resize(qint64(2) << 30)); // sparse
        }

        const ChildRun again = runChild(work, company, {}, {}, {}, {}, rlim_t(3) << 29);
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(again.output, QString());
        QCOMPARE(QFileInfo(planted).size(), qint64(2) << 30); // left alone
        const QStringList filed = filesOf(work + QStringLiteral("/error"));
        QCOMPARE(filed.size(), 3); // the file, the planted one, its error file under a stamped name
        const QString written =
            filed.filter(QStringLiteral("_ERRORLOG")).filter(QRegularExpression("\\d\\.CSV$")).value(0);
        QVERIFY2(!written.isEmpty(), qPrintable(filed.join(QLatin1Char(' '))));
        const QStringList lines = errorFileLines(work + QStringLiteral("/error/") + written);
        QVERIFY2(lines.size() >= 2 &&
                     lines[1].startsWith(QStringLiteral("\"Account No ZZZ99 does not exist")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(BatchJournal::compacted(readFile(work + QStringLiteral("/batch.journal"))), QByteArray());
    }

    // A file killed after its move, its filing not recorded, then a new file of the
    // same name: the new one is a file of its own and is imported.
    void killedAfterMovingThenANewFileOfTheSameName()
    {
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const QString source = work + QStringLiteral("/source/orders.csv");
        writeFile(source, BatchCompany::importFile(2, 2));
        const ChildRun killed = runChild(work, company, {}, QStringLiteral("--kill-after-move"));
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        QCOMPARE(BatchCompany::posted(company).size(), 2);

        writeFile(source, BatchCompany::importFile(3, 1, 10));
        const ChildRun again = runChild(work, company, {});
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(BatchCompany::posted(company).size(), 5);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        QCOMPARE(filesOf(work + QStringLiteral("/success")).size(), 2);
        QCOMPARE(filesOf(work + QStringLiteral("/error")), QStringList());
    }

    // A record whose file is gone (removed before the restart, or filed by a killed
    // run and then taken away downstream) never captures the next file of its name:
    // that one is imported in full.
    void recordWhoseFileIsGone_data()
    {
        QTest::addColumn<QString>("faults");
        QTest::addColumn<QString>("kill");
        QTest::addColumn<int>("postedBefore");
        QTest::addColumn<bool>("copyKept"); // the bytes taken still beside the journal
        QTest::newRow("killed inside a commit, removed before the restart") << "kill_at=commit:2"
                                                                            << "" << 1 << true;
        QTest::newRow("killed inside a commit, removed before the restart, no copy kept")
            << "kill_at=commit:2"
            << "" << 1 << false;
        // Killed right after the move's rename, before its copy was let go: the
        // copy cannot tell this from a move killed before its rename whose file was
        // then renamed over, so it is filed too, rather than lose those bytes.
        QTest::newRow("killed after the move, taken away downstream") << ""
                                                                      << "--kill-after-move" << 2 << true;
        QTest::newRow("killed after the move, taken away downstream, no copy kept")
            << ""
            << "--kill-after-move" << 2 << false;
    }
    void recordWhoseFileIsGone()
    {
        QFETCH(QString, faults);
        QFETCH(QString, kill);
        QFETCH(int, postedBefore);
        QFETCH(bool, copyKept);
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const QString source = work + QStringLiteral("/source/orders.csv");
        const QByteArray bytes = BatchCompany::importFile(2, 2);
        writeFile(source, bytes);
        const ChildRun killed = runChild(work, company, faults, kill);
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        const QJsonArray posted = BatchCompany::posted(company);
        QCOMPARE(posted.size(), postedBefore);
        for (const QString& folder : {QStringLiteral("/source/"), QStringLiteral("/success/")}) {
            for (const QString& name : filesOf(work + folder))
                QVERIFY(QFile::remove(work + folder + name));
        }
        if (!copyKept) {
            for (const QString& name : filesOf(work + QStringLiteral("/taken")))
                QVERIFY(QFile::remove(work + QStringLiteral("/taken/") + name));
        }

        const QByteArray next = BatchCompany::importFile(3, 1, 10);
        writeFile(source, next);
        const ChildRun again = runChild(work, company, {});
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(again.output, QString());
        QCOMPARE(BatchCompany::posted(company).size(), postedBefore + 3);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        const QStringList loaded = filesOf(work + QStringLiteral("/success"));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(readFile(work + QStringLiteral("/success/") + loaded[0]), next);
        // The bytes a killed run posted from, still kept, are filed as its
        // interrupted import; without them the record is closed.
        const QStringList filed = filesOf(work + QStringLiteral("/error"));
        QCOMPARE(filed.size(), copyKept ? 2 : 0);
        if (copyKept) {
            QCOMPARE(readFile(work + QStringLiteral("/error/") + filed[0]), bytes);
            QVERIFY(
                errorFileLines(work + QStringLiteral("/error/") + filed[1])
                    .contains(QStringLiteral("\"Already posted: Invoice No %1\"").arg(number(posted.at(0)))));
        }
        QCOMPARE(filesOf(work + QStringLiteral("/taken")), QStringList());
        QCOMPARE(BatchJournal::compacted(readFile(work + QStringLiteral("/batch.journal"))), QByteArray());
    }

    // ---- a target another file took

    // A move killed after its `moving` record and before its rename, whose dated
    // name another file then takes: a second batch mode on another source folder
    // filing its own orders.csv into the shared success folder, or "orders.CSV"
    // beside "orders.csv". The target does not hold the journalled bytes, so the
    // move is not taken as done: the file is filed under a name not yet taken, as
    // an interrupted import, and posted once.
    void targetTakenByAnotherFile_data()
    {
        QTest::addColumn<bool>("secondSource"); // the other file comes from another source folder
        QTest::addColumn<bool>("grown");        // the killed run's file grew before the next run
        QTest::newRow("another batch mode's orders.csv") << true << false;
        QTest::newRow("orders.CSV beside orders.csv") << false << false;
        QTest::newRow("orders.CSV beside orders.csv, which grew") << false << true;
    }
    void targetTakenByAnotherFile()
    {
        QFETCH(bool, secondSource);
        QFETCH(bool, grown);
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const QByteArray bytes = BatchCompany::importFile(3, 2);
        const QByteArray otherBytes = BatchCompany::importFile(2, 1, 10);
        writeFile(work + QStringLiteral("/source/orders.csv"), bytes);
        const ChildRun killed = runChild(work, company, {}, {}, {}, QStringLiteral("rename:1:/success/"));
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        QCOMPARE(BatchCompany::posted(company).size(), 3);
        QCOMPARE(filesOf(work + QStringLiteral("/success")), QStringList());
        const QByteArray filedBytes = grown ? BatchCompany::importFile(5, 2) : bytes;
        if (grown)
            writeFile(work + QStringLiteral("/source/orders.csv"), filedBytes);

        const QString other =
            secondSource ? work + QStringLiteral("/source2") : work + QStringLiteral("/source");
        QVERIFY(QDir().mkpath(other));
        writeFile(other + (secondSource ? QStringLiteral("/orders.csv") : QStringLiteral("/orders.CSV")),
                  otherBytes);
        if (secondSource) {
            const ChildRun second = runChild(work, company, {}, {}, {QStringLiteral("--source"), other});
            QVERIFY2(second.succeeded(), qPrintable(second.output));
        }
        const ChildRun again = runChild(work, company, {});
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(again.output, QString());
        QCOMPARE(BatchCompany::posted(company).size(), 5);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        const QStringList loaded = filesOf(work + QStringLiteral("/success"));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(readFile(work + QStringLiteral("/success/") + loaded[0]), otherBytes);
        const QStringList filed = filesOf(work + QStringLiteral("/error"));
        QCOMPARE(filed.size(), 2);
        QCOMPARE(readFile(work + QStringLiteral("/error/") + filed[0]), filedBytes);
        const QStringList lines = errorFileLines(work + QStringLiteral("/error/") + filed[1]);
        QVERIFY2(lines.size() == (grown ? 6 : 5) &&
                     lines[1].startsWith(QStringLiteral("\"The import of this file was interrupted")) &&
                     lines[2].startsWith(grown ? QStringLiteral("\"The file changed")
                                               : QStringLiteral("\"Already")) &&
                     lines.last().startsWith(QStringLiteral("\"Already posted: ")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(BatchJournal::compacted(readFile(work + QStringLiteral("/batch.journal"))), QByteArray());
    }

    // ---- error files

    // Killed between an error file's creation and its write, or after the move of a
    // failed file whose error file's name an older error file holds: the next run
    // never takes an empty or older file for the one it journalled. It writes the
    // file's own error file whole, and leaves no part of one behind.
    void errorFileNeverTakenEmptyOrOlder_data()
    {
        QTest::addColumn<QString>("faults"); // a first run killed inside a commit
        QTest::addColumn<QString>("killAt");
        QTest::addColumn<QString>("kill");
        QTest::addColumn<bool>("older");       // an older error file of the name is there
        QTest::addColumn<QString>("expected"); // a line the error file must hold
        QTest::newRow("a failing file, killed before its error file is written")
            << ""
            << "write:1:_ERRORLOG"
            << "" << false << "\"Account No ZZZ99 does not exist";
        QTest::newRow("an interrupted file, killed before its error file is written")
            << "kill_at=commit:2"
            << "write:1:_ERRORLOG"
            << "" << false << "\"Already posted: Invoice No ";
        QTest::newRow("a failing file killed after its move, an older error file of its name")
            << ""
            << ""
            << "--kill-after-move" << true << "\"Account No ZZZ99 does not exist";
    }
    void errorFileNeverTakenEmptyOrOlder()
    {
        QFETCH(QString, faults);
        QFETCH(QString, killAt);
        QFETCH(QString, kill);
        QFETCH(bool, older);
        QFETCH(QString, expected);
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        QByteArray bytes = BatchCompany::importFile(3, 2);
        if (faults.isEmpty())
            bytes.replace("BIR02", "ZZZ99");
        writeFile(work + QStringLiteral("/source/orders.csv"), bytes);
        if (!faults.isEmpty()) {
            const ChildRun first = runChild(work, company, faults);
            QVERIFY2(first.killed(), qPrintable(first.output));
        }
        const int posted = int(BatchCompany::posted(company).size());
        const ChildRun killed = runChild(work, company, {}, kill, {}, killAt);
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        const QString errorFolder = work + QStringLiteral("/error/");
        QString filedName;
        for (const QString& name : filesOf(errorFolder)) {
            if (!name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".csv")))
                filedName = name;
        }
        QVERIFY2(!filedName.isEmpty(), qPrintable(filesOf(errorFolder).join(QLatin1Char(' '))));
        const QString olderName = QFileInfo(filedName).completeBaseName() + QStringLiteral("_ERRORLOG.CSV");
        const QByteArray olderBytes = "\"Error Description 01/01/2026\"\r\n\"Another file's error\"\r\n";
        if (older)
            writeFile(errorFolder + olderName, olderBytes);

        const ChildRun again = runChild(work, company, {});
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(again.output, QString());
        QCOMPARE(int(BatchCompany::posted(company).size()), posted);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        const QStringList filed = filesOf(errorFolder);
        QCOMPARE(filed.size(), older ? 3 : 2);
        QCOMPARE(filed[0], filedName);
        QCOMPARE(readFile(errorFolder + filedName), bytes);
        if (older)
            QCOMPARE(readFile(errorFolder + olderName), olderBytes);
        // Its own error file: whole, with its lines.
        const QString own = older ? filed[2] : filed[1];
        QVERIFY2(own.startsWith(QFileInfo(filedName).completeBaseName() + QStringLiteral("_ERRORLOG")),
                 qPrintable(own));
        const QStringList lines = errorFileLines(errorFolder + own);
        QVERIFY2(lines.size() >= 2 && lines[0].startsWith(QStringLiteral("\"Error Description ")) &&
                     std::any_of(lines.begin(), lines.end(),
                                 [&](const QString& line) { return line.startsWith(expected); }),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(BatchJournal::compacted(readFile(work + QStringLiteral("/batch.journal"))), QByteArray());
    }

    // An interrupted file renamed before the next run, that run killed once the
    // renamed file took the import over (before its move), and the file then
    // written to in place: the record taken over knew the file by its bytes
    // alone, so the edited file was taken for a new one, the kept bytes filed as
    // the interrupted import and the edited file imported again whole. The file
    // taken over is the file taken: its record keeps knowing it by its identity.
    void renamedInterruptedFileEditedAfterItWasTakenOver()
    {
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const QString source = work + QStringLiteral("/source/orders.csv");
        const QString renamed = work + QStringLiteral("/source/orders.csv.done");
        writeFile(source, BatchCompany::importFile(3, 2));
        const ChildRun first = runChild(work, company, QStringLiteral("kill_at=commit:2"));
        QVERIFY2(first.killed(), qPrintable(first.output));
        QCOMPARE(BatchCompany::posted(company).size(), 1);
        QVERIFY(QFile::rename(source, renamed));
        const ChildRun second = runChild(work, company, {}, {}, {}, QStringLiteral("rename:1:/error/"));
        QVERIFY2(second.killed(), qPrintable(second.output));
        QByteArray edited = BatchCompany::importFile(3, 2);
        const qsizetype at = edited.indexOf(",1,");
        QVERIFY(at > 0);
        edited[at + 1] = '7';
        testsupport::rewriteInPlace(renamed, edited);

        QStringList lines;
        filedAsChangedAfterTheInterruption(folders, edited, lines);
    }

    // An interrupted file renamed within the folder and then saved again grown
    // through a new file (a sender marking it done, then adding to it), or
    // written to in place: not at its path, nor of its bytes, it was imported
    // whole as a new file. The file taken, or a file that begins with the bytes
    // of an unfinished import no longer at its path, is that import, whatever
    // its name.
    void interruptedFileRenamedThenChanged_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("saved again grown through a new file") << false;
        QTest::newRow("written to in place") << true;
    }
    void interruptedFileRenamedThenChanged()
    {
        QFETCH(bool, inPlace);
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const QString source = work + QStringLiteral("/source/orders.csv");
        const QString renamed = work + QStringLiteral("/source/orders.csv.done");
        writeFile(source, BatchCompany::importFile(3, 2));
        const ChildRun first = runChild(work, company, QStringLiteral("kill_at=commit:2"));
        QVERIFY2(first.killed(), qPrintable(first.output));
        QCOMPARE(BatchCompany::posted(company).size(), 1);
        QVERIFY(QFile::rename(source, renamed));
        QByteArray bytes = BatchCompany::importFile(5, 2);
        if (inPlace) {
            bytes = BatchCompany::importFile(3, 2);
            bytes[bytes.indexOf(",1,") + 1] = '7';
            testsupport::rewriteInPlace(renamed, bytes);
        } else {
            testsupport::renameOver(renamed, bytes);
        }

        QStringList lines;
        filedAsChangedAfterTheInterruption(folders, bytes, lines);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(
            lines.contains(QStringLiteral("\"Its import began under the name ") + source + QLatin1Char('"')),
            qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // An interrupted file saved again grown through a new file, and recovery
    // killed right after it moved that file into the error folder: the target
    // holds neither the file taken nor the journalled bytes, but a file that
    // begins with them, which is that import. Taken for a move that never
    // finished, the record stayed open and the error file was never written.
    void grownFileKilledInItsFilingAsInterrupted()
    {
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const QString source = work + QStringLiteral("/source/orders.csv");
        writeFile(source, BatchCompany::importFile(3, 2));
        const ChildRun first = runChild(work, company, QStringLiteral("kill_at=committed:1"));
        QVERIFY2(first.killed(), qPrintable(first.output));
        QCOMPARE(BatchCompany::posted(company).size(), 1);
        const QByteArray bytes = BatchCompany::importFile(5, 2);
        testsupport::renameOver(source, bytes);
        const ChildRun recovery =
            runChild(work, company, {}, {}, {}, QStringLiteral("rename:1:/error/:after"));
        QVERIFY2(recovery.killed(), qPrintable(recovery.output));

        QStringList lines;
        filedAsChangedAfterTheInterruption(folders, bytes, lines);
    }

    // An interrupted file's bytes sent again under another name while recovery
    // files it, and recovery killed before that filing is complete (before its
    // error file, or right after its move): the record was taken as closed once
    // the move was repaired, and the file sent again was imported as new. A
    // record stays open until its filing is complete, and its bytes are that
    // import under any name: the file sent again is filed as interrupted too.
    void interruptedBytesSentAgainDuringRecovery_data()
    {
        QTest::addColumn<QString>("killAt");
        QTest::newRow("killed before its error file is written") << "write:1:_ERRORLOG";
        QTest::newRow("killed right after its move") << "rename:1:/error/:after";
    }
    void interruptedBytesSentAgainDuringRecovery()
    {
        QFETCH(QString, killAt);
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const QByteArray bytes = BatchCompany::importFile(3, 2);
        writeFile(work + QStringLiteral("/source/orders.csv"), bytes);
        const ChildRun first = runChild(work, company, QStringLiteral("kill_at=commit:2"));
        QVERIFY2(first.killed(), qPrintable(first.output));
        QCOMPARE(BatchCompany::posted(company).size(), 1);
        const ChildRun recovery = runChild(work, company, {}, {}, {}, killAt);
        QVERIFY2(recovery.killed(), qPrintable(recovery.output));
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        writeFile(work + QStringLiteral("/source/resent.csv"), bytes);

        const ChildRun again = runChild(work, company, {});
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(again.output, QString());
        QCOMPARE(BatchCompany::posted(company).size(), 1);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        QCOMPARE(filesOf(work + QStringLiteral("/success")), QStringList());
        const QStringList filed = filesOf(work + QStringLiteral("/error"));
        QCOMPARE(filed.size(), 4);
        for (const QString& name : filed) {
            if (!name.endsWith(QLatin1String("_ERRORLOG.CSV")))
                QCOMPARE(readFile(work + QStringLiteral("/error/") + name), bytes);
            else
                QVERIFY2(errorFileLines(work + QStringLiteral("/error/") + name)
                                 .filter(QStringLiteral("\"Already posted: Invoice No "))
                                 .size() == 1,
                         qPrintable(name));
        }
        QCOMPARE(BatchJournal::compacted(readFile(work + QStringLiteral("/batch.journal"))), QByteArray());
    }

    // A journal compacted while the mode runs, by the filing that closed the last
    // unfinished import, and a kill once the compaction took the journal's place
    // and before that import's kept bytes went: the bytes were named by no record
    // any more, and every later Start was refused as for a damaged journal. The
    // import before: a file of many documents (the journal past the size worth a
    // rewrite), killed once it was moved, so that the next run's repair closes it.
    void compactionKilledBeforeTheKeptBytesGo()
    {
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const int documents = 250;
        writeFile(work + QStringLiteral("/source/orders.csv"), BatchCompany::importFile(documents, 1));
        const ChildRun killed = runChild(work, company, {}, QStringLiteral("--kill-after-move"));
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        QVERIFY(QFileInfo(work + QStringLiteral("/batch.journal")).size() > 64 * 1024);
        const QString kept = BatchJournal::keptFolder(work + QStringLiteral("/batch.journal"));
        QCOMPARE(filesOf(kept).size(), 1);
        // The opening's rewrite is the first; the compaction after the repair's
        // filing the second.
        const ChildRun repair =
            runChild(work, company, {}, {}, {}, QStringLiteral("rename:2:batch.journal.new:after"));
        QVERIFY2(repair.killed(), qPrintable(repair.output));
        QCOMPARE(BatchJournal::compacted(readFile(work + QStringLiteral("/batch.journal"))), QByteArray());

        const ChildRun again = runChild(work, company, {});
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(again.output, QString());
        QCOMPARE(BatchCompany::posted(company).size(), documents);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        QCOMPARE(filesOf(work + QStringLiteral("/success")).size(), 1);
        QCOMPARE(filesOf(work + QStringLiteral("/error")), QStringList());
        QCOMPARE(filesOf(kept), QStringList());
    }

    // A second program on a source folder made again at the path of a first one
    // at work files from the same path as the first: it leaves the first one's
    // filing to it while the first holds the file, never writing that file's
    // error file beside it (two writers of one error file left it empty or cut,
    // or a part copy behind).
    void filingOfAnotherProgramAtWorkIsLeftToIt()
    {
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const QString source = work + QStringLiteral("/source");
        const QString errorFolder = work + QStringLiteral("/error/");
        QByteArray failing = BatchCompany::importFile(3, 2);
        failing.replace("BIR02", "ZZZ99");
        writeFile(source + QStringLiteral("/orders.csv"), failing);
        const auto errorFiles = [&] {
            QStringList found;
            for (const QString& name : filesOf(errorFolder)) {
                if (name.contains(QLatin1String("_ERRORLOG")))
                    found << name;
            }
            return found;
        };

        // The first stops just before it writes its error file, the file held.
        QProcess first;
        first.setProcessEnvironment(childEnvironment({}, QStringLiteral("write:1:_ERRORLOG:stop")));
        first.start(BinDir + QStringLiteral("/batch_crash_child"),
                    {work, company, m_dir.filePath(QStringLiteral("config"))});
        QVERIFY(first.waitForStarted());
        const auto stopped = [&] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(first.processId()));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray text = stat.readAll();
            const qsizetype end = text.lastIndexOf(')');
            return end > 0 && text.mid(end + 2, 1) == "T";
        };
        QTRY_VERIFY_WITH_TIMEOUT(stopped(), 60000);
        const QStringList partMade = errorFiles();
        QCOMPARE(partMade.size(), 1);
        QVERIFY2(partMade[0].startsWith(QLatin1Char('.')), qPrintable(partMade[0]));

        // Its source folder made again; a second program on the new one, with a
        // file of its own.
        QVERIFY(QDir().rename(source, source + QStringLiteral(".gone")));
        QVERIFY(QDir().mkpath(source));
        writeFile(source + QStringLiteral("/more.csv"), BatchCompany::importFile(1, 1, 5));
        const ChildRun second = runChild(work, company, {});
        QVERIFY2(second.succeeded(), qPrintable(second.output));
        QCOMPARE(int(BatchCompany::posted(company).size()), 1);
        QCOMPARE(errorFiles(), partMade); // the first one's part untouched, no error file beside it

        // Continued, the first finishes its filing, whole.
        ::kill(pid_t(first.processId()), SIGCONT);
        QVERIFY(first.waitForFinished(120000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromLocal8Bit(first.readAllStandardOutput()), QString());
        QCOMPARE(first.exitCode(), 0);
        const QStringList filed = errorFiles();
        QCOMPARE(filed.size(), 1);
        QVERIFY2(!filed[0].startsWith(QLatin1Char('.')), qPrintable(filed[0]));
        const QStringList lines = errorFileLines(errorFolder + filed[0]);
        QVERIFY2(lines.size() >= 2 && lines[0].startsWith(QStringLiteral("\"Error Description ")) &&
                     std::any_of(lines.begin(), lines.end(),
                                 [](const QString& line) {
                                     return line.startsWith(
                                         QLatin1String("\"Account No ZZZ99 does not exist"));
                                 }),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(int(BatchCompany::posted(company).size()), 1);
    }

    // ---- a move onto another disk, killed at its system calls

    // The success and error folders on another file system: a file is copied there
    // under a part name, flushed, renamed into place, and only then removed from
    // the source folder. Killed between the rename and the removal, the file lies
    // in both folders: the next run finishes the move instead of importing it again.
    // Killed before the rename, a whole part copy is left: the next run removes it,
    // and the status list never shows it.
    void killedInAMoveOntoAnotherDisk_data()
    {
        QTest::addColumn<QString>("killAt");
        QTest::addColumn<bool>("interruptedFirst"); // a kill before the move, then this one while filing it
        QTest::addColumn<bool>("partLeft");         // the kill leaves a part copy
        QTest::newRow("loaded file, at the removal of its source") << "unlink:1:/source/" << false << false;
        QTest::newRow("interrupted file, at the removal of its source")
            << "unlink:1:/source/" << true << false;
        QTest::newRow("loaded file, at the rename of its part copy") << "rename:1:.moving" << false << true;
        QTest::newRow("loaded file, at the flush of its part copy") << "fsync:1:.moving" << false << true;
    }
    void killedInAMoveOntoAnotherDisk()
    {
        QFETCH(QString, killAt);
        QFETCH(bool, interruptedFirst);
        QFETCH(bool, partLeft);
        const testsupport::ScratchFileSystem other = testsupport::ScratchFileSystem::other();
        if (!other.valid())
            QUILLAR_SKIP_FOR_MACHINE(qPrintable(QStringLiteral("no second file system: ") + other.problem));
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const QString success = other.filePath(QStringLiteral("success"));
        const QString error = other.filePath(QStringLiteral("error"));
        QVERIFY(QDir().mkpath(success) && QDir().mkpath(error));
        const QStringList filing{QStringLiteral("--success"), success, QStringLiteral("--error"), error};
        const QByteArray bytes = BatchCompany::importFile(3, 2);
        writeFile(work + QStringLiteral("/source/orders.csv"), bytes);

        if (interruptedFirst) {
            const ChildRun first = runChild(work, company, {}, QStringLiteral("--kill-before-move"), filing);
            QVERIFY2(first.killed(), qPrintable(first.output));
        }
        const ChildRun killed = runChild(work, company, {}, {}, filing, killAt);
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        QCOMPARE(BatchCompany::posted(company).size(), 3);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList{"orders.csv"});
        const QString filedInto = interruptedFirst ? error : success;
        const QStringList left = filesOf(filedInto);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].startsWith(QLatin1Char('.')) && left[0].endsWith(QLatin1String(".moving")),
                 partLeft);
        if (partLeft) {
            batch::RealFileSystem files;
            const auto rows =
                batch::deriveBatchStatus(files, success, error, work + QStringLiteral("/source"));
            QCOMPARE(rows.size(), size_t(1)); // the pending file alone, not the part copy
            QCOMPARE(rows[0].name, QStringLiteral("orders.csv"));
        }

        const ChildRun again = runChild(work, company, {}, {}, filing);
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(again.output, QString());
        QCOMPARE(BatchCompany::posted(company).size(), 3);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        // Filed once: where the move was going, or (a part copy left) as interrupted.
        const bool asInterrupted = interruptedFirst || partLeft;
        QCOMPARE(filesOf(success).size(), asInterrupted ? 0 : 1);
        const QStringList filed = filesOf(error);
        QCOMPARE(filed.size(), asInterrupted ? 2 : 0);
        if (asInterrupted) {
            QCOMPARE(readFile(error + QLatin1Char('/') + filed[0]), bytes);
            const QStringList lines = errorFileLines(error + QLatin1Char('/') + filed[1]);
            QVERIFY2(lines.size() == 5 &&
                         lines[1].startsWith(QStringLiteral("\"The import of this file was "
                                                            "interrupted")) &&
                         lines[2].startsWith(QStringLiteral("\"Already posted: ")),
                     qPrintable(lines.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(readFile(success + QLatin1Char('/') + filesOf(success)[0]), bytes);
        }
        QCOMPARE(BatchJournal::compacted(readFile(work + QStringLiteral("/batch.journal"))), QByteArray());
    }

    // The same with a name in Latin-1 bytes (as a Windows share writes it): the
    // journal, the part copy and the finished move keep the name's bytes, so the
    // next run finds the source left behind and removes it instead of importing it
    // again, and removes the part copy a kill left.
    void latin1NameKilledInAMoveOntoAnotherDisk_data()
    {
        QTest::addColumn<QString>("killAt");
        QTest::addColumn<bool>("partLeft");
        QTest::newRow("at the removal of its source") << "unlink:1:/source/" << false;
        QTest::newRow("at the rename of its part copy") << "rename:1:.moving" << true;
    }
    void latin1NameKilledInAMoveOntoAnotherDisk()
    {
        QFETCH(QString, killAt);
        QFETCH(bool, partLeft);
        const testsupport::ScratchFileSystem other = testsupport::ScratchFileSystem::other();
        if (!other.valid())
            QUILLAR_SKIP_FOR_MACHINE(qPrintable(QStringLiteral("no second file system: ") + other.problem));
        const Folders folders;
        const QString& company = folders.company;
        const QString success = other.filePath(QStringLiteral("success"));
        const QString error = other.filePath(QStringLiteral("error"));
        QVERIFY(QDir().mkpath(success) && QDir().mkpath(error));
        const QStringList filing{QStringLiteral("--success"), success, QStringLiteral("--error"), error};
        const testsupport::RemovedByBytes cleanup(other.path()), cleanupSource(folders.work);
        const auto rawNames = [](const QString& folder) {
            QList<QByteArray> names;
            if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
                while (const dirent* e = ::readdir(dir))
                    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                        names << QByteArray(e->d_name);
                ::closedir(dir);
            }
            std::sort(names.begin(), names.end());
            return names;
        };
        const QByteArray source = QFile::encodeName(folders.work + QStringLiteral("/source"));
        const QByteArray bytes = BatchCompany::importFile(3, 2);
        // Filed names carry the day the child files them on, without leading zeros.
        const QDate today = QDate::currentDate();
        const QByteArray day = QByteArray::number(today.year()) + QByteArray::number(today.month()) +
                               QByteArray::number(today.day());
        {
            const int fd = ::open(source + "/caf\xe9.csv", O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            QCOMPARE(::close(fd), 0);
        }

        const ChildRun killed = runChild(folders.work, company, {}, {}, filing, killAt);
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        QCOMPARE(BatchCompany::posted(company).size(), 3);
        QCOMPARE(rawNames(QFile::decodeName(source)), QList<QByteArray>{"caf\xe9.csv"});
        QCOMPARE(rawNames(success),
                 QList<QByteArray>{partLeft ? ".caf\xe9" + day + "1.csv.moving" : "caf\xe9" + day + "1.csv"});

        const ChildRun again = runChild(folders.work, company, {}, {}, filing);
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(again.output, QString());
        QCOMPARE(BatchCompany::posted(company).size(), 3);
        QCOMPARE(rawNames(QFile::decodeName(source)), QList<QByteArray>());
        if (partLeft) {
            QCOMPARE(rawNames(success), QList<QByteArray>());
            QCOMPARE(rawNames(error),
                     (QList<QByteArray>{"caf\xe9" + day + "1.csv", "caf\xe9" + day + "1_ERRORLOG.CSV"}));
        } else {
            QCOMPARE(rawNames(success), QList<QByteArray>{"caf\xe9" + day + "1.csv"});
            QCOMPARE(rawNames(error), QList<QByteArray>());
        }
        QCOMPARE(BatchJournal::compacted(readFile(folders.work + QStringLiteral("/batch.journal"))),
                 QByteArray());
    }

    // ---- a full disk

    // The journal's disk is full when a file's import begins: its first record is
    // cut short. That stops the import before anything is posted, and leaves no
    // fragment for the next record to join: room again, the next pass's records
    // are read back whole, so a kill inside its second commit does not have the
    // file imported again.
    void journalWriteCutShortByAFullDisk()
    {
        testsupport::ScratchFileSystem small = testsupport::ScratchFileSystem::tmpfs("64k");
        if (!small.valid())
            QUILLAR_SKIP_FOR_MACHINE(
                qPrintable(QStringLiteral("no small file system to fill: ") + small.problem));
        const Folders folders;
        const QString& company = folders.company;
        const QString work = small.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(work + QStringLiteral("/source")));
        const QString journal = work + QStringLiteral("/batch.journal");
        // An old record kept by the journal, so long that the next one no longer
        // fits the disk's last free bytes once it is full.
        const auto seed = [&](int padding) {
            QFile::remove(journal);
            batch::BatchJournal j(journal);
            j.begin(QStringLiteral("/gone/pad.csv|ff"), QString(padding, QLatin1Char('x')));
            j.vanished(QStringLiteral("/gone/pad.csv|ff"));
            return int(QFileInfo(journal).size());
        };
        const int bare = seed(0);
        QCOMPARE(seed(4096 - 100 - bare), 4096 - 100);
        const QString source = work + QStringLiteral("/source/orders.csv");
        writeFile(source, BatchCompany::importFile(3, 2));
        const QString filler = small.filePath(QStringLiteral("filler"));
        const QStringList fill{QStringLiteral("--fill"), filler};

        // The disk full: the file's first record cannot be written.
        const ChildRun full = runChild(work, company, {}, {}, fill);
        QVERIFY2(full.succeeded(), qPrintable(full.output));
        QVERIFY2(full.output.contains(QStringLiteral("cannot be written: No space left on device")),
                 qPrintable(full.output));
        QCOMPARE(BatchCompany::posted(company).size(), 0);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList{"orders.csv"});
        QCOMPARE(QFileInfo(journal).size(), 4096 - 100); // no fragment
        QVERIFY(QFile::remove(filler));

        // Again in one run: the write fails, room comes back, the next pass is
        // killed inside its second commit.
        const ChildRun killed = runChild(work, company, QStringLiteral("kill_at=commit:2"), {},
                                         fill + QStringList{QStringLiteral("--passes"), QStringLiteral("2")});
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        const QJsonArray posted = BatchCompany::posted(company);
        QCOMPARE(posted.size(), 1);

        const ChildRun again = runChild(work, company, {});
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(BatchCompany::posted(company).size(), 1);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        const QStringList filed = filesOf(work + QStringLiteral("/error"));
        QCOMPARE(filed.size(), 2);
        QStringList lines = errorFileLines(work + QStringLiteral("/error/") + filed[1]);
        QVERIFY(!lines.isEmpty());
        lines.removeFirst();
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("\"The import of this file was interrupted before the file "
                                             "was filed; it was not imported again\""),
                              QStringLiteral("\"Already posted: Invoice No %1\"").arg(number(posted.at(0))),
                              QStringLiteral("\"May have been posted, check the ledger: %1\"").arg(rowsOf(1)),
                              QStringLiteral("\"Not posted: %1\"").arg(rowsOf(2))}));
    }

    // ---- a journal damaged between runs

    // Killed inside the commit of a file's second document, then the journal is
    // damaged otherwise than a crash cuts it: read as a crash's cut, the file was
    // taken for a new one and imported again in full. Start is refused with a box
    // naming the journal and its line, and nothing is imported, however often it
    // is tried, until someone has looked at it.
    void journalDamagedAfterAKill_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said"); // after "The batch journal <path> is damaged"
        QTest::newRow("emptied") << "emptied"
                                 << " after its line 0: no record in it names the bytes";
        QTest::newRow("removed") << "removed"
                                 << " after its line 0: no record in it names the bytes";
        QTest::newRow("a NUL in its begin line") << "nul"
                                                 << " at line 1 (its check fails)";
        QTest::newRow("a flipped bit in its begin line") << "flip"
                                                         << " at line 1 (its check fails)";
        QTest::newRow("a flipped bit in its posted record") << "flip posted"
                                                            << " at line 7 (its check fails)";
        QTest::newRow("CR LF line ends") << "crlf"
                                         << " at line 1 (its check fails)";
        QTest::newRow("random bytes before the first record") << "random"
                                                              << " at line 1 (its check fails)";
        QTest::newRow("its begin line removed")
            << "no begin"
            << " at line 1 (a record of an import whose begin is missing)";
        QTest::newRow("kept bytes of another import that no record names")
            << "kept"
            << " after its line 7: no record in it names the bytes";
    }
    void journalDamagedAfterAKill()
    {
        QFETCH(QString, damage);
        QFETCH(QString, said);
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        writeFile(work + QStringLiteral("/source/orders.csv"), BatchCompany::importFile(3, 2));
        const ChildRun killed = runChild(work, company, QStringLiteral("kill_at=commit:2"));
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        QCOMPARE(BatchCompany::posted(company).size(), 1);
        const QString journal = work + QStringLiteral("/batch.journal");
        QByteArray bytes = readFile(journal);
        // begin, length, inode, three plans, the first document posted
        QCOMPARE(bytes.count('\n'), 7);
        const qsizetype posted = bytes.indexOf("\tposted\t");
        if (damage == QLatin1String("emptied"))
            bytes.clear();
        else if (damage == QLatin1String("nul"))
            bytes[20] = '\0';
        else if (damage == QLatin1String("flip"))
            bytes[20] = char(bytes[20] ^ 0x01);
        else if (damage == QLatin1String("flip posted"))
            bytes[posted + 12] = char(bytes[posted + 12] ^ 0x10);
        else if (damage == QLatin1String("crlf"))
            bytes.replace("\n", "\r\n");
        else if (damage == QLatin1String("random"))
            bytes.prepend(QByteArray("\x8f\x02\xd1\x7f", 4));
        else if (damage == QLatin1String("no begin"))
            bytes.remove(0, bytes.indexOf('\n') + 1);
        else if (damage == QLatin1String("kept"))
            writeFile(work + QStringLiteral("/taken/") + QString(64, QLatin1Char('e')), "other bytes\r\n");
        if (damage == QLatin1String("removed"))
            QVERIFY(QFile::remove(journal));
        else
            writeFile(journal, bytes);

        for (int run = 0; run < 2; ++run) {
            const ChildRun again = runChild(work, company, {});
            QCOMPARE(again.code, 3); // Start refused
            QVERIFY2(again.output.startsWith(QStringLiteral("box Quillar: The batch journal ") + journal +
                                             QStringLiteral(" is damaged") + said),
                     qPrintable(again.output));
            QVERIFY2(again.output.contains(QLatin1String("Batch mode was not started.")),
                     qPrintable(again.output));
            QCOMPARE(BatchCompany::posted(company).size(), 1);
            QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList{"orders.csv"});
            QCOMPARE(filesOf(work + QStringLiteral("/success")), QStringList());
            QCOMPARE(filesOf(work + QStringLiteral("/error")), QStringList());
            QCOMPARE(filesOf(work + QStringLiteral("/taken")).size(),
                     damage == QLatin1String("kept") ? 2 : 1);
        }
    }

    // A file past the memory bound, whose copy the temporary folder cannot take
    // (full, or missing): no fault of the file. It stays in the source folder to
    // be tried again, neither filed as failed nor journalled; the box names the
    // temporary folder and the reason.
    void temporaryFolderThatCannotHoldTheCopy_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("full") << false;
        QTest::newRow("missing") << true;
    }
    void temporaryFolderThatCannotHoldTheCopy()
    {
        QFETCH(bool, missing);
        const testsupport::ScratchFileSystem small =
            missing ? testsupport::ScratchFileSystem() : testsupport::ScratchFileSystem::tmpfs("256k");
        if (!missing && !small.valid())
            QUILLAR_SKIP_FOR_MACHINE(QStringLiteral("no small file system to fill: ") + small.problem);
        const Folders folders;
        const QString& work = folders.work;
        const QString source = work + QStringLiteral("/source/orders.csv");
        // Past 32 MiB, within the line count and the line length.
        writeFile(source, BatchCompany::importFile(3, 2) + (QByteArray(1000000, 'x') + "\r\n").repeated(34));
        const QString temporary = missing ? work + QStringLiteral("/no such folder") : small.path();
        const QStringList fill =
            missing ? QStringList()
                    : QStringList{QStringLiteral("--fill"), temporary + QStringLiteral("/filler")};

        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary));
        const ChildRun run = runChild(work, folders.company, {}, {}, fill);
        qputenv("TMPDIR", saved);
        QVERIFY2(run.succeeded(), qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("Path/File access error (") +
                                     QString::fromLocal8Bit(std::strerror(missing ? ENOENT : ENOSPC)) +
                                     QStringLiteral("): the temporary folder ") + temporary),
                 qPrintable(run.output));
        QCOMPARE(BatchCompany::posted(folders.company).size(), 0);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList{"orders.csv"});
        QCOMPARE(filesOf(work + QStringLiteral("/error")), QStringList());
        QCOMPARE(filesOf(work + QStringLiteral("/success")), QStringList());
        QCOMPARE(BatchJournal::compacted(readFile(work + QStringLiteral("/batch.journal"))), QByteArray());
    }

    // Killed after a commit, or just before the rename that files the file itself
    // (every document posted), then a sender renames a new file over the name
    // before the next run: the file taken is gone from the source folder and never
    // reached its target, so its bytes, kept beside the journal, are filed as the
    // interrupted import (naming what was posted); the new file is a new one and
    // is imported. Nothing is posted twice or lost.
    void killedThenRenamedOver_data()
    {
        QTest::addColumn<int>("documents"); // of the file taken, two lines each
        QTest::addColumn<QString>("faults");
        QTest::addColumn<QString>("killAt");
        QTest::addColumn<int>("postedBefore"); // by the killed run
        QTest::addColumn<bool>("namesWhatWasPosted");
        QTest::newRow("after a commit") << 3 << "kill_at=commit:2"
                                        << "" << 1 << true;
        QTest::newRow("before the move") << 2 << ""
                                         << "rename:1:/success/" << 2 << false;
    }
    void killedThenRenamedOver()
    {
        QFETCH(int, documents);
        QFETCH(QString, faults);
        QFETCH(QString, killAt);
        QFETCH(int, postedBefore);
        QFETCH(bool, namesWhatWasPosted);
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const QString source = work + QStringLiteral("/source/orders.csv");
        const QByteArray bytes = BatchCompany::importFile(documents, 2);
        writeFile(source, bytes);
        const ChildRun killed = runChild(work, company, faults, {}, {}, killAt);
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        const QJsonArray posted = BatchCompany::posted(company);
        QCOMPARE(posted.size(), postedBefore);
        QCOMPARE(filesOf(work + QStringLiteral("/success")), QStringList());
        const QByteArray next = BatchCompany::importFile(2, 1, 10);
        testsupport::renameOver(source, next);

        const ChildRun again = runChild(work, company, {});
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(BatchCompany::posted(company).size(), postedBefore + 2);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        const QStringList loaded = filesOf(work + QStringLiteral("/success"));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(readFile(work + QStringLiteral("/success/") + loaded[0]), next);
        const QStringList filed = filesOf(work + QStringLiteral("/error"));
        QCOMPARE(filed.size(), 2);
        QCOMPARE(readFile(work + QStringLiteral("/error/") + filed[0]), bytes);
        if (namesWhatWasPosted) {
            QStringList lines = errorFileLines(work + QStringLiteral("/error/") + filed[1]);
            QVERIFY(!lines.isEmpty());
            lines.removeFirst();
            QCOMPARE(
                lines,
                (QStringList{QStringLiteral("\"The import of this file was interrupted before the file "
                                            "was filed; it was not imported again\""),
                             QStringLiteral("\"Already posted: Invoice No %1\"").arg(number(posted.at(0))),
                             QStringLiteral("\"May have been posted, check the ledger: %1\"").arg(rowsOf(1)),
                             QStringLiteral("\"Not posted: %1\"").arg(rowsOf(2)),
                             QStringLiteral("\"Another file put under its name since was left to be "
                                            "imported\"")}));
        }
        QCOMPARE(filesOf(work + QStringLiteral("/taken")), QStringList()); // the kept copy went
    }

    // An interrupted file renamed over by a new file, and the new file renamed
    // away within the folder before the next run (a sender's clean-up): no file
    // came under the old name again, so the bytes the killed run posted from
    // stayed beside the journal, out of sight, their record open. At Start, a
    // record whose file is gone under any name has its kept bytes filed as the
    // interrupted import, naming what was posted; the new file is imported.
    void interruptedFileWhoseNameNoFileTakesAgain()
    {
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const QString source = work + QStringLiteral("/source/orders.csv");
        const QByteArray bytes = BatchCompany::importFile(3, 2);
        writeFile(source, bytes);
        const ChildRun first = runChild(work, company, QStringLiteral("kill_at=commit:2"));
        QVERIFY2(first.killed(), qPrintable(first.output));
        QCOMPARE(BatchCompany::posted(company).size(), 1);
        const QByteArray next = BatchCompany::importFile(2, 1, 10);
        testsupport::renameOver(source, next);
        QVERIFY(QFile::rename(source, work + QStringLiteral("/source/xorders.csv")));

        const ChildRun again = runChild(work, company, {});
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(again.output, QString());
        QCOMPARE(BatchCompany::posted(company).size(), 3);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        const QStringList loaded = filesOf(work + QStringLiteral("/success"));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(readFile(work + QStringLiteral("/success/") + loaded[0]), next);
        const QStringList filed = filesOf(work + QStringLiteral("/error"));
        QCOMPARE(filed.size(), 2);
        QCOMPARE(readFile(work + QStringLiteral("/error/") + filed[0]), bytes);
        QVERIFY(errorFileLines(work + QStringLiteral("/error/") + filed[1])
                    .contains(QStringLiteral("\"Already posted: Invoice No %1\"")
                                  .arg(number(BatchCompany::posted(company).at(0)))));
        QCOMPARE(filesOf(work + QStringLiteral("/taken")), QStringList());
        QCOMPARE(BatchJournal::compacted(readFile(work + QStringLiteral("/batch.journal"))), QByteArray());
    }

    // ---- a file under another name

    // An interrupted file renamed before the next run, or sent again under another
    // name while it stays: the same bytes are the same import, filed as interrupted
    // and not posted again. Also when a file of other bytes has come under its old
    // name and is dealt with first: that one is a file of its own (neither the file
    // taken, by its inode, nor one beginning with its bytes), imported, and the
    // renamed one is still filed as the interrupted import.
    // A spreadsheet's "Unicode" text is known by the same measure as any file:
    // its own bytes within the import's bounds, for the journal and recovery.
    void interruptedFileUnderAnotherName_data()
    {
        QTest::addColumn<bool>("originalStays");
        QTest::addColumn<bool>("newUnderOldName");
        QTest::addColumn<bool>("utf16");
        QTest::newRow("renamed") << false << false << false;
        QTest::newRow("sent again under another name") << true << false << false;
        QTest::newRow("renamed, and another file under its old name") << false << true << false;
        QTest::newRow("UTF-16, renamed") << false << false << true;
        QTest::newRow("UTF-16, renamed, and another file under its old name") << false << true << true;
    }
    void interruptedFileUnderAnotherName()
    {
        QFETCH(bool, originalStays);
        QFETCH(bool, newUnderOldName);
        QFETCH(bool, utf16);
        const Folders folders;
        const QString& company = folders.company;
        const QString& work = folders.work;
        const QString source = work + QStringLiteral("/source/orders.csv");
        const QString renamed = work + QStringLiteral("/source/resent.csv");
        const QByteArray bytes =
            utf16 ? QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                                   .encode(QString::fromLatin1(BatchCompany::importFile(3, 2))))
                  : BatchCompany::importFile(3, 2);
        writeFile(source, bytes);
        const ChildRun killed = runChild(work, company, QStringLiteral("kill_at=commit:2"));
        QVERIFY2(killed.killed(), qPrintable(killed.output));
        const QJsonArray posted = BatchCompany::posted(company);
        QCOMPARE(posted.size(), 1);
        if (originalStays)
            writeFile(renamed, bytes);
        else
            QVERIFY(QFile::rename(source, renamed));
        if (newUnderOldName)
            writeFile(source, BatchCompany::importFile(2, 1, 10));

        const ChildRun again = runChild(work, company, {});
        QVERIFY2(again.succeeded(), qPrintable(again.output));
        QCOMPARE(BatchCompany::posted(company).size(), newUnderOldName ? 3 : 1);
        QCOMPARE(filesOf(work + QStringLiteral("/source")), QStringList());
        QCOMPARE(filesOf(work + QStringLiteral("/success")).size(), newUnderOldName ? 1 : 0);
        const QStringList filed = filesOf(work + QStringLiteral("/error"));
        QCOMPARE(filed.size(), originalStays ? 4 : 2);
        for (const QString& name : filed) {
            if (!name.contains(QLatin1String("_ERRORLOG")))
                continue;
            QStringList lines = errorFileLines(work + QStringLiteral("/error/") + name);
            QVERIFY(!lines.isEmpty());
            lines.removeFirst();
            QStringList expected{
                QStringLiteral("\"The import of this file was interrupted before the file was "
                               "filed; it was not imported again\"")};
            if (name.startsWith(QLatin1String("resent")))
                expected << QStringLiteral("\"Its import began under the name %1\"").arg(source);
            expected << QStringLiteral("\"Already posted: Invoice No %1\"").arg(number(posted.at(0)))
                     << QStringLiteral("\"May have been posted, check the ledger: %1\"").arg(rowsOf(1))
                     << QStringLiteral("\"Not posted: %1\"").arg(rowsOf(2));
            QCOMPARE(lines, expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestBatchCrash)
#include "tst_batchcrash.moc"
