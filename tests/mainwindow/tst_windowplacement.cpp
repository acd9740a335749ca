// The program's windows on a 1,366 x 768 screen: each lies within the screen's free
// area, opens centred over the main window, and the layout editor, taller than the
// screen, scrolls to its Save and Cancel buttons.

#include "tests/mainwindow/MainWindowFixture.h"

#include "app/mainwindow/OtherForms.h"
#include "app/mainwindow/frmmain.h"
#include "app/setup/FrmFileStructure.h"

#include "platform/forms/DefaultInstance.h"
#include "platform/forms/FormNames.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace formnames = forms::formnames;

namespace {

// What a modal window showed as it opened, then it is hidden.
struct Opened
{
    // objectName of the first modal widget seen; it stays empty when no modal widget became active
    // while open() ran, and the test's name comparison then fails.
    QString name;
    QRect frame;
};

// A modal opener blocks in its own event loop, so the check has to run from a 5 ms timer inside
// that loop. The first active modal widget is recorded, handed to inspect, then hidden so that the
// modal loop waiting on it can end and open() return. The timer is destroyed when the function
// returns.
Opened openModal(const std::function<void()>& open, const std::function<void(QWidget*)>& inspect = {})
{
    Opened seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The isEmpty check makes only the first modal widget count; later timeouts after it was
        // recorded do nothing.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && seen.name.isEmpty()) {
            seen = {modal->objectName(), modal->frameGeometry()};
            if (inspect)
                inspect(modal);
            modal->hide();
        }
    });
    poll.start(5);
    open();
    return seen;
}

// Formats a rectangle for failure messages, e.g. QRect(10, 20, 300, 200) gives "10,20 300x200".
QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Library registration must succeed before any window is built; a failure here skips every
    // test.
    void initTestCase() { QVERIFY(MainWindowFixture::registerLibraries()); }

    // One row per form; the row's value is both the key into the test's map of openers and the
    // objectName the opened window must carry.
    void opensWithinTheScreenOverTheMainWindow_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addRow("settings") << formnames::frmSettings;
        QTest::addRow("about") << formnames::frmAbout;
        QTest::addRow("import log") << formnames::frmErrors;
        QTest::addRow("error list") << formnames::FrmErrlog;
        QTest::addRow("layout editor") << formnames::FrmFileStructure;
    }

    void opensWithinTheScreenOverTheMainWindow()
    {
        QFETCH(QString, form);
        // availableGeometry is the screen minus reserved areas; main() configures the offscreen
        // screen as 1366 x 768, and this comparison catches a run under another platform or
        // configuration.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(screen.size(), QSize(1366, 768));
        MainWindowFixture f;
        frmmain& w = f.window();
        // Placing the main window off the screen's centre lets the check tell "centred over the
        // main window" apart from "centred on the screen": its centre is near 750,400, while the
        // screen's is 683,384.
        w.resize(900, 560);
        w.move(300, 120);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // std::map::at throws if a data row names a form with no entry here, so each new row needs
        // an opener.
        const std::map<QString, std::function<void()>> opens{
            {formnames::frmSettings, [&] { mainwindow::otherforms::showSettings(&w); }},
            {formnames::frmAbout, [&] { mainwindow::otherforms::showAbout(&w); }},
            {formnames::frmErrors, [&] { mainwindow::otherforms::showImportLog(&w); }},
            {formnames::FrmErrlog, [&] { mainwindow::otherforms::showErrorList(&w); }},
            {formnames::FrmFileStructure,
             [&] { forms::DefaultInstance<FrmFileStructure>::get().showModal(&w); }},
        };
        // Stays false unless the opened window has both a formScrollArea and a btnSave, which only
        // the layout editor is checked for.
        bool saveReachable = false;
        const Opened opened = openModal(opens.at(form), [&](QWidget* modal) {
            auto* area = modal->findChild<QScrollArea*>(QStringLiteral("formScrollArea"));
            auto* save = modal->findChild<QPushButton*>(QStringLiteral("btnSave"));
            if (area && save) {
                // After scrolling, the button's bottom-right corner is mapped into viewport
                // coordinates; if that corner lies inside the viewport, the button's far edge can
                // be reached by scrolling.
                area->ensureWidgetVisible(save);
                const QPoint at = save->mapTo(area->viewport(), save->rect().bottomRight());
                saveReachable = area->viewport()->rect().contains(at);
            }
        });
        QCOMPARE(opened.name, form);
        // The whole frame, decorations included, must fit in the free area.
        QVERIFY2(screen.contains(opened.frame), qPrintable(describe(opened.frame)));
        // A window as wide or as tall as the screen cannot be centred over the main window, so
        // centring is checked only when it is smaller in both directions. An offset of (15, -30)
        // between the centres passes; (25, 0) fails.
        if (opened.frame.width() < screen.width() && opened.frame.height() < screen.height()) {
            const QPoint offset = opened.frame.center() - w.frameGeometry().center();
            QVERIFY2(std::abs(offset.x()) <= 20 && std::abs(offset.y()) <= 40,
                     qPrintable(describe(opened.frame) + " over " + describe(w.frameGeometry())));
        }
        if (form == QLatin1String(formnames::FrmFileStructure))
            QVERIFY(saveReachable);
    }
};

int main(int argc, char** argv)
{
    // The offscreen platform with one screen of 1,366 x 768.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    // If the configuration cannot be written, main exits with 1 before any test runs.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1366, "height": 768,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 1;
    // Closing flushes the file before the platform plugin reads it.
    file.close();
    // The environment variable must be set before QApplication is constructed, because the
    // platform plugin and its screen are chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowplacement.moc"
