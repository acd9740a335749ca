// Every window of the program under a window manager (openbox on a 1,366 x 768
// screen of the test's own): opened as the program opens it, its frame, title bar
// included, as the window manager reports it, lies on the screen and is centred over
// the window it belongs to (the login, the splash and the main window over the
// screen), as far as the screen allows.

#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/FormControls.h"
#include "tests/support/WmScreen.h"

#include "app/mainwindow/FrmErrlog.h"
#include "app/mainwindow/frmErrors.h"
#include "app/mainwindow/frmmain.h"
#include "app/mainwindow/OtherForms.h"
#include "app/setup/FrmFileStructure.h"
#include "app/setup/frmAbout.h"
#include "app/setup/frmDirPath.h"
#include "app/setup/frmLogin.h"
#include "app/setup/frmSettings.h"
#include "app/setup/frmSplash.h"

#include "platform/forms/DefaultInstance.h"
#include "platform/forms/FormNames.h"
#include "platform/forms/WidgetFileDialogService.h"
#include "platform/forms/WidgetMessageService.h"
#include "platform/widgets/ListView.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>

using forms::DefaultInstance;
using testsupport::control;
using testsupport::WmScreen;
namespace formnames = forms::formnames;

namespace {

QString screenProblem;

// How long the window manager and the toolkit may take on a busy machine (the
// sanitizer build, tests in parallel) before a step counts as failed.
constexpr int SlowMachineMs = 20000;

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The shown top-level window of that name (object name, or class name for the
// toolkit's dialogs).
QWidget* shownWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() &&
            (w->objectName() == name || QLatin1String(w->metaObject()->className()) == name))
            return w;
    }
    return nullptr;
}

int boldWidth(const QWidget& w, const QString& text)
{
    QFont bold = w.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(text);
}

std::optional<QRect> frameOf(QWidget* w)
{
    return w && w->isVisible() ? WmScreen::frameOf(w->winId()) : std::nullopt;
}

// Where a frame of `size` centred over `over` lands once kept on `screen`.
QPoint centredWithin(const QRect& over, const QSize& size, const QRect& screen)
{
    const QPoint centred = over.center() - QPoint(size.width() / 2, size.height() / 2);
    return {
        std::clamp(centred.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())),
        std::clamp(centred.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()))};
}

// What was seen of a window once it stood still.
struct Seen
{
    QRect frame;
    QRect ownerFrame;
    // The window's width beside its title, in the bold face title bars use.
    int besideTitle = 0;
};

// Waits for the window `name` to show, lets it settle (the window manager frames and
// maps it, the program may place it once more), notes its frame and its owner's
// frame (`owner` empty: the screen), then closes it, so that a modal window's
// handler returns.
class Watch : public QObject
{
public:
    Watch(QString name, QString owner) : m_name(std::move(name)), m_owner(std::move(owner))
    {
        m_poll.setInterval(20);
        connect(&m_poll, &QTimer::timeout, this, [this] { look(); });
        m_poll.start();
    }
    std::optional<Seen> seen;
    QString problem;
    bool done = false;

    // Lets events run until the window was seen and closed (or the time is up).
    void waitUntilDone() const
    {
        QElapsedTimer waited;
        waited.start();
        while (!done && waited.elapsed() < 2 * SlowMachineMs)
            QTest::qWait(50);
    }

private:
    void look()
    {
        QWidget* w = shownWindow(m_name);
        if (!w || done)
            return;
        m_poll.stop();
        // Settled: the same frame for a quarter of a second.
        std::optional<QRect> last;
        QElapsedTimer waited;
        waited.start();
        int still = 0;
        while (waited.elapsed() < SlowMachineMs && still < 5) {
            QTest::qWait(50);
            const std::optional<QRect> now = frameOf(w);
            still = now && now == last ? still + 1 : 0;
            last = now;
        }
        QWidget* owner = m_owner.isEmpty() ? nullptr : shownWindow(m_owner);
        const std::optional<QRect> ownerFrame =
            owner ? frameOf(owner) : std::optional<QRect>(QGuiApplication::primaryScreen()->geometry());
        if (!last)
            problem = m_name + QStringLiteral(" was never framed by the window manager");
        else if (!ownerFrame)
            problem = QStringLiteral("its owner ") + m_owner + QStringLiteral(" is not shown");
        else
            seen = Seen{*last, *ownerFrame, w->width() - boldWidth(*w, w->windowTitle())};
        done = true;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
        w->hide();
    }

    QString m_name;
    QString m_owner;
    QTimer m_poll;
};

// Runs `action` once the window `name` shows (from the event loop, so that it may
// open a modal window itself).
void whenShown(const QString& name, std::function<void()> action)
{
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, name, action] {
        if (QWidget* w = shownWindow(name); w && w->windowHandle() && w->windowHandle()->isExposed()) {
            poll->stop();
            poll->deleteLater();
            QTest::qWait(200);
            action();
        }
    });
    poll->start();
}

void clickButton(const QString& window, const char* button)
{
    if (QWidget* w = shownWindow(window))
        if (auto* b = w->findChild<QPushButton*>(QLatin1String(button)))
            b->click();
}

