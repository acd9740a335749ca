// The demo kit of scripts/run-demo: the set-up tool is run into a temporary folder
// as the script runs it, then the real import (RunImport with the field checks,
// against the package stand-in) runs on each demo file with the settings the tool
// stored. The demo files must keep doing what docs/demo.md promises.
#include "tools/demo/DemoKit.h"

#include "tests/import/FakeViews.h"

#include "app/import/ImportContext.h"
#include "app/import/LayoutFiles.h"
#include "app/import/VorlenConnection.h"
#include "app/import/driver/ImportDriver.h"
#include "app/mainwindow/password/LoginPassword.h"

#include "package/company/CompanyFolder.h"
#include "package/company/Ledger.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/forms/MessageService.h"
#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using demo::DemoPaths;

namespace {

// Result of one run of the set-up tool; exitCode stays -1 when the run times out or the process
// does not exit normally, so a test expecting 0 or 2 fails rather than passes.
struct SetupRun
{
    int exitCode = -1;
    QString output, errors;
};

// What one import showed and posted, as a user would read it.
struct ImportOutcome
{
    QStringList messages; // title, tab, text
    QStringList log;      // lines of the import log
    QStringList errors;   // error-list rows: line | column | message | value
    QStringList posted;   // documents posted by this import
    // Each entry is one failed registration run, holding the program, its arguments and its
    // standard error; importsTheDemoFiles compares this first so a registration failure shows its
    // cause before the mismatches it causes.
    QStringList problems; // the registration command failed
};

// A missing or unreadable file reads as an empty byte array, with no error reported.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens the ledger of the demo company's data folder on every call and lists all its documents;
// runImport takes the count before and after an import to pick out the new ones.
QJsonArray postedDocuments(const DemoPaths& paths)
{
    const QString accdata = company::folder::accdataOf(paths.company);
    return company::Ledger::open(company::folder::ledgerFileOf(accdata))->listDocuments();
}

QString money(const QJsonValue& value)
{
    return QString::number(value.toDouble(), 'f', 2);
}

// Orders are numbered by ORDER_NUMBER and every other kind (invoice, credit) by INVOICE_NUMBER;
// e.g. kind order, number 501, account BOS006, net 113.19, tax 0 and one item give "order 501
// BOS006 net 113.19 tax 0.00, 1 items".
QString summary(const QJsonObject& document)
{
    const QString kind = document.value(QStringLiteral("DOCUMENT_KIND")).toString();
    const QString numberField =
        kind == QLatin1String("order") ? QStringLiteral("ORDER_NUMBER") : QStringLiteral("INVOICE_NUMBER");
    // The multi-string arg fills %1 to %5 in one call; the item count is an int, so it goes
    // through a second arg, which fills the lowest placeholder left, %6.
    return QStringLiteral("%1 %2 %3 net %4 tax %5, %6 items")
        .arg(kind, document.value(numberField).toVariant().toString(),
             document.value(QStringLiteral("ACCOUNT_REF")).toString(),
             money(document.value(QStringLiteral("ITEMS_NET"))),
             money(document.value(QStringLiteral("ITEMS_TAX"))))
        .arg(document.value(QStringLiteral("items")).toArray().size());
}

// Skips the first `from` documents, so passing the count taken before an import leaves only the
// later ones; this counts on the ledger listing new documents after older ones.
QStringList summaries(const QJsonArray& documents, qsizetype from = 0)
{
    QStringList lines;
    for (qsizetype i = from; i < documents.size(); ++i)
        lines << summary(documents.at(i).toObject());
    return lines;
}

// The seed's own documents, posted before any import.
const QStringList SeedDocuments = {QStringLiteral("invoice 1001 ABB001 net 85.00 tax 17.00, 1 items"),
                                   QStringLiteral("order 501 BOS006 net 113.19 tax 0.00, 1 items")};

// Reads whichever settings store this process was last pointed at; after useDemoHives that is the
// demo's own.
QString setting(const char* key)
{
    return settings::readSetting(QLatin1String(key));
}

// Runs the registration command the import starts to its end, so the engine is
// registered before the import creates it.
void runCommand(const QString& program, const QStringList& arguments, QStringList& problems)
{
    // Waits up to 60 seconds; a timeout, crash or non-zero exit each adds one line to problems. On
    // timeout the QProcess destructor kills the child.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        problems << QStringLiteral("%1 %2 failed: %3")
                        .arg(program, arguments.join(QLatin1Char(' ')),
                             QString::fromLocal8Bit(process.readAllStandardError()));
}

} // namespace

