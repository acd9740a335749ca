// Import files that spreadsheet programs wrote (tests/data/sheets/exports, made by
// make-exports.py there): each runs one whole import with the demo's layout and
// company, and must either post what the sheet shows or be refused with the
// errors tests/data/sheets/expected.json gives, posting nothing.
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ScenarioCheck.h"
#include "tests/scenarios/ScenarioRun.h"

#include "app/import/VorlenConnection.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace scenarios;

namespace {

// Root of the sheet test data: both layout files, company.json, expected.json and the exports
// subfolder.
const QString Sheets = QStringLiteral(QUILLAR_TEST_DATA "/sheets");

// An unopenable file, or content that is not a JSON object, yields an empty object. run_data then
// stops on "holds no exports".
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A value that is not an array gives an empty list. An element that is not a string becomes an
// empty string.
QStringList texts(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out << v.toString();
    return out;
}

// "row|column|value|message", as expected.json writes an entry.
QStringList entries(const Outcome& outcome)
{
    QStringList out;
    for (const ErrorRow& row : outcome.errors)
        out << QStringList{row.lineNo, row.column, row.value, row.description}.join(QLatin1Char('|'));
    return out;
}

// The entries of `wanted` that `actual` lacks, looked for in order.
QStringList missingInOrder(const QStringList& wanted, const QStringList& actual)
{
    QStringList missing;
    // `from` moves past each match, so wanted entries must occur in actual in the same order,
    // though other entries may lie between them. Wanted {a,c} against {a,b,c} passes. Wanted {c,a}
    // finds c at index 2, then looks for a from index 3 and reports a as missing.
    qsizetype from = 0;
    for (const QString& entry : wanted) {
        const qsizetype at = actual.indexOf(entry, from);
        if (at < 0)
            missing << QStringLiteral("error list lacks (in this order): \"%1\"").arg(entry);
        else
            from = at + 1;
    }
    return missing;
}

} // namespace

// Data-driven over the CSV exports. Each row is one file name plus its expectation object from
// expected.json.
class TestSheetExports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks that the engine library is built, then registers only the engine of version code V23.
    void initTestCase()
    {
        if (!QFile::exists(programFolder() + QStringLiteral("/vdo/") +
                           importer::engineLibraryFor(QStringLiteral("V23"))))
            QFAIL("the package stand-in's engine is not built");
        const QString problem = registerEngine(QStringLiteral("V23"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Fails when expected.json gives no exports, and checks that files and expectations match in
    // both directions. An expectation with "posts" gets the named entry of "documents" copied in
    // as "posted", and run decides on posting by that key.
    void run_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonObject>("expected");
        const QJsonObject all = readJson(Sheets + QStringLiteral("/expected.json"));
        const QJsonObject exports = all.value(QStringLiteral("exports")).toObject();
        QVERIFY2(!exports.isEmpty(), "expected.json holds no exports");
        const QJsonObject documents = all.value(QStringLiteral("documents")).toObject();
        QStringList files = QDir(Sheets + QStringLiteral("/exports")).entryList({QStringLiteral("*.csv")});
        // Every exported file has its expectation, and every expectation its file.
        for (const QString& key : exports.keys())
            QVERIFY2(files.contains(key + QStringLiteral(".csv")), qPrintable(key + " has no file"));
        for (const QString& file : files) {
            // Drops the ".csv" suffix, so "tabs.csv" becomes the row name "tabs".
            const QString name = file.chopped(4);
            QVERIFY2(exports.contains(name), qPrintable(file + " has no expectation"));
            QJsonObject expected = exports.value(name).toObject();
            if (expected.contains(QStringLiteral("posts")))
                expected.insert(QStringLiteral("posted"),
                                documents.value(expected.value(QStringLiteral("posts")).toString()));
            QTest::addRow("%s", qPrintable(name)) << name << expected;
        }
    }

    void run()
    {
        QFETCH(QString, name);
        QFETCH(QJsonObject, expected);
        // `files` becomes the scenario folder and holds both layouts plus the export under the
        // import file's name. `work` receives the fresh company and settings that runScenario
        // creates.
        QTemporaryDir files;
        QTemporaryDir work;
        QVERIFY(files.isValid() && work.isValid());
        for (const char* layout : {"qfm.cfg", "qfm2.cfg"})
            QVERIFY(QFile::copy(Sheets + QLatin1Char('/') + QLatin1String(layout), files.filePath(layout)));
        QVERIFY(QFile::copy(Sheets + QStringLiteral("/exports/") + name + QStringLiteral(".csv"),
                            files.filePath(QLatin1String(file::Import))));

        const bool posts = expected.contains(QStringLiteral("posted"));
        Scenario scenario;
        scenario.folder = files.path();
        scenario.seed = readJson(Sheets + QStringLiteral("/company.json"));
        // A missing "headers" entry counts as true, giving ImportHeaders "1". Only an explicit
        // false gives "0".
        scenario.settings = {{QStringLiteral("VorlenUsername"), QStringLiteral("MANAGER")},
                             {QStringLiteral("VorlenPassword"), QStringLiteral("letmein")},
                             {QStringLiteral("ImportHeaders"),
                              expected.value(QStringLiteral("headers")).toBool(true) ? QStringLiteral("1")
                                                                                     : QStringLiteral("0")}};
        // Only a file expected to post answers yes to the confirmation. A refused file is given no
        // answers.
        if (posts)
            scenario.answers = {forms::AnswerYes}; // "Proceed with invoice import?"

        Outcome outcome;
        try {
            outcome = runScenario(scenario, work.path());
        } catch (const ScenarioError& e) {
            QFAIL(qPrintable(e.message()));
        }

        const QString why = expected.value(QStringLiteral("why")).toString();
        QStringList differences = outcome.problems;
        // A posting file must leave an empty error list and post exactly the expected documents. A
        // refused file is checked against its exact errors when given and against errorsInclude in
        // order. Its message boxes are compared as title-tab-text lines, and it must post nothing.
        if (posts) {
            differences += compareLines(QStringLiteral("error list"), {}, entries(outcome));
            differences += comparePosted(expected.value(QStringLiteral("posted")).toArray(), outcome.posted);
        } else {
            const QJsonObject refused = expected.value(QStringLiteral("refused")).toObject();
            if (refused.contains(QStringLiteral("errors")))
                differences += compareLines(QStringLiteral("error list"),
                                            texts(refused.value(QStringLiteral("errors"))), entries(outcome));
            differences +=
                missingInOrder(texts(refused.value(QStringLiteral("errorsInclude"))), entries(outcome));
            QStringList shown;
            for (const auto& box : outcome.messages)
                shown << box.title + QLatin1Char('\t') + box.text;
            // The message boxes are always compared, so an expectation without "messages" means no
            // box may be shown.
            differences += compareLines(QStringLiteral("message boxes"),
                                        texts(refused.value(QStringLiteral("messages"))), shown);
            differences += comparePosted(QJsonArray(), outcome.posted);
        }
        // The failure names the file and its "why" text before listing the differences.
        if (!differences.isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 (%2): %3 difference(s)\n  %4")
                                 .arg(name, why)
                                 .arg(differences.size())
                                 .arg(differences.join(QStringLiteral("\n  ")))));
    }
};

QTEST_GUILESS_MAIN(TestSheetExports)

#include "tst_sheetexports.moc"
