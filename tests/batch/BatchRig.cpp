/*
 * Sets up batch-mode tests. BatchCompany creates a company folder from a JSON seed, writes the
 * column layout files and the settings, and generates import files, while free helpers write, read
 * and list files and prepare child process environments. BatchRig creates the work folder's
 * source, success and error folders, fills in the context, the timers and a BatchMode, and sends
 * each upload either to an injected uploader or to a BatchUpload that owns a journal in the work
 * folder. With openAtStart, the journal and upload are opened only when the mode starts, and a
 * refusal shows a critical box. ScopedClock holds a test time for its lifetime, and
 * BatchFixture::make puts company, layout, settings and rig together in one temporary folder.
 */
#include "tests/batch/BatchRig.h"

#include "app/mainwindow/batch/ErrorFiles.h"

#include "package/company/CompanyFolder.h"
#include "package/company/Ledger.h"
#include "package/company/Seed.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/basic/Dates.h"
#include "platform/basic/RuntimeError.h"
#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>

namespace batchtest {

namespace {

// Column names in the order importFile writes its fields: type, account, date, product, quantity,
// price.
const QStringList Layout = {QStringLiteral("Transaction Type"), QStringLiteral("Account Reference"),
                            QStringLiteral("Transaction Date"), QStringLiteral("Product Code"),
                            QStringLiteral("Quantity"),         QStringLiteral("Unit Price")};

} // namespace

// The time is held behind a shared pointer handed to the clock, and advance() writes through that
// same pointer.
ScopedClock::ScopedClock(const QDateTime& at) : m_at(std::make_shared<QDateTime>(at))
{
    basic::Clock::setForTesting(m_at);
}

ScopedClock::~ScopedClock()
{
    // An empty pointer removes the test time when the scope ends.
    basic::Clock::setForTesting({});
}

// Moves the shared time on by the given number of seconds; a negative number moves it back.
void ScopedClock::advance(int seconds)
{
    *m_at = m_at->addSecs(seconds);
}

// Three customers and four products. Their tax codes 0, 1 and 2 match the rates in control, and
// the account refs and stock codes match the ones importFile uses.
const char* BatchCompany::seed()
{
    return R"({
  "version": "23.0", "name": "Batch Test Ltd", "program_type": 1,
  "users": [{"name": "MANAGER", "password": "secret"}],
  "setup": {"INVOICE_CARR_NOMINAL": "4905"},
  "control": {"T0_RATE": 0, "T1_RATE": 20, "T2_RATE": 5},
  "currencies": [{"CODE": "GBP", "EXCHANGE_RATE": 1}],
  "customers": [
    {"ACCOUNT_REF": "ALD01", "NAME": "Alder Stores"},
    {"ACCOUNT_REF": "BIR02", "NAME": "Birch Trading"},
    {"ACCOUNT_REF": "CED03", "NAME": "Cedar Works"}
  ],
  "products": [
    {"STOCK_CODE": "BOLT", "DESCRIPTION": "Bolt", "SALES_PRICE": 0.35, "TAX_CODE": 1},
    {"STOCK_CODE": "BOOK", "DESCRIPTION": "Manual", "SALES_PRICE": 12.5, "TAX_CODE": 0},
    {"STOCK_CODE": "LAMP", "DESCRIPTION": "Lamp", "SALES_PRICE": 24, "TAX_CODE": 2},
    {"STOCK_CODE": "SAW", "DESCRIPTION": "Saw", "SALES_PRICE": 18.99, "TAX_CODE": 1}
  ],
  "nominals": [{"ACCOUNT_REF": "4000"}, {"ACCOUNT_REF": "4905"}]
})";
}

// An unparsable seed becomes an empty JSON object, and that object is passed on as it is.
void BatchCompany::create(const QString& folder, const QByteArray& seedJson)
{
    company::createCompany(QJsonDocument::fromJson(seedJson).object(), folder, QStringLiteral("batch seed"));
}

void BatchCompany::writeLayout(const QString& configFolder)
{
    // Makes the config folder and any missing parents first, so that writeFile can open its files.
    QDir().mkpath(configFolder);
    QByteArray columns;
    // 54 lines, each ending in CR LF: the six Layout names, then 48 empty lines.
    for (int i = 0; i < 54; ++i)
        columns += (i < Layout.size() ? Layout.at(i).toLatin1() : QByteArray()) + "\r\n";
    writeFile(configFolder + QStringLiteral("/qfm.cfg"), columns);
    // The second layout names only the account column, followed by three empty lines.
    writeFile(configFolder + QStringLiteral("/qfm2.cfg"), QByteArray("Account Reference\r\n\r\n\r\n\r\n"));
}