// Each test builds its own demo folder (demo1, demo2, …) under one temporary folder, so no test
// sees another's settings, ledger or files.
class TestDemo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    // Paths inside the temporary folder that the test never creates; the tool is pointed at them
    // as the caller's hives, and leavesTheCallersSettingsAlone checks they still do not exist.
    QString m_callerUserHive, m_callerMachineHive;
    // Incremented by freshDemo to give each demo folder a distinct number.
    int m_demos = 0;

    // Runs the tool as scripts/run-demo does, with the caller's hives pointed at
    // files of the test, so that a write to them would show.
    SetupRun runSetup(const DemoPaths& paths, const QStringList& options = {})
    {
        // The tool gets the demo root as its first argument, followed by any options such as
        // --orders or --reset.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLAR_USER_HIVE"), m_callerUserHive);
        environment.insert(QStringLiteral("QUILLAR_MACHINE_HIVE"), m_callerMachineHive);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUILLAR_BIN_DIR "/quillar-demo-setup"),
                      QStringList{paths.root} + options);
        SetupRun run;
        // On timeout the result keeps exitCode -1 and empty output and errors.
        if (!process.waitForFinished(60000))
            return run;
        // A crash counts as -1, so it can never look like a success or a usage refusal.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.errors = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

    // A demo folder of its own, set up by the tool; this process then reads the
    // demo's settings store.
    DemoPaths freshDemo(const QStringList& options = {})
    {
        // Pre-increment, so the first demo folder is demo1.
        const DemoPaths paths(m_work.filePath(QStringLiteral("demo%1").arg(++m_demos)));
        const SetupRun run = runSetup(paths, options);
        // Reports the tool's exit code and standard error in the failure message.
        if (run.exitCode != 0)
            QTest::qFail(
                qPrintable(
                    QStringLiteral("quillar-demo-setup failed (%1): %2").arg(run.exitCode).arg(run.errors)),
                __FILE__, __LINE__);
        // Must come after the tool has run, since the tool is what writes the demo's hives; later
        // setting and writeSetting calls in the test then use them.
        demo::useDemoHives(paths);
        return paths;
    }

    ImportOutcome runImport(const DemoPaths& paths, const QString& file,
                            const std::vector<forms::Answer>& answers)
    {
        // Set again here so an import always uses this demo's store, whatever demo was set up
        // last.
        demo::useDemoHives(paths);
        FakeMainWindow window;
        FakeImportLog log;
        FakeErrorList errorList;
        FakeSettingsForm form;
        // The boxes as the settings form's load fills them from the store.
        form.datapath = setting("VorlenDataPath");
        form.hiddenVersion = setting("VorlenVersion");
        form.companyName = setting("VorlenCompanyName");
        form.userName = setting("VorlenUsername");
        form.password = setting("VorlenPassword");
        // A version with no known code leaves the main window's version empty rather than failing
        // here.
        window.corvelVersion = importer::versionCodeFor(form.hiddenVersion).value_or(QString());
        window.coname = form.companyName;
        window.importFile = file;

        // Each queued answer replies to one message box, in order; the tests queue a single Yes
        // for the confirm prompt. The scripted service lasts as long as `boxes`.
        forms::ScopedScriptedMessages boxes;
        for (const forms::Answer answer : answers)
            boxes.service().queueAnswer(answer);
        // Count before the import, so only documents this import posted are summarised afterwards.
        const qsizetype before = postedDocuments(paths).size();
        ImportOutcome outcome;
        {
            // The inner scope ends the context before the boxes, log and ledger are read.
            importer::ImportContext context(window, log, errorList, form);
            // The engine is created through the class registry by id, which is why the
            // registration command has to have run to its end first.
            context.createEngine = [](const QString& id) { return automation::createObject(id); };
            context.programFolder = QStringLiteral(QUILLAR_BIN_DIR);
            // The command runs synchronously, so outcome.problems is filled before RunImport
            // returns; outcome is captured by reference and outlives the context.
            context.startCommand = [&outcome](const QString& program, const QStringList& arguments) {
                runCommand(program, arguments, outcome.problems);
            };
            importer::RunImport(context);
        }
        for (const auto& box : boxes.service().shown())
            outcome.messages << box.title + QLatin1Char('\t') + box.text;
        // Log lines end with CRLF, so splitting "a\r\nb\r\n" gives a, b and an empty last entry,
        // which the next step drops; an empty log splits to one empty entry and ends as an empty
        // list.
        outcome.log = log.text.split(QStringLiteral("\r\n"));
        if (outcome.log.constLast().isEmpty())
            outcome.log.removeLast();
        // Each row becomes "line | column | message | value", e.g. "2 | 2 | <text> | XYZ999".
        for (const ErrorRow& row : errorList.rows)
            outcome.errors << QStringList{row.lineNo, row.column, row.description, row.value}.join(
                QStringLiteral(" | "));
        outcome.posted = summaries(postedDocuments(paths), before);
        return outcome;
    }

