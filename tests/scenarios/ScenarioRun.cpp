/*
 * Runs one loaded scenario inside a work folder and gathers what it produced into an Outcome. The
 * scenario's files are copied to "files" and the company is seeded in "company". The user hive is
 * then redirected to a file of this run, and the settings are written into it. Scripted answers
 * are queued, and either one import or batch mode runs against fake windows. The ledger is listed
 * before and after the run, so only the documents the run added are reported. Setup failures throw
 * ScenarioError; anything that goes wrong during the run becomes a problem text in the Outcome
 * instead.
 */
#include "tests/scenarios/ScenarioRun.h"

#include "tests/import/FakeViews.h"

#include "app/import/CustomerPricing.h"
#include "app/import/ImportContext.h"
#include "app/import/VorlenConnection.h"
#include "app/import/driver/ImportDriver.h"
#include "app/mainwindow/batch/BatchSettings.h"
#include "app/setup/settingsload/SettingsLoad.h"

#include "tests/batch/BatchRig.h"

#include "package/company/CompanyFolder.h"
#include "package/company/Ledger.h"
#include "package/company/LedgerError.h"
#include "package/company/Seed.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/registry/RegistryStore.h"
#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <algorithm>
#include <type_traits>

namespace scenarios {

namespace {

// ScopedUserHive saves this environment variable's state, sets it to the run's hive file, and
// restores it on destruction.
const char* const UserHiveVariable = "QUILLAR_USER_HIVE";

// The settings whose paths the folder cannot know; a relative value a scenario
// gives for them is taken from the scenario's files.
const QStringList PathKeys = {QStringLiteral("pellmoorconfigdir"), QStringLiteral("VorlenDataPath"),
                              QStringLiteral("BatchSourcePath"), QStringLiteral("BatchSuccessPath"),
                              QStringLiteral("BatchErrorlogPath")};

// Points the user hive, and with it the settings store, at a file of this run.
// Classes registered into the user hive (when the machine hive cannot be
// written) come along; the settings section is emptied.
class ScopedUserHive
{
public:
    // The variable's earlier state is captured in the initializers, before qputenv below changes
    // it, so the destructor can restore it exactly, including "not set at all".
    explicit ScopedUserHive(const QString& file)
        : m_wasSet(qEnvironmentVariableIsSet(UserHiveVariable)), m_previous(qgetenv(UserHiveVariable))
    {
        // The hive path is read before the variable is changed, so it names the hive in use before
        // the run. QFile::copy does not overwrite, so the run's hive file must not exist yet. When
        // there is no current hive, nothing is copied.
        const QString current = registry::hivePath(registry::Hive::CurrentUser);
        if (QFileInfo::exists(current) && !QFile::copy(current, file))
            throw ScenarioError(QStringLiteral("the user hive %1 cannot be copied to %2").arg(current, file));
        qputenv(UserHiveVariable, QFile::encodeName(file));
        const registry::Status status = registry::deleteKey(
            registry::Hive::CurrentUser, settings::settingsKeyPath(QLatin1String(settings::ApplicationName),
                                                                   QLatin1String(settings::SectionName)));
        // FileNotFound is accepted because a copied or absent hive may simply have no settings
        // section yet.
        if (status != registry::Success && status != registry::FileNotFound)
            throw ScenarioError(QStringLiteral("the settings store %1 cannot be emptied: %2")
                                    .arg(file, registry::statusText(status, registry::Hive::CurrentUser)));
    }
    // Only the variable is restored; the run's hive file stays in the work folder.
    ~ScopedUserHive()
    {
        if (m_wasSet)
            qputenv(UserHiveVariable, m_previous);
        else
            qunsetenv(UserHiveVariable);
    }
    ScopedUserHive(const ScopedUserHive&) = delete;
    ScopedUserHive& operator=(const ScopedUserHive&) = delete;

private:
    // True when the variable was set before construction, even if it was set to an empty value.
    bool m_wasSet;
    QByteArray m_previous;
};

// Copies the scenario's files, all but "expected", so that nothing the import
// does can touch the folder it came from.
void copyFiles(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Hidden entries are included and subfolders are walked, so the copy mirrors the whole tree
    // apart from "expected".
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    const QString expected = QLatin1String(file::Expected);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString relative = source.relativeFilePath(entry.filePath());
        // "expected" itself and everything beneath it is skipped. A sibling such as "expected.bak"
        // does not match and is still copied.
        if (relative == expected || relative.startsWith(expected + QLatin1Char('/')))
            continue;
        const QString target = QDir(to).filePath(relative);
        // Folders are created with mkpath, while files are copied one by one; a copy that fails,
        // for instance because the target already exists, throws.
        const bool copied = entry.isDir() ? QDir().mkpath(target) : QFile::copy(entry.filePath(), target);
        if (!copied)
            throw ScenarioError(QStringLiteral("%1: cannot be copied to %2").arg(entry.filePath(), target));
    }
}

// Keys compare without regard to case, so "vorlendatapath" counts as giving "VorlenDataPath".
bool given(const Entries& entries, const QString& key)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const auto& entry) { return entry.first.compare(key, Qt::CaseInsensitive) == 0; });
}

