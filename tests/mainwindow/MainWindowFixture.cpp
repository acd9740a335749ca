/*
 * Builds the main window's test setting: a program session with the main-window and setup forms
 * registered, plus a company. The company either comes from a demo folder or is created from the
 * embedded JSON seed, together with company settings and an import layout. Helpers show the window
 * as a login would leave it, switch on batch import with its folders, pin and advance the clock,
 * count documents in the ledger, hide modal dialogs by polling, and build invoice import lines.
 * The destructor restores the clock if it was pinned and unloads the forms.
 */
#include "tests/mainwindow/MainWindowFixture.h"

#include "app/mainwindow/MainWindowForms.h"
#include "app/mainwindow/OtherForms.h"
#include "app/mainwindow/batch/BatchJournal.h"
#include "app/mainwindow/frmmain.h"
#include "app/setup/SetupForms.h"

#include "package/company/CompanyFolder.h"
#include "package/company/Ledger.h"
#include "package/company/Seed.h"

#include "platform/basic/Dates.h"
#include "platform/forms/DefaultInstance.h"
#include "platform/settings/SettingsStore.h"

#include "tests/support/TestCompanySettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QWidget>

namespace {

// A compile-time build directory. It is the default program folder and holds the engine and the
// registration tool.
const QString BinDir = QStringLiteral(QUILLAR_BIN_DIR);

// A small company for the seeded constructor. invoiceLines relies on its customers C001 and C002
// and its products P1 and P2.
const char* const Seed = R"({
  "version": "23.0", "name": "Window Test Ltd",
  "users": [{"name": "MANAGER", "password": "secret"}],
  "setup": {"STOCK_UNITDP": 2, "STOCK_QTYDP": 2, "INVOICE_CARR_NET": 0, "INVOICE_CARR_NOMINAL": "4905"},
  "control": {"T0_RATE": 0, "T1_RATE": 20},
  "currencies": [{"CODE": "GBP", "EXCHANGE_RATE": 1}],
  "customers": [{"ACCOUNT_REF": "C001", "NAME": "First Customer", "DEF_NOM_CODE": "4000"},
                {"ACCOUNT_REF": "C002", "NAME": "Second Customer", "DEF_NOM_CODE": "4000"}],
  "products": [{"STOCK_CODE": "P1", "DESCRIPTION": "Widget", "NOMINAL_CODE": "4000", "SALES_PRICE": 10,
                "TAX_CODE": 1},
               {"STOCK_CODE": "P2", "DESCRIPTION": "Gadget", "NOMINAL_CODE": "4000", "SALES_PRICE": 4,
                "TAX_CODE": 1}],
  "nominals": [{"ACCOUNT_REF": "4000"}, {"ACCOUNT_REF": "4905"}, {"ACCOUNT_REF": "1200"}],
  "banks": [{"ACCOUNT_REF": "1200", "NAME": "Current", "CURRENCY": 0}]
})";

// The column order of the import layout. It matches the seven comma-separated fields of each line
// that invoiceLines writes.
const QStringList Layout = {"Transaction Type", "Account Reference", "Transaction Date",   "Product Code",
                            "Quantity",         "Unit Price",        "Product Description"};

} // namespace

// Returns true only if the engine file exists and both silent registrations exit with code 0.
// Because && short-circuits, a missing engine skips both runs.
bool MainWindowFixture::registerLibraries()
{
    const QString engine = BinDir + QStringLiteral("/vdo/vlvdoengine230.dll");
    const QString regsvr = BinDir + QStringLiteral("/regsvr");
    return QFile::exists(engine) && QProcess::execute(regsvr, {engine, QStringLiteral("/s")}) == 0 &&
           QProcess::execute(regsvr, {QStringLiteral("/s"), QStringLiteral(VLHMCOMCTL_PATH)}) == 0;
}

namespace {

// Shared by both constructors, so any fixture can open any main-window or setup form.
void registerWindowForms(session::ProgramSession& programSession)
{
    mainwindow::registerForms(programSession);
    setup::registerForms(programSession);
    // The engine is registered once for the test; connections start no regsvr.
    programSession.context().startCommand = [](const QString&, const QStringList&) {};
}

} // namespace

MainWindowFixture::MainWindowFixture(const OnDemo& demo)
    : company(demo.folder + QStringLiteral("/Demo")), programSession(BinDir)
{
    registerWindowForms(programSession);
}

