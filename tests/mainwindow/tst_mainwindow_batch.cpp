// Batch-upload mode on the real main window, offscreen: the clock set by the test,
// the timers ticked by hand. Files dropped into the source folder end filed, the
// status list and the countdown show it; a Stop or a close while a file is being
// imported takes effect after that file.
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/FormControls.h"

#include "app/mainwindow/frmmain.h"

#include "app/mainwindow/FrmErrlog.h"
#include "app/mainwindow/batch/BatchJournal.h"

#include "platform/basic/RuntimeError.h"
#include "platform/forms/DefaultInstance.h"
#include "platform/shell/FolderLock.h"

#include "platform/widgets/ListView.h"
#include "platform/widgets/ToolBar.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

using testsupport::control;

namespace {

const QDateTime Start(QDate(2026, 12, 10), QTime(9, 0, 0));

QStringList filesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The rows as the list shows them: name, state and path.
QStringList rowsOf(const widgets::ListView& list)
{
    QStringList rows;
    for (int i = 1; i <= list.count(); ++i)
        rows << list.item(i)->text() + QStringLiteral(" | ") + list.item(i)->subItem(1) +
                    QStringLiteral(" | ") + list.item(i)->subItem(3);
    return rows;
}

// A whole journal record, its check included, as any version of the program writes one.
QByteArray journalRecord(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(8) + '\t' + text + '\n';
}

void clickColumn(widgets::ListView& list, int section)
{
    QHeaderView* header = list.header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
}

} // namespace

class TestMainWindowBatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(MainWindowFixture::registerLibraries(), "the package stand-in is not built");
        QCOMPARE(QProcess::execute(QStringLiteral(QUILLAR_BIN_DIR "/regsvr"),
                                   {QStringLiteral("/s"), QStringLiteral(KEELBOX_PATH)}),
                 0);
    }

    // Three files through a whole run with an interval of 150,000 ms: Start locks
    // the window's entries, the countdown runs, two 60-second ticks pass without a
    // pass, the third files the files; the list follows; Stop unlocks all but the
    // Settings menu title.
    void wholeMode()
    {
        MainWindowFixture f;
        f.setClock(Start);
        f.enableBatchMode(QStringLiteral("150000"));
        frmmain& w = f.window();
        w.show();
        widgets::ListView& list = *control<widgets::ListView>(w, "ListViewBatchStatus");
        const QString source = f.batchFolder("source"), success = f.batchFolder("success"),
                      error = f.batchFolder("error");
        f.writeFile(QStringLiteral("source/a.csv"), invoiceLines(1));
        f.writeFile(QStringLiteral("source/b.csv"), "I,C999,01/12/2026,P1,2,10,Widget\r\n");
        f.writeFile(QStringLiteral("source/c.csv"), invoiceLines(2));

        control<QPushButton>(w, "CommandStart")->click();
        QCOMPARE(control<QPushButton>(w, "CommandStart")->text(), QStringLiteral("&Running"));
        QVERIFY(control<QPushButton>(w, "CommandStart")->font().bold());
        QVERIFY(control<QLabel>(w, "Label1")->isVisible());
        QVERIFY(control<QLabel>(w, "LabelCountDown")->isVisible());
        QCOMPARE(control<QLabel>(w, "LabelCountDown")->text(), QStringLiteral("0:02:30"));
        QCOMPARE(control<QLineEdit>(w, "txtwhereat")->text(), QStringLiteral("MainSSTC"));
        QCOMPARE(w.statusPanel(1)->text(), QString());
        QVERIFY(w.Timer1.Enabled() && w.Timer2.Enabled() && w.Timer3.Enabled());
        QCOMPARE(w.Timer2.Interval(), 60000);
        QVERIFY(!control<QAction>(w, "mnuFilenew")->isEnabled() &&
                !control<QAction>(w, "MnuFileStartImport")->isEnabled());
        QVERIFY(!control<QMenu>(w, "Settings")->menuAction()->isEnabled());
        for (int button : {1, 2, 5, 6})
            QVERIFY2(!control<widgets::ToolBar>(w, "tbToolBar")->isButtonEnabled(button),
                     qPrintable(QString::number(button)));
        QCOMPARE(control<widgets::ToolBar>(w, "tbToolBar")->caption(2), QStringLiteral("&Validate"));
        {
            // The items of the disabled Settings menu are out of reach, their keys too.
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            ModalCloser closer;
            QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
            QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
            QTest::qWait(30);
            QCOMPARE(closer.closed, QStringList());
        }

        f.advanceClock(1);
        QVERIFY(w.Timer3.tick());
        QCOMPARE(control<QLabel>(w, "LabelCountDown")->text(), QStringLiteral("0:02:29"));
        QCOMPARE(control<QLineEdit>(w, "txtwhereat")->text(), QStringLiteral("T3Cap"));

        // The scan queues the files, the refresh lists them.
        control<QPushButton>(w, "Command2")->click();
        QVERIFY(w.frameHistroy()->isVisible());
        w.Timer1.tick();
        w.Timer1.tick();
        QCOMPARE(rowsOf(list), (QStringList{"a.csv | Pending | " + source + "/a.csv",
                                            "b.csv | Pending | " + source + "/b.csv",
                                            "c.csv | Pending | " + source + "/c.csv"}));

        // Longer intervals are counted in 60-second ticks: the third one passes.
        for (int tick = 1; tick <= 2; ++tick) {
            f.advanceClock(60);
            QVERIFY(w.Timer2.tick());
            QCOMPARE(control<QLineEdit>(w, "txtwhereat")->text(), QStringLiteral("T2LI"));
            QCOMPARE(filesOf(source).size(), 3);
        }
        w.Timer3.tick();
        QCOMPARE(control<QLabel>(w, "LabelCountDown")->text(), QStringLiteral("0:00:29"));
        f.advanceClock(60);
        QVERIFY(w.Timer2.tick());
        QCOMPARE(control<QLineEdit>(w, "txtwhereat")->text(), QStringLiteral("T2ST"));
        QCOMPARE(control<QLabel>(w, "LabelCountDown")->text(), QStringLiteral("0:02:30"));
        QVERIFY(w.Timer3.Enabled());
        QCOMPARE(control<QLabel>(w, "lblStatus")->text(), QStringLiteral("Import Successfull!"));
        QCOMPARE(filesOf(source), QStringList());
        QCOMPARE(filesOf(success), (QStringList{"a202612101.csv", "c202612103.csv"}));
        QCOMPARE(filesOf(error), (QStringList{"b202612102.csv", "b202612102_ERRORLOG.CSV"}));
        QVERIFY(readFile(error + QStringLiteral("/b202612102_ERRORLOG.CSV"))
                    .contains("Account No C999 does not exist"));
        QCOMPARE(f.posted(), 3);
        QCOMPARE(shownTexts(f.boxes.service()), QStringList());
        f.advanceClock(1);
        w.Timer3.tick();
        QCOMPARE(control<QLabel>(w, "LabelCountDown")->text(), QStringLiteral("0:02:29"));

        // The pending rows give way to the filed ones, appended in folder order.
        w.Timer1.tick();
        QCOMPARE(rowsOf(list),
                 (QStringList{"a202612101.csv | Loaded | " + success + "/a202612101.csv",
                              "c202612103.csv | Loaded | " + success + "/c202612103.csv",
                              "b202612102.csv | Error(s) Found | " + error + "/b202612102_ERRORLOG.CSV"}));
        // A column click sorts by that column.
        clickColumn(list, 0);
        QCOMPARE(list.sortKey(), 0);
        QCOMPARE(list.item(2)->text(), QStringLiteral("b202612102.csv"));
        clickColumn(list, 1);
        QCOMPARE(list.sortKey(), 1);
        QCOMPARE(list.item(1)->subItem(1), QStringLiteral("Error(s) Found"));
        // A refresh with nothing changed keeps the rows where the sort put them.
        w.Timer1.tick();
        QCOMPARE(list.item(1)->subItem(1), QStringLiteral("Error(s) Found"));
        QCOMPARE(list.count(), 3);

        control<QPushButton>(w, "CommandStop")->click();
        QCOMPARE(control<QPushButton>(w, "CommandStart")->text(), QStringLiteral("&Start"));
        QVERIFY(!control<QPushButton>(w, "CommandStart")->font().bold());
        QVERIFY(!control<QLabel>(w, "Label1")->isVisible() &&
                !control<QLabel>(w, "LabelCountDown")->isVisible());
        QVERIFY(!w.Timer1.Enabled() && !w.Timer2.Enabled() && !w.Timer3.Enabled());
        QCOMPARE(list.count(), 0);
        QVERIFY(!f.programSession.state().batch.BatchRunning);
        QVERIFY(control<QAction>(w, "mnuFilenew")->isEnabled());
        for (int button : {1, 5, 6})
            QVERIFY2(control<widgets::ToolBar>(w, "tbToolBar")->isButtonEnabled(button),
                     qPrintable(QString::number(button)));
        // Left as they were: the import entry until a file is chosen, the Settings
        // menu title for good.
        QVERIFY(!control<QAction>(w, "MnuFileStartImport")->isEnabled());
        QVERIFY(!control<widgets::ToolBar>(w, "tbToolBar")->isButtonEnabled(2));
        QVERIFY(!control<QMenu>(w, "Settings")->menuAction()->isEnabled());
    }

    // Start with folders that do not exist: a message for each, error folder first,
    // and the window stays as it was.
    void startWithMissingFolders()
    {
        MainWindowFixture f;
        f.enableBatchMode(QStringLiteral("60000"));
        QDir(f.batchFolder("error")).removeRecursively();
        QDir(f.batchFolder("source")).removeRecursively();
        frmmain& w = f.window();
        w.show();
        control<QPushButton>(w, "CommandStart")->click();
        QCOMPARE(
            shownTexts(f.boxes.service()),
            (QStringList{
                "Quillar: " + f.batchFolder("error") + " Error file destination path not defined or invalid ",
                "Quillar: " + f.batchFolder("source") + " Source file path not defined or invalid "}));
        QCOMPARE(control<QPushButton>(w, "CommandStart")->text(), QStringLiteral("&Start"));
        QVERIFY(!control<QLabel>(w, "LabelCountDown")->isVisible());
        QVERIFY(!w.Timer1.Enabled() && !w.Timer2.Enabled() && !w.Timer3.Enabled());
        QVERIFY(!f.programSession.state().batch.BatchRunning);
        QVERIFY(control<QMenu>(w, "Settings")->menuAction()->isEnabled());
    }

    // A link refused while the mode runs goes to the error log, never into a box
    // that would hold every file back: the folder "ErrorLOG" beside the program is
    // made, and where even that cannot be, the line is passed over.
    void refusedLinkShowsNoBox_data()
    {
        QTest::addColumn<bool>("makeable"); // the program's folder can hold "ErrorLOG"
        QTest::addRow("ErrorLOG missing: made") << true;
        QTest::addRow("ErrorLOG cannot be made: passed over") << false;
    }
    void refusedLinkShowsNoBox()
    {
        QFETCH(bool, makeable);
        QTemporaryDir programs;
        const QString program = programs.filePath(QStringLiteral("program"));
        if (makeable)
            QVERIFY(QDir().mkpath(program));
        else
            QVERIFY(QFile(program).open(QIODevice::WriteOnly)); // a file where the folder would be
        MainWindowFixture f(1, program);
        f.setClock(Start);
        f.enableBatchMode(QStringLiteral("60000"));
        frmmain& w = f.window();
        w.show();
        const QString link = f.batchFolder("source") + QStringLiteral("/link.csv");
        QVERIFY(QFile::link(f.batchFolder("error"), link));
        control<QPushButton>(w, "CommandStart")->click();
        QVERIFY(f.programSession.state().batch.BatchRunning);
        w.Timer1.tick();
        w.Timer1.tick();
        QVERIFY(w.Timer2.tick());
        QCOMPARE(shownTexts(f.boxes.service()), QStringList());
        QCOMPARE(readFile(program + QStringLiteral("/ErrorLOG/Errorlog.log")),
                 makeable ? "\"Symbolic link refused, not imported: " + link.toUtf8() + "\"\r\n"
                          : QByteArray("<missing>"));
        control<QPushButton>(w, "CommandStop")->click();
    }

    // What a form's handler or timer raises stops at the one boundary: the program
    // goes on, the error is a line of the error log the batch timers write (also
    // where the handler ignores its errors), and a box shows it where the user
    // started the handler. Each handler runs from the event loop, as a click or a
    // tick does.
    void handlerErrorsStopAtTheBoundary_data()
    {
        QTest::addColumn<QString>("handler"); // what runs
        QTest::addColumn<QByteArray>("logged");
        QTest::addColumn<QStringList>("boxes"); // the boxes shown after the failing one
        QTest::addRow("a batch timer's handler that raises: the program goes on")
            << "Timer1" << QByteArray("\"Path/File access error -75--While Timer1_Timer\"\r\n")
            << QStringList();
        QTest::addRow("the error list's Refresh that raises: the program goes on")
            << "CmdRefresh"
            << QByteArray("\"Invalid procedure call or argument -5--While CmdRefresh_Click\"\r\n")
            << QStringList{"Quillar: Invalid procedure call or argument"};
        QTest::addRow("a menu item that raises: shown and recorded")
            << "MnuFileStartImport"
            << QByteArray("\"Invalid procedure call or argument -5--While MnuFileStartImport_Click\"\r\n")
            << QStringList{"Quillar: Invalid procedure call or argument"};
        QTest::addRow("the toolbar's handler, which ignores errors: recorded all the same")
            << "tbToolBar"
            << QByteArray("\"Invalid procedure call or argument -5--While tbToolBar_ButtonClick\"\r\n")
            << QStringList();
    }
    void handlerErrorsStopAtTheBoundary()
    {
        QFETCH(QString, handler);
        QFETCH(QByteArray, logged);
        QFETCH(QStringList, boxes);
        QTemporaryDir programs;
        const QString program = programs.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(program));
        MainWindowFixture f(1, program);
        frmmain& w = f.window();
        w.show();
        // The first box raises, as a box the system cannot show would.
        class FirstBoxRaises : public forms::ScriptedMessageService
        {
        public:
            forms::Answer messageBox(const QString& text, int32_t style, const QString& title) override
            {
                if (std::exchange(m_raise, false))
                    throw basic::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
                return ScriptedMessageService::messageBox(text, style, title);
            }

        private:
            bool m_raise = true;
        };
        auto raising = std::make_unique<FirstBoxRaises>();
        FirstBoxRaises& shown = *raising;
        std::unique_ptr<forms::MessageService> before = forms::setMessageService(std::move(raising));
        const auto restore = qScopeGuard([&] { forms::setMessageService(std::move(before)); });

        bool ran = false;
        QTimer::singleShot(0, &w, [&] {
            if (handler == QLatin1String("Timer1")) {
                w.Timer1.setHandler(
                    [] { throw basic::RuntimeError(75, QStringLiteral("Path/File access error")); });
                w.Timer1.setEnabled(true);
                w.Timer1.tick();
            } else if (handler == QLatin1String("CmdRefresh")) {
                // A good file: the box that says it passed raises.
                f.writeFile(QStringLiteral("good.csv"), invoiceLines(1));
                w.setTxtImportFile(f.path(QStringLiteral("good.csv")));
                control<QPushButton>(forms::DefaultInstance<FrmErrlog>::get(), "CmdRefresh")->click();
            } else if (handler == QLatin1String("MnuFileStartImport")) {
                control<QAction>(w, "MnuFileStartImport")->trigger();
            } else {
                control<widgets::ToolBar>(w, "tbToolBar")->click(2); // no file chosen: its box raises
            }
            ran = true;
        });
        QTRY_VERIFY(ran);
        QCOMPARE(readFile(program + QStringLiteral("/ErrorLOG/Errorlog.log")), logged);
        QCOMPARE(shownTexts(shown), boxes);
        w.Timer1.setEnabled(false);
    }

    // The source folder removed and made again while the mode runs, and held by
    // another batch mode by then: the window's status bar says that no file is
    // taken (and the error log why) until this mode holds the folder itself.
    void sourceFolderReplacedIsShown()
    {
        QTemporaryDir programs;
        const QString program = programs.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(program));
        MainWindowFixture f(1, program);
        f.setClock(Start);
        f.enableBatchMode(QStringLiteral("60000"));
        frmmain& w = f.window();
        w.show();
        const QString source = f.batchFolder("source");
        control<QPushButton>(w, "CommandStart")->click();
        w.Timer1.tick();
        QVERIFY(QDir(source).removeRecursively());
        QVERIFY(QDir().mkpath(source));
        {
            shell::FolderLock other(source);
            QVERIFY(other.held());
            f.writeFile(QStringLiteral("source/a.csv"), invoiceLines(1));
            w.Timer1.tick();
            QCOMPARE(w.statusPanel(1)->text(),
                     QStringLiteral("Source folder removed or replaced: no file is taken"));
            w.Timer1.tick();
            f.advanceClock(60);
            QVERIFY(w.Timer2.tick());
            QCOMPARE(filesOf(source), QStringList{"a.csv"});
            QCOMPARE(f.posted(), 0);
        }
        w.Timer1.tick();
        QCOMPARE(w.statusPanel(1)->text(), QString());
        QCOMPARE(shownTexts(f.boxes.service()), QStringList());
        QCOMPARE(
            readFile(program + QStringLiteral("/ErrorLOG/Errorlog.log")),
            "\"The source folder was removed or replaced while batch mode ran; no file is taken from the "
            "folder at its path until this batch upload holds it: " +
                source.toUtf8() +
                "\"\r\n\"This batch upload holds the folder now at the source path; its files are taken "
                "from now on: " +
                source.toUtf8() + "\"\r\n");
        control<QPushButton>(w, "CommandStop")->click();
    }

    // A file chosen by hand in a source folder that a batch mode holds (this
    // window's, or another program's lock): Select File refuses it with a box
    // saying that batch mode imports it, and an import of a file chosen before
    // the folder was taken up is refused the same way; the file stays for batch
    // mode. Once, Yes posted it by hand and the next pass posted it again.
    void fileChosenInAHeldSourceFolderIsRefused_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("reach"); // how the path chosen reaches the file
        QTest::addRow("this window's batch mode") << "window" << QString();
        QTest::addRow("another program's batch mode") << "other" << QString();
        QTest::addRow("another's, taken up after the file was chosen") << "later" << QString();
        QTest::addRow("through a link to the source folder") << "other" << QStringLiteral("folder link");
        QTest::addRow("through a link to the file") << "other" << QStringLiteral("file link");
        QTest::addRow("through a link to the file, this window's") << "window" << QStringLiteral("file link");
        QTest::addRow("spelt through a subfolder and ..") << "other" << QStringLiteral("dotdot");
    }
    void fileChosenInAHeldSourceFolderIsRefused()
    {
        QFETCH(QString, holder);
        QFETCH(QString, reach);
        MainWindowFixture f;
        f.setClock(Start);
        f.enableBatchMode(QStringLiteral("60000"));
        frmmain& w = f.window();
        w.show();
        const QString source = f.batchFolder("source");
        f.writeFile(QStringLiteral("source/a.csv"), invoiceLines(1));
        // The folder is judged by what the path reaches, never by its spelling.
        QString file = source + QStringLiteral("/a.csv");
        if (reach == QLatin1String("folder link")) {
            QVERIFY(QFile::link(source, f.path(QStringLiteral("linked"))));
            file = f.path(QStringLiteral("linked/a.csv"));
        } else if (reach == QLatin1String("file link")) {
            QVERIFY(QDir().mkpath(f.path(QStringLiteral("desk"))));
            QVERIFY(QFile::link(file, f.path(QStringLiteral("desk/a.csv"))));
            file = f.path(QStringLiteral("desk/a.csv"));
        } else if (reach == QLatin1String("dotdot")) {
            QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
            file = source + QStringLiteral("/sub/../a.csv");
        }
        std::optional<shell::FolderLock> other;
        if (holder == QLatin1String("window"))
            control<QPushButton>(w, "CommandStart")->click();
        else if (holder == QLatin1String("other"))
            other.emplace(source);
        f.dialogs.service().queueFile(file);
        w.mnuFilenew_Click();
        if (holder == QLatin1String("later")) {
            QCOMPARE(w.txtImportFile(), file);
            other.emplace(source);
        }
        if (other)
            QVERIFY(other->held());
        if (holder != QLatin1String("window")) // the window's own mode keeps the import from running
            f.boxes.service().queueAnswer(forms::AnswerYes); // "Proceed with invoice import?", were it asked
        w.MnuFileStartImport_Click();
        QCOMPARE(f.posted(), 0);
        if (holder != QLatin1String("later"))
            QCOMPARE(w.txtImportFile(), QString());
        const QString refusal =
            QStringLiteral("This file lies in the source folder of a batch upload that is running, and batch "
                           "mode imports it; it is not imported by hand: ") +
            file;
        const auto& shown = f.boxes.service().shown();
        QVERIFY2(std::any_of(shown.begin(), shown.end(),
                             [&](const auto& box) {
                                 return box.text == refusal && box.icon() == forms::Exclamation;
                             }),
                 qPrintable(shownTexts(f.boxes.service()).join(QLatin1Char('\n'))));
        QCOMPARE(filesOf(source), QStringList{"a.csv"}); // left to batch mode
        if (holder != QLatin1String("window"))
            return;
        w.Timer1.tick();
        w.Timer1.tick();
        f.advanceClock(60);
        QVERIFY(w.Timer2.tick());
        QCOMPARE(filesOf(source), QStringList());
        QCOMPARE(f.posted(), 1);
        control<QPushButton>(w, "CommandStop")->click();
    }

    // Start clears the status text under the progress bar, and it stays clear after
    // Stop: no counter shows where a text belongs.
    void startAndStopLeaveNoStatusText()
    {
        MainWindowFixture f;
        f.setClock(Start);
        f.enableBatchMode(QStringLiteral("60000"));
        frmmain& w = f.window();
        w.show();
        control<QLabel>(w, "lblStatus")->setText(QStringLiteral("Import Successfull!"));
        control<QPushButton>(w, "CommandStart")->click();
        QVERIFY(f.programSession.state().batch.BatchRunning);
        QCOMPARE(control<QLabel>(w, "lblStatus")->text(), QString());
        control<QPushButton>(w, "CommandStop")->click();
        QVERIFY(!f.programSession.state().batch.BatchRunning);
        QCOMPARE(control<QLabel>(w, "lblStatus")->text(), QString());
    }

    void journalOfANewerProgram_data()
    {
        QTest::addColumn<bool>("whileRunning"); // the record comes while the mode runs
        QTest::addRow("found at Start: Start refused") << false;
        QTest::addRow("added while the mode runs: the mode stops, Start refused") << true;
    }

    // A journal holding a record this program does not know (a newer version's)
    // is never read in part: Start is refused with a box, and a mode that finds
    // one before a file stops with its line in the error log. Nothing is taken,
    // nothing posted, and the journal keeps every byte. A reader that passed the
    // record over could take a file another program filed for unfinished, or the
    // reverse.
    void journalOfANewerProgram()
    {
        QFETCH(bool, whileRunning);
        QTemporaryDir programs;
        const QString program = programs.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(program));
        MainWindowFixture f(1, program);
        f.setClock(Start);
        f.enableBatchMode(QStringLiteral("60000"));
        frmmain& w = f.window();
        w.show();
        const QString journal = batch::BatchJournal::defaultPath();
        const QByteArray held = journalRecord("begin\t%2Fsrc%2Fz.csv%7Cab\t%2Fsrc%2Fz.csv") +
                                journalRecord("sealed\t%2Fsrc%2Fz.csv%7Cab\t");
        const auto plant = [&] {
            QVERIFY(QDir().mkpath(QFileInfo(journal).absolutePath()));
            QFile file(journal);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
            QCOMPARE(file.write(held), held.size());
        };
        f.writeFile(QStringLiteral("source/a.csv"), invoiceLines(1));
        if (!whileRunning)
            plant();
        QByteArray kept = held; // the journal's bytes, from the record on
        const QString refusal =
            QStringLiteral("The batch journal ") + journal +
            QStringLiteral(" holds a record this program does not know (\"sealed\"); it may "
                           "have been written by a newer version of Quillar.");
        QPushButton* start = control<QPushButton>(w, "CommandStart");
        // A row that fails leaves the window stopped for the next.
        const auto stopAtEnd = qScopeGuard([&] {
            if (f.programSession.state().batch.BatchRunning)
                control<QPushButton>(w, "CommandStop")->click();
        });
        start->click();
        if (whileRunning) {
            QVERIFY(f.programSession.state().batch.BatchRunning);
            kept = readFile(journal) + held; // as the opening left it, then the record
            plant();
            w.Timer1.tick();
            w.Timer1.tick();
            f.advanceClock(60);
            QVERIFY(w.Timer2.tick());
            QCOMPARE(readFile(program + QStringLiteral("/ErrorLOG/Errorlog.log")),
                     "\"" + refusal.toUtf8() + " Batch mode was stopped.\"\r\n");
            QCOMPARE(
                w.statusPanel(1)->text(),
                QStringLiteral("Batch mode stopped: the batch journal holds a record this program does not "
                               "know"));
            QCOMPARE(shownTexts(f.boxes.service()), QStringList());
            start->click(); // refused as long as the journal holds the record
        }
        QCOMPARE(shownTexts(f.boxes.service()), QStringList{QStringLiteral("Quillar: ") + refusal +
                                                            QStringLiteral(" Batch mode was not started.")});
        QCOMPARE(start->text(), QStringLiteral("&Start"));
        QVERIFY(!f.programSession.state().batch.BatchRunning);
        QVERIFY(!w.Timer1.Enabled() && !w.Timer2.Enabled() && !w.Timer3.Enabled());
        QCOMPARE(filesOf(f.batchFolder("source")), QStringList{"a.csv"});
        QCOMPARE(filesOf(f.batchFolder("success")), QStringList());
        QCOMPARE(filesOf(f.batchFolder("error")), QStringList());
        QCOMPARE(f.posted(), 0);
        QCOMPARE(readFile(journal), kept);
    }

    void stopOrCloseDuringAFile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("closes");
        QTest::addRow("Stop clicked") << "stop" << false;
        QTest::addRow("window closed") << "close" << true;
        QTest::addRow("File Exit chosen") << "exit" << true;
    }

    // The user acts while the pass lets window events run inside the first file's
    // upload: that file still finishes as a batch import (no question, no error
    // list, filed as imported), then the mode stops, the second file stays for
    // later, and a close closes the window only then.
    void stopOrCloseDuringAFile()
    {
        QFETCH(QString, action);
        QFETCH(bool, closes);
        MainWindowFixture f;
        f.setClock(Start);
        f.enableBatchMode(QStringLiteral("60000"));
        frmmain& w = f.window();
        w.show();
        f.writeFile(QStringLiteral("source/a.csv"), invoiceLines(1));
        f.writeFile(QStringLiteral("source/b.csv"), invoiceLines(1));
        control<QPushButton>(w, "CommandStart")->click();
        w.Timer1.tick();
        w.Timer1.tick();

        bool acted = false;
        QMetaObject::invokeMethod(
            &w,
            [&] {
                acted = f.programSession.state().batch.BatchRunning;
                if (action == QLatin1String("stop"))
                    control<QPushButton>(w, "CommandStop")->click();
                else if (action == QLatin1String("close"))
                    w.close();
                else
                    control<QAction>(w, "MnuFileExit")->trigger();
                // Nothing stops before the file is done.
                acted = acted && f.programSession.state().batch.BatchRunning && w.isVisible();
            },
            Qt::QueuedConnection);
        QVERIFY(w.Timer2.tick());

        QVERIFY(acted);
        QCOMPARE(shownTexts(f.boxes.service()), QStringList());
        QCOMPARE(filesOf(f.batchFolder("success")), QStringList{"a202612101.csv"});
        QCOMPARE(filesOf(f.batchFolder("error")), QStringList());
        QCOMPARE(filesOf(f.batchFolder("source")), QStringList{"b.csv"});
        QCOMPARE(f.posted(), 1);
        QVERIFY(!f.programSession.state().batch.BatchRunning);
        QVERIFY(!w.Timer1.Enabled() && !w.Timer2.Enabled() && !w.Timer3.Enabled());
        QCOMPARE(control<widgets::ListView>(w, "ListViewBatchStatus")->count(), 0);
        QCOMPARE(w.isVisible(), !closes);
        QCOMPARE(f.end.count(), closes ? 1 : 0);
        if (!closes)
            QCOMPARE(control<QPushButton>(w, "CommandStart")->text(), QStringLiteral("&Start"));
    }
};

QTEST_MAIN(TestMainWindowBatch)
#include "tst_mainwindow_batch.moc"
