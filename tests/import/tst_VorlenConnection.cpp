/*
 * Tests how the import layer links to the Vorlen package, using an ImportHarness that fakes the
 * window, the settings form, the package and the commands it runs. The tests cover turning a data
 * version into a caption code, mapping that code to an engine library and to capability rules,
 * connecting, and disconnecting. Each test builds a fresh harness, presets window fields, settings
 * and fake package results, then calls ShowVorlenVersion, ConnectToVorlen or DisconnectFromVorlen.
 * It then checks the captions, the context's package flags, the recorded commands and the package
 * log. ScopedScriptedMessages captures message boxes, and batch runs collect errors in BatchErrors
 * instead.
 */
#include "tests/import/ImportHarness.h"

#include "app/import/VorlenConnection.h"

#include "package/versions/PackageVersions.h"

#include "platform/forms/MessageService.h"

#include <QFile>
#include <QTest>

#include <iterator>

using importer::ConnectToVorlen;
using importer::DisconnectFromVorlen;
using importer::ShowVorlenVersion;

namespace {

// The first major number past the table of versions: no version yet.
int nextMajor()
{
    // std::end()[-1] reads the last table entry, so the table must not be empty. The result lies
    // past every version only if that entry has the highest major: a last major of 23 gives 24.
    return std::end(vorlen::packageVersions)[-1].major + 1;
}

} // namespace

