// The splash and the About box: their texts, the splash's pause, the About box's
// system-information tool found through the two registry values.
#include "app/session/ProgramSession.h"
#include "tests/support/FormControls.h"
#include "tests/support/RecordedSleeps.h"
#include "app/setup/frmAbout.h"
#include "app/setup/frmSplash.h"

#include "platform/forms/DefaultInstance.h"
#include "platform/forms/MessageService.h"
#include "platform/forms/Pump.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/ProgramStarter.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <vector>

using forms::DefaultInstance;
using testsupport::control;

using testsupport::RecordedSleeps;

namespace {

// Both registry keys sit under one parent key in the local-machine hive, and cleanup deletes that
// parent key. Each test function therefore starts with neither value set.
const QString ToolKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString ToolFolderKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
// This is the exact text that System Info must show when it finds no tool or cannot start one. The
// tests compare against it verbatim.
const QString Unavailable = QStringLiteral("System Information Is Unavailable At This Time");

// QCOMPARE inside a void helper returns only from this helper when it fails, so the failure is
// recorded but the calling test carries on.
void setMachineValue(const QString& key, const QString& name, const QString& value)
{
    std::optional<registry::Key> k;
    QCOMPARE(registry::createKey(registry::Hive::LocalMachine, key, k), registry::Success);
    QCOMPARE(k->setValue(name, registry::Value::fromString(value)), registry::Success);
}

} // namespace

class TestSplashAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and every data row. Unloading the default instances and then
    // flushing DeferredDelete events destroys the forms before the next row calls get() again.
    // Deleting the parent key removes whatever setMachineValue wrote.
    void cleanup()
    {
        DefaultInstance<frmSplash>::unload();
        DefaultInstance<frmAbout>::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        registry::deleteKey(registry::Hive::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft"));
    }

    void splashTexts()
    {
        RecordedSleeps sleeps;
        frmSplash& splash = DefaultInstance<frmSplash>::get();
        QCOMPARE(control<QLabel>(splash, "lblVersion")->text(), session::ProgramSession::versionText());
        QVERIFY(control<QLabel>(splash, "lblVersion")->text().startsWith(QStringLiteral("Version ")));
        QCOMPARE(control<QLabel>(splash, "lblProductName")->text(), QStringLiteral("Quillar"));
        QCOMPARE(control<QLabel>(splash, "Label1")->text(), QStringLiteral("&Close"));
        QCOMPARE(
            control<QLabel>(splash, "Label5")->text(),
            QStringLiteral("Compatible with Vorlen Corvel Accounts v10 through to Vorlen Accounts 2016"));
        QCOMPARE(control<QGroupBox>(splash, "Frame2")->title(), QStringLiteral("WARNING"));
        QCOMPARE(control<QLabel>(splash, "Label6")->text(),
                 QStringLiteral("Do not upgrade beyond Vorlen Accounts 2016 without contacting Pellmoor."));
        // UnloadDelay is the millisecond pause that splashPause expects to be recorded when the
        // splash is unloaded or closed with Esc.
        QCOMPARE(splash.UnloadDelay, 1000);
    }

    // Each row names how the splash is dismissed and the one sleep length expected. Unloading and
    // Esc both pause for 1000 ms, while the Close label, clicked or reached through Alt+C, must
    // still call the sleep function, with 0.
    void splashPause_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("pause");
        QTest::addRow("unloaded by the caller") << "unload" << 1000;
        QTest::addRow("Esc") << "Esc" << 1000;
        QTest::addRow("Close clicked: no pause") << "Close" << 0;
        QTest::addRow("Close by its key: no pause") << "Alt+C" << 0;
    }

    // Unloading the splash pauses for UnloadDelay while it stays on screen.
    void splashPause()
    {
        QFETCH(QString, how);
        QFETCH(int, pause);
        RecordedSleeps sleeps;
        frmSplash& splash = DefaultInstance<frmSplash>::get();
        bool visibleDuringPause = false;
        // The replacement records each requested length and samples the splash's visibility at
        // that moment. This proves the pause happens while the form is still shown, not after it
        // hides.
        forms::setSleepFunction([&](int32_t ms) {
            sleeps.sleeps.push_back(ms);
            visibleDuringPause = splash.isVisible();
        });
        splash.show();
        if (how == QLatin1String("unload"))
            DefaultInstance<frmSplash>::unload();
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(&splash, Qt::Key_Escape);
        else if (how == QLatin1String("Alt+C"))
            QTest::keyClick(&splash, Qt::Key_C, Qt::AltModifier);
        else
            QTest::mouseClick(control<QLabel>(splash, "Label1"), Qt::LeftButton);
        // Exactly one sleep is expected for each dismissal. In the Close rows the vector must be
        // {0}, not empty.
        QCOMPARE(sleeps.sleeps, std::vector<int32_t>{pause});
        QVERIFY(visibleDuringPause);
        // Every dismissal route, not only the explicit unload, must leave no default instance
        // loaded.
        QVERIFY(!DefaultInstance<frmSplash>::isLoaded());
    }

    // The contact lines cannot be edited.
    void splashContactLines()
    {
        RecordedSleeps sleeps;
        frmSplash& splash = DefaultInstance<frmSplash>::get();
        splash.show();
        // contactLine is numbered from 1, hence i + 1 for boxes Text1 to Text4.
        QLineEdit* boxes[] = {control<QLineEdit>(splash, "Text1"), control<QLineEdit>(splash, "Text2"),
                              control<QLineEdit>(splash, "Text3"), control<QLineEdit>(splash, "Text4")};
        for (int i = 0; i < 4; ++i) {
            QLineEdit* box = boxes[i];
            QCOMPARE(box->text(), frmSplash::contactLine(i + 1));
            QVERIFY(!box->text().isEmpty());
            // Typing and Backspace would change an editable box, so getting the same line back
            // afterwards shows that keystrokes leave it alone. The non-empty check stops this from
            // passing trivially on an empty line.
            QTest::keyClicks(box, QStringLiteral("xyz"));
            QTest::keyClick(box, Qt::Key_Backspace);
            QCOMPARE(box->text(), frmSplash::contactLine(i + 1));
        }
    }

    void aboutTexts()
    {
        frmAbout& about = DefaultInstance<frmAbout>::get();
        QCOMPARE(about.windowTitle(), QStringLiteral("About Quillar"));
        QCOMPARE(control<QLabel>(about, "lblTitle")->text(), QStringLiteral("Quillar"));
        // The About box must show the same versionText that the splash test checks.
        QCOMPARE(control<QLabel>(about, "lblVersion")->text(), session::ProgramSession::versionText());
        QCOMPARE(control<QPushButton>(about, "cmdSysInfo")->text(), QStringLiteral("&System Info..."));
    }

    void aboutCloses_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addRow("OK") << false;
        QTest::addRow("Esc") << true;
    }

    // Both OK and Esc must fully unload the About box, not merely hide it.
    void aboutCloses()
    {
        QFETCH(bool, escape);
        frmAbout& about = DefaultInstance<frmAbout>::get();
        about.show();
        if (escape)
            QTest::keyClick(&about, Qt::Key_Escape);
        else
            QTest::mouseClick(control<QPushButton>(about, "cmdOK"), Qt::LeftButton);
        QVERIFY(!DefaultInstance<frmAbout>::isLoaded());
    }

    // "-" in a string column means that registry value is not written. "{folder}" is only a
    // marker: the test writes the temporary folder's path instead. An empty started means nothing
    // may start and the unavailable message must appear.
    void systemInformation_data()
    {
        QTest::addColumn<QString>("pathValue");   // "PATH" of the first key; "-" none
        QTest::addColumn<QString>("folderValue"); // "MSINFO" of the second key; "-" none
        QTest::addColumn<bool>("toolInFolder");
        QTest::addColumn<QString>("started"); // "path", "folder" or "" (the message)
        QTest::addRow("PATH named") << "/opt/sysinfo/show-system"
                                    << "-" << false << "path";
        QTest::addRow("PATH wins over the folder") << "/opt/sysinfo/show-system"
                                                   << "{folder}" << true << "path";
        QTest::addRow("folder with the tool") << "-"
                                              << "{folder}" << true << "folder";
        QTest::addRow("folder without the tool") << "-"
                                                 << "{folder}" << false << "";
        QTest::addRow("neither value") << "-"
                                       << "-" << false << "";
    }

    // System Info: the program named by "PATH", else MSINFO32.EXE in the folder named
    // by "MSINFO", else the message.
    void systemInformation()
    {
        QFETCH(QString, pathValue);
        QFETCH(QString, folderValue);
        QFETCH(bool, toolInFolder);
        QFETCH(QString, started);
        // Each row gets a fresh temporary folder. The tool file is created empty, and only when
        // toolInFolder is set.
        QTemporaryDir folder;
        if (toolInFolder) {
            QFile tool(folder.filePath(QStringLiteral("msinfo32.exe")));
            QVERIFY(tool.open(QIODevice::WriteOnly));
        }
        if (pathValue != QLatin1String("-"))
            setMachineValue(ToolKey, QStringLiteral("PATH"), pathValue);
        if (folderValue != QLatin1String("-"))
            setMachineValue(ToolFolderKey, QStringLiteral("MSINFO"), folder.path());
        // Both scoped objects replace the message service and program starter for the rest of the
        // function. The click is then recorded rather than showing a real box or starting a
        // process.
        forms::ScopedScriptedMessages boxes;
        shell::ScopedRecordingProgramStarter starter;

        frmAbout& about = DefaultInstance<frmAbout>::get();
        about.show();
        QTest::mouseClick(control<QPushButton>(about, "cmdSysInfo"), Qt::LeftButton);

        const auto& startedPrograms = starter.starter().started();
        // In the row "folder without the tool", MSINFO names a folder that lacks the file. Nothing
        // starts, and exactly one box appears, titled with the program's name.
        if (started.isEmpty()) {
            QCOMPARE(startedPrograms.size(), size_t(0));
            QCOMPARE(boxes.service().shown().size(), size_t(1));
            QCOMPARE(boxes.service().shown().front().text, Unavailable);
            QCOMPARE(boxes.service().shown().front().title, QStringLiteral("Quillar"));
            return;
        }
        QCOMPARE(boxes.service().shown().size(), size_t(0));
        QCOMPARE(startedPrograms.size(), size_t(1));
        // In "PATH wins over the folder" both values exist and the tool is present, yet the PATH
        // program is the one started. This pins the order of the lookup.
        QCOMPARE(startedPrograms.front().program, started == QLatin1String("path")
                                                      ? pathValue
                                                      : folder.filePath(QStringLiteral("msinfo32.exe")));
    }

    // A program that cannot be started gives the message too.
    void systemInformationNotStarted()
    {
        // The path need not exist, because result = false makes the recording starter report
        // failure. StartSysInfo is called directly rather than through the button.
        setMachineValue(ToolKey, QStringLiteral("PATH"), QStringLiteral("/nonexistent/sysinfo"));
        forms::ScopedScriptedMessages boxes;
        shell::ScopedRecordingProgramStarter starter;
        starter.starter().result = false;
        DefaultInstance<frmAbout>::get().StartSysInfo();
        QCOMPARE(boxes.service().shown().size(), size_t(1));
        QCOMPARE(boxes.service().shown().front().text, Unavailable);
    }

    // The row names tie the limit to a 1024-character buffer that must also hold the terminating
    // NUL. So 1023 characters are found, and 1024 make the call return false.
    void getKeyValue_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("found");
        QTest::addRow("1023 characters fit with the NUL") << 1023 << true;
        QTest::addRow("1024 characters do not") << 1024 << false;
    }

    void getKeyValue()
    {
        QFETCH(int, length);
        QFETCH(bool, found);
        const QString value(length, QLatin1Char('a'));
        setMachineValue(ToolKey, QStringLiteral("PATH"), value);
        // Seeding "before" shows that GetKeyValue always overwrites its output: a found value
        // replaces it, and a failed read leaves an empty string.
        QString read = QStringLiteral("before");
        QCOMPARE(frmAbout::GetKeyValue(frmAbout::HKEY_LOCAL_MACHINE, ToolKey, QStringLiteral("PATH"), read),
                 found);
        QCOMPARE(read, found ? value : QString());

        read = QStringLiteral("before");
        QVERIFY(
            !frmAbout::GetKeyValue(frmAbout::HKEY_LOCAL_MACHINE, ToolKey, QStringLiteral("Missing"), read));
        QCOMPARE(read, QString());
        // A missing key, as well as a missing value, must make the call return false.
        QVERIFY(!frmAbout::GetKeyValue(frmAbout::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Nowhere"),
                                       QStringLiteral("PATH"), read));
    }
};

// QTEST_MAIN supplies main and creates the application object that the widgets need.
QTEST_MAIN(TestSplashAbout)
#include "tst_splashabout.moc"