// The first matching entry wins. An absent key yields an empty text, which cannot be told apart
// from an empty value, so callers test given() first.
QString valueOf(const Entries& entries, const QString& key)
{
    for (const auto& [k, v] : entries) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

// A relative path is made absolute from `base`; the blanks around it and its
// spelling (case, "\" or "/") stay as given, for the program to resolve.
QString placed(const QString& value, const QString& base)
{
    // Only a leading "/" or "\" counts as absolute. An empty or all-blank value is returned
    // unchanged.
    const QString core = value.trimmed();
    if (core.isEmpty() || core.startsWith(QLatin1Char('/')) || core.startsWith(QLatin1Char('\\')))
        return value;
    // Only blanks precede the trimmed core, so its first occurrence is where it starts. For
    // example, "  cfg\x " with base "/w/files" becomes "  /w/files/cfg\x ".
    const qsizetype lead = value.indexOf(core);
    return value.left(lead) + base + QLatin1Char('/') + core + value.mid(lead + core.size());
}

void writeSetting(const QString& key, const QString& value)
{
    if (!settings::writeSetting(key, value))
        throw ScenarioError(
            QStringLiteral("the setting %1 cannot be written to the settings store").arg(key));
}

void writeSettings(const Scenario& scenario, const QString& files, const QString& companyFolder)
{
    // The runner's defaults point the program at this run's copies. Version and company name come
    // from the seed's "version" and "name", and are empty when the seed lacks them.
    Entries runner = {
        {QStringLiteral("pellmoorconfigdir"), files},
        {QStringLiteral("VorlenDataPath"), companyFolder},
        {QStringLiteral("VorlenVersion"), scenario.seed.value(QStringLiteral("version")).toString()},
        {QStringLiteral("VorlenCompanyName"), scenario.seed.value(QStringLiteral("name")).toString()},
    };
    // The batch folder settings are written only for a [batch] scenario; the folder names are
    // relative to the copied files.
    if (scenario.batch) {
        runner.emplace_back(QStringLiteral("BatchSourcePath"), QDir(files).filePath(scenario.batch->source));
        runner.emplace_back(QStringLiteral("BatchSuccessPath"),
                            QDir(files).filePath(scenario.batch->success));
        runner.emplace_back(QStringLiteral("BatchErrorlogPath"), QDir(files).filePath(scenario.batch->error));
        runner.emplace_back(QStringLiteral("BatchUpdateEnabled"), QStringLiteral("1"));
    }
    for (const auto& [key, value] : runner) {
        // A default is skipped when the scenario gives the same key, so that key is written only
        // once, with the scenario's value.
        if (!given(scenario.settings, key))
            writeSetting(key, value);
    }
    for (const auto& [key, value] : scenario.settings) {
        // A key the program does not know is only warned about; it is still written to the store.
        if (!settings::findKnownKey(key))
            qWarning().noquote() << QStringLiteral("%1/%2: [settings] %3 is not a key the program uses")
                                        .arg(scenario.folder, QLatin1String(file::Ini), key);
        // For example, BatchSourcePath=in is stored as "<work>/files/in". Keys outside PathKeys
        // are written exactly as given.
        writeSetting(key, PathKeys.contains(key, Qt::CaseInsensitive) ? placed(value, files) : value);
    }
}

// The settings form's boxes as its own load fills them: a fresh form's boxes are
// empty and unticked.
class LoadedBoxes : public setup::SettingsLoadTarget
{
public:
    // A box that was never set reads as an empty text here, and as 0 in checkValue, just like a
    // fresh form.
    QString text(const char* box) const override { return m_texts.value(QLatin1String(box)); }
    void setText(const char* box, const QString& text) override { m_texts[QLatin1String(box)] = text; }
    void setCheckValue(const char* box, int value) override { m_checks[QLatin1String(box)] = value; }
    int checkValue(const char* box) const { return m_checks.value(QLatin1String(box)); }

private:
    QHash<QString, QString> m_texts;
    QHash<QString, int> m_checks;
};

// The settings form's load, the main window's version and its Customer Pricing rule,
// then the boxes the scenario gives itself.
void fillForm(const Scenario& scenario, importer::ImportContext& context, FakeSettingsForm& form)
{
    // Steps run in a set order: the stored settings are loaded first, then the main window's loads
    // run on the context, and the scenario's own boxes are applied last, so they override both.
    LoadedBoxes loaded;
    setup::loadStoredBoxes(loaded);
    form.datapath = loaded.text("TxtDatapath");
    form.hiddenVersion = loaded.text("TxtHiddenVersion");
    form.companyName = loaded.text("txthiddencompanyname");
    form.userName = loaded.text("txtUserName");
    form.password = loaded.text("txtPassword");
    form.customerPricing = loaded.checkValue("CbxCustomerPricing");
    form.overrideDescription = loaded.checkValue("Cbxoverridevorlenproductdescription");
    form.takePriceIfZero = loaded.checkValue("Cbxtakevorlenpriceifpricezero");

    // The main window's load, as the program's: the version and company from the
    // company's setup.dta at the stored data path, then its Customer Pricing rule.
    importer::showStoredCompanyVersion(context);
    importer::showCustomerPricingForVersion(context);

    const auto givenBox = [&](const char* box, auto& field) {
        const QString name = QLatin1String(box);
        if (!scenarios::given(scenario.form, name))
            return;
        // Check boxes take an int, so the given text is converted with toInt. For example, "1"
        // gives 1, and a non-number such as "yes" gives 0.
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>)
            field = valueOf(scenario.form, name).toInt();
        else
            field = valueOf(scenario.form, name);
    };
    givenBox("TxtDatapath", form.datapath);
    givenBox("TxtHiddenVersion", form.hiddenVersion);
    givenBox("txthiddencompanyname", form.companyName);
    givenBox("txtUserName", form.userName);
    givenBox("txtPassword", form.password);
    givenBox("CbxCustomerPricing", form.customerPricing);
    givenBox("Cbxoverridevorlenproductdescription", form.overrideDescription);
    givenBox("Cbxtakevorlenpriceifpricezero", form.takePriceIfZero);
}

