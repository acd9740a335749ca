// Stage one and the connection against the package stand-in: its engine library,
// registered into this test's hives, and a company made by its tool.
#include "tests/import/ImportHarness.h"

#include "app/import/StageOne.h"
#include "app/import/VorlenConnection.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/forms/MessageService.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

const QString BinDir = QStringLiteral(QUILLAR_BIN_DIR);

// Starts the program, waits up to 60 seconds for it to finish, stores the exit code only when a
// pointer is given, and returns standard output alone, since standard error is never read.
QByteArray run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

// Creates a company in the folder "real" under the harness directory with vorlentool, then points
// the harness settings and its engine factory at that folder. Each test checks created before it
// relies on the folder.
struct RealCompany
{
    explicit RealCompany(ImportHarness& h) : harness(h), folder(h.dir.filePath(QStringLiteral("real")))
    {
        int code = -1;
        run(BinDir + QStringLiteral("/vorlentool"),
            {QStringLiteral("create"), QStringLiteral(QUILLAR_TEST_DATA "/import/company.json"), folder},
            &code);
        // created is true only when the create run exited with 0; callers initialise the code to
        // -1 before the run.
        created = code == 0;
        h.setSetting(QStringLiteral("VorlenDataPath"), folder);
        // "secret" is the password the connect rows treat as right; connect overwrites this
        // setting with each row's password.
        h.setSetting(QStringLiteral("VorlenPassword"), QStringLiteral("secret"));
        // Engine objects are made through automation::createObject by id, so the libraries that
        // initTestCase registered are the ones the context gets.
        h.context.createEngine = [](const QString& id) { return automation::createObject(id); };
    }
    // Output of vorlentool list for the folder; tests take it before and after a stage, and equal
    // output shows the stage wrote nothing to the company.
    QByteArray listing() const
    {
        return run(BinDir + QStringLiteral("/vorlentool"), {QStringLiteral("list"), folder});
    }

    ImportHarness& harness;
    QString folder;
    bool created = false;
};

} // namespace

class TestRealPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fails at once when vlvdoengine230.dll is absent, then registers both engine libraries with
    // regsvr in silent mode (/s) and needs exit code 0 for each.
    void initTestCase()
    {
        if (!QFile::exists(BinDir + QStringLiteral("/vdo/vlvdoengine230.dll")))
            QFAIL("the package stand-in is not built");
        for (const char* library : {"vlvdoengine230.dll", "VdoEng100.dll"}) {
            int code = -1;
            run(BinDir + QStringLiteral("/regsvr"),
                {BinDir + QStringLiteral("/vdo/") + QLatin1String(library), QStringLiteral("/s")}, &code);
            QCOMPARE(code, 0);
        }
    }

    // Rows with faults set VORLEN_FAULTS; clearing it after every test keeps an injected fault out
    // of the next row.
    void cleanup() { qunsetenv("VORLEN_FAULTS"); }

    // An empty expected message means the row must show no box at all.
    void connect_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("message");
        QTest::addRow("V23 connects") << "V23"
                                      << "secret" << QByteArray() << true << QString();
        QTest::addRow("V10 connects") << "V10"
                                      << "secret" << QByteArray() << true << QString();
        // A wrong password fails the connect and still shows no box.
        QTest::addRow("wrong password is refused silently") << "V23"
                                                            << "wrong" << QByteArray() << false << QString();
        // connect_raise makes Connect raise; the failure then shows exactly one box with this
        // text.
        QTest::addRow("Connect raising")
            << "V23"
            << "secret" << QByteArray("connect_raise") << false
            << "Connect failed (fault injected) . Enter correct Vorlen login in settings.";
    }

    void connect()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QByteArray, faults);
        QFETCH(bool, connected);
        QFETCH(QString, message);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        RealCompany company(h);
        QVERIFY(company.created);
        // Replaces the right password that RealCompany stored with the row's own.
        h.setSetting(QStringLiteral("VorlenPassword"), password);
        // The version code picks the engine library; the check on the command's first argument
        // expects programFolder/vdo/ followed by engineLibraryFor(code).
        h.window.corvelVersion = code;
        if (!faults.isEmpty())
            qputenv("VORLEN_FAULTS", faults);

        QCOMPARE(importer::ConnectToVorlen(h.context), connected);
        QCOMPARE(h.context.state.package.VdoConnected, connected);
        // One command is recorded whether the connect works or not.
        QCOMPARE(h.commands.size(), size_t(1));
        QCOMPARE(h.commands[0].second.value(0),
                 h.context.programFolder + QStringLiteral("/vdo/") + importer::engineLibraryFor(code));
        // The version "Aldwick" is read from the company the tool made, so it is checked only
        // after a successful connect.
        if (connected)
            QCOMPARE(h.window.version, QStringLiteral("Aldwick"));
        if (message.isEmpty()) {
            QVERIFY(boxes.service().shown().empty());
        } else {
            QCOMPARE(boxes.service().shown().size(), size_t(1));
            QCOMPARE(boxes.service().shown()[0].text, message);
        }
        // Disconnect clears VdoConnected in every row, the failed ones included.
        importer::DisconnectFromVorlen(h.context);
        QVERIFY(!h.context.state.package.VdoConnected);
    }

    // Runs stage one from the error list over three data lines against the made company, then
    // checks that it completed quietly with the company's decimal places and that the listing is
    // unchanged.
    void stageOneWalksAndPostsNothing()
    {
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        RealCompany company(h);
        QVERIFY(company.created);
        const QByteArray before = company.listing();
        h.writeLayout({"Transaction Type", "Account Reference", "Transaction Date", "Order Number"},
                      {"Account Reference"});
        h.writeImport("I,C001,01/12/2026,1\r\nI,C001,01/12/2026,2\r\nI,C002,01/12/2026,3\r\n");
        // Set beforehand so that the later check shows the stage left the flag set; the failing
        // tests show the stage clearing it.
        h.context.state.pass.StageOneCompleted = true;
        importer::ValidateImportFile(h.context, importer::CallerErrorList, QStringLiteral("validate"));
        QVERIFY(boxes.service().shown().empty());
        QCOMPARE(h.log.text, QString());
        QVERIFY(h.context.state.pass.StageOneCompleted);
        QCOMPARE(h.context.state.pass.StockUnitDP, 2.0);
        QCOMPARE(h.context.state.pass.StockQtyDP, 3.0);
        // TotalRows is one more than the three data lines.
        QCOMPARE(h.context.state.line.TotalRows, 4);
        importer::DisconnectFromVorlen(h.context);
        QCOMPARE(company.listing(), before);
    }

    // Feeds a file of NULs, high bytes and one very long line with the per-line check on, and
    // checks that neither the listing nor setup.dta changes.
    void badInputLeavesTheCompanyAlone()
    {
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        RealCompany company(h);
        QVERIFY(company.created);
        const QByteArray before = company.listing();
        // The bytes of setup.dta are taken before the run so that they can be compared byte for
        // byte afterwards.
        QFile setup(company.folder + QStringLiteral("/ACCDATA/setup.dta"));
        QVERIFY(setup.open(QIODevice::ReadOnly));
        const QByteArray setupBytes = setup.readAll();
        setup.close();
        // "1" turns on the per-line comma check.
        h.setSetting(QStringLiteral("CheckFileFormat"), QStringLiteral("1"));
        h.writeLayout({"Transaction Type", "Account Reference", "Transaction Date", "Order Number"},
                      {"Account Reference"});
        // sizeof minus one drops only the terminator the literal adds. Building from a length
        // keeps the embedded NULs that a C-string constructor would cut off.
        static const char nul[] = "I,C001,\0\0,1\r\n\0\0\0,,,\r\n\x01\xff,\xfe,\x80,\r\n";
        h.writeImport(QByteArray(nul, sizeof(nul) - 1) + QByteArray(100000, 'z') + "\r\n");
        h.context.state.pass.StageOneCompleted = true;
        importer::ValidateImportFile(h.context, importer::CallerMainWindow, QStringLiteral("validate"));
        QVERIFY(!h.context.state.pass.StageOneCompleted);
        QCOMPARE(h.errors.rows.size(), size_t(1));
        QCOMPARE(h.errors.rows[0].lineNo, QStringLiteral("4"));
        QCOMPARE(company.listing(), before);
        // The file is reopened so that its bytes can be compared with those read before the run.
        QVERIFY(setup.open(QIODevice::ReadOnly));
        QCOMPARE(setup.readAll(), setupBytes);
    }
};

QTEST_GUILESS_MAIN(TestRealPackage)

#include "tst_RealPackage.moc"