// Every known key that is not in own gets its default value, and the own keys get the values
// listed, with names compared case-insensitively. Returns false when any write fails, but still
// attempts every remaining key.
bool BatchCompany::writeSettings(const QString& companyFolder, const QString& configFolder)
{
    const QList<QPair<QString, QString>> own = {
        {QStringLiteral("pellmoorconfigdir"), configFolder},
        {QStringLiteral("iors"), QStringLiteral("0")},
        {QStringLiteral("importtransno"), QStringLiteral("0")},
        {QStringLiteral("CheckFileFormat"), QStringLiteral("0")},
        {QStringLiteral("ImportHeaders"), QStringLiteral("0")},
        {QStringLiteral("VorlenDataPath"), companyFolder},
        {QStringLiteral("VorlenUsername"), QStringLiteral("MANAGER")},
        {QStringLiteral("VorlenPassword"), QStringLiteral("secret")},
    };
    // Each write rewrites the hive: a key is written only when it differs.
    const auto put = [](const QString& key, const QString& value) {
        // A value no setting holds, so a key that is missing never compares equal and is always
        // written.
        const QString missing = QStringLiteral("\x01missing");
        // Short-circuits: the write happens only when the value read differs.
        return settings::readSetting(key, missing) == value || settings::writeSetting(key, value);
    };
    bool ok = true;
    for (const auto& key : settings::knownKeys()) {
        const QString name = QLatin1String(key.key);
        const bool ownKey = std::any_of(own.begin(), own.end(), [&](const auto& o) {
            return o.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!ownKey)
            ok = put(name, QLatin1String(key.defaultValue)) && ok;
    }
    for (const auto& [key, value] : own)
        ok = put(key, value) && ok;
    return ok;
}

// Lines of a document share its account and day. Account is d % 3, day is (firstDay + d - 1) % 28
// + 1 in two digits, product is (d + l) % 4, quantity is l, and price is 1.25 * l + d. With
// firstDay 1, d 0 and l 1 the line has ALD01, day 01, BOOK, quantity 1 and price 1.25; with
// firstDay 28, d 1 the day wraps to 01.
QByteArray BatchCompany::importFile(int documents, int lines, int firstDay)
{
    static const char* const accounts[] = {"ALD01", "BIR02", "CED03"};
    static const char* const products[] = {"BOLT", "BOOK", "LAMP", "SAW"};
    QByteArray out;
    for (int d = 0; d < documents; ++d) {
        for (int l = 1; l <= lines; ++l)
            out += QStringLiteral("I,%1,%2/11/2026,%3,%4,%5\r\n")
                       .arg(QLatin1String(accounts[d % 3]))
                       .arg((firstDay + d - 1) % 28 + 1, 2, 10, QLatin1Char('0'))
                       .arg(QLatin1String(products[(d + l) % 4]))
                       .arg(l)
                       .arg(1.25 * l + d, 0, 'f', 2)
                       .toLatin1();
    }
    return out;
}

// Opens the ledger file in the company's data folder and returns the documents listed there.
QJsonArray BatchCompany::posted(const QString& companyFolder)
{
    return company::Ledger::open(company::folder::ledgerFileOf(company::folder::accdataOf(companyFolder)))
        ->listDocuments();
}

// A failed open or short write ends the run through qFatal, with the path and the file's error
// text.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("%s cannot be written: %s", qPrintable(path), qPrintable(f.errorString()));
}

// A file that cannot be opened reads as "<missing>", so a comparison against it shows that it is
// absent.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList filesOf(const QString& folder)
{
    // Hidden files are included, sorted by name.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Each line is a label, a tab and a file name, sorted across all folders together.
QStringList folderListing(const QList<QPair<QString, QString>>& labelledFolders)
{
    QStringList lines;
    for (const auto& [label, path] : labelledFolders) {
        for (const QString& name : QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            lines << label + QLatin1Char('\t') + name;
    }
    lines.sort();
    return lines;
}

QStringList shownBoxes(forms::ScriptedMessageService& service)
{
    QStringList lines;
    for (const auto& box : service.shown())
        lines << box.title + QStringLiteral(": ") + box.text;
    return lines;
}

// Starts from this process's environment and removes both fault variables, so nothing inherited
// leaks into the child, then sets only the ones given.
QProcessEnvironment childEnvironment(const QString& faults, const QString& killAt)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VORLEN_FAULTS"));
    env.remove(QStringLiteral("QUILLAR_KILL_AT"));
    if (!faults.isEmpty())
        env.insert(QStringLiteral("VORLEN_FAULTS"), faults);
    if (!killAt.isEmpty()) {
        env.insert(QStringLiteral("QUILLAR_KILL_AT"), killAt);
        // The kill shim library is preloaded ahead of everything else in the child.
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUILLAR_BIN_DIR "/libkillshim.so"));
        // A sanitised child would refuse a library loaded ahead of its runtime.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        // Appends to any existing ASAN_OPTIONS with a ':' separator instead of replacing them.
        env.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                                                       QStringLiteral("verify_asan_link_order=0"));
    }
    return env;
}