// A ledger that cannot be opened or listed raises company::LedgerError, which runScenario catches
// around each call.
QJsonArray postedDocuments(const QString& companyFolder)
{
    const QString accdata = company::folder::accdataOf(companyFolder);
    return company::Ledger::open(company::folder::ledgerFileOf(accdata))->listDocuments();
}

// Nothing is thrown here; a failure becomes a problem text so the run can go on.
void runCommand(const QString& program, const QStringList& arguments, QStringList& problems)
{
    // Run to its end, so the registration is done before the engine is created.
    QProcess process;
    process.start(program, arguments);
    // The wait is capped at 60 s. A timeout or a failed start is reported through errorString. A
    // crash or a nonzero exit is reported with its exit code and stderr.
    const bool finished = process.waitForFinished(60000);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        problems << QStringLiteral("the import started %1 %2: %3")
                        .arg(program, arguments.join(QLatin1Char(' ')),
                             finished
                                 ? QStringLiteral("exit code %1 %2")
                                       .arg(process.exitCode())
                                       .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed())
                                 : process.errorString());
}

// One import through RunImport, with the import tests' windows.
void runImport(const Scenario& scenario, const QString& files, Outcome& outcome)
{
    // The fakes live on this stack frame, and the context holds them, so all of them end together
    // when runImport returns.
    FakeMainWindow window;
    FakeImportLog log;
    FakeErrorList errorList;
    FakeSettingsForm form;
    importer::ImportContext context(window, log, errorList, form);
    // The form is filled before the run, so RunImport sees the stored settings together with the
    // scenario's overrides.
    fillForm(scenario, context, form);
    window.importFile = QDir(files).filePath(QLatin1String(file::Import));
    outcome.importFile = window.importFile;

    context.createEngine = [](const QString& id) { return automation::createObject(id); };
    context.programFolder = programFolder();
    // The lambda holds the Outcome by reference, so problems from started commands land in the
    // same list as RunImport's.
    context.startCommand = [&outcome](const QString& program, const QStringList& arguments) {
        runCommand(program, arguments, outcome.problems);
    };
    // Errors are recorded rather than rethrown, so the log and error rows below are still
    // collected after a failed import.
    try {
        importer::RunImport(context);
    } catch (const basic::RuntimeError& e) {
        outcome.problems
            << QStringLiteral("RunImport let run-time error %1 out: %2").arg(e.number()).arg(e.description());
    } catch (const std::exception& e) {
        outcome.problems << QStringLiteral("RunImport threw: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    // The context's end releases the package objects and with them the ledger.
    outcome.log = log.text;
    outcome.errors = errorList.rows;
}

// Batch mode over the scenario's folders: Start, then for each pass two scans 2 s
// apart and the pass, then Stop.
void runBatch(const Scenario& scenario, const QString& work, const QString& files,
              const QString& companyFolder, Outcome& outcome)
{
    const BatchRun& batchRun = *scenario.batch;
    // The order is source, success, error; index 0 is used for vanish and index 2 for reading the
    // error files.
    const QList<QPair<QString, QString>> folders = {
        {batchRun.source, QDir(files).filePath(batchRun.source)},
        {batchRun.success, QDir(files).filePath(batchRun.success)},
        {batchRun.error, QDir(files).filePath(batchRun.error)}};
    for (const auto& folder : folders)
        QDir().mkpath(folder.second);
    // The fake clock starts at the scenario's time and moves only through advance, counted in
    // seconds.
    batchtest::ScopedClock clock(batchRun.now);
    batchtest::BatchRig rig(QDir(work).filePath(QStringLiteral("batch")), companyFolder);
    fillForm(scenario, rig.context, rig.form);
    rig.context.programFolder = programFolder();
    rig.context.startCommand = [&outcome](const QString& program, const QStringList& arguments) {
        runCommand(program, arguments, outcome.problems);
    };
    try {
        // The pass timer's interval comes from the stored batch settings and is set before Start.
        rig.timer2.setInterval(batch::loadBatchSettings(rig.context));
        rig.mode->start();
        // For example, with passes=2 the sequence is scan, +2 s, scan, +2 s, vanish removal, pass,
        // scan, +2 s, scan, +2 s, pass, Stop.
        for (int pass = 0; pass < batchRun.passes; ++pass) {
            rig.mode->scanTick();
            clock.advance(2);
            rig.mode->scanTick();
            clock.advance(2);
            // Vanished files are removed only in the first pass, after both scans have seen them
            // and before the pass handles them.
            if (pass == 0) {
                for (const QString& name : batchRun.vanish)
                    QFile::remove(QDir(folders[0].second).filePath(name));
            }
            rig.mode->passTick();
        }
        // Stop is skipped when a tick throws; the folders are still listed afterwards.
        rig.mode->stop();
    } catch (const basic::RuntimeError& e) {
        outcome.problems << QStringLiteral("batch mode let run-time error %1 out: %2")
                                .arg(e.number())
                                .arg(e.description());
    } catch (const std::exception& e) {
        outcome.problems << QStringLiteral("batch mode threw: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    outcome.batchFiles = batchtest::folderListing(folders);
    const QDir errorFolder(folders[2].second);
    for (const QString& name : errorFolder.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(errorFolder.filePath(name));
        // A file that cannot be opened is recorded with empty contents rather than being left out.
        outcome.errorFolder[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
}

} // namespace

QString programFolder()
{
    // The folder is fixed when the tests are built, through the QUILLAR_BIN_DIR macro.
    return QStringLiteral(QUILLAR_BIN_DIR);
}

// The library is registered silently ("/s") from bin/vdo. An empty result means success; otherwise
// the result is a message with the tool's stderr.
QString registerEngine(const QString& versionCode)
{
    const QString bin = programFolder();
    const QString library = importer::engineLibraryFor(versionCode);
    QProcess regsvr;
    regsvr.start(bin + QLatin1Char('/') + QLatin1String(automation::RegistrationToolName),
                 {bin + QStringLiteral("/vdo/") + library, QStringLiteral("/s")});
    if (regsvr.waitForFinished(60000) && regsvr.exitStatus() == QProcess::NormalExit &&
        regsvr.exitCode() == 0)
        return {};
    return QStringLiteral("regsvr %1 failed: %2")
        .arg(library, QString::fromLocal8Bit(regsvr.readAllStandardError()));
}

Outcome runScenario(const Scenario& scenario, const QString& work)
{
    Outcome outcome;
    const QString files = QDir(work).filePath(QStringLiteral("files"));
    const QString companyFolder = QDir(work).filePath(QStringLiteral("company"));
    // The copy and the seeding run before the hive is redirected; their failures throw before any
    // settings change.
    copyFiles(scenario.folder, files);
    try {
        company::createCompany(scenario.seed, companyFolder,
                               QDir(scenario.folder).filePath(QLatin1String(file::Seed)));
    } catch (const company::LedgerError& e) {
        throw ScenarioError(e.message());
    }

    // The hive stays redirected until runScenario returns, so every settings read and write in the
    // run uses the run's file.
    ScopedUserHive hive(QDir(work).filePath(QStringLiteral("user.hive")));
    writeSettings(scenario, files, companyFolder);

    // Answers are queued before the run, in scenario order, so each message box takes the next
    // one.
    forms::ScopedScriptedMessages boxes;
    for (const forms::Answer answer : scenario.answers)
        boxes.service().queueAnswer(answer);

    QJsonArray before;
    try {
        before = postedDocuments(companyFolder);
    } catch (const company::LedgerError& e) {
        throw ScenarioError(QStringLiteral("the fresh company cannot be listed: %1").arg(e.message()));
    }

    if (scenario.batch)
        runBatch(scenario, work, files, companyFolder, outcome);
    else
        runImport(scenario, files, outcome);
    outcome.messages = boxes.service().shown();
    // Only surplus answers are flagged here; shown messages beyond the answers are left for the
    // expected messages to catch.
    if (scenario.answers.size() > outcome.messages.size())
        outcome.problems << QStringLiteral("answers: %1 answer(s) given, but only %2 message box(es) shown")
                                .arg(scenario.answers.size())
                                .arg(outcome.messages.size());

    QJsonArray after;
    try {
        after = postedDocuments(companyFolder);
    } catch (const company::LedgerError& e) {
        outcome.problems
            << QStringLiteral("the company cannot be listed after the import: %1").arg(e.message());
        // The early return leaves posted empty, but keeps the log, errors and messages already
        // gathered.
        return outcome;
    }
    // The seeded documents stand first; the import's follow them.
    if (after.size() < before.size() || !std::equal(before.begin(), before.end(), after.begin()))
        outcome.problems << QStringLiteral("the documents of company.json changed during the import");
    // For example, with 2 documents before and 5 after, entries 2 to 4 are reported as posted.
    for (qsizetype i = before.size(); i < after.size(); ++i)
        outcome.posted.append(after.at(i));
    return outcome;
}

} // namespace scenarios
