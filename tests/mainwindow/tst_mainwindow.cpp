// The main window, driven offscreen as a user would: its menus and toolbar, the
// enabled states Select File leaves, the load and unload, the log entries, and a
// whole import run from the window against the package stand-in.
#include "tests/mainwindow/MainWindowFixture.h"

#include "app/mainwindow/FrmErrlog.h"
#include "app/mainwindow/ReadOnlyFileViewer.h"
#include "app/setup/frmAbout.h"
#include "app/setup/FrmFileStructure.h"
#include "app/setup/frmDirPath.h"
#include "app/setup/frmSettings.h"
#include "app/mainwindow/frmErrors.h"
#include "app/mainwindow/frmmain.h"

#include "app/import/StageOne.h"
#include "app/import/VorlenConnection.h"

#include "platform/basic/Conversions.h"
#include "platform/forms/DefaultInstance.h"
#include "platform/forms/FormNames.h"
#include "platform/settings/SettingsStore.h"
#include "tests/support/FormControls.h"
#include "tests/support/WidgetInputBoxes.h"
#include "app/mainwindow/password/LoginPassword.h"
#include "platform/shell/ProgramStarter.h"
#include "platform/shell/TextEditor.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QHelpEvent>
#include <QToolTip>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

using forms::DefaultInstance;
using testsupport::control;
namespace formnames = forms::formnames;

namespace {

// Turns a state into the "on"/"off" words the data tables use, so a failing comparison prints
// lists a reader can match against the window.
QString enabledText(bool enabled)
{
    return enabled ? QStringLiteral("on") : QStringLiteral("off");
}

// The states a user sees: the three File entries and the toolbar buttons 1 to 4,
// "on"/"off" in that order.
QStringList entryStates(frmmain& w)
{
    // The order here is new, Validate (MnuFileStartImport), then View Import Log, which is not the
    // menu's order, so the rows in selectFileStates_data must list the import entry before the log
    // entry.
    QStringList states{enabledText(control<QAction>(w, "mnuFilenew")->isEnabled()),
                       enabledText(control<QAction>(w, "MnuFileStartImport")->isEnabled()),
                       enabledText(control<QAction>(w, "MnuFileViewErrors")->isEnabled())};
    // Toolbar buttons are numbered from 1, so this adds four states and the list always holds
    // seven words.
    for (int index = 1; index <= 4; ++index)
        states << enabledText(control<widgets::ToolBar>(w, "tbToolBar")->isButtonEnabled(index));
    return states;
}

// Calls back when a widget is hidden.
class HideWatch : public QObject
{
public:
    // Not parented to the widget, so the owner decides how long it watches; the callback runs on
    // every Hide event the widget gets while the filter is installed.
    HideWatch(QWidget* widget, std::function<void()> hidden) : m_hidden(std::move(hidden))
    {
        // Qt removes a filter when its object is destroyed, so dropping the watch stops the
        // callbacks and leaves the widget usable.
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_hidden();
        // Returning false lets the widget still handle the hide itself, so watching does not
        // change what the code under test does.
        return false;
    }

private:
    std::function<void()> m_hidden;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    // Counting starts when the counter is made, so paints before that are not seen; tests make it
    // just before the step they measure.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    // Left public so tests read it directly; it only grows.
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The paint still reaches the widget, so the counter is invisible to the window's own
        // drawing.
        return false;
    }
};

} // namespace

