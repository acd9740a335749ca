// Whole imports on layouts the editor wrote: a scenario folder of tests/scenarios
// without its layout files, the layout built in the editor by double-clicks and
// saved, then the import run on it against the package stand-in, and its outcome
// checked against the folder's expected files.
#include "tests/layouteditor/EditorFixture.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ScenarioCheck.h"
#include "tests/scenarios/ScenarioRun.h"

#include "app/import/VorlenConnection.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace layouteditor;

namespace {

// The scenario's files, all but its layout and what it expects.
bool copyWithoutLayout(const QString& from, const QString& to)
{
    // Names skipped by the copy: the two layout files, so that the editor must write them again,
    // and the expected entry, which is rebuilt separately below.
    const QStringList left = {"qfm.cfg", "qfm2.cfg", scenarios::file::Expected};
    // Only plain files at the top level are visited, so no subfolder is copied here.
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        // Stops at the first failed copy and returns false. QFile::copy also fails when the target
        // already exists, so the destination has to start empty.
        if (!left.contains(entry.fileName()) &&
            !QFile::copy(entry.filePath(), QDir(to).filePath(entry.fileName())))
            return false;
    }
    return true;
}

} // namespace

// A data-driven test. Each row names a scenario folder, the import target, the columns picked into
// the editor's boxes in order, and the grouping columns.
class TestLayoutEditorScenario : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFile::exists(scenarios::programFolder() + QStringLiteral("/vdo/") +
                           importer::engineLibraryFor(QStringLiteral("V23"))))
            QFAIL("the package stand-in's engine is not built");
        // Registration reports failure as text. An empty string means it worked, and any other
        // text becomes the failure message.
        const QString problem = scenarios::registerEngine(QStringLiteral("V23"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void importOnEditorLayout_data()
    {
        QTest::addColumn<QString>("caseName");
        // Passed to the fixture's importToSop option. The sales-order row sets 1 and the other
        // rows set 0.
        QTest::addColumn<int>("importToSop");
        QTest::addColumn<QStringList>("columns"); // picked into boxes 1, 2, ...
        QTest::addColumn<QStringList>("groups");
        QTest::addRow("two invoices")
            << "two-invoices" << 0 << QStringList{"Transaction Type", "Account Reference", "Transaction Date",
                                                  "Product Code",     "Quantity",          "Unit Price"}
            << QStringList{"Account Reference"};
        QTest::addRow("sales order") << "sales-order" << 1
                                     << QStringList{"Account Reference", "Transaction Date",
                                                    "Product Code",      "Quantity",
                                                    "Unit Price",        "Despatch Due Date"}
                                     << QStringList{"Account Reference"};
        // Two group columns fill group boxes 1 and 2.
        QTest::addRow("grouped by two columns")
            << "grouping-two-columns-headings" << 0
            << QStringList{"Transaction Type", "Account Reference", "Transaction Date", "Order Number",
                           "Product Code",     "Quantity",          "Unit Price"}
            << QStringList{"Account Reference", "Order Number"};
    }
    void importOnEditorLayout()
    {
        QFETCH(QString, caseName);
        QFETCH(int, importToSop);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, groups);
        // The case folder sits beneath a path fixed when the test is compiled.
        const QString source = QStringLiteral(QUILLAR_SCENARIO_CASES "/") + caseName;
        // Both temporary folders are removed when the function returns, including after a failed
        // check.
        QTemporaryDir folder;
        // A separate folder handed to the run as its working place, kept apart from the folder the
        // editor writes into.
        QTemporaryDir work;
        QVERIFY(copyWithoutLayout(source, folder.path()));
        // The expected folder is rebuilt by hand because copyWithoutLayout takes only top-level
        // files.
        QVERIFY(QDir(folder.path()).mkdir(scenarios::file::Expected));
        for (const QFileInfo& entry : QDir(source + "/expected").entryInfoList(QDir::Files))
            QVERIFY(QFile::copy(entry.filePath(), folder.path() + "/expected/" + entry.fileName()));

        {
            // The fixture lives only inside this block, so it is destroyed before the import reads
            // the folder.
            EditorFixture f(folder.path());
            // Set on the editor's options before saving, so the saved layout carries this import
            // target.
            f.options().importToSop = int16_t(importToSop);
            // Boxes are numbered from 1, so the first listed column goes into box 1. A failed pick
            // names its column in the failure message.
            for (int i = 0; i < columns.size(); ++i)
                QVERIFY2(EditorFixture::pickColumn(i + 1, columns[i]), qPrintable(columns[i]));
            for (int i = 0; i < groups.size(); ++i)
                QVERIFY2(EditorFixture::pickGroup(i + 1, groups[i]), qPrintable(groups[i]));
            // Save is clicked through the real button. The next two checks require that the
            // fixture recorded nothing shown and that the editor is no longer loaded.
            QTest::mouseClick(qobject_cast<QPushButton*>(EditorFixture::child("btnSave")), Qt::LeftButton);
            QCOMPARE(f.shown(), QStringList{});
            QVERIFY(!EditorFixture::editorLoaded());
        }

        scenarios::Scenario scenario;
        scenarios::Outcome outcome;
        // Loading or running a broken scenario throws ScenarioError. Its message is turned into a
        // test failure instead of escaping as an exception.
        try {
            scenario = scenarios::loadScenario(folder.path());
            outcome = scenarios::runScenario(scenario, work.path());
        } catch (const scenarios::ScenarioError& e) {
            QFAIL(qPrintable(e.message()));
        }
        // The run's own problems start the list. Each comparison below adds its lines, so a single
        // failure reports every difference.
        QStringList differences = outcome.problems;
        // All four expected parts must exist before they are dereferenced below.
        QVERIFY(scenario.log && scenario.messages && scenario.posted && scenario.errors);
        differences +=
            scenarios::compareLines("log.txt", *scenario.log, scenarios::logLines(outcome.log, differences));
        QStringList messages;
        // Each message box becomes one line built from its title and text, in the order the boxes
        // were shown.
        for (const auto& box : outcome.messages)
            messages << scenarios::messageLine(box.title, box.text);
        differences += scenarios::compareLines("messages.txt", *scenario.messages, messages);
        differences += scenarios::comparePosted(*scenario.posted, outcome.posted);
        // Joined into one failure message, so every difference shows at once.
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join("\n")));
        // Besides matching outputs, the scenario must expect no errors and the run must raise
        // none.
        QVERIFY(scenario.errors->isEmpty());
        QVERIFY(outcome.errors.empty());
    }
};

QTEST_MAIN(TestLayoutEditorScenario)

#include "tst_layouteditor_scenario.moc"