// An empty programFolder falls back to BinDir. The company is created inside the fixture's own
// dir, with program_type added to the seed first.
MainWindowFixture::MainWindowFixture(int programType, const QString& programFolder)
    : programSession(programFolder.isEmpty() ? BinDir : programFolder)
{
    registerWindowForms(programSession);

    company = dir.filePath(QStringLiteral("company"));
    QJsonObject seed = QJsonDocument::fromJson(Seed).object();
    seed.insert(QStringLiteral("program_type"), programType);
    company::createCompany(seed, company, QStringLiteral("window seed"));
    testsupport::writeCompanySettings(company, QStringLiteral("Window Test Ltd"),
                                      dir.filePath(QStringLiteral("config")), Layout);
}

MainWindowFixture::~MainWindowFixture()
{
    // m_now is set only by setClock, so the real clock is restored only when a test pinned it.
    if (m_now)
        basic::Clock::setForTesting({});
    forms::DefaultInstance<frmmain>::unload();
    mainwindow::otherforms::unloadOthers();
    // Flushing deferred deletes destroys the unloaded forms before the next fixture builds new
    // ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

frmmain& MainWindowFixture::window()
{
    return forms::DefaultInstance<frmmain>::get();
}

void MainWindowFixture::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(dir.filePath(name));
    // A short write is treated like a failed open. qFatal aborts the test program rather than let
    // a test go on with a partial file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

frmmain& MainWindowFixture::showAfterLogin(const QString& user)
{
    frmmain& w = window();
    // As the login sets them.
    w.setLblUserloggedin(user);
    w.setLblTarnbyVersion(session::ProgramSession::versionText());
    // A fixed position and size give every test the same window geometry.
    w.move(0, 0);
    w.resize(900, 600);
    w.show();
    return w;
}

void MainWindowFixture::enableBatchMode(const QString& interval)
{
    // xdg is created along with the other folders because XDG_CONFIG_HOME is pointed at it below.
    for (const char* folder : {"source", "success", "error", "xdg"})
        QDir().mkpath(batchFolder(folder));
    // The journal lives beside the settings store, which this test program's
    // functions share: each fixture begins with none. The former place of the
    // journal, under the configuration folder, is the fixture's own.
    const QString journal = batch::BatchJournal::defaultPath();
    QFile::remove(journal);
    QDir(batch::BatchJournal::keptFolder(journal)).removeRecursively();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(batchFolder("xdg")));
    settings::writeSetting(QStringLiteral("BatchUpdateEnabled"), QStringLiteral("1"));
    settings::writeSetting(QStringLiteral("BatchInterval"), interval);
    settings::writeSetting(QStringLiteral("BatchSourcePath"), batchFolder("source"));
    settings::writeSetting(QStringLiteral("BatchSuccessPath"), batchFolder("success"));
    settings::writeSetting(QStringLiteral("BatchErrorlogPath"), batchFolder("error"));
}

void MainWindowFixture::setClock(const QDateTime& at)
{
    // The fixture and the Clock share one pointer. advanceClock can therefore move the time the
    // code sees without calling setForTesting again. Call setClock before advanceClock, since
    // m_now is otherwise null.
    m_now = std::make_shared<QDateTime>(at);
    basic::Clock::setForTesting(m_now);
}

void MainWindowFixture::advanceClock(int seconds)
{
    *m_now = m_now->addSecs(seconds);
}

qsizetype MainWindowFixture::posted() const
{
    // Opens the company's ledger on each call and counts the documents it lists.
    auto ledger = company::Ledger::open(company::folder::ledgerFileOf(company::folder::accdataOf(company)));
    return ledger->listDocuments().size();
}

ModalCloser::ModalCloser()
{
    // Every 5 ms, the active modal widget, if any, is recorded by objectName and hidden. Code that
    // opens dialogs can then run without blocking the test.
    m_poll.setInterval(5);
    QObject::connect(&m_poll, &QTimer::timeout, this, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            closed << modal->objectName();
            modal->hide();
        }
    });
    m_poll.start();
}

QStringList shownTexts(const forms::ScriptedMessageService& boxes)
{
    QStringList texts;
    for (const auto& box : boxes.shown())
        texts << box.title + QStringLiteral(": ") + box.text;
    return texts;
}

// Each document becomes two CRLF-ended lines for one account, and the account alternates. For
// example, documents = 3 gives six lines, for C001, C002 and C001, each document holding 2 of P1
// at 10 and 1 of P2 at 4.
QByteArray invoiceLines(int documents)
{
    QByteArray lines;
    for (int d = 0; d < documents; ++d) {
        const QByteArray account = d % 2 == 0 ? "C001" : "C002";
        lines += "I," + account + ",01/12/2026,P1,2,10,Widget\r\n";
        lines += "I," + account + ",01/12/2026,P2,1,4,Gadget\r\n";
    }
    return lines;
}