// QTest runs the private slots in the order they are declared, and feeds each test the rows of the
// "_data" slot that shares its name.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before any test; if the libraries are not registered, no fixture can be built,
        // so the whole run stops here instead of failing each test.
        QVERIFY2(MainWindowFixture::registerLibraries(), "the package stand-in is not built");
    }

    // One row per menu: entry object names in menu order, then captions and shortcuts. A separator
    // gives an empty caption and an empty shortcut.
    void menus_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("shortcuts");
        // "mnuFileBar0" is the separator between Start Import and Exit, which is why its caption
        // and key are empty.
        QTest::addRow("File") << "File"
                              << QStringList{"mnuFilenew", "MnuFileViewErrors", "MnuFileStartImport",
                                             "mnuFileBar0", "MnuFileExit"}
                              << QStringList{"Select &File", "&View Import Log", "&Validate", "", "&Exit"}
                              << QStringList{"Ctrl+F", "Ctrl+V", "Ctrl+I", "", "F4"};
        QTest::addRow("Settings") << "Settings" << QStringList{"ChangePassword", "mnuSettingsSettings"}
                                  << QStringList{"Change &Password", "&Settings"}
                                  << QStringList{"Ctrl+P", "Ctrl+S"};
        // The Help title keeps its ampersand while File and Settings have none, so the lookup
        // below compares raw texts, mnemonics included.
        QTest::addRow("Help") << "&Help" << QStringList{"MnuHelpAbout"} << QStringList{"&About"}
                              << QStringList{""};
    }

    // The menus in their order, each entry with its caption and shortcut.
    void menus()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, shortcuts);
        MainWindowFixture f;
        frmmain& w = f.window();
        QStringList titles;
        // The titles are read from the menu bar's own actions, so their order and exact text,
        // ampersands included, are what the check sees.
        for (QAction* title : control<QMenuBar>(w, "menuBar")->actions())
            titles << title->text();
        QCOMPARE(titles, (QStringList{"File", "Settings", "&Help"}));

        // Searches for the row's title. If two menus had that title the later one would win, and
        // if none has it the QVERIFY below fails.
        QMenu* found = nullptr;
        for (QAction* title : control<QMenuBar>(w, "menuBar")->actions())
            if (title->text() == menu)
                found = title->menu();
        QVERIFY(found);
        QStringList names, texts, keys;
        for (QAction* item : found->actions()) {
            names << item->objectName();
            // A separator's text is replaced by an empty string so it matches the empty caption in
            // the row, whatever text the action carries.
            texts << (item->isSeparator() ? QString() : item->text());
            // QKeySequence::toString gives the portable form such as "Ctrl+F", and an action
            // without a shortcut gives an empty string, matching the Help row's "".
            keys << item->shortcut().toString();
        }
        QCOMPARE(names, items);
        QCOMPARE(texts, captions);
        QCOMPARE(keys, shortcuts);
    }

    // The seven buttons by index: caption, key and tool tip.
    void toolbar()
    {
        MainWindowFixture f;
        frmmain& w = f.window();
        // Expected values are listed in button order; button i is checked against entry i - 1.
        const QStringList captions{"Select &File", "&Validate", "&Import Log", "&View File",
                                   "&Settings",    "&Hide Me",  "&About"};
        // Button 6 is the only one with an empty key and an empty tip.
        const QStringList keys{"SelectFile", "ImportFile", "ErrorLog", "ViewFile", "settings", "", "about"};
        const QStringList tips{"Select the file to upload",
                               "Start Uploading file",
                               "View Import Log",
                               "Open selected file in Notepad",
                               "Quillar Settings",
                               "",
                               "About Quillar"};
        QCOMPARE(control<widgets::ToolBar>(w, "tbToolBar")->buttonCount(), 7);
        for (int i = 1; i <= 7; ++i) {
            QCOMPARE(control<widgets::ToolBar>(w, "tbToolBar")->caption(i), captions.at(i - 1));
            QCOMPARE(control<widgets::ToolBar>(w, "tbToolBar")->key(i), keys.at(i - 1));
            QCOMPARE(control<widgets::ToolBar>(w, "tbToolBar")->toolTipText(i), tips.at(i - 1));
            // action(i) has to return the same object Qt holds at position i - 1, which ties the
            // toolbar's 1-based numbering to QToolBar's 0-based list.
            QCOMPARE(control<widgets::ToolBar>(w, "tbToolBar")->actions().at(i - 1),
                     control<widgets::ToolBar>(w, "tbToolBar")->action(i));
            // On a freshly built window every button starts enabled, before Select File has
            // changed any state.
            QVERIFY(control<widgets::ToolBar>(w, "tbToolBar")->isButtonEnabled(i));
        }
        // Button 6 carries no key: a click does nothing.
        w.show();
        control<widgets::ToolBar>(w, "tbToolBar")->click(6);
        // Here "does nothing" is checked two ways: the window stays shown despite the "Hide Me"
        // caption, and no message box appears.
        QVERIFY(w.isVisible());
        QCOMPARE(f.boxes.service().shown().size(), size_t(0));
    }

    void selectFileStates_data()
    {
        // Row columns in order: whether a file was chosen earlier, whether the dialog is
        // cancelled, whether a data path is set, the seven states, and the boxes shown.
        QTest::addColumn<bool>("fileChosenBefore");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("dataPath");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("messages");
        // File entries (new, import, log), then buttons 1 to 4.
        const QStringList ready{"on", "on", "off", "on", "on", "off", "on"};
        // Compared with ready, the import entry and button 2 are off: without a data path the file
        // cannot be validated, though it is still chosen and viewable.
        const QStringList noDataPath{"on", "off", "off", "on", "off", "off", "on"};
        const QString dataPathMessage =
            "Quillar Settings Status: Vorlen Data Path not selected, Please go to settings and select.";
        // A file chosen with a data path gives new on, import on, log off, then buttons 1 on, 2
        // on, 3 off, 4 on.
        QTest::addRow("a file chosen, data path set") << false << false << true << ready << QStringList{};
        QTest::addRow("a file chosen, no data path")
            << false << false << false << noDataPath << QStringList{dataPathMessage};
        QTest::addRow("cancelled with a file already chosen")
            << true << true << true << ready << QStringList{};
        // With nothing chosen and the dialog cancelled, Validate (button 2) and View File (button
        // 4) are off, while the log entry and button 3 are on.
        QTest::addRow("cancelled with none chosen")
            << false << true << true << QStringList{"on", "on", "on", "on", "off", "on", "off"}
            << QStringList{};
    }

    void selectFileStates()
    {
        QFETCH(bool, fileChosenBefore);
        QFETCH(bool, cancel);
        QFETCH(bool, dataPath);
        QFETCH(QStringList, states);
        QFETCH(QStringList, messages);
        // The setting is cleared before the fixture is made and the settings form's box after it,
        // so neither the stored value nor the loaded form holds a path.
        if (!dataPath)
            settings::writeSetting(QStringLiteral("VorlenDataPath"), QString());
        MainWindowFixture f;
        if (!dataPath)
            DefaultInstance<frmSettings>::get().setTxtDatapath(QString());
        frmmain& w = f.window();
        // Only set in the window when a file was chosen before; it is then the text expected after
        // a cancel.
        const QString earlier = f.path(QStringLiteral("earlier.csv"));
        if (fileChosenBefore)
            w.setTxtImportFile(earlier);
        // Each field is given a non-default value first, so the checks below show that Select File
        // resets it, even when the dialog is cancelled.
        control<QAction>(w, "MnuFileStartImport")->setText(QStringLiteral("&Import"));
        w.setTxtLineNo(QStringLiteral("12"));
        w.setTxtCurrentLine(QStringLiteral("I,C001"));
        w.setLblStatus(QStringLiteral("Stage One"));
        w.setValidationProgressBarValue(5);

        // std::nullopt queues a cancel. Otherwise the dialog returns a name with capitals and a
        // space.
        f.dialogs.service().queueFile(cancel ? std::nullopt
                                             : std::optional<QString>(f.path("Orders Dec.CSV")));
        control<widgets::ToolBar>(w, "tbToolBar")->click(1);

        QCOMPARE(entryStates(w), states);
        QCOMPARE(shownTexts(f.boxes.service()), messages);
        // Example: ".../Orders Dec.CSV" chosen shows as ".../orders dec.csv" (the whole path is
        // lower-cased). A cancel keeps the earlier path, or leaves the box empty if there was
        // none.
        const QString expectedFile = cancel ? (fileChosenBefore ? earlier : QString())
                                            : f.path(QStringLiteral("Orders Dec.CSV")).toLower();
        QCOMPARE(control<QLineEdit>(w, "txtImportFile")->text(), expectedFile);
        // The caption goes back to "&Validate" from the "&Import" set above, whichever way the
        // dialog ended.
        QCOMPARE(control<QAction>(w, "MnuFileStartImport")->text(), QStringLiteral("&Validate"));
        QCOMPARE(control<QLineEdit>(w, "TxtLineNo")->text(), QString());
        QCOMPARE(control<QLineEdit>(w, "TxtCurrentLine")->text(), QString());
        QCOMPARE(control<QLabel>(w, "lblStatus")->text(), QString());
        QCOMPARE(control<QProgressBar>(w, "ValidationProgressBar")->value(), 0);

        const auto& requests = f.dialogs.service().requests();
        // Exactly one dialog is asked for. Its filter is written as "description|pattern", and no
        // file name is preset, even when a file was chosen before.
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0].title, QStringLiteral("Select import file"));
        QCOMPARE(requests[0].filter, QStringLiteral("Import File(*.csv)|*.csv"));
        QCOMPARE(requests[0].fileName, QString());
    }

    // A step that keeps failing is tried three times, each failure shown, and the
    // handler then ends without the steps after it.
    void selectFileRetryIsBounded()
    {
        MainWindowFixture f;
        frmmain& w = f.window();
        w.setLblStatus(QStringLiteral("kept"));
        f.programSession.settingsForm().form.install({}); // reading TxtDatapath now fails
        f.dialogs.service().queueFile(f.path(QStringLiteral("a.csv")));
        control<QAction>(w, "mnuFilenew")->trigger();
        // Three identical boxes, one per try. "kept" in the status label shows the handler stopped
        // before the step that clears it, which selectFileStates shows happening when Select File
        // succeeds.
        const QStringList expected(3, QStringLiteral("Quillar: no form is registered for frmSettings"));
        QCOMPARE(shownTexts(f.boxes.service()), expected);
        QCOMPARE(control<QLabel>(w, "lblStatus")->text(), QStringLiteral("kept"));
    }

    void startAndViewWithoutFile_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("message");
        // Button 2 is Validate and button 4 is View File; a new fixture has no import file, so
        // each gives a single box.
        QTest::addRow("validate") << 2 << "Invoicing Import: Import file not selected";
        QTest::addRow("view file") << 4 << "Invoicing Import: Must select import file to view";
    }

    void startAndViewWithoutFile()
    {
        QFETCH(int, button);
        QFETCH(QString, message);
        MainWindowFixture f;
        control<widgets::ToolBar>(f.window(), "tbToolBar")->click(button);
        QCOMPARE(shownTexts(f.boxes.service()), QStringList{message});
    }

    // Where the text editor does not open the file (the editor named is missing, the
    // desktop's opener is not installed, or it has no program for text files and
    // exits 4), View File and a double-click on a batch history row show the file
    // in the read-only viewer, over the window, instead of nothing at all.
    void viewFileWithoutEditor_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("editor");
        // Rows with -1 write no opener script, so the PATH set below contains only an empty
        // folder.
        QTest::addColumn<int>("openerExit"); // -1: no opener on PATH
        // The three cases run once from View File and once from the history list, six rows in all.
        for (const char* from : {"View File", "history"}) {
            QTest::addRow("%s, the editor named is missing", from)
                << from << QByteArray("/nonexistent/quillar-editor {file}") << -1;
            QTest::addRow("%s, no editor named, no opener on PATH", from) << from << QByteArray() << -1;
            QTest::addRow("%s, the opener has no program for text files (exit 4)", from)
                << from << QByteArray() << 4;
        }
    }

    void viewFileWithoutEditor()
    {
        QFETCH(QString, from);
        QFETCH(QByteArray, editor);
        QFETCH(int, openerExit);
        // The old values are kept so the guard below can put them back.
        const QByteArray previousEditor = qgetenv(shell::EditorVariable);
        const QByteArray previousPath = qgetenv("PATH");
        QTemporaryDir bin;
        if (openerExit >= 0) {
            QFile opener(QDir(bin.path()).filePath(QStringLiteral("xdg-open")));
            QVERIFY(opener.open(QIODevice::WriteOnly));
            // The script names /bin/sh by absolute path, so it still runs after PATH is narrowed
            // to the temporary folder.
            opener.write("#!/bin/sh\nexit " + QByteArray::number(openerExit) + "\n");
            opener.close();
            opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        qputenv(shell::EditorVariable, editor);
        // PATH now holds only the temporary folder, so the only opener that can be found is the
        // script written above, if any.
        qputenv("PATH", QFile::encodeName(bin.path()));
        // The guard also runs when a QVERIFY or QCOMPARE returns early, so a failing row does not
        // leave the editor variable or PATH changed for later tests.
        const auto restore = qScopeGuard([&] {
            qputenv(shell::EditorVariable, previousEditor);
            qputenv("PATH", previousPath);
        });
        MainWindowFixture f;
        // With interval 60000 and batch mode on, formLoad shows the history button and list
        // enabled, so the clicks below reach them.
        f.enableBatchMode(QStringLiteral("60000"));
        frmmain& w = f.window();
        w.show();
        QString file;
        if (from == QLatin1String("View File")) {
            f.writeFile(QStringLiteral("a.csv"), invoiceLines(1));
            file = f.path(QStringLiteral("a.csv"));
            w.setTxtImportFile(file);
            control<widgets::ToolBar>(w, "tbToolBar")->click(4);
        } else {
            // A filed file's row, as the status list shows it: its path written the
            // system's way.
            f.writeFile(QStringLiteral("success/a.csv"), invoiceLines(1));
            // The expected path keeps the backslash, because filePath() is compared against the
            // text the row holds.
            file = f.batchFolder("success") + QStringLiteral("\\a.csv");
            QTest::mouseClick(control<QPushButton>(w, "Command2"), Qt::LeftButton);
            widgets::ListView* list = control<widgets::ListView>(w, "ListViewBatchStatus");
            // Sub-item 1 holds the status and sub-item 3 the path the double-click uses. The
            // single click first selects the row.
            widgets::ListItem* row = list->addItem(QStringLiteral("a.csv"), file);
            row->setSubItem(1, QStringLiteral("Loaded"));
            row->setSubItem(3, file);
            const QPoint at = list->visualItemRect(row).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        }

        // The viewer has the main window as its parent but is a window of its own, so it is listed
        // among the top-level widgets; hidden viewers are left out.
        const auto viewers = [] {
            QList<mainwindow::ReadOnlyFileViewer*> shown;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* v = dynamic_cast<mainwindow::ReadOnlyFileViewer*>(top); v && v->isVisible())
                    shown << v;
            return shown;
        };
        // An opener that fails is known only once it has ended.
        QTRY_COMPARE(viewers().size(), 1);
        // No message box appears, so the viewer is shown instead of an error.
        QCOMPARE(shownTexts(f.boxes.service()), QStringList{});
        QCOMPARE(viewers().front()->filePath(), file);
        QCOMPARE(viewers().front()->parentWidget(), &w);
        QVERIFY(
            viewers().front()->textView()->toPlainText().startsWith(QStringLiteral("I,C001,01/12/2026,P1")));
        // The close and the flush of deferred deletes clear away any viewer that deleteLater
        // removes, so it cannot be counted by the next row.
        viewers().front()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A double-click on a batch history row hands the row's file to the editor.
    void historyRowInTheEditor()
    {
        // "{line}" and "{file}" are filled in per call. Here that gives "+1" and the path with
        // forward slashes, as checked below.
        qputenv(shell::EditorVariable, "gedit +{line} {file}");
        const auto restore = qScopeGuard([] { qunsetenv(shell::EditorVariable); });
        // Records the programs started, which are read back through started() below.
        shell::ScopedRecordingProgramStarter starter;
        MainWindowFixture f;
        f.enableBatchMode(QStringLiteral("60000"));
        frmmain& w = f.window();
        w.show();
        QTest::mouseClick(control<QPushButton>(w, "Command2"), Qt::LeftButton);
        widgets::ListView* list = control<widgets::ListView>(w, "ListViewBatchStatus");
        const QString errorFile = f.batchFolder("error") + QStringLiteral("\\b_ERRORLOG.CSV");
        widgets::ListItem* row = list->addItem(QStringLiteral("b.csv"), errorFile);
        row->setSubItem(1, QStringLiteral("Error(s) Found"));
        row->setSubItem(3, errorFile);
        const QPoint at = list->visualItemRect(row).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        const auto& started = starter.starter().started();
        QCOMPARE(started.size(), size_t(1));
        QCOMPARE(started[0].program, QStringLiteral("gedit"));
        QCOMPARE(started[0].arguments, (QStringList{"+1", f.batchFolder("error") + "/b_ERRORLOG.CSV"}));
    }

    void viewImportLog_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("batchRunning");
        QTest::addColumn<QStringList>("opened");
        // The caption of button 3 decides what opens: "&Import Log" with its ampersand opens the
        // error list, while "Import Log" without it opens the log.
        QTest::addRow("design caption opens the error list")
            << "&Import Log" << false << QStringList{formnames::FrmErrlog};
        QTest::addRow("\"Import Log\" opens the log")
            << "Import Log" << false << QStringList{formnames::frmErrors};
        QTest::addRow("\"Error Log\" opens the error list")
            << "Error Log" << false << QStringList{formnames::FrmErrlog};
        // While batch mode runs, nothing opens whatever the caption.
        QTest::addRow("nothing while batch mode runs") << "Import Log" << true << QStringList{};
    }

    void viewImportLog()
    {
        QFETCH(QString, caption);
        QFETCH(bool, batchRunning);
        QFETCH(QStringList, opened);
        MainWindowFixture f;
        frmmain& w = f.window();
        w.show();
        w.setToolbarButtonCaption(3, caption);
        f.programSession.state().batch.BatchRunning = batchRunning;
        // closer.closed lists, in order, the modal forms it closed; an empty list means none
        // opened modal.
        ModalCloser closer;
        control<QAction>(w, "MnuFileViewErrors")->trigger();
        QCOMPARE(closer.closed, opened);
        // Cleared again so the fixture is torn down as with batch mode off.
        f.programSession.state().batch.BatchRunning = false;
    }

    // Settings and About open modal over the window; the settings form is loaded
    // again (hidden) when it closes, so its boxes stay readable.
    void settingsAndAbout()
    {
        MainWindowFixture f;
        frmmain& w = f.window();
        w.show();
        ModalCloser closer;
        // Button 5 and the Settings menu both open frmSettings and button 7 opens About, giving
        // three closes in that order.
        control<widgets::ToolBar>(w, "tbToolBar")->click(5);
        control<QAction>(w, "mnuSettingsSettings")->trigger();
        control<widgets::ToolBar>(w, "tbToolBar")->click(7);
        QCOMPARE(closer.closed,
                 (QStringList{formnames::frmSettings, formnames::frmSettings, formnames::frmAbout}));
        // After closing, the settings form is still loaded but not visible.
        QVERIFY(DefaultInstance<frmSettings>::isLoaded());
        QVERIFY(!DefaultInstance<frmSettings>::get().isVisible());

        // The "Next Batch starts" label opens About without holding the window.
        control<QLabel>(w, "Label1")->show();
        QTest::mouseClick(control<QLabel>(w, "Label1"), Qt::LeftButton);
        auto& about = DefaultInstance<frmAbout>::get();
        // Polled, because the form may appear only after the click's events have run.
        QTRY_VERIFY(about.isVisible());
        QVERIFY(!about.isModal());
        // Still three closes: the About opened from the label is not modal, so the closer left it
        // open.
        QCOMPARE(closer.closed.size(), 3);
    }

    void historyFrame()
    {
        // Written again after the fixture is built, so any value stored while the fixture is set
        // up cannot replace it before the window reads it.
        settings::writeSetting(QStringLiteral("BatchUpdateEnabled"), QStringLiteral("1"));
        MainWindowFixture f;
        settings::writeSetting(QStringLiteral("BatchUpdateEnabled"), QStringLiteral("1"));
        frmmain& w = f.window();
        w.show();
        // The frame is the library's titled frame, holding the list and its button.
        QWidget* frame = w.frameHistroy();
        QCOMPARE(frame->objectName(), QStringLiteral("FrameHistroy"));
        QVERIFY(frame != control<QWidget>(w, "FrameHistroy"));
        QCOMPARE(control<widgets::ListView>(w, "ListViewBatchStatus")->parentWidget(), frame);
        QCOMPARE(control<QPushButton>(w, "Command1")->parentWidget(), frame);
        QVERIFY(!frame->isVisible());
        // Command2 shows the frame with its list, and Command1 inside it hides the frame again.
        QTest::mouseClick(control<QPushButton>(w, "Command2"), Qt::LeftButton);
        QVERIFY(frame->isVisible());
        QVERIFY(control<widgets::ListView>(w, "ListViewBatchStatus")->isVisible());
        QTest::mouseClick(control<QPushButton>(w, "Command1"), Qt::LeftButton);
        QVERIFY(!frame->isVisible());
    }

    void formLoad_data()
    {
        // Columns: the stored interval and enabled texts, the resulting BatchIntervalMs and Timer2
        // interval, whether the batch controls are enabled, and any boxes shown.
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<int>("timer2");
        QTest::addColumn<bool>("batchControls");
        QTest::addColumn<QStringList>("messages");
        // An empty or non-numeric interval gives 60 ms for both the stored interval and Timer2.
        QTest::addRow("interval empty") << ""
                                        << "0" << 60 << 60 << false << QStringList{};
        QTest::addRow("interval not a number") << "abc"
                                               << "0" << 60 << 60 << false << QStringList{};
        QTest::addRow("interval 60000") << "60000"
                                        << "1" << 60000 << 60000 << true << QStringList{};
        // A longer interval is kept whole in BatchIntervalMs, but Timer2 is given 60000 and counts
        // up to it.
        QTest::addRow("interval 90000 counted in 60-second ticks")
            << "90000"
            << "1" << 90000 << 60000 << true << QStringList{};
        // "1500.6" rounds to 1501 ms. "2" is taken as enabled as well as "1".
        QTest::addRow("interval rounded to whole milliseconds")
            << "1500.6"
            << "2" << 1501 << 1501 << true << QStringList{};
        // "yes" is not a number, so the load shows the type-mismatch box and stops before giving
        // Timer2 an interval, which stays 0.
        QTest::addRow("batch enabled not a number")
            << "60000"
            << "yes" << 60000 << 0 << true << QStringList{"mAIN LOAD: interval 60000:Type mismatch"};
    }

    void formLoad()
    {
        QFETCH(QString, interval);
        QFETCH(QString, enabled);
        QFETCH(int, intervalMs);
        QFETCH(int, timer2);
        QFETCH(bool, batchControls);
        QFETCH(QStringList, messages);
        MainWindowFixture f;
        // Written after the fixture is made and before window(), the call that builds the window
        // and runs its load.
        settings::writeSetting(QStringLiteral("BatchInterval"), interval);
        settings::writeSetting(QStringLiteral("BatchUpdateEnabled"), enabled);
        settings::writeSetting(QStringLiteral("BatchSourcePath"), f.path(QStringLiteral("source")));
        settings::writeSetting(QStringLiteral("BatchErrorlogPath"), f.path(QStringLiteral("errors")));
        settings::writeSetting(QStringLiteral("BatchSuccessPath"), f.path(QStringLiteral("done")));
        frmmain& w = f.window();

        const importer::BatchState& batch = f.programSession.state().batch;
        QCOMPARE(shownTexts(f.boxes.service()), messages);
        QCOMPARE(batch.BatchIntervalMs, intervalMs);
        QCOMPARE(w.Timer2.Interval(), timer2);
        QCOMPARE(batch.SourceFolder, f.path(QStringLiteral("source")));
        QCOMPARE(batch.SuccessFolder, f.path(QStringLiteral("done")));
        QCOMPARE(batch.ErrorFolder, f.path(QStringLiteral("errors")));
        // The load leaves all three timers off and gives Timer1 2000 ms and Timer3 1000 ms,
        // whatever the stored settings.
        QVERIFY(!w.Timer1.Enabled() && !w.Timer2.Enabled() && !w.Timer3.Enabled());
        QCOMPARE(w.Timer1.Interval(), 2000);
        QCOMPARE(w.Timer3.Interval(), 1000);
        // The controls are only checked when the load finished; after the type-mismatch box the
        // load ends before setting them.
        if (messages.isEmpty()) {
            // "MLT2A" is the marker a finished load leaves; formUnload shows it changing to
            // "MainUL" when batch mode was running at exit.
            QCOMPARE(control<QLineEdit>(w, "txtwhereat")->text(), QStringLiteral("MLT2A"));
            QCOMPARE(control<QPushButton>(w, "CommandStart")->isEnabled(), batchControls);
            QCOMPARE(control<QPushButton>(w, "CommandStop")->isEnabled(), batchControls);
            QCOMPARE(control<QPushButton>(w, "Command2")->isEnabled(), batchControls);
            QCOMPARE(control<QGroupBox>(w, "FrameBatchUPLoad")->isEnabled(), batchControls);
            QCOMPARE(control<widgets::ListView>(w, "ListViewBatchStatus")->isEnabled(), batchControls);
        }
        // The package version and company of the stored settings, unless the load
        // ended before it showed them.
        QCOMPARE(control<QLabel>(w, "LblCorvelVersion")->text(),
                 messages.isEmpty() ? QStringLiteral("V23") : QStringLiteral(" "));
        // After a failed load the version label holds a single space while the company label is
        // empty.
        QCOMPARE(control<QLabel>(w, "lblconame")->text(),
                 messages.isEmpty() ? QStringLiteral("Window Test Ltd") : QString());
        // Loading does not show the window.
        QVERIFY(!w.isVisible());
    }

    void customerPricingBox_data()
    {
        QTest::addColumn<QString>("dataVersion");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("ticked");
        // Data versions 12 and above show the box; 11 hides it and also unticks it, even though
        // the stored setting is "1".
        QTest::addRow("V23 shows it") << "23.0" << true << true;
        QTest::addRow("V12 shows it") << "12.0" << true << true;
        QTest::addRow("V11 hides and unticks it") << "11.0" << false << false;
    }

    void customerPricingBox()
    {
        QFETCH(QString, dataVersion);
        QFETCH(bool, shown);
        QFETCH(bool, ticked);
        MainWindowFixture f;
        settings::writeSetting(QStringLiteral("VorlenVersion"), dataVersion);
        settings::writeSetting(QStringLiteral("CheckCustomerPricing"), QStringLiteral("1"));
        // Building the window is what loads the settings form checked below.
        f.window();
        auto& settingsForm = DefaultInstance<frmSettings>::get();
        QCOMPARE(!control<QCheckBox>(settingsForm, "CbxCustomerPricing")->isHidden(), shown);
        // The form reports the tick as 1 or 0.
        QCOMPARE(settingsForm.cbxCustomerPricing(), ticked ? 1 : 0);
    }

    void formUnload_data()
    {
        QTest::addColumn<bool>("batchRunning");
        QTest::addRow("batch mode off") << false;
        QTest::addRow("batch mode running") << true;
    }

    // The other forms unloaded in their order after batch mode stopped, the timers
    // off, the connection closed, the program ended.
    void formUnload()
    {
        QFETCH(bool, batchRunning);
        MainWindowFixture f;
        frmmain& w = f.window();
        w.show();
        // Listed in the expected unload order with the main window last. Each is shown first,
        // because only a shown form gets the hide the watch sees.
        forms::Form* forms[] = {&DefaultInstance<frmSettings>::get(),
                                &DefaultInstance<frmErrors>::get(),
                                &DefaultInstance<FrmErrlog>::get(),
                                &DefaultInstance<FrmFileStructure>::get(),
                                &DefaultInstance<frmAbout>::get(),
                                &DefaultInstance<frmDirPath>::get(),
                                &w};
        // Each form, shown, is hidden by its unload: the hides give the order, and
        // the first shows what was done before anything was unloaded.
        QStringList order;
        // These three are captured at the first hide, so they record the state before any form had
        // been unloaded.
        bool timersOffFirst = false;
        int rowsLeftFirst = -1;
        QString marker;
        // Declared after the locals its callbacks write to, so the watches are destroyed first and
        // a callback cannot reach a destroyed variable.
        std::vector<std::unique_ptr<HideWatch>> watches;
        for (forms::Form* form : forms) {
            form->show();
            // form is captured by value, so each callback records its own form's name.
            watches.push_back(std::make_unique<HideWatch>(form, [&, form] {
                if (order.isEmpty()) {
                    timersOffFirst = !w.Timer1.Enabled() && !w.Timer2.Enabled() && !w.Timer3.Enabled();
                    rowsLeftFirst = control<widgets::ListView>(w, "ListViewBatchStatus")->count();
                    marker = control<QLineEdit>(w, "txtwhereat")->text();
                }
                order << form->objectName();
            }));
        }
        importer::ImportContext& context = f.programSession.context();
        // A live connection is needed so the check below can show that exiting closes it.
        QVERIFY(importer::ConnectToVorlen(context));
        // This sets up what a running batch mode looks like: the flag, all timers on, and a row in
        // the status list.
        if (batchRunning) {
            f.programSession.state().batch.BatchRunning = true;
            w.Timer1.setEnabled(true);
            w.Timer2.setInterval(1000);
            w.Timer2.setEnabled(true);
            w.Timer3.setEnabled(true);
            control<widgets::ListView>(w, "ListViewBatchStatus")->addItem(QStringLiteral("a.csv"));
        }

        control<QAction>(w, "MnuFileExit")->trigger();
        // Runs any deferred deletions the unload posted before the results are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(order, (QStringList{formnames::frmSettings, formnames::frmErrors, formnames::FrmErrlog,
                                     formnames::FrmFileStructure, formnames::frmAbout, formnames::frmDirPath,
                                     formnames::frmmain}));
        // At the first hide the timers were already off and the list empty, so batch mode was
        // stopped before any form unloaded.
        QVERIFY(timersOffFirst);
        QCOMPARE(rowsLeftFirst, 0);
        QVERIFY(!context.state.package.VdoConnected);
        QVERIFY(!context.state.batch.BatchRunning);
        QCOMPARE(marker, batchRunning ? QStringLiteral("MainUL") : QStringLiteral("MLT2A"));
        // The program is ended once, with exit code 0.
        QCOMPARE(f.end.count(), 1);
        QCOMPARE(f.end.lastExitCode(), 0);
    }

    void replaceStr_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("compare");
        QTest::addColumn<QString>("result");
        QTest::addRow("every occurrence") << "a,b,c"
                                          << ","
                                          << ";" << 0 << "a;b;c";
        // Replacing "a" with "aa" in "aXa" gives "aaXaa": text already replaced is not searched
        // again, so a replacement that contains the search text does not loop.
        QTest::addRow("replacement holding the search text") << "aXa"
                                                             << "a"
                                                             << "aa" << 0 << "aaXaa";
        // Compare mode 0 matches case exactly ("aAa" gives "-A-"); mode 1 ignores case ("---").
        QTest::addRow("binary compare keeps case") << "aAa"
                                                   << "a"
                                                   << "-" << 0 << "-A-";
        QTest::addRow("text compare ignores case") << "aAa"
                                                   << "a"
                                                   << "-" << 1 << "---";
        QTest::addRow("removed") << "a--b"
                                 << "-"
                                 << "" << 0 << "ab";
        // An empty search returns the text unchanged instead of matching at every position.
        QTest::addRow("empty search ends at once") << "abc"
                                                   << ""
                                                   << "" << 0 << "abc";
        QTest::addRow("not found") << "abc"
                                   << "x"
                                   << "y" << 0 << "abc";
    }

    void replaceStr()
    {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(int, compare);
        QFETCH(QString, result);
        // Takes and returns a basic::Variant. A null Variant in gives a null Variant out, checked
        // on the next line.
        QCOMPARE(basic::CStr(frmmain::ReplaceStr(basic::Variant(text), search, replacement, compare)),
                 result);
        QVERIFY(frmmain::ReplaceStr(basic::Variant::null(), search, replacement, compare).isNull());
    }

    void refFrmMain()
    {
        MainWindowFixture f;
        frmmain& w = f.window();
        w.show();
        // The error picture is made shown and enabled, the no-error picture hidden and disabled,
        // and the animation visible, so the checks below show RefFrmMain resets each of them.
        w.setErrorsFoundIMG(true, true);
        w.setNoErrorFoundIMG(false, false);
        w.setAnimation1Visible(true);
        w.RefFrmMain();
        QVERIFY(!control<QLabel>(w, "ErrorsFoundIMG")->isVisible() &&
                !control<QLabel>(w, "ErrorsFoundIMG")->isEnabled());
        QVERIFY(control<QLabel>(w, "NoErrorFoundIMG")->isVisible() &&
                control<QLabel>(w, "NoErrorFoundIMG")->isEnabled());
        QVERIFY(!control<widgets::Animation>(w, "Animation1")->isVisible());
    }

    // A whole import from the window: the file chosen with capitals in its name (shown
    // in lower case, opened all the same), validated, confirmed and posted; the
    // display painted while it ran and the result lines in the log.
    void wholeImportFromTheWindow()
    {
        MainWindowFixture f;
        frmmain& w = f.window();
        w.show();
        // Waits until the window is exposed, because an offscreen window that is not yet exposed
        // gets no paints to count.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        f.writeFile(QStringLiteral("Orders-December.CSV"), invoiceLines(3));
        f.dialogs.service().queueFile(f.path(QStringLiteral("Orders-December.CSV")));
        control<widgets::ToolBar>(w, "tbToolBar")->click(1);
        QCOMPARE(control<QLineEdit>(w, "txtImportFile")->text(),
                 f.path(QStringLiteral("Orders-December.CSV")).toLower());

        // Made after the file is chosen, so it counts paints from that point on.
        PaintCounter painted(control<QLineEdit>(w, "TxtLineNo"));
        f.boxes.service().queueAnswer(forms::AnswerYes); // "Proceed with invoice import?"
        QTest::qWait(50);
        control<widgets::ToolBar>(w, "tbToolBar")->click(2);

        // The confirmation is the only box shown; the import reports nothing else through message
        // boxes.
        QCOMPARE(shownTexts(f.boxes.service()), QStringList{"Confirm: Proceed with invoice import?"});
        QCOMPARE(f.posted(), 3);
        const QString log = f.programSession.importLog().text();
        // One ") created." line per posted document, three here, in both the import log and the
        // log form's document.
        QCOMPARE(log.count(QStringLiteral(") created.")), 3);
        QCOMPARE(DefaultInstance<frmErrors>::get().importTextDocument()->toPlainText().count(
                     QStringLiteral(") created.")),
                 3);
        QVERIFY(painted.paints > 0);
        QVERIFY(w.isVisible());
        QCOMPARE(control<QLineEdit>(w, "TxtLineNo")->text(), QStringLiteral("6"));
        QVERIFY(control<QProgressBar>(w, "ValidationProgressBar")->value() > 0);
        QVERIFY(control<QLabel>(w, "NoErrorFoundIMG")->isVisible());
        // The edition shown by the connection: the fixture's default program type gives "Ferriby",
        // as editionFromTheWindow's first row does.
        QCOMPARE(control<QLabel>(w, "lblVersion")->text(), QStringLiteral("Ferriby"));
        QCOMPARE(control<widgets::Animation>(w, "Animation1")->isVisible(), true);

        // Uncovered after the import, the window paints its status display again.
        PaintCounter lineNoAgain(control<QLineEdit>(w, "TxtLineNo"));
        PaintCounter statusAgain(control<QLabel>(w, "lblStatus"));
        PaintCounter barAgain(control<QProgressBar>(w, "ValidationProgressBar"));
        w.update();
        // Polled, because the paints arrive through the event loop after update().
        QTRY_VERIFY(lineNoAgain.paints > 0 && statusAgain.paints > 0 && barAgain.paints > 0);
    }

    // A file that fails stage one: the message, the error list shown modal over the
    // window with the entries, the log button reading "Error Log".
    void failedImportShowsTheErrorList()
    {
        MainWindowFixture f;
        frmmain& w = f.window();
        w.show();
        // A single line for account C999, which stage one rejects as a missing account.
        f.writeFile(QStringLiteral("bad.csv"), "I,C999,01/12/2026,P1,2,10,Widget\r\n");
        f.dialogs.service().queueFile(f.path(QStringLiteral("bad.csv")));
        control<QAction>(w, "mnuFilenew")->trigger();
        // Made before the trigger, so the modal error list that opens is closed and the trigger
        // returns.
        ModalCloser closer;
        control<QAction>(w, "MnuFileStartImport")->trigger();

        QCOMPARE(closer.closed, QStringList{formnames::FrmErrlog});
        QCOMPARE(
            shownTexts(f.boxes.service()),
            QStringList{
                "Quillar Validation: Unable to import the invoice file as the file has failed validation. "
                "Please correct these problems before retrying the import."});
        widgets::ListView* list = DefaultInstance<FrmErrlog>::get().listView1();
        QVERIFY(list->count() >= 1);
        // ListView rows are numbered from 1, so item(1) is the first error.
        QVERIFY(list->item(1)->text().startsWith(QLatin1String("Account No C999 does not exist")));
        // The caption becomes "Error Log" without an ampersand, which viewImportLog shows opening
        // the error list.
        QCOMPARE(control<widgets::ToolBar>(w, "tbToolBar")->caption(3), QStringLiteral("Error Log"));
        QVERIFY(control<widgets::ToolBar>(w, "tbToolBar")->isButtonEnabled(3) &&
                control<QAction>(w, "MnuFileViewErrors")->isEnabled());
        QVERIFY(control<QLabel>(w, "ErrorsFoundIMG")->isVisible());
        QCOMPARE(f.posted(), 0);
    }

    void chosenFileWithALowerCaseTwin_data()
    {
        QTest::addColumn<bool>("chosenIsGood");
        QTest::addRow("the chosen file good, its twin failing") << true;
        QTest::addRow("the chosen file failing, its twin good") << false;
    }

    // The box shows the chosen path in lower case; a file spelt so beside it is
    // never the one validated, imported or opened.
    void chosenFileWithALowerCaseTwin()
    {
        QFETCH(bool, chosenIsGood);
        qputenv("QUILLAR_EDITOR", "gedit +{line} {file}");
        shell::ScopedRecordingProgramStarter starter;
        MainWindowFixture f;
        frmmain& w = f.window();
        const QByteArray good = invoiceLines(2);
        const QByteArray bad = "I,C999,01/12/2026,P1,2,10,Widget\r\n";
        // Two folders whose names differ only in case; on a case-sensitive file system both can
        // exist, and both must be made for the test to mean anything.
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("CaseTest")) &&
                QDir(f.dir.path()).mkdir(QStringLiteral("casetest")));
        // The contents swap with the row, so a wrong pick shows up either as a failed import or as
        // posted documents.
        f.writeFile(QStringLiteral("CaseTest/Orders.csv"), chosenIsGood ? good : bad);
        f.writeFile(QStringLiteral("casetest/orders.csv"), chosenIsGood ? bad : good);
        const QString chosen = f.path(QStringLiteral("CaseTest/Orders.csv"));
        f.dialogs.service().queueFile(chosen);
        control<QAction>(w, "mnuFilenew")->trigger();
        // The box shows the chosen path lower-cased, the same spelling as the twin's folder and
        // file.
        QCOMPARE(control<QLineEdit>(w, "txtImportFile")->text(), chosen.toLower());

        ModalCloser closer;
        if (chosenIsGood)
            f.boxes.service().queueAnswer(forms::AnswerYes); // "Proceed with invoice import?"
        control<QAction>(w, "MnuFileStartImport")->trigger();
        if (chosenIsGood) {
            QCOMPARE(shownTexts(f.boxes.service()), QStringList{"Confirm: Proceed with invoice import?"});
            QCOMPARE(f.posted(), 2);
        } else {
            QCOMPARE(closer.closed, QStringList{formnames::FrmErrlog});
            QCOMPARE(f.posted(), 0);
            widgets::ListView* list = DefaultInstance<FrmErrlog>::get().listView1();
            QVERIFY(list->count() >= 1);
            QVERIFY(list->item(1)->text().startsWith(QLatin1String("Account No C999 does not exist")));
            // Double-clicking the first error starts the editor on the file it came from, which is
            // the chosen file.
            DefaultInstance<FrmErrlog>::get().ListView1_DblClick(list->item(1));
        }
        control<widgets::ToolBar>(w, "tbToolBar")->click(4); // View File
        const auto& started = starter.starter().started();
        // One start for View File, plus one for the error row when the chosen file failed. Every
        // start must name the chosen path with its original capitals.
        QCOMPARE(started.size(), size_t(chosenIsGood ? 1 : 2));
        for (const auto& s : started)
            QCOMPARE(s.arguments.last(), chosen);
        qunsetenv("QUILLAR_EDITOR");
    }

    // The password change asks in three boxes that mask what is typed, each wide
    // enough to show its title.
    void passwordChangeBoxesAreMasked()
    {
        MainWindowFixture f;
        frmmain& w = f.window();
        // Stores "old1" scrambled, so the first answer typed below matches it.
        settings::writeSetting(QStringLiteral("QuillarPassword"), password::ScrambleLoginPassword("old1"));
        const QStringList typed{"old1", "new2", "new2"};
        QStringList titles;
        QList<bool> masked, titleFits;
        {
            // Called once per box. titles.size() - 1 picks the answer: "old1" for the first box,
            // "new2" for the second and third. typed.value gives an empty string for any later
            // box.
            testsupport::WidgetInputBoxes boxes([&](QInputDialog* dialog) {
                titles << dialog->windowTitle();
                masked << (dialog->textEchoMode() == QLineEdit::Password);
                // The box must be at least 100 pixels wider than its title text.
                titleFits << (dialog->width() >=
                              dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()) + 100);
                QTest::keyClicks(dialog->findChild<QLineEdit*>(), typed.value(int(titles.size()) - 1));
                dialog->accept();
            });
            // The inner block ends the boxes' effect before the checks.
            control<QAction>(w, "ChangePassword")->trigger();
        }
        QCOMPARE(titles,
                 (QStringList{"Enter current password", "Enter new password", "Re-enter new password"}));
        QCOMPARE(masked, (QList<bool>{true, true, true}));
        QCOMPARE(titleFits, (QList<bool>{true, true, true}));
        // The new password is stored scrambled; unscrambling it gives back "new2".
        QCOMPARE(password::UnscrambleLoginPassword(settings::readSetting(QStringLiteral("QuillarPassword"))),
                 QStringLiteral("new2"));
    }

    // The texts a user sees: the status list's tip, no tip on "Hide Me" (not even
    // its caption), the file dialog named as the window names it.
    void windowTexts()
    {
        MainWindowFixture f;
        frmmain& w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(control<widgets::ListView>(w, "ListViewBatchStatus")->toolTip(),
                 QStringLiteral("Double Click to view the selected file in Notepad."));
        // Takes a 1-based button number. Any tip already showing is hidden first so it cannot be
        // mistaken for this button's, then a tool-tip help event is sent straight to the button.
        const auto tipOf = [&](int index) {
            QWidget* button =
                control<widgets::ToolBar>(w, "tbToolBar")
                    ->widgetForAction(control<widgets::ToolBar>(w, "tbToolBar")->actions().at(index - 1));
            QToolTip::hideText();
            QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(button, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipOf(6), QString());
        QCOMPARE(tipOf(7), QStringLiteral("About Quillar"));
        QToolTip::hideText();
        // A cancel is queued; the request is still recorded, with the name of the control that
        // asked.
        f.dialogs.service().queueFile(std::nullopt);
        control<QAction>(w, "mnuFilenew")->trigger();
        QCOMPARE(f.dialogs.service().requests().at(0).control, QStringLiteral("CommonDialog1"));
    }

    void editionFromTheWindow_data()
    {
        QTest::addColumn<int>("programType");
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("s3Refused");
        // Program type 1 connects as Ferriby, which allows code S3; type 2 connects as Aldwick
        // Plus, which refuses it.
        QTest::addRow("Ferriby allows S3") << 1 << "Ferriby" << false;
        QTest::addRow("Aldwick Plus refuses S3") << 2 << "Aldwick Plus" << true;
    }

    // The checks compare the edition the connection showed on the window.
    void editionFromTheWindow()
    {
        QFETCH(int, programType);
        QFETCH(QString, edition);
        QFETCH(bool, s3Refused);
        MainWindowFixture f(programType);
        frmmain& w = f.window();
        f.writeFile(QStringLiteral("s3.csv"), "I,C001,01/12/2026,S3,1,5,Service\r\n");
        w.setTxtImportFile(f.path(QStringLiteral("s3.csv")));
        ModalCloser closer;
        // Validates directly, as the main window would, without going through the toolbar. The
        // closer deals with the error list if S3 is refused.
        importer::ValidateImportFile(f.programSession.context(), importer::CallerMainWindow,
                                     QStringLiteral("validate"));
        // Disconnecting does not clear the edition label, so it can still be read afterwards.
        importer::DisconnectFromVorlen(f.programSession.context());
        QCOMPARE(w.lblVersion(), edition);
        QCOMPARE(f.programSession.importLog().text().contains(QLatin1String("Special Code S3 not allowed")),
                 s3Refused);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