private Q_SLOTS:
    // Fails at once when the engine library for version V23 is absent from the bin folder's vdo
    // folder, since every import test needs it.
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(QUILLAR_BIN_DIR "/vdo/") +
                           importer::engineLibraryFor(QStringLiteral("V23"))))
            QFAIL("the package stand-in's engine is not built");
        QVERIFY(m_work.isValid());
        m_callerUserHive = m_work.filePath(QStringLiteral("caller-user.hive"));
        m_callerMachineHive = m_work.filePath(QStringLiteral("caller-machine.hive"));
    }

    // Every setting the import and batch mode read, in the demo's own store.
    void storesTheSettings_data()
    {
        // Each key name is also the row's tag, so a failure names the setting.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // {root}: the demo folder
        // Both columns are filled from C strings and convert to QString.
        const auto row = [](const char* key, const char* value) { QTest::newRow(key) << key << value; };
        row("VorlenProgramPath", "{root}/Vorlen");
        row("VorlenDataPath", "{root}/Demo");
        row("VorlenCompanyName", "Harbourside Trading Ltd");
        row("VorlenVersion", "23.0");
        row("VorlenUsername", "MANAGER");
        row("VorlenPassword", "letmein");
        row("pellmoorconfigdir", "{root}/config");
        row("iors", "0");
        row("BatchSourcePath", "{root}/batch/in");
        row("BatchSuccessPath", "{root}/batch/done");
        row("BatchErrorLogPath", "{root}/batch/errors");
        row("BatchInterval", "60000");
        row("BatchUpdateEnabled", "1");
        row("QuillarLogin", "demo");
    }
    // The "<missing>" default tells a key that was never written apart from one written empty.
    void storesTheSettings()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // {root} is replaced only now, because each row gets a new demo folder whose path is not
        // known when the data is built.
        const DemoPaths paths = freshDemo();
        QCOMPARE(settings::readSetting(key, QStringLiteral("<missing>")),
                 expected.replace(QStringLiteral("{root}"), paths.root));
    }

    // The login password must not be stored as typed, must unscramble back to the demo password,
    // and must be one the password rules accept.
    void storesTheLoginScrambled()
    {
        freshDemo();
        const QString stored = setting("QuillarPassword");
        QVERIFY(stored != QLatin1String(demo::DemoPassword));
        QCOMPARE(password::UnscrambleLoginPassword(stored), QLatin1String(demo::DemoPassword));
        QVERIFY(password::isStorablePassword(QLatin1String(demo::DemoPassword)));
    }

    // Checks the batch and config folders, all six layout files, that each demo file is a
    // byte-for-byte copy of its source under tools/demo/files, that the company list names only
    // the demo company, and that the ledger holds only the seed documents.
    void makesTheFolders()
    {
        const DemoPaths paths = freshDemo();
        for (const QString& folder : {paths.config, paths.batchSource, paths.batchSuccess, paths.batchErrors})
            QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        for (const char* name : {"qfm.cfg", "qfm2.cfg", "invoicesqfm.cfg", "invoicesqfm2.cfg",
                                 "ordersqfm.cfg", "ordersqfm2.cfg"})
            QVERIFY2(QFileInfo::exists(paths.config + QLatin1Char('/') + QLatin1String(name)), name);
        for (const QString& file :
             {paths.cleanInvoices, paths.invoiceErrors, paths.salesOrders, paths.batchInvoices})
            QCOMPARE(fileBytes(file), fileBytes(QStringLiteral(QUILLAR_SOURCE_DIR "/tools/demo/files/") +
                                                QFileInfo(file).fileName()));
        QCOMPARE(company::folder::readCompanyFile(paths.program), QStringList{paths.company});
        QCOMPARE(summaries(postedDocuments(paths)), SeedDocuments);
    }

    // The demo's user hive existing shows the tool wrote its own store; the caller's two hives not
    // existing shows it wrote nothing there.
    void leavesTheCallersSettingsAlone()
    {
        const DemoPaths paths = freshDemo();
        QVERIFY(QFileInfo::exists(paths.userHive));
        QVERIFY(!QFileInfo::exists(m_callerUserHive));
        QVERIFY(!QFileInfo::exists(m_callerMachineHive));
    }

    // Each demo file, imported as docs/demo.md tells the user to.
    void importsTheDemoFiles_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("posted");

        // The one message box shown when validation fails; no confirm prompt appears in that case.
        const QString failed = QStringLiteral(
            "Quillar Validation\tUnable to import the invoice file as the file has failed validation. Please "
            "correct these problems before retrying the import.");
        // Every document carries the company's default carriage of 7.50 (no tax
        // code, so no carriage tax): the net is the items' net plus 7.50.
        QTest::newRow("clean invoices")
            << QStringList() << QStringLiteral("invoices.csv")
            << QStringList{QStringLiteral("Confirm\tProceed with invoice import?")}
            << QStringList{QStringLiteral("Invoice No 1002 for ABBEY GARDEN SUPPLIES (Unique No. "
                                          "ABB001PO-4471) created."),
                           QStringLiteral(
                               "Invoice No 1003 for BROOKFIELD HARDWARE (Unique No. BRO002BH-208) created."),
                           QStringLiteral(
                               "Credit No 1004 for CHARITY SHOP NETWORK (Unique No. CHA003RET-17) created.")}
            << QStringList()
            << QStringList{QStringLiteral("invoice 1002 ABB001 net 126.50 tax 23.80, 2 items"),
                           QStringLiteral("invoice 1003 BRO002 net 347.44 tax 51.99, 2 items"),
                           QStringLiteral("credit 1004 CHA003 net 31.50 tax 0.00, 1 items")};
        // Each text appears twice in the expected outcome: as a log line, and as the message of
        // the matching error-list row.
        const QStringList errorTexts = {
            QStringLiteral("Account No XYZ999 does not exist on row 2 column2."),
            QStringLiteral("Stock Code ANCHOR-5 does not exist on row 3 column 5."),
            QStringLiteral("Invalid Transaction Type  X should be I or C.  Row 4 column 1."),
            QStringLiteral("Date is Invalid 31/11/2026 Row 5 column 3."),
            QStringLiteral(
                "Too many decimals on Quantity 2.555 rounding not turned on in settings. Row 6 column 6."),
        };
        // The column in each error row matches the one named in its text, e.g. row 2 column 2 for
        // the unknown account, and nothing is posted.
        QTest::newRow("invoices with errors")
            << QStringList() << QStringLiteral("invoices-with-errors.csv") << QStringList{failed}
            << errorTexts
            << QStringList{QStringLiteral("2 | 2 | ") + errorTexts[0] + QStringLiteral(" | XYZ999"),
                           QStringLiteral("3 | 5 | ") + errorTexts[1] + QStringLiteral(" | ANCHOR-5"),
                           QStringLiteral("4 | 1 | ") + errorTexts[2] + QStringLiteral(" | X"),
                           QStringLiteral("5 | 3 | ") + errorTexts[3] + QStringLiteral(" | 31/11/2026"),
                           QStringLiteral("6 | 6 | ") + errorTexts[4] + QStringLiteral(" | 2.555")}
            << QStringList();
        // Worked carriage: the first document's net of 149.00 is 141.50 of items plus 7.50.
        QTest::newRow("batch invoices")
            << QStringList() << QStringLiteral("batch-invoices.csv")
            << QStringList{QStringLiteral("Confirm\tProceed with invoice import?")}
            << QStringList{QStringLiteral("Invoice No 1002 for ABBEY GARDEN SUPPLIES (Unique No. "
                                          "ABB001PO-4495) created."),
                           QStringLiteral(
                               "Invoice No 1003 for BROOKFIELD HARDWARE (Unique No. BRO002BH-215) created.")}
            << QStringList()
            << QStringList{QStringLiteral("invoice 1002 ABB001 net 149.00 tax 28.30, 2 items"),
                           QStringLiteral("invoice 1003 BRO002 net 127.47 tax 0.00, 1 items")};
        // --orders makes the tool put the orders layout and mode in force before the import, so
        // the prompt is the SOP one and order numbers follow the seed's 501.
        QTest::newRow("sales orders")
            << QStringList{QStringLiteral("--orders")} << QStringLiteral("sales-orders.csv")
            << QStringList{QStringLiteral("Confirm\tProceed with SOP import?")}
            << QStringList{QStringLiteral(
                               "Order No 502 for BOSTON MARINE INC (Unique No. BOS006BM-5521) created."),
                           QStringLiteral(
                               "Order No 503 for ABBEY GARDEN SUPPLIES (Unique No. ABB001PO-4490) created.")}
            << QStringList()
            << QStringList{QStringLiteral("order 502 BOS006 net 729.78 tax 0.00, 2 items"),
                           QStringLiteral("order 503 ABB001 net 177.50 tax 34.00, 1 items")};
    }
    // Every row answers the first box Yes; the error row shows no confirm prompt, so its Yes is
    // never used.
    void importsTheDemoFiles()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, file);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, log);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, posted);
        const DemoPaths paths = freshDemo(options);
        // Demo files live in the demo root, so the name from the data is joined to it.
        const ImportOutcome outcome = runImport(paths, QDir(paths.root).filePath(file), {forms::AnswerYes});
        QCOMPARE(outcome.problems, QStringList());
        QCOMPARE(outcome.messages, messages);
        QCOMPARE(outcome.log, log);
        QCOMPARE(outcome.errors, errors);
        QCOMPARE(outcome.posted, posted);
    }

    // The README has the user import invoices.csv and then drop the batch file into
    // the batch folder: every file dropped there is posted, so the two must hold
    // different documents (a customer's order number makes the document).
    void batchFileHoldsOtherDocuments()
    {
        const DemoPaths paths = freshDemo();
        // Keys each CSV line by its second and fourth fields, e.g. ABB001 and PO-4471 give
        // ABB001PO-4471, the same form as the Unique No. in the log; lines with four fields or
        // fewer, such as blank ones, add no key.
        const auto documents = [](const QString& file) {
            QSet<QString> keys;
            for (const QByteArray& line : fileBytes(file).split('\n')) {
                const QList<QByteArray> fields = line.trimmed().split(',');
                if (fields.size() > 3)
                    keys.insert(QString::fromLatin1(fields[1] + fields[3]));
            }
            return keys;
        };
        const QSet<QString> batch = documents(paths.batchInvoices);
        // Without this, an empty batch file would make the no-overlap check below pass trivially.
        QVERIFY(!batch.isEmpty());
        // Checks the files themselves before any import.
        QVERIFY(!batch.intersects(documents(paths.cleanInvoices)));
        const ImportOutcome first = runImport(paths, paths.cleanInvoices, {forms::AnswerYes});
        const ImportOutcome second = runImport(paths, paths.batchInvoices, {forms::AnswerYes});
        // The batch import follows the clean one in the same demo, so it posts one document per
        // distinct key in the batch file only if none of them was already taken.
        QCOMPARE(first.posted.size(), 3);
        QCOMPARE(second.posted.size(), batch.size());
        // Compares the text after "(Unique No." in every pair of lines from the two logs; a line
        // without that marker yields an empty section.
        for (const QString& line : second.log)
            for (const QString& before : first.log)
                QVERIFY2(line.section(QStringLiteral("(Unique No."), 1) !=
                             before.section(QStringLiteral("(Unique No."), 1),
                         qPrintable(line));
    }

    // Running the set-up again keeps what the user did with the demo.
    void runningAgainKeepsTheDemo()
    {
        // The user's changes: one import, a changed interval, a changed login password and an
        // edited layout file; the second run of the tool must leave all four as they were.
        const DemoPaths paths = freshDemo();
        const ImportOutcome imported = runImport(paths, paths.cleanInvoices, {forms::AnswerYes});
        QCOMPARE(imported.posted.size(), 3);
        QVERIFY(settings::writeSetting(QStringLiteral("BatchInterval"), QStringLiteral("120000")));
        const QString changedPassword = password::ScrambleLoginPassword(QStringLiteral("changed1"));
        QVERIFY(settings::writeSetting(QStringLiteral("QuillarPassword"), changedPassword));
        // An edited layout with a single column, compared byte for byte after the rerun.
        const QByteArray layout = "Account Reference\r\n";
        {
            QFile f(paths.config + QStringLiteral("/qfm.cfg"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(layout);
        }

        const SetupRun run = runSetup(paths);
        QCOMPARE(run.exitCode, 0);
        // The tool reports on standard output that it kept the existing company.
        QVERIFY2(run.output.contains(QStringLiteral("Company: kept")), qPrintable(run.output));
        // The ledger still holds the seed's documents followed by those of the import.
        QCOMPARE(summaries(postedDocuments(paths)), SeedDocuments + imported.posted);
        QCOMPARE(company::folder::readCompanyFile(paths.program), QStringList{paths.company});
        QCOMPARE(setting("BatchInterval"), QStringLiteral("120000"));
        QCOMPARE(setting("QuillarPassword"), changedPassword);
        QCOMPARE(fileBytes(paths.config + QStringLiteral("/qfm.cfg")), layout);
    }

    // A reset makes the demo afresh and removes nothing but the demo's own files.
    void resetMakesItAfresh()
    {
        // The reset must put the ledger and the batch interval back to their defaults while
        // keeping a file the user added to the demo root.
        const DemoPaths paths = freshDemo();
        QCOMPARE(runImport(paths, paths.cleanInvoices, {forms::AnswerYes}).posted.size(), 3);
        QVERIFY(settings::writeSetting(QStringLiteral("BatchInterval"), QStringLiteral("120000")));
        const QString own = paths.root + QStringLiteral("/my-notes.txt");
        {
            QFile f(own);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("mine\n");
        }

        // An owned name that is a link: the link goes, not what it points to.
        const QString elsewhere = m_work.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile(own).copy(elsewhere + QStringLiteral("/kept.txt")));
        // The batch folder is swapped for a link to that outside folder.
        QVERIFY(QDir(paths.batch).removeRecursively());
        QVERIFY(QFile::link(elsewhere, paths.batch));

        const SetupRun run = runSetup(paths, {QStringLiteral("--reset")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(summaries(postedDocuments(paths)), SeedDocuments);
        QCOMPARE(setting("BatchInterval"), QLatin1String(demo::DemoBatchIntervalMs));
        QCOMPARE(fileBytes(own), QByteArray("mine\n"));
        QCOMPARE(fileBytes(elsewhere + QStringLiteral("/kept.txt")), QByteArray("mine\n"));
        // After the reset the batch folder is a real folder again, holding its source folder.
        QVERIFY(!QFileInfo(paths.batch).isSymLink());
        QVERIFY(QFileInfo(paths.batchSource).isDir());
    }

    // The mode switch sets "iors" and puts the mode's layout in force, in both directions.
    void switchesTheImportMode_data()
    {
        // The second row switches to orders and back, so both directions of the switch are
        // checked.
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<QString>("iors");
        QTest::addColumn<QString>("firstColumn");
        QTest::newRow("orders") << QStringList{QStringLiteral("--orders")} << "1"
                                << "Account Reference";
        QTest::newRow("back to invoices")
            << QStringList{QStringLiteral("--orders"), QStringLiteral("--invoices")} << "0"
            << "Transaction Type";
    }
    void switchesTheImportMode()
    {
        QFETCH(QStringList, switches);
        QFETCH(QString, iors);
        QFETCH(QString, firstColumn);
        const DemoPaths paths = freshDemo();
        // Written as 1 first so the orders case shows the switch setting it to 0.
        QVERIFY(settings::writeSetting(QStringLiteral("Checkcashwithinvoice"), QStringLiteral("1")));
        // Each switch is a separate run of the tool on the same demo.
        for (const QString& option : switches)
            QCOMPARE(runSetup(paths, {option}).exitCode, 0);
        QCOMPARE(setting("iors"), iors);
        if (iors == QLatin1String("1"))
            QCOMPARE(setting("CheckCashWithInvoice"), QStringLiteral("0"));
        // The layout the import editor would load from the config folder; its first column tells
        // the two modes apart.
        const importer::EditorLayout layout = importer::LayoutFiles::readForEditor(paths.config);
        QCOMPARE(layout.columns[0], firstColumn);
        const QString mode =
            iors == QLatin1String("1") ? QStringLiteral("orders") : QStringLiteral("invoices");
        // The layout in force, qfm.cfg, must be a byte-for-byte copy of the chosen mode's copy,
        // ordersqfm.cfg or invoicesqfm.cfg.
        QCOMPARE(fileBytes(paths.config + QStringLiteral("/qfm.cfg")),
                 fileBytes(paths.config + QLatin1Char('/') + mode + QStringLiteral("qfm.cfg")));
    }

    void refusesBadUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Two modes at once and an unknown option are both usage errors.
        QTest::newRow("two modes") << QStringList{QStringLiteral("--orders"), QStringLiteral("--invoices")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--fresh")};
    }
    // Both rows share one folder, which is safe only because a refused run must create nothing:
    // exit code 2, a usage line on standard error, and no demo root.
    void refusesBadUsage()
    {
        QFETCH(QStringList, arguments);
        const DemoPaths paths(m_work.filePath(QStringLiteral("refused")));
        const SetupRun run = runSetup(paths, arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.startsWith(QStringLiteral("usage:")), qPrintable(run.errors));
        QVERIFY(!QFileInfo::exists(paths.root));
    }
};

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