// An opener that finds no program for the file, as xdg-open does (exit status 4).
QString failingOpener(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("no-handler"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\nexit 4\n") < 0)
        return {};
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

class TestWindowPlacementWm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(screenProblem.isEmpty(),
                 qPrintable(QStringLiteral("no window manager screen: ") + screenProblem));
        QVERIFY(MainWindowFixture::registerLibraries());
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    }

    void opensOnTheScreenCentredOverItsOwner_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("owner");
        QTest::addRow("login") << formnames::frmLogin << "";
        QTest::addRow("splash") << formnames::frmSplash << "";
        QTest::addRow("main window") << formnames::frmmain << "";
        QTest::addRow("settings") << formnames::frmSettings << formnames::frmmain;
        QTest::addRow("about") << formnames::frmAbout << formnames::frmmain;
        QTest::addRow("about modeless") << formnames::frmAbout << formnames::frmmain;
        QTest::addRow("import log") << formnames::frmErrors << formnames::frmmain;
        QTest::addRow("import log after an import") << formnames::frmErrors << formnames::frmmain;
        QTest::addRow("error list") << formnames::FrmErrlog << formnames::frmmain;
        QTest::addRow("layout editor") << formnames::FrmFileStructure << formnames::frmSettings;
        QTest::addRow("folder picker") << formnames::frmDirPath << formnames::frmSettings;
        QTest::addRow("viewer of View File") << "ReadOnlyFileViewer" << formnames::frmmain;
        QTest::addRow("viewer of the history") << "ReadOnlyFileViewer" << formnames::frmmain;
        QTest::addRow("viewer of Open in Notepad") << "ReadOnlyFileViewer" << formnames::frmErrors;
        QTest::addRow("viewer of the error list") << "ReadOnlyFileViewer" << formnames::FrmErrlog;
        QTest::addRow("message box") << "QMessageBox" << formnames::frmmain;
        QTest::addRow("input box") << "QInputDialog" << formnames::frmmain;
        QTest::addRow("file dialog") << "CommonDialog1" << formnames::frmmain;
    }

    void opensOnTheScreenCentredOverItsOwner()
    {
        QFETCH(QString, window);
        QFETCH(QString, owner);
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        MainWindowFixture f;
        // View File, Open in Notepad and the lists' double-clicks find no program.
        const QString opener = failingOpener(f.dir);
        QVERIFY(!opener.isEmpty());
        qputenv("QUILLAR_EDITOR", QFile::encodeName(opener) + " {line} {file}");
        f.writeFile(QStringLiteral("orders.csv"), invoiceLines(2));

        frmmain& w = f.window();
        Watch watch(window, owner);
        if (row == QLatin1String("login")) {
            frmLogin& login = DefaultInstance<frmLogin>::get();
            login.show();
        } else if (row == QLatin1String("splash")) {
            DefaultInstance<frmSplash>::get().show();
        } else {
            w.resize(860, 540);
            w.show();
            // The main window's own row: the watch measures and closes it.
            if (row != QLatin1String("main window")) {
                QVERIFY(QTest::qWaitForWindowExposed(&w, SlowMachineMs));
                // Off the screen's centre, where a user has moved it.
                QTest::qWait(200);
                QVERIFY(WmScreen::moveFrame(w.winId(), QPoint(40, 50)));
                QTRY_COMPARE_WITH_TIMEOUT(frameOf(&w).value_or(QRect()).topLeft(), QPoint(40, 50),
                                          SlowMachineMs);
                // The toolkit has heard of it too, as after a drag.
                const QWindow* handle = w.windowHandle();
                QTRY_COMPARE_WITH_TIMEOUT(handle->geometry().marginsAdded(handle->frameMargins()).topLeft(),
                                          QPoint(40, 50), SlowMachineMs);
            }
        }
        control<QLineEdit>(w, "txtImportFile")->setText(f.path(QStringLiteral("orders.csv")));

        if (row == QLatin1String("settings")) {
            mainwindow::otherforms::showSettings(&w);
        } else if (row == QLatin1String("about")) {
            mainwindow::otherforms::showAbout(&w);
        } else if (row == QLatin1String("about modeless")) {
            w.Label1_Click();
        } else if (row == QLatin1String("import log")) {
            mainwindow::otherforms::showImportLog(&w);
        } else if (row == QLatin1String("import log after an import")) {
            f.programSession.importLog().show(); // as the import shows it when it ends
        } else if (row == QLatin1String("error list")) {
            mainwindow::otherforms::showErrorList(&w);
        } else if (row == QLatin1String("layout editor")) {
            whenShown(QString(formnames::frmSettings), [] {
                clickButton(QString(formnames::frmSettings), "CmdFileStructure");
                clickButton(QString(formnames::frmSettings), "btnCancel");
            });
            mainwindow::otherforms::showSettings(&w);
        } else if (row == QLatin1String("folder picker")) {
            whenShown(QString(formnames::frmSettings), [] {
                clickButton(QString(formnames::frmSettings), "CmdBrowseConfig");
                clickButton(QString(formnames::frmSettings), "btnCancel");
            });
            mainwindow::otherforms::showSettings(&w);
        } else if (row == QLatin1String("viewer of View File")) {
            w.ViewFile_Click();
        } else if (row == QLatin1String("viewer of the history")) {
            w.Command2_Click();
            widgets::ListView* list = control<widgets::ListView>(w, "ListViewBatchStatus");
            list->setEnabled(true);
            widgets::ListItem* item =
                list->addItem(QStringLiteral("orders.csv"), f.path(QStringLiteral("orders.csv")));
            item->setSubItem(1, QStringLiteral("Loaded"));
            item->setSubItem(3, f.path(QStringLiteral("orders.csv")));
            QTest::qWait(100);
            const QPoint at = list->visualItemRect(item).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else if (row == QLatin1String("viewer of Open in Notepad")) {
            whenShown(QString(formnames::frmErrors), [&watch] {
                clickButton(QString(formnames::frmErrors), "CmdOpeninNotePad");
                watch.waitUntilDone(); // the viewer is measured and closed meanwhile
                clickButton(QString(formnames::frmErrors), "btnClose");
            });
            f.programSession.importLog().setTxtImportText(QStringLiteral("Invoice 1 posted\r\n"));
            mainwindow::otherforms::showImportLog(&w);
        } else if (row == QLatin1String("viewer of the error list")) {
            f.programSession.errorList().addListView1Row(1, QStringLiteral("Bad quantity"),
                                                         QStringLiteral("2"), QStringLiteral("5"),
                                                         QStringLiteral("x"));
            whenShown(QString(formnames::FrmErrlog), [&watch] {
                auto* list = shownWindow(QString(formnames::FrmErrlog))
                                 ->findChild<widgets::ListView*>(QStringLiteral("ListView1"));
                if (list && list->count() > 0) {
                    const QPoint at = list->visualItemRect(list->item(1)).center();
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                }
                watch.waitUntilDone();
                clickButton(QString(formnames::FrmErrlog), "btnClose");
            });
            mainwindow::otherforms::showErrorList(&w);
        } else if (row == QLatin1String("message box")) {
            w.activateWindow();
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(&w), SlowMachineMs);
            forms::WidgetMessageService().messageBox(QStringLiteral("This File is Empty"), forms::OKOnly,
                                                     QStringLiteral("Quillar"));
        } else if (row == QLatin1String("input box")) {
            w.activateWindow();
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(&w), SlowMachineMs);
            forms::WidgetMessageService().inputBox(QStringLiteral("Enter current password"),
                                                   QStringLiteral("Change Password"), QString(),
                                                   forms::InputEcho::Password);
        } else if (row == QLatin1String("file dialog")) {
            w.activateWindow();
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(&w), SlowMachineMs);
            forms::FileOpenRequest request;
            request.title = QStringLiteral("Select import file");
            request.filter = QStringLiteral("Import File(*.csv)|*.csv");
            request.initialFolder = f.dir.path();
            request.control = QStringLiteral("CommonDialog1");
            forms::WidgetFileDialogService().openFile(request);
        }
        QTRY_VERIFY_WITH_TIMEOUT(watch.done, 2 * SlowMachineMs);
        QVERIFY2(watch.problem.isEmpty(), qPrintable(watch.problem));

        const Seen seen = *watch.seen;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QString where = window + QStringLiteral(" at ") + describe(seen.frame) +
                              QStringLiteral(" over ") + describe(seen.ownerFrame);
        QVERIFY2(screen.contains(seen.frame), qPrintable(where + QStringLiteral(": off the screen")));
        const QPoint expected = centredWithin(seen.ownerFrame, seen.frame.size(), screen);
        const QPoint off = seen.frame.topLeft() - expected;
        QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1,
                 qPrintable(where + QStringLiteral(": not centred, off by %1,%2").arg(off.x()).arg(off.y())));
        // openbox's title bar takes about 110 px beside the title (its icon, three
        // buttons and the title's margins) and cuts a title it has no room for
        // ("This File is Empty" showed "Quillar" as "Q… ar").
        if (row == QLatin1String("message box") || row == QLatin1String("input box"))
            QVERIFY2(seen.besideTitle >= 120,
                     qPrintable(where + QStringLiteral(": %1 px beside its title").arg(seen.besideTitle)));

        qunsetenv("QUILLAR_EDITOR");
        DefaultInstance<frmLogin>::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

int main(int argc, char** argv)
{
    // The screen comes before the application, which connects to it.
    WmScreen screen;
    if (const QString missing = WmScreen::missingTools(); !missing.isEmpty())
        screenProblem = missing;
    else if (!screen.start(QSize(1366, 768), &screenProblem) && screenProblem.isEmpty())
        screenProblem = QStringLiteral("the screen did not start");
    if (!screenProblem.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int status = 0;
    {
        QApplication app(argc, argv);
        TestWindowPlacementWm test;
        status = QTest::qExec(&test, argc, argv);
    }
    // The application has let go of the display before the server ends.
    screen.stop();
    return status;
}

#include "tst_windowplacement_wm.moc"