// Registers the engine through regsvr at most once per process. done is set only on success, so a
// failed attempt is tried again on the next call, with problem holding the reason.
bool registerEngine(QString& problem)
{
    static bool done = false;
    if (done)
        return true;
    const QString bin = QStringLiteral(QUILLAR_BIN_DIR);
    const QString library = bin + QStringLiteral("/vdo/vlvdoengine230.dll");
    if (!QFile::exists(library)) {
        problem = QStringLiteral("the package stand-in is not built");
        return false;
    }
    QProcess regsvr;
    regsvr.start(bin + QStringLiteral("/regsvr"), {library, QStringLiteral("/s")});
    // Waits up to 60 seconds; a timeout or a nonzero exit code both count as failure.
    if (!regsvr.waitForFinished(60000) || regsvr.exitCode() != 0) {
        problem = QStringLiteral("regsvr failed: ") + QString::fromLocal8Bit(regsvr.readAllStandardError());
        return false;
    }
    done = true;
    return true;
}

BatchRig::BatchRig(const QString& work, const QString& companyFolder, bool openAtStart) : m_work(work)
{
    // The three folders are made at once; setFolders alone only records paths.
    for (const char* name : {"source", "success", "error"})
        QDir(work).mkpath(QLatin1String(name));
    setFolders(folder("source"), folder("success"), folder("error"));
    auto& batch = context.state.batch;
    batch.BatchModeEnabled = 1;
    // The batch interval and timer2 are both 60 ms.
    batch.BatchIntervalMs = 60;
    timer2.setInterval(60);

    // Engines are created by class id through the automation registry.
    context.createEngine = [](const QString& id) { return automation::createObject(id); };
    // The tests register the engine before the first import.
    context.startCommand = [](const QString&, const QStringList&) {};
    context.programFolder = QStringLiteral(QUILLAR_BIN_DIR);
    window.corvelVersion = QStringLiteral("V23");
    form.datapath = companyFolder;
    form.password = QStringLiteral("secret");

    // Without openAtStart the journal and upload exist from construction on.
    if (!openAtStart)
        openUpload();
    mode = std::make_unique<batch::BatchMode>(
        context, batchWindow, batch::BatchTimers{timer1, timer2, timer3}, files, list,
        [this](const QString& name) { return uploader ? uploader(name) : upload->BatchUploadFile(name); });
    // While batch is running, errors are logged as passed over; otherwise they are logged as
    // shown.
    mode->errorLog = [this](const QString& message) {
        batch::WriteErrorLog(security, context.programFolder, message,
                             context.state.batch.BatchRunning ? batch::LogFailure::PassedOver
                                                              : batch::LogFailure::Shown);
    };
    // With openAtStart, Start opens the journal, and a refusal or runtime error becomes a critical
    // box and a false return, which refuses Start.
    if (openAtStart)
        mode->starting = [this] {
            try {
                return openUpload();
            } catch (const batch::JournalRefused& e) {
                forms::MsgBox(e.atStart(), forms::Critical);
                return false;
            } catch (const basic::RuntimeError& e) {
                forms::MsgBox(e.description(), forms::Critical);
                return false;
            }
        };
}

// Opens at most once, and later calls return true straight away.
bool BatchRig::openUpload()
{
    if (upload)
        return true;
    // The journal lives in the work folder as batch.journal.
    journal = std::make_unique<batch::BatchJournal>(QDir(m_work).filePath(QStringLiteral("batch.journal")));
    // The session's callback runs pump only when one is set.
    upload = std::make_unique<batch::BatchUpload>(
        batch::BatchSession{context, batchWindow, files, *journal, security, [this] {
                                if (pump)
                                    pump();
                            }});
    return true;
}

std::unique_ptr<BatchFixture> BatchFixture::make()
{
    auto f = std::make_unique<BatchFixture>();
    f->company = f->dir.filePath(QStringLiteral("company"));
    f->config = f->dir.filePath(QStringLiteral("config"));
    BatchCompany::create(f->company);
    BatchCompany::writeLayout(f->config);
    // A failed settings write only warns, and the rig is still built.
    if (!BatchCompany::writeSettings(f->company, f->config))
        qWarning("the settings could not be written");
    // The work folder lies in the same temporary folder as the company and config folders.
    f->rig = std::make_unique<BatchRig>(f->dir.filePath(QStringLiteral("work")), f->company);
    return f;
}

void BatchRig::setFolders(const QString& source, const QString& success, const QString& error)
{
    // Only the recorded paths change; the folders are not created here.
    auto& batch = context.state.batch;
    batch.SourceFolder = source;
    batch.SuccessFolder = success;
    batch.ErrorFolder = error;
}

QString BatchRig::folder(const char* name) const
{
    return QDir(m_work).filePath(QLatin1String(name));
}

void BatchRig::scanTwiceAndPass()
{
    mode->scanTick();
    mode->scanTick();
    mode->passTick();
}

} // namespace batchtest
