// End-to-end import scenarios: every folder under cases/, and under
// $QUILLAR_EXTRA_SCENARIOS when that is set, runs one whole import against the
// package stand-in and is checked against its expected files (see README.md).
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ScenarioCheck.h"
#include "tests/scenarios/ScenarioRun.h"

#include "app/import/VorlenConnection.h"

#include "package/versions/PackageVersions.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace scenarios;

namespace {

const char* const ExtraVariable = "QUILLAR_EXTRA_SCENARIOS";

// Path of the settings file whose presence marks a folder as a scenario. run_data leaves a folder
// without it out when it comes from the extra root, and turns it into a failing row when it comes
// from cases/.
QString scenarioIni(const QString& folder)
{
    return QDir(folder).filePath(QLatin1String(file::Ini));
}

// Renders each error row with errorLine, numbered from 1 in the outcome's order, so that the list
// compares line by line with the expected errors file. For example, the third row gets position 3.
QStringList actualErrors(const Outcome& outcome)
{
    QStringList lines;
    for (size_t i = 0; i < outcome.errors.size(); ++i) {
        const ErrorRow& row = outcome.errors[i];
        lines << errorLine(int(i + 1), row.lineNo, row.column, row.description, row.value);
    }
    return lines;
}

// One messageLine per box, in the order shown. When no import file was recorded, the text is kept
// exactly as shown.
QStringList actualMessages(const Outcome& outcome)
{
    QStringList lines;
    // The import file's path differs from run to run: it is written as a name.
    for (const auto& box : outcome.messages)
        lines << messageLine(
            box.title, outcome.importFile.isEmpty()
                           ? box.text
                           : QString(box.text).replace(outcome.importFile, QStringLiteral("{import file}")));
    return lines;
}

} // namespace

// Data-driven: run_data makes one row per scenario folder and run loads, runs and compares that
// row. initTestCase registers the engines first, since every run relies on them.
class TestScenarios : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fails the whole test before any row runs when the engine library is missing from the program
    // folder's vdo subfolder. It then registers each package version that names an engine library,
    // and stops at the first registration that fails.
    void initTestCase()
    {
        const QString bin = programFolder();
        if (!QFile::exists(bin + QStringLiteral("/vdo/") + importer::engineLibraryFor(QStringLiteral("V23"))))
            QFAIL("the package stand-in's engine is not built");
        // As the package's installer would: every engine version is registered
        // before the program runs (the oldest is created before the program's own
        // registration command).
        for (const vorlen::PackageVersion& version : vorlen::packageVersions) {
            // A version with no engine library has nothing to register.
            if (!version.engineLibrary)
                continue;
            const QString problem = registerEngine(QStringLiteral("V%1").arg(version.major));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }

    // Each row carries a scenario folder and a problem text. A non-empty problem makes run fail
    // that row at once, so a malformed folder shows up as a failing row instead of vanishing from
    // the run.
    void run_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("problem");
        QStringList names;
        const auto addFolders = [&](const QString& root, const QString& origin) {
            const QFileInfoList folders =
                QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo& folder : folders) {
                QString name = folder.fileName();
                QString problem;
                if (!QFileInfo::exists(scenarioIni(folder.absoluteFilePath()))) {
                    const QString missing = QStringLiteral("%1 holds no %2")
                                                .arg(folder.absoluteFilePath(), QLatin1String(file::Ini));
                    // A folder of another collection may be something else; one of
                    // the cases here is a scenario that lost its settings.
                    if (origin != QLatin1String("cases")) {
                        qInfo().noquote() << missing + QStringLiteral(": not a scenario, left out");
                        continue;
                    }
                    problem = missing + QStringLiteral(": every folder of cases/ is a scenario");
                }
                // A folder name already used by an earlier row gets its origin appended. For
                // example, "basic" under the extra root becomes "basic (QUILLAR_EXTRA_SCENARIOS)",
                // which keeps row names unique.
                if (names.contains(name))
                    name += QStringLiteral(" (") + origin + QLatin1Char(')');
                names << name;
                QTest::addRow("%s", qPrintable(name)) << folder.absoluteFilePath() << problem;
            }
        };
        // The cases/ folders are added first, sorted by name, so on a clash they keep the plain
        // names.
        addFolders(QStringLiteral(QUILLAR_SCENARIO_CASES), QStringLiteral("cases"));

        const QString extra = qEnvironmentVariable(ExtraVariable);
        if (extra.isEmpty())
            return;
        const QFileInfo root(extra);
        // A root that is not a folder, or that is itself a scenario, becomes a single failing row
        // named after the variable and is not scanned.
        if (!root.isDir())
            QTest::addRow("%s", ExtraVariable) << extra
                                               << QStringLiteral("$%1 names %2, which is not a folder")
                                                      .arg(QLatin1String(ExtraVariable), extra);
        else if (QFileInfo::exists(scenarioIni(extra)))
            QTest::addRow("%s", ExtraVariable)
                << extra
                << QStringLiteral(
                       "$%1 names the scenario %2 itself; it must name a folder of scenario folders")
                       .arg(QLatin1String(ExtraVariable), extra);
        else
            addFolders(root.absoluteFilePath(), QLatin1String(ExtraVariable));
    }

    void run()
    {
        QFETCH(QString, folder);
        QFETCH(QString, problem);
        if (!problem.isEmpty())
            QFAIL(qPrintable(problem));

        Scenario scenario;
        Outcome outcome;
        // The temporary folder and everything runScenario created in it are removed when run
        // returns.
        QTemporaryDir work;
        QVERIFY2(work.isValid(), qPrintable(work.errorString()));
        // A ScenarioError from loading or from running fails the row with the scenario's folder
        // and the error's message.
        try {
            scenario = loadScenario(folder);
            outcome = runScenario(scenario, work.path());
        } catch (const ScenarioError& e) {
            QFAIL(qPrintable(QStringLiteral("Scenario %1 cannot be run: %2").arg(folder, e.message())));
        }

        // Differences start from the problems recorded around the import. Each expected file the
        // scenario has adds one comparison, and a missing expectation leaves that part unchecked.
        // Error files are always compared, even when the scenario lists none.
        QStringList differences = outcome.problems;
        if (scenario.log) {
            const QStringList log = logLines(outcome.log, differences);
            differences += compareLines(QLatin1String(file::Log), *scenario.log, log);
        }
        if (scenario.errors)
            differences += compareLines(QLatin1String(file::Errors), *scenario.errors, actualErrors(outcome));
        if (scenario.messages)
            differences +=
                compareLines(QLatin1String(file::Messages), *scenario.messages, actualMessages(outcome));
        if (scenario.posted)
            differences += comparePosted(*scenario.posted, outcome.posted);
        if (scenario.batchFiles)
            differences +=
                compareLines(QLatin1String(file::BatchFiles), *scenario.batchFiles, outcome.batchFiles);
        differences += compareErrorFiles(scenario.errorFiles, outcome.errorFolder);
        // All differences are reported in one failure, with their count and each on its own
        // indented line.
        if (!differences.isEmpty())
            QFAIL(qPrintable(QStringLiteral("Scenario %1: %2 difference(s)\n  %3")
                                 .arg(folder)
                                 .arg(differences.size())
                                 .arg(differences.join(QStringLiteral("\n  ")))));
    }
};

QTEST_GUILESS_MAIN(TestScenarios)

#include "tst_scenarios.moc"