// QtTest runs each private slot as a test, and a slot named name_data supplies the rows for the
// slot name.
class TestVorlenConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionCode_data()
    {
        QTest::addColumn<QString>("dataVersion");
        // Only the part before the point decides the caption: 10.2 gives V10, and a bare 14 with
        // no point still gives V14.
        QTest::addColumn<QString>("caption"); // "(unchanged)" when the caption stays
        QTest::addRow("23") << "23.0"
                            << "V23";
        QTest::addRow("10") << "10.2"
                            << "V10";
        QTest::addRow("14") << "14"
                            << "V14";
        QTest::addRow("9.") << "9.1"
                            << "V9";
        QTest::addRow("8.") << "8.0"
                            << "V8";
        // An empty version becomes the not-recognised text as the caption, not a message box;
        // versionCode checks that no box appears for any row.
        QTest::addRow("empty") << ""
                               << "Vorlen Version not recognised - check Vorlen data path";
        // A well-formed version past the table is left alone, so the table bounds which majors are
        // recognised.
        QTest::addRow("the next version is not known")
            << QStringLiteral("%1.0").arg(nextMajor()) << "(unchanged)";
        // 90 must not match the 9 row by its leading digit. It is read as an unknown major and the
        // caption stays.
        QTest::addRow("9 without point") << "90"
                                         << "(unchanged)";
    }

    void versionCode()
    {
        QFETCH(QString, dataVersion);
        QFETCH(QString, caption);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        // The preset lets the unchanged rows tell "not written" apart from a write.
        h.window.corvelVersion = QStringLiteral("before");
        // hiddenVersion is the input that ShowVorlenVersion turns into the caption.
        h.settingsForm.hiddenVersion = dataVersion;
        ShowVorlenVersion(h.context, h.companyDir() + QStringLiteral("\\accdata"));
        QCOMPARE(h.window.corvelVersion,
                 caption == QLatin1String("(unchanged)") ? QStringLiteral("before") : caption);
        // The company name is refreshed in every row, including the empty and unknown versions.
        QCOMPARE(h.window.coname, QStringLiteral("Demo Ltd"));
        QVERIFY(boxes.service().shown().empty());
    }

    void engineLibraries_data()
    {
        // Library names are compared exactly. The V14 row keeps its irregular spelling, so a name
        // built from the number alone would fail it.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("library");
        QTest::addRow("V10") << "V10"
                             << "VdoEng100.dll";
        QTest::addRow("V13") << "V13"
                             << "VdoEng130.dll";
        QTest::addRow("V14 spelled as shipped") << "V14"
                                                << "vlvdo0engine140.dll";
        QTest::addRow("V15") << "V15"
                             << "vlvdoengine150.dll";
        QTest::addRow("V23") << "V23"
                             << "vlvdoengine230.dll";
        // An empty name means no engine; codeWithoutEngine shows how connecting treats such a
        // code.
        QTest::addRow("V9 has none") << "V9"
                                     << "";
        QTest::addRow("not recognised has none") << "Vorlen Version not recognised - check Vorlen data path"
                                                 << "";
    }

    void engineLibraries()
    {
        QFETCH(QString, code);
        QFETCH(QString, library);
        QCOMPARE(importer::engineLibraryFor(code), library);
    }

    // One comparison for every rule the program gates on: exact text, no trimming.
    void versionRanges_data()
    {
        // Each gate is pinned by the rows on either side of it: V9 and V10 for the engine, V11 and
        // V12 for pricing by customer, V17 and V18 for the lock-down date.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("engine");
        QTest::addColumn<bool>("pricing");
        QTest::addColumn<bool>("lockDown");
        QTest::addRow("V9") << "V9" << false << false << false;
        QTest::addRow("V10") << "V10" << true << false << false;
        QTest::addRow("V11") << "V11" << true << false << false;
        QTest::addRow("V12") << "V12" << true << true << false;
        QTest::addRow("V17") << "V17" << true << true << false;
        QTest::addRow("V18") << "V18" << true << true << true;
        QTest::addRow("V23") << "V23" << true << true << true;
        // Every gate is also bounded above by the table, so a major past it gets none of them.
        QTest::addRow("the next version is none")
            << QStringLiteral("V%1").arg(nextMajor()) << false << false << false;
        // Blanks, a lower-case v and a sign must all fail; a number parser that skips blanks or
        // accepts a leading sign would let them through.
        QTest::addRow("blanks around count") << " V23 " << false << false << false;
        QTest::addRow("lower case v") << "v23" << false << false << false;
        QTest::addRow("a sign is no digit") << "V+1" << false << false << false;
        QTest::addRow("the design caption") << " " << false << false << false;
        QTest::addRow("not recognised")
            << "Vorlen Version not recognised - check Vorlen data path" << false << false << false;
    }

    void versionRanges()
    {
        QFETCH(QString, code);
        QFETCH(bool, engine);
        QFETCH(bool, pricing);
        QFETCH(bool, lockDown);
        // These three must agree: a code has an engine exactly when both its class name and its
        // library name are non-empty.
        QCOMPARE(importer::hasEngine(code), engine);
        QCOMPARE(!importer::engineClassFor(code).isEmpty(), engine);
        QCOMPARE(!importer::engineLibraryFor(code).isEmpty(), engine);
        QCOMPARE(importer::pricesByCustomer(code), pricing);
        QCOMPARE(importer::hasLockDownDate(code), lockDown);
    }

    void connectEachVersion_data()
    {
        QTest::addColumn<QString>("code");
        // Rows come from the table, one for each entry with an engine library, so a version added
        // there is tested here without editing this file.
        for (const vorlen::PackageVersion& version : vorlen::packageVersions)
            if (version.engineLibrary)
                QTest::addRow("V%d", version.major) << QStringLiteral("V%1").arg(version.major);
    }

    void connectEachVersion()
    {
        QFETCH(QString, code);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        // The caption code is what ConnectToVorlen reads to pick the engine class and the library.
        h.window.corvelVersion = code;
        bool engineBeforeCommand = false;
        // The lambda records whether any command had run when the engine was made. It captures the
        // harness by reference and must not outlive this test.
        h.context.createEngine = [&](const QString& id) {
            engineBeforeCommand = h.commands.empty();
            return basic::ObjectRef(h.package.makeEngine(id));
        };
        QVERIFY(ConnectToVorlen(h.context));
        QVERIFY(h.context.state.package.VdoConnected);
        // Exactly one engine is made, of the class the code maps to.
        QCOMPARE(h.package.enginesMade, QStringList{importer::engineClassFor(code)});
        QCOMPARE(h.commands.size(), size_t(1));
        // A single registration command runs regsvr from the program folder, with the library
        // under /vdo/ and the /s switch.
        QCOMPARE(h.commands[0].first, h.context.programFolder + QStringLiteral("/regsvr"));
        QCOMPARE(h.commands[0].second, (QStringList{h.context.programFolder + QStringLiteral("/vdo/") +
                                                        importer::engineLibraryFor(code),
                                                    QStringLiteral("/s")}));
        // The oldest engine is created before its registration starts.
        QCOMPARE(engineBeforeCommand, code == QLatin1String("V10"));
        // The connect is logged with the same company data path that ShowVorlenVersion receives.
        QVERIFY(h.package.log.contains(QStringLiteral("Connect ") + h.companyDir() +
                                       QStringLiteral("\\accdata")));
        // The harness's default program type yields this edition caption.
        QCOMPARE(h.window.version, QStringLiteral("Aldwick Plus"));
        QVERIFY(boxes.service().shown().empty());
    }

    void edition_data()
    {
        QTest::addColumn<int>("programType");
        QTest::addColumn<QString>("caption");
        QTest::addRow("2") << 2 << "Aldwick Plus";
        QTest::addRow("4") << 4 << "Aldwick";
        QTest::addRow("1") << 1 << "Ferriby";
        QTest::addRow("other leaves it") << 3 << "as before";
    }

    void edition()
    {
        QFETCH(int, programType);
        QFETCH(QString, caption);
        ImportHarness h;
        h.window.version = QStringLiteral("as before");
        h.package.programType = programType;
        QVERIFY(ConnectToVorlen(h.context));
        QCOMPARE(h.window.version, caption);
    }

    void alreadyConnected()
    {
        ImportHarness h;
        QVERIFY(ConnectToVorlen(h.context));
        // Clearing the name and changing the hidden version make a refresh on the second call
        // visible.
        h.window.coname.clear();
        h.settingsForm.hiddenVersion = QStringLiteral("22.0");
        QVERIFY(ConnectToVorlen(h.context));
        // The second call makes no new engine, runs no second registration and adds no workspace.
        // It still refreshes the version (22.0 to V22) and the company name.
        QCOMPARE(h.package.enginesMade.size(), 1);
        QCOMPARE(h.commands.size(), size_t(1));
        QCOMPARE(h.package.count(QStringLiteral("Workspaces.Add")), 1);
        QCOMPARE(h.window.corvelVersion, QStringLiteral("V22"));
        QCOMPARE(h.window.coname, QStringLiteral("Demo Ltd"));
    }

    // A flag left saying connected while the workspace is gone (a disconnect that
    // failed, a workspace its owner dropped): connected anew, never called through
    // nothing.
    void connectedFlagWithoutItsWorkspace()
    {
        ImportHarness h;
        QVERIFY(ConnectToVorlen(h.context));
        // Only the workspace is dropped; VdoConnected stays true, as after a failed disconnect.
        h.context.state.package.VdoWorkspace.reset();
        QVERIFY(ConnectToVorlen(h.context));
        QVERIFY(h.context.state.package.VdoWorkspace);
        QVERIFY(h.context.state.package.VdoConnected);
        // A second Workspaces.Add shows a new workspace was opened instead of the stale flag being
        // trusted.
        QCOMPARE(h.package.count(QStringLiteral("Workspaces.Add")), 2);
    }

    void emptyCodeCreatesNothing()
    {
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.window.corvelVersion.clear();
        // An empty caption code fails at once: no engine, no command and no box.
        QVERIFY(!ConnectToVorlen(h.context));
        QVERIFY(h.package.enginesMade.isEmpty());
        QVERIFY(h.commands.empty());
        QVERIFY(boxes.service().shown().empty());
    }

    void codeWithoutEngine_data()
    {
        QTest::addColumn<bool>("hadEngine");
        QTest::addRow("no engine yet: error message") << false;
        QTest::addRow("earlier engine reused") << true;
    }

    void codeWithoutEngine()
    {
        QFETCH(bool, hadEngine);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        if (hadEngine)
            h.context.state.package.VdoEngine = h.package.makeEngine(QStringLiteral("earlier"));
        // V9 maps to no engine library.
        h.window.corvelVersion = QStringLiteral("V9");
        // With an earlier engine the call reuses it and succeeds. Without one it fails with a
        // single box, and registration never runs in either case.
        QCOMPARE(ConnectToVorlen(h.context), hadEngine);
        QVERIFY(h.commands.empty());
        QCOMPARE(boxes.service().shown().size(), size_t(hadEngine ? 0 : 1));
        QCOMPARE(h.context.state.package.VdoConnected, hadEngine);
    }

    void connectRefused_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addRow("interactive") << false;
        QTest::addRow("batch") << true;
    }

    void connectRefused()
    {
        QFETCH(bool, batch);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.context.state.batch.BatchRunning = batch;
        // The fake connect returns false without raising: the call fails silently, with neither a
        // box nor a batch error.
        h.package.connectResult = FakePackage::ConnectResult::False;
        QVERIFY(!ConnectToVorlen(h.context));
        QVERIFY(!h.context.state.package.VdoConnected);
        QVERIFY(boxes.service().shown().empty());
        QVERIFY(h.context.state.batch.BatchErrors.empty());
        QCOMPARE(h.window.corvelVersion, QStringLiteral("V23")); // version still shown
    }

    void connectRaises_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addRow("interactive: message box") << false;
        QTest::addRow("batch: batch error list, no box") << true;
    }

    void connectRaises()
    {
        QFETCH(bool, batch);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.context.state.batch.BatchRunning = batch;
        // Here the fake connect raises, and the failure is reported.
        h.package.connectResult = FakePackage::ConnectResult::Raise;
        h.window.coname = QStringLiteral("untouched");
        QVERIFY(!ConnectToVorlen(h.context));
        QVERIFY(!h.context.state.package.VdoConnected);
        const QString text =
            QStringLiteral("Invalid user name or password . Enter correct Vorlen login in settings.");
        // Batch runs put the text in BatchErrors with no box. Interactive runs show one OK-only
        // box with that text and the program's title.
        if (batch) {
            QVERIFY(boxes.service().shown().empty());
            QCOMPARE(h.context.state.batch.BatchErrors, std::vector<QString>{text});
        } else {
            QCOMPARE(boxes.service().shown().size(), size_t(1));
            QCOMPARE(boxes.service().shown()[0].text, text);
            QCOMPARE(boxes.service().shown()[0].title, QStringLiteral("Quillar"));
            QCOMPARE(boxes.service().shown()[0].buttons(), int(forms::OKOnly));
        }
        QCOMPARE(h.window.coname, QStringLiteral("untouched")); // version display not refreshed
    }

    void errorAfterConnectClosesTheConnection()
    {
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        // Reading the program type raises after the connect has succeeded.
        h.package.programTypeRaises = true;
        // The code then disconnects once, drops the workspace, clears the flag and reports one
        // box.
        QVERIFY(!ConnectToVorlen(h.context));
        QVERIFY(!h.context.state.package.VdoConnected);
        QVERIFY(!h.package.connected);
        QCOMPARE(h.package.count(QStringLiteral("Disconnect")), 1);
        QVERIFY(!h.context.state.package.VdoWorkspace);
        QCOMPARE(boxes.service().shown().size(), size_t(1));
    }

    void disconnect()
    {
        ImportHarness h;
        // The first call shows that DisconnectFromVorlen checks the connection before calling the
        // package.
        DisconnectFromVorlen(h.context); // nothing open: nothing happens
        QCOMPARE(h.package.count(QStringLiteral("Disconnect")), 0);
        QVERIFY(ConnectToVorlen(h.context));
        DisconnectFromVorlen(h.context);
        QVERIFY(!h.context.state.package.VdoConnected);
        QVERIFY(!h.context.state.package.VdoWorkspace);
        // Disconnecting clears the flag and the workspace but keeps the engine.
        QVERIFY(h.context.state.package.VdoEngine);
        QCOMPARE(h.package.count(QStringLiteral("Disconnect")), 1);
    }

    void missingSetupDta_data()
    {
        // The data path box decides whether a missing setup.dta is reported at all.
        QTest::addColumn<QString>("datapathBox");
        QTest::addColumn<bool>("batch");
        QTest::addRow("data path filled") << "somewhere" << false;
        QTest::addRow("data path filled, batch") << "somewhere" << true;
        QTest::addRow("data path empty: silent") << "" << false;
    }

    void missingSetupDta()
    {
        QFETCH(QString, datapathBox);
        QFETCH(bool, batch);
        forms::ScopedScriptedMessages boxes;
        ImportHarness h;
        h.context.state.batch.BatchRunning = batch;
        // QVERIFY makes the test fail if the harness had not created the file.
        QVERIFY(QFile::remove(h.companyDir() + QStringLiteral("/ACCDATA/setup.dta")));
        h.settingsForm.datapath = datapathBox;
        h.window.corvelVersion = QStringLiteral("V23");
        h.window.coname = QStringLiteral("before");
        ShowVorlenVersion(h.context, h.companyDir() + QStringLiteral("\\accdata"));
        // The company name is not refreshed when the data cannot be read.
        QCOMPARE(h.window.coname, QStringLiteral("before"));
        // With an empty data path nothing is reported and the caption stays.
        if (datapathBox.isEmpty()) {
            QVERIFY(boxes.service().shown().empty());
            QCOMPARE(h.window.corvelVersion, QStringLiteral("V23"));
            return;
        }
        // The trailing space is part of the expected text.
        const QString text = QStringLiteral("Vorlen data not found - check settings ");
        if (batch) {
            QVERIFY(boxes.service().shown().empty());
            QCOMPARE(h.context.state.batch.BatchErrors, std::vector<QString>{text});
        } else {
            QCOMPARE(boxes.service().shown().size(), size_t(1));
            QCOMPARE(boxes.service().shown()[0].text, text);
            QCOMPARE(boxes.service().shown()[0].title, QStringLiteral("Quillar"));
        }
        // With a filled data path the box is cleared and the caption shows the read failure.
        QCOMPARE(h.settingsForm.datapath, QString());
        QCOMPARE(h.window.corvelVersion,
                 QStringLiteral("Unable to read version information please check datapath in settings"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestVorlenConnection)

#include "tst_VorlenConnection.moc"
