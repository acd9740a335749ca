// The import-log and error-list viewers: their controls and layout, the printer
// choice across restarts, printing the log, Refresh, the editor and the double-click.
#include "tests/viewers/StandInForms.h"

#include "app/import/driver/ImportDriver.h"
#include "app/mainwindow/FrmErrlog.h"
#include "app/mainwindow/ImportLogPrinting.h"
#include "app/mainwindow/MainWindowForms.h"
#include "app/mainwindow/ReadOnlyFileViewer.h"
#include "app/mainwindow/frmErrors.h"
#include "app/session/ProgramSession.h"

#include "package/company/CompanyFolder.h"
#include "package/company/Ledger.h"
#include "tools/demo/DemoKit.h"

#include "platform/basic/RuntimeError.h"
#include "platform/forms/DefaultInstance.h"
#include "platform/forms/FormNames.h"
#include "platform/forms/MessageService.h"
#include "platform/forms/Twips.h"
#include "platform/settings/SettingsStore.h"
#include "platform/shell/Printers.h"
#include "platform/shell/ProgramStarter.h"
#include "platform/shell/TextEditor.h"
#include "platform/widgets/ListView.h"
#include "tests/support/ChildRun.h"
#include "tests/support/FifoWatchdog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

using forms::DefaultInstance;
using forms::pixelsToTwips;
using forms::twipsToPixels;
namespace formnames = forms::formnames;

namespace {

// The build's output folder, fixed at compile time; each Fixture's session starts from it, and
// initTestCase looks for the engine library under it and registers it.
const QString BinDir = QStringLiteral(QUILLAR_BIN_DIR);

// Lines for the demo company and its invoice layout.
const QByteArray GoodLine = "I,ABB001,01/12/2026,PO-4471,FEND-L,2,39.50\r\n";
const QByteArray UnknownCustomerLine = "I,XYZ999,04/12/2026,PO-4481,ROPE-10,20,1.85\r\n";

// The exact text of the box Refresh shows for a file that passes both passes; refresh compares the
// single box against it and checks that a failing file never shows it.
const QString Passed = QStringLiteral("File has passed validation, please run import to update to Vorlen");

// A fixed printer list for the lifetime of the guard.
struct ScopedPrinters
{
    // setPrinters hands back the catalog that was in place, which is kept here so the destructor
    // can put it back. Declared before the Fixture, the guard outlives the forms, so their unload
    // still sees the fixed list.
    ScopedPrinters(QStringList names, QString defaultName)
        : previous(shell::setPrinters(std::make_unique<shell::FixedPrinterCatalog>(names, defaultName)))
    {
    }
    // Moves the saved catalog back. An empty name list with an empty default, as
    // printingWithoutAPrinter uses, stands for a computer with no printer installed.
    ~ScopedPrinters() { shell::setPrinters(std::move(previous)); }
    std::unique_ptr<shell::PrinterCatalog> previous;
};

// An editor command for the lifetime of the guard.
struct ScopedEditor
{
    // The variable's value is read before it is overwritten so the destructor can restore it. The
    // command may be empty (no editor named) or carry the {line} and {file} placeholders, which
    // doubleClick sees expanded to "+3" and the import file's path.
    explicit ScopedEditor(const QByteArray& command) : previous(qgetenv(shell::EditorVariable))
    {
        qputenv(shell::EditorVariable, command);
    }
    ~ScopedEditor() { qputenv(shell::EditorVariable, previous); }
    QByteArray previous;
};

// A program in `folder` that ends at once with `exitStatus`: the desktop's opener
// as it behaves where no program is set for text files (4), or one that opened
// the file (0).
QString writeOpener(const QString& folder, const QString& name, int exitStatus)
{
    // The script is written into `folder`; callers put that folder first or alone on PATH, so the
    // name they pass ("xdg-open") is the program the code under test finds.
    const QString path = QDir(folder).filePath(name);
    QFile script(path);
    // An empty return tells the caller the script could not be written; every caller wraps the
    // call in QVERIFY(!...isEmpty()).
    if (!script.open(QIODevice::WriteOnly) ||
        script.write("#!/bin/sh\nexit " + QByteArray::number(exitStatus) + "\n") < 0)
        return {};
    script.close();
    // Owner read, write and execute, so the shell can run the script; without the execute bit it
    // would count as no opener on PATH.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Looks a control up by its object name and stops the whole test program with qFatal when there is
// none, so callers dereference the result without a null check.
template <class W> W* control(QWidget& form, const char* name)
{
    W* found = form.findChild<W*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The form's default instance. importLogShowsTheLog and printerChoiceSurvivesRestart call these
// again after an unload and expect a form that shows the current state, so each call is how a test
// reaches a form, loaded or reloaded.
frmErrors& importLogWindow()
{
    return DefaultInstance<frmErrors>::get();
}
FrmErrlog& errorListWindow()
{
    return DefaultInstance<FrmErrlog>::get();
}
StandInMainWindow& mainWindow()
{
    return DefaultInstance<StandInMainWindow>::get();
}

// The read-only viewers on screen.
QList<mainwindow::ReadOnlyFileViewer*> shownViewers()
{
    // Walks every top-level widget, keeps only read-only viewers and drops hidden ones, so a
    // viewer that was closed but not yet deleted no longer counts.
    QList<mainwindow::ReadOnlyFileViewer*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = dynamic_cast<mainwindow::ReadOnlyFileViewer*>(w); v && v->isVisible())
            found << v;
    return found;
}

// A click on a button as the window system delivers it: refused while a modal
// window blocks the button's window.
void clickThroughWindow(QPushButton* button)
{
    // The point is mapped from the button to its window because the click goes to the QWindow, the
    // way a real click reaches the program; a click sent to the widget itself would not pass
    // through the window-level blocking by a modal window.
    QWidget* window = button->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(window, button->rect().center()));
}

QString shownLog()
{
    // The shown text as plain text, where each CR LF of the log reads as one line break;
    // importLogShowsTheLog compares it with "\n"-separated lines.
    return control<QTextEdit>(importLogWindow(), "txtImportText")->toPlainText();
}

QStringList row(widgets::ListView* list, int index)
{
    // Rows are numbered from 1: errorListRowsInOrder reads rows 1 to 3 of a three-row list. Column
    // 0 is the item's text and columns 1 to 3 its sub-items, giving description, line, column and
    // value.
    const widgets::ListItem* item = list->item(index);
    return {item->text(), item->subItem(1), item->subItem(2), item->subItem(3)};
}

int pdfPages(const QString& pdf)
{
    // Runs pdfinfo with a 30-second limit. A failed run, a timeout or output with no "Pages:" line
    // all give -1, which no page-count check in printing() accepts.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(30000) || info.exitCode() != 0)
        return -1;
    // MultilineOption lets ^ match at the start of every line of pdfinfo's output, not only the
    // first, so the Pages line is found wherever it comes.
    const auto match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString pdfText(const QString& pdf)
{
    QProcess text;
    // The "-" argument makes pdftotext write the text to its standard output, which is read back
    // once the tool has ended or 30 seconds have passed.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The first page at 72 dots per inch (one inch is 72 pixels) and the box around its ink.
QRect inkOfFirstPage(const QString& pdf, QSize* pageSize)
{
    QProcess render;
    // -singlefile writes one PNG named after the given prefix plus ".png", and -f 1 -l 1 render
    // page 1 only. At 72 dots per inch one pixel is one point, so a one-inch margin is 72 pixels.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), pdf, pdf + QStringLiteral("-page1")});
    render.waitForFinished(30000);
    const QImage image(pdf + QStringLiteral("-page1.png"));
    *pageSize = image.size();
    QRect ink;
    // Every pixel darker than gray level 200 widens the box. A default QRect is null and stays
    // null on a blank page, which printing() checks for an empty log. If nothing was rendered the
    // image is null, the loops never run, and pageSize is an empty size.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The demo folder (company, settings store, layout files, import files), made once.
const demo::DemoPaths* Demo = nullptr;

// Reopens the demo company's ledger on each call and counts its documents; refresh calls it before
// and after a Refresh to show nothing was posted. Demo has to be set by initTestCase first.
qsizetype postedDocuments()
{
    return company::Ledger::open(company::folder::ledgerFileOf(company::folder::accdataOf(Demo->company)))
        ->listDocuments()
        .size();
}

// The session with both viewers and the stand-ins, on the demo's company.
struct Fixture
{
    Fixture() : programSession(BinDir)
    {
        mainwindow::registerForms(programSession);
        registerStandInForms(programSession);
        // The engine was registered once for the test.
        programSession.context().startCommand = [](const QString&, const QStringList&) {};
        // An empty stored printer before any form loads, so each test starts from "nothing
        // stored". Tests that need a stored value write it after the Fixture is built but before
        // they first reach a form.
        settings::writeSetting(QStringLiteral("DefaultPrinter"), QString());
    }

    // Runs before the members are destroyed, so the forms unload, and store their printer choice,
    // while programSession still exists; dir is declared first and so is removed last.
    ~Fixture() { unloadAllForms(); }

    // Static, so tests that make no session (viewerCloses, viewerMarks) can write files too. A
    // failing check here returns from this helper only, but the test is still recorded as failed.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // Writes an import file and names it in the main window, as Select File does.
    QString selectImport(const QString& name, const QByteArray& bytes)
    {
        // The file goes into the fixture's own temporary folder. The returned full path is what
        // doubleClick expects as the editor's last argument and as the viewer's filePath().
        write(dir.filePath(name), bytes);
        programSession.mainWindow().setTxtImportFile(dir.filePath(name));
        return dir.filePath(name);
    }

    // Each Fixture gets a fresh folder for its import files and the printed PDF; it is deleted
    // when the Fixture ends.
    QTemporaryDir dir;
    session::ProgramSession programSession;
};

} // namespace

class tst_viewers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The demo company, settings store and files live under this folder for the whole run; a
        // folder that could not be made stops every test here.
        QVERIFY(m_demoRoot.isValid());
        // Static so that Demo, which postedDocuments dereferences in later tests, still points at
        // live data after this function returns.
        static const demo::DemoPaths paths(m_demoRoot.path());
        demo::useDemoHives(paths);
        demo::SetupOptions options;
        options.seedFile = QStringLiteral(QUILLAR_DEMO_SEED);
        options.importFiles = QStringLiteral(QUILLAR_DEMO_FILES);
        demo::setUpDemo(paths, options);
        Demo = &paths;
        // The engine library must be present under the build folder before it can be registered.
        QVERIFY(QFile::exists(BinDir + QStringLiteral("/vdo/vlvdoengine230.dll")));
        // regsvr registers the engine library once, with "/s" for no messages, and must exit with
        // 0. Every Fixture relies on this and does not register it again.
        QCOMPARE(
            QProcess::execute(BinDir + QStringLiteral("/regsvr"),
                              {BinDir + QStringLiteral("/vdo/vlvdoengine230.dll"), QStringLiteral("/s")}),
            0);
    }

    // A large import file is never held whole: the viewer shows the lines around
    // the asked-for one (from the first line when it lies within the first
    // 10,000 lines and 2 MiB) and says above them how much is not shown; it reads a
    // slice at a time, so the window is shown before the file is read. Memory is
    // asserted in a child under a limit (the viewer first, before any window of
    // the tests, as a child of a process with windows may not show its own).
    void largeFileShownInPart_data()
    {
        // line is the line asked for; firstShown and lastShown are the numbered lines the viewer
        // should show; marked is the text it should mark.
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("longLines");
        QTest::addColumn<int>("firstShown");
        QTest::addColumn<int>("lastShown");
        QTest::addColumn<QString>("marked");
        QTest::addRow("200 MB, the first line")
            << 1 << false << 1 << 10000 << QStringLiteral("I,C0000001,01/12/2026,P1,2,10");
        QTest::addRow("200 MB, line 30,000 and its value") << 30000 << false << 29000 << 38999 << "C0030000";
        // 32,001 lines of 2,000 bytes: the encoding is judged on all of them, as
        // the import judges, a slice at a time; 2 MiB of the lines are shown.
        QTest::addRow("64 MB of long lines, line 20")
            << 20 << true << 1 << (2 * 1024 * 1024) / 2000 << "C0000020";
    }

    void largeFileShownInPart()
    {
        QFETCH(int, line);
        QFETCH(bool, longLines);
        QFETCH(int, firstShown);
        QFETCH(int, lastShown);
        QFETCH(QString, marked);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.csv"));
        const auto lineOf = [&](int n) {
            // The number is padded to seven digits, so n = 20 gives "C0000020". A short line is 29
            // bytes ending in "10"; a long line is padded with '7' to exactly 2,000 bytes. Both
            // exclude the CR LF added when the line is written.
            QByteArray text = "I,C" + QByteArray::number(n).rightJustified(7, '0') + ",01/12/2026,P1,2,";
            return longLines ? text + QByteArray(2000 - text.size(), '7') : text + "10";
        };
        int64_t length = 0;
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 100,000 numbered short lines, or 32,001 long ones, which makes about 64 MB with no
            // filler.
            const int numbered = longLines ? 32001 : 100000;
            QByteArray chunk;
            for (int n = 1; n <= numbered; ++n) {
                chunk += lineOf(n) + "\r\n";
                // Lines gather in memory and are written once the buffer passes 1 MiB and at the
                // last line, so the file is made in about one write per megabyte.
                if (chunk.size() > (1 << 20) || n == numbered) {
                    QCOMPARE(f.write(chunk), chunk.size());
                    chunk.clear();
                }
            }
            // Then lines of no number, to 200 MB.
            const QByteArray filler = QByteArray("I,C9999999,01/12/2026,P1,2,10\r\n").repeated(32 * 1024);
            while (!longLines && f.size() < 200 * 1000 * 1000)
                QCOMPARE(f.write(filler), filler.size());
            length = f.size();
        }
        QStringList expectedLines;
        // Only the first three shown lines (fewer if fewer are shown) are compared word for word;
        // the rest are checked by count.
        for (int n = firstShown; n <= std::min(lastShown, firstShown + 2); ++n)
            expectedLines << QString::fromLatin1(lineOf(n));
        // Each numbered line counts its CR LF as 2 more bytes. In the line-30,000 row the 28,999
        // lines before the window make 28,999 × 31 = 898,969 bytes, and the 10,000 shown make
        // 310,000.
        int64_t shownBytes = 0; // the bytes of the lines shown, with their line ends
        for (int n = firstShown; n <= lastShown; ++n)
            shownBytes += lineOf(n).size() + 2;
        int64_t bytesBefore = 0;
        for (int n = 1; n < firstShown; ++n)
            bytesBefore += lineOf(n).size() + 2;
        // What follows the window is the rest of the file's measured length, filler included.
        const int64_t bytesAfter = length - bytesBefore - shownBytes;
        // Inserts commas every three digits from the right; starting at size − 3 and stopping
        // while i > 0 keeps a comma off the front, so 898969 gives "898,969" and 100 stays "100".
        const auto grouped = [](int64_t n) {
            QString digits = QString::number(n);
            for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
                digits.insert(i, QLatin1Char(','));
            return digits;
        };
        // Sizes under 1 MiB read as plain bytes, e.g. "898,969 bytes". Larger ones also give
        // binary megabytes to one decimal, e.g. 2,097,152 gives "2,097,152 bytes (2.0 MB)".
        const auto size = [&](int64_t n) {
            if (n < 1024 * 1024)
                return grouped(n) + QStringLiteral(" bytes");
            return QStringLiteral("%1 bytes (%2 MB)")
                .arg(grouped(n))
                .arg(double(n) / (1024 * 1024), 0, 'f', 1);
        };
        const QString note =
            QStringLiteral("Only lines %1 to %2 of the file are shown: ")
                .arg(grouped(firstShown), grouped(lastShown)) +
            (bytesBefore > 0 ? QStringLiteral("the %1 before them and ").arg(size(bytesBefore)) : QString()) +
            QStringLiteral("the %1 after them are not.").arg(size(bytesAfter));

        // The child may grow its address space by at most 1 GiB (1 << 30 bytes); beyond that its
        // allocations fail, instead of the test machine's memory running out.
        const testsupport::ChildLimits limits = testsupport::addressSpaceGrowthOf(rlim_t(1) << 30);
        const testsupport::ChildOutcome outcome = testsupport::runInChild(
            [&] {
                ::alarm(120);
                auto* viewer = mainwindow::ReadOnlyFileViewer::showFile(path, line, marked);
                if (!viewer)
                    return 2;
                // Both are read straight after showFile returns and before any event is handled,
                // so "visible" means shown before reading ends. The long-lines row must also still
                // be reading at that moment, which proves reading goes a slice at a time.
                const bool shownAtOnce = viewer->isVisible();
                const bool readInSlices = viewer->isReading();
                // Waiting runs the event loop, which is what lets the viewer read its later
                // slices.
                while (viewer->isReading())
                    QTest::qWait(5);
                const QStringList lines = viewer->textView()->toPlainText().split(QLatin1Char('\n'));
                // Splitting the shown text at '\n' must give exactly the window's number of lines,
                // so the text has no trailing line break.
                const bool ok = shownAtOnce && (!longLines || readInSlices) &&
                                lines.size() == lastShown - firstShown + 1 &&
                                lines.mid(0, expectedLines.size()) == expectedLines &&
                                viewer->currentLine() == line && viewer->markedText() == marked &&
                                viewer->notShownText() == note;
                // Details go to stderr because the child's checks cannot use the test macros; the
                // parent sees only the exit code.
                if (!ok)
                    std::fprintf(
                        stderr,
                        "shown at once %d, in slices %d, %lld lines, first %s, line %d, marked %s\n%s\n%s\n",
                        shownAtOnce, readInSlices, (long long)lines.size(), qPrintable(lines.value(0)),
                        viewer->currentLine(), qPrintable(viewer->markedText()),
                        qPrintable(viewer->notShownText()), qPrintable(note));
                // 0 means every check passed, 1 a mismatch (details on stderr), and 2 that
                // showFile returned no viewer.
                return ok ? 0 : 1;
            },
            limits);
        QVERIFY2(outcome.exited, "the viewer ran out of memory or did not finish");
        QCOMPARE(outcome.code, 0);
        // Peak growth is reported in KiB; under 128 MiB for a 200 MB file shows the file was never
        // held whole.
        QVERIFY2(outcome.peakGrowthKiB < 128 * 1024, qPrintable(QString::number(outcome.peakGrowthKiB)));
    }

    void controls_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("twips");
        // Design sizes are in twips and converted to pixels by the test, as the forms place their
        // controls.
        const QSize button(1440, 375);
        // The five controls shared by both windows get one row each per form, tagged
        // "form.control"; CmdRefresh and ListView1 exist only in the error list and are added
        // once.
        for (const char* form : {formnames::frmErrors, formnames::FrmErrlog}) {
            const auto add = [&](const char* name, const char* caption, QSize size) {
                QTest::addRow("%s.%s", form, name) << form << name << caption << size;
            };
            add("lblPrinter", "Select Printer", QSize(1215, 255));
            add("cmbPrinter", "", QSize(2295, 315));
            add("btnPrint", "&Print", button);
            add("CmdOpeninNotePad", "&Open in Notepad", button);
            add("btnClose", "&Close", QSize(1455, 375));
        }
        QTest::addRow("FrmErrlog.CmdRefresh") << formnames::FrmErrlog << "CmdRefresh"
                                              << "&Refresh" << button;
        QTest::addRow("FrmErrlog.ListView1") << formnames::FrmErrlog << "ListView1"
                                             << "" << QSize(9975, 5055);
    }

    // Every control by its name, with its caption and its design size (in whole pixels).
    void controls()
    {
        QFETCH(QString, form);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QSize, twips);
        Fixture f;
        // Reaching a window through its accessor loads it, so the Fixture's registrations have to
        // be in place first.
        QWidget& window = form == QLatin1String(formnames::frmErrors)
                              ? static_cast<QWidget&>(importLogWindow())
                              : static_cast<QWidget&>(errorListWindow());
        QWidget* c = window.findChild<QWidget*>(name);
        QVERIFY(c);
        // The size is compared after twipsToPixels, so a control that keeps its size in twips but
        // rounds differently fails.
        QCOMPARE(c->size(), QSize(twipsToPixels(twips.width()), twipsToPixels(twips.height())));
        QCOMPARE(c->font().family(), QStringLiteral("Tahoma"));
        // Only buttons and labels have their text compared; the combo and the list have empty
        // captions in the data and are not compared.
        if (auto* button = qobject_cast<QPushButton*>(c))
            QCOMPARE(button->text(), caption);
        if (auto* label = qobject_cast<QLabel*>(c))
            QCOMPARE(label->text(), caption);
    }

    void captionsColumnsAndHidden()
    {
        Fixture f;
        QCOMPARE(importLogWindow().windowTitle(), QStringLiteral("Import Log"));
        QCOMPARE(errorListWindow().windowTitle(), QStringLiteral("Error Log"));
        widgets::ListView* list = errorListWindow().listView1();
        QCOMPARE(list->columnCount(), 4);
        const QStringList headers = {"Error Description", "Line No.", "Error Column", "Error Value"};
        // The four header widths in twips, converted below as the list's column widths.
        const int widths[] = {6575, 760, 1125, 1180};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(list->headerItem()->text(i), headers.at(i));
            QCOMPARE(list->columnWidth(i), twipsToPixels(widths[i]));
        }
        QCOMPARE(list->toolTip(), QStringLiteral("Double Click to view the this line in notepad"));
        QCOMPARE(list->pos(), QPoint(twipsToPixels(120), twipsToPixels(120)));
        QCOMPARE(control<QPushButton>(errorListWindow(), "CmdRefresh")->pos(),
                 QPoint(twipsToPixels(120), twipsToPixels(5400)));
        QCOMPARE(control<QPushButton>(errorListWindow(), "CmdOpeninNotePad")->pos(),
                 QPoint(twipsToPixels(1680), twipsToPixels(5400)));

        // Loaded hidden; the window's close and "&Close" both only hide it.
        for (forms::Form* form :
             {static_cast<forms::Form*>(&importLogWindow()), static_cast<forms::Form*>(&errorListWindow())}) {
            QVERIFY(!form->isVisible());
            // Calls QWidget's own show by name, so any show the form class declares for itself is
            // not used.
            form->QWidget::show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            form->close();
            QVERIFY(!form->isVisible());
            QVERIFY(form->isFormLoaded());
            form->QWidget::show();
            control<QPushButton>(*form, "btnClose")->click();
            QVERIFY(!form->isVisible());
            QVERIFY(form->isFormLoaded());
        }
    }

    void resizeTable_data()
    {
        QTest::addColumn<QSize>("size");
        // The design size in pixels, where every control should already sit at its designed
        // distance from the right and bottom edges.
        QTest::addRow("design size") << QSize(697, 440);
        QTest::addRow("larger") << QSize(1000, 700);
    }

    // The moved controls keep their own size and follow the window's inner size.
    void resizeTable()
    {
        QFETCH(QSize, size);
        Fixture f;
        for (forms::Form* form :
             {static_cast<forms::Form*>(&importLogWindow()), static_cast<forms::Form*>(&errorListWindow())}) {
            form->QWidget::show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            // A resize can take effect later under a window manager, hence the retrying
            // comparison.
            form->resize(size);
            QTRY_COMPARE(form->size(), size);
            // The window's inner size in twips. The expected place of a control is the inner size
            // minus its own size minus its distance from the right or bottom, worked in twips and
            // then converted, as the form does; btnClose, for example, sits 120 twips from the
            // right and 200 from the bottom.
            const int W = pixelsToTwips(size.width());
            const int H = pixelsToTwips(size.height());
            const auto expectAt = [&](const char* name, int fromRight, int fromBottom) {
                QWidget* c = control<QWidget>(*form, name);
                const QPoint at(twipsToPixels(W - pixelsToTwips(c->width()) - fromRight),
                                twipsToPixels(H - pixelsToTwips(c->height()) - fromBottom));
                QVERIFY2(c->pos() == at, name);
            };
            expectAt("btnClose", 120, 200);
            expectAt("btnPrint", 1620, 200);
            expectAt("cmbPrinter", 3620, 210);
            expectAt("lblPrinter", 6020, 210);
            // Only the import log has a text box that stretches: 100 twips in from the left and
            // top, 200 twips narrower and 800 twips shorter than the window, wrapping 400 twips
            // inside its own width.
            if (form == &importLogWindow()) {
                expectAt("CmdOpeninNotePad", 7400, 200);
                auto* text = control<QTextEdit>(*form, "txtImportText");
                QCOMPARE(text->geometry(), QRect(twipsToPixels(100), twipsToPixels(100),
                                                 twipsToPixels(W - 200), twipsToPixels(H - 800)));
                QCOMPARE(text->lineWrapColumnOrWidth(), twipsToPixels(pixelsToTwips(text->width()) - 400));
            } else {
                // The list and the two left buttons stay where they were designed.
                QCOMPARE(
                    control<QWidget>(*form, "ListView1")->geometry(),
                    QRect(twipsToPixels(120), twipsToPixels(120), twipsToPixels(9975), twipsToPixels(5055)));
                QCOMPARE(control<QWidget>(*form, "CmdOpeninNotePad")->pos(),
                         QPoint(twipsToPixels(1680), twipsToPixels(5400)));
            }
            // Hidden again before the next form, so both windows are not on screen together.
            form->hide();
        }
    }

    void printerChoiceAtLoad_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addRow("nothing stored: the default printer") << ""
                                                             << "Office";
        QTest::addRow("the stored printer") << "Warehouse"
                                            << "Warehouse";
        // A stored name the catalog does not list falls back to the catalog's default, Office.
        QTest::addRow("a stored name of no printer: the default") << "Gone"
                                                                  << "Office";
        // The match is exact: "warehouse" does not match "Warehouse", so the default is shown.
        QTest::addRow("case counts") << "warehouse"
                                     << "Office";
    }

    void printerChoiceAtLoad()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        ScopedPrinters printers({"Reception", "Office", "Warehouse"}, "Office");
        Fixture f;
        // Written after the Fixture emptied the setting and before the loop below first reaches
        // the forms, so their load reads it.
        settings::writeSetting(QStringLiteral("DefaultPrinter"), stored);
        for (QWidget* form :
             {static_cast<QWidget*>(&importLogWindow()), static_cast<QWidget*>(&errorListWindow())}) {
            auto* combo = control<QComboBox>(*form, "cmbPrinter");
            // All three printers are listed in catalog order, with the default not moved to the
            // front.
            QCOMPARE(combo->count(), 3);
            QCOMPARE(combo->itemText(0), QStringLiteral("Reception"));
            QCOMPARE(combo->currentText(), shown);
        }
    }

    void printerChoiceSurvivesRestart_data()
    {
        QTest::addColumn<QString>("chosenIn");
        QTest::addColumn<QString>("storedAfter");
        // The error list unloads after the import log; its unchanged combo must not
        // overwrite the import log's choice.
        QTest::addRow("chosen in the import log only") << formnames::frmErrors << "Warehouse";
        QTest::addRow("chosen in the error list only") << formnames::FrmErrlog << "Warehouse";
        QTest::addRow("chosen in neither: stored value kept") << ""
                                                              << "Reception";
    }

    void printerChoiceSurvivesRestart()
    {
        QFETCH(QString, chosenIn);
        QFETCH(QString, storedAfter);
        ScopedPrinters printers({"Reception", "Office", "Warehouse"}, "Office");
        Fixture f;
        // Both windows load with "Reception" stored.
        settings::writeSetting(QStringLiteral("DefaultPrinter"), QStringLiteral("Reception"));
        // Both windows are loaded now, so both unload, in turn, at the end.
        importLogWindow();
        errorListWindow();
        if (!chosenIn.isEmpty()) {
            QWidget& window = chosenIn == QLatin1String(formnames::frmErrors)
                                  ? static_cast<QWidget&>(importLogWindow())
                                  : static_cast<QWidget&>(errorListWindow());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto* combo = control<QComboBox>(window, "cmbPrinter");
            combo->setFocus();
            // End picks the last entry through the keyboard, as a user would, rather than by a
            // programmatic setCurrentIndex.
            QTest::keyClick(combo, Qt::Key_End); // as a user picks the last entry
            QCOMPARE(combo->currentText(), QStringLiteral("Warehouse"));
        }
        // unloadAllForms stands for the program's end: each form stores its choice as it unloads.
        unloadAllForms(); // the program's end
        // When neither combo was changed, the value stored before the run stays.
        QCOMPARE(settings::readSetting(QStringLiteral("DefaultPrinter")), storedAfter);

        // The next start shows the stored printer in both windows.
        QCOMPARE(control<QComboBox>(importLogWindow(), "cmbPrinter")->currentText(), storedAfter);
        QCOMPARE(control<QComboBox>(errorListWindow(), "cmbPrinter")->currentText(), storedAfter);
    }

    // The import log is the text as appended (CR LF kept) and is shown as lines;
    // a reloaded window shows it again.
    void importLogShowsTheLog()
    {
        Fixture f;
        // The import writes to this view of the log, and the import log window reflects it.
        importer::ImportLogView& log = f.programSession.context().importLog;
        log.setTxtImportText(QString());
        // The CR at the end of one append and the LF at the start of the next still make one CR LF
        // in the stored text, and one line break on screen.
        log.appendTxtImportText(QStringLiteral("First error\r"));
        log.appendTxtImportText(QStringLiteral("\nSecond error\r\n"));
        QCOMPARE(log.txtImportText(), QStringLiteral("First error\r\nSecond error\r\n"));
        QCOMPARE(importLogWindow().txtImportText(), log.txtImportText());
        QCOMPARE(shownLog(), QStringLiteral("First error\nSecond error\n"));
        // After the unload, deleting the window for real before shownLog reaches it again proves
        // the text comes back from the session's log and not from the old window.
        DefaultInstance<frmErrors>::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(shownLog(), QStringLiteral("First error\nSecond error\n"));
    }

    void errorListRowsInOrder()
    {
        Fixture f;
        importer::ErrorListView& list = f.programSession.context().errorList;
        // The list is emptied first so the positions below count from an empty list.
        list.clearListView1();
        list.addListView1Row(1, QStringLiteral("second"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("x"));
        // Inserting at position 1 puts "first" before "second": after three inserts the rows read
        // first, second, third (the third insert, at 3, lands after "second").
        list.addListView1Row(1, QStringLiteral("first"), QStringLiteral("0"), QStringLiteral("0"), QString());
        list.addListView1Row(3, QStringLiteral("third"), QStringLiteral("9"), QStringLiteral("1"),
                             QStringLiteral("y"));
        QCOMPARE(list.listView1Count(), 3);
        widgets::ListView* view = errorListWindow().listView1();
        QCOMPARE(row(view, 1), (QStringList{"first", "0", "0", ""}));
        QCOMPARE(row(view, 2), (QStringList{"second", "2", "3", "x"}));
        QCOMPARE(row(view, 3), (QStringList{"third", "9", "1", "y"}));
        // A row's tag is its description, and its value sits in column 3 under TagRole.
        QCOMPARE(view->item(2)->tag().toString(), QStringLiteral("second"));
        QCOMPARE(view->item(2)->data(3, widgets::ListItem::TagRole).toString(), QStringLiteral("x"));
        // Three rows allow positions 1 to 4; position 5 raises a RuntimeError with number 35600
        // and adds no row.
        try {
            list.addListView1Row(5, QStringLiteral("past the end"), {}, {}, {});
            QFAIL("a position past the end was taken");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), 35600);
        }
        QCOMPARE(list.listView1Count(), 3);
    }

    // The main window's import of a file that fails: the error list is shown modal
    // with the entries, the log holds their lines.
    void failedRunFillsListAndLog()
    {
        // Scripted boxes record each message instead of showing it, so no box waits for a click.
        forms::ScopedScriptedMessages boxes;
        Fixture f;
        f.selectImport(QStringLiteral("bad.csv"), GoodLine + UnknownCustomerLine + UnknownCustomerLine);
        bool shownModal = false;
        // The zero-delay timer fires inside the modal loop RunImport starts, records that the list
        // is shown modal, and closes it so RunImport can return.
        QTimer::singleShot(0, &errorListWindow(), [&] {
            shownModal = errorListWindow().isVisible() && errorListWindow().isModal();
            control<QPushButton>(errorListWindow(), "btnClose")->click();
        });
        importer::RunImport(f.programSession.context());
        QVERIFY(shownModal);
        QVERIFY(!errorListWindow().isVisible());

        widgets::ListView* list = errorListWindow().listView1();
        QCOMPARE(list->count(), 2);
        QVERIFY2(list->item(1)->text().startsWith(QLatin1String("Account No XYZ999 does not exist")),
                 qPrintable(list->item(1)->text()));
        QCOMPARE(list->item(1)->subItem(1), QStringLiteral("2"));
        QCOMPARE(list->item(2)->subItem(1), QStringLiteral("3"));
        const QString log = f.programSession.importLog().text();
        // The log is each entry's description followed by CR LF, in list order, and nothing else.
        QCOMPARE(log, list->item(1)->text() + QStringLiteral("\r\n") + list->item(2)->text() +
                          QStringLiteral("\r\n"));
        QCOMPARE(shownLog(), QString(log).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }

    void refresh_data()
    {
        QTest::addColumn<QByteArray>("file");
        // 0 is a passing file, a positive count the number of listed errors.
        QTest::addColumn<int>("errors"); // -1: a pass stopped with a box only, the log empty
        QTest::addColumn<QByteArray>("faults");
        QTest::addRow("passes both passes") << GoodLine + GoodLine << 0 << QByteArray();
        QTest::addRow("an unknown customer") << GoodLine + UnknownCustomerLine << 1 << QByteArray();
        QTest::addRow("stage one stops with a box: a line too short for the layout")
            << QByteArray("I,C001,01/12/2026\r\n") << -1 << QByteArray();
        QTest::addRow("the validate pass stops with a box: the package raises")
            << GoodLine + GoodLine << -1 << QByteArray("raise=Items:13");
    }

    // Refresh validates again from the error list; only a file that passes both
    // passes is reported as passed, and nothing is ever posted.
    void refresh()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, errors);
        QFETCH(QByteArray, faults);
        forms::ScopedScriptedMessages boxes;
        Fixture f;
        qputenv("VORLEN_FAULTS", faults);
        // The variable is removed at the end of the test even when a check fails and returns
        // early.
        const auto noFaults = qScopeGuard([] { qunsetenv("VORLEN_FAULTS"); });
        // Counted before the file is selected and validated, to compare with the count after the
        // Refresh.
        const qsizetype postedBefore = postedDocuments();
        f.selectImport(QStringLiteral("file.csv"), file);
        // Set to "&Validate" as the main window shows before a pass. Only a file that passes turns
        // both captions back to "&Import".
        mainWindow().toolbarCaption[2] = QStringLiteral("&Validate");
        mainWindow().mnuFileStartImportCaption = QStringLiteral("&Validate");
        // A stale entry, so the test can see Refresh clears the log before it validates again.
        f.programSession.importLog().setTxtImportText(QStringLiteral("old entry\r\n"));
        errorListWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&errorListWindow()));

        control<QPushButton>(errorListWindow(), "CmdRefresh")->click();

        const auto& shown = boxes.service().shown();
        if (errors == 0) {
            // A pass shows exactly one box: the Passed text, the program's title, an OK button
            // only and no icon. The log and the list are then empty.
            QCOMPARE(shown.size(), size_t(1));
            QCOMPARE(shown.front().text, Passed);
            QCOMPARE(shown.front().title, QStringLiteral("Quillar-Validation"));
            QCOMPARE(shown.front().buttons(), int(forms::OKOnly));
            QCOMPARE(shown.front().icon(), 0);
            QCOMPARE(mainWindow().toolbarCaption.value(2), QStringLiteral("&Import"));
            QCOMPARE(mainWindow().mnuFileStartImportCaption, QStringLiteral("&Import"));
            QCOMPARE(f.programSession.importLog().text(), QString());
            QCOMPARE(errorListWindow().listView1()->count(), 0);
        } else {
            for (const auto& box : shown)
                QVERIFY2(box.text != Passed, "a failed file was reported as passed");
            // A stop shows at least its own box; its list and log are not checked.
            if (errors < 0)
                QVERIFY(!shown.empty()); // the stop's own box
            QCOMPARE(mainWindow().toolbarCaption.value(2), QStringLiteral("&Validate"));
            QCOMPARE(mainWindow().mnuFileStartImportCaption, QStringLiteral("&Validate"));
            if (errors > 0) {
                QCOMPARE(errorListWindow().listView1()->count(), errors);
                // With one error the log is that entry's description plus CR LF.
                QCOMPARE(f.programSession.importLog().text(),
                         errorListWindow().listView1()->item(1)->text() + QStringLiteral("\r\n"));
            }
        }
        // Whatever the outcome, the old entry is gone, the error list stays on screen, and the
        // ledger has no more documents than before.
        QVERIFY(!f.programSession.importLog().text().contains(QLatin1String("old entry")));
        QVERIFY(errorListWindow().isVisible());
        QCOMPARE(postedDocuments(), postedBefore);
    }

    void printing_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("severalPages");
        QTest::addRow("empty log from the import log") << formnames::frmErrors << 0 << false;
        QTest::addRow("one line from the error list") << formnames::FrmErrlog << 1 << false;
        QTest::addRow("long log from the import log") << formnames::frmErrors << 200 << true;
        QTest::addRow("long log from the error list") << formnames::FrmErrlog << 200 << true;
    }

    // Both windows print the import log (never the list) on the printer chosen in
    // the combo, within one-inch margins; an empty log is one blank page.
    void printing()
    {
        QFETCH(QString, from);
        QFETCH(int, lines);
        QFETCH(bool, severalPages);
        // Missing poppler tools fail the test rather than skip it, so printing is never left
        // unchecked.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QFAIL("poppler-utils are not installed: run scripts/deps");
        ScopedPrinters printers({"Reception", "Office"}, "Office");
        // Printing goes to a PDF file, and the printer each print asks for is recorded.
        mainwindow::ScopedPdfLogPrintTarget target;
        Fixture f;
        // The PDF goes into the fixture's folder and is deleted with it.
        target.service().pdfFile = f.dir.filePath(QStringLiteral("log.pdf"));
        QString log;
        for (int i = 1; i <= lines; ++i)
            log += QStringLiteral("Account No C%1 does not exist in Vorlen  Row %1\r\n").arg(i);
        f.programSession.importLog().setTxtImportText(log);
        // A list entry that is not in the log; its absence from the PDF shows the list is never
        // printed.
        f.programSession.errorList().addListView1Row(1, QStringLiteral("Only in the list"), "1", "1", "v");

        QWidget& window = from == QLatin1String(formnames::frmErrors)
                              ? static_cast<QWidget&>(importLogWindow())
                              : static_cast<QWidget&>(errorListWindow());
        // Index 0 is Reception, not the catalog's default Office, so the recorded printer proves
        // the combo's choice is what is used.
        control<QComboBox>(window, "cmbPrinter")->setCurrentIndex(0);
        control<QPushButton>(window, "btnPrint")->click();
        QCOMPARE(target.service().printersAsked, QStringList{QStringLiteral("Reception")});

        const QString pdf = target.service().pdfFile;
        // With QUILLAR_KEEP_TEST_FILES set, the PDF is kept in the temporary folder under the data
        // tag's name to look at by hand.
        if (qEnvironmentVariableIsSet("QUILLAR_KEEP_TEST_FILES"))
            QFile::copy(pdf, QDir::temp().filePath(
                                 QStringLiteral("tst_viewers %1.pdf").arg(QTest::currentDataTag())));
        const int pages = pdfPages(pdf);
        if (severalPages)
            QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
        else
            QCOMPARE(pages, 1);
        const QString text = pdfText(pdf);
        QVERIFY(!text.contains(QLatin1String("Only in the list")));
        QSize page;
        const QRect ink = inkOfFirstPage(pdf, &page);
        if (lines == 0) {
            // An empty log still makes one page, checked above, with no ink on it.
            QVERIFY2(ink.isNull(), "an empty log prints a blank page");
            return;
        }
        QVERIFY(text.contains(QLatin1String("Account No C1 does not exist")));
        QVERIFY(!ink.isNull());
        // The page less 72 pixels on each side is the area inside one-inch margins, widened by one
        // pixel each way; all ink has to lie within it.
        QVERIFY2(QRect(QPoint(72, 72), page - QSize(144, 144)).adjusted(-1, -1, 1, 1).contains(ink),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4 on %5x%6")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(page.width())
                                .arg(page.height())));
        // The text has to begin close to the margin: left within 8 pixels of it and top within 18,
        // not indented or pushed down.
        QVERIFY2(ink.left() < 80 && ink.top() < 90, "the text starts at the margins");
    }

    void printingWithoutAPrinter_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addRow("import log") << formnames::frmErrors;
        QTest::addRow("error list") << formnames::FrmErrlog;
    }

    // No printer installed: said plainly, and nothing is sent anywhere.
    void printingWithoutAPrinter()
    {
        QFETCH(QString, from);
        forms::ScopedScriptedMessages boxes;
        // An empty catalog is a computer with no printer.
        ScopedPrinters printers({}, {});
        mainwindow::ScopedPdfLogPrintTarget target;
        Fixture f;
        f.programSession.importLog().setTxtImportText(QStringLiteral("Account No C1 does not exist\r\n"));
        QWidget& window = from == QLatin1String(formnames::frmErrors)
                              ? static_cast<QWidget&>(importLogWindow())
                              : static_cast<QWidget&>(errorListWindow());
        control<QPushButton>(window, "btnPrint")->click();
        // Exactly one box, with this text, and nothing asked of the print target.
        QCOMPARE(boxes.service().shown().size(), size_t(1));
        QCOMPARE(
            boxes.service().shown()[0].text,
            QStringLiteral("No printer is installed on this computer: the import log cannot be printed."));
        QCOMPARE(target.service().printersAsked, QStringList{});
    }

    // "&Open in Notepad" hands the editor a new owner-only file holding the log as it
    // stands; nothing is typed anywhere.
    void openInNotepad_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addRow("import log") << formnames::frmErrors;
        QTest::addRow("error list") << formnames::FrmErrlog;
    }

    void openInNotepad()
    {
        QFETCH(QString, from);
        // An editor command that takes a line, so the log is handed to it and not to the viewer.
        ScopedEditor editor("gedit +{line} {file}");
        // Starting programs is recorded instead of done, so the editor never really runs.
        shell::ScopedRecordingProgramStarter starter;
        Fixture f;
        const QString log = QStringLiteral("Account No C999 does not exist  Row 2\r\nSecond line\r\n");
        f.programSession.importLog().setTxtImportText(log);
        QWidget& window = from == QLatin1String(formnames::frmErrors)
                              ? static_cast<QWidget&>(importLogWindow())
                              : static_cast<QWidget&>(errorListWindow());
        // Two clicks make two starts, each with its own file.
        control<QPushButton>(window, "CmdOpeninNotePad")->click();
        control<QPushButton>(window, "CmdOpeninNotePad")->click();

        const auto& started = starter.starter().started();
        QCOMPARE(started.size(), size_t(2));
        QCOMPARE(started[0].program, QStringLiteral("gedit"));
        QCOMPARE(started[0].arguments.size(), 2);
        QCOMPARE(started[0].arguments.at(0), QStringLiteral("+1"));
        const QString file = started[0].arguments.at(1);
        QVERIFY2(file != started[1].arguments.at(1), "each click writes a new file");
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), log.toUtf8());
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
        // The copy can be read and written only by its owner (0600) and belongs to the user
        // running the test.
        QCOMPARE(int(info.st_mode & 0777), 0600);
        QCOMPARE(info.st_uid, ::getuid());
        // The copies are removed here; in this test nothing else removes them.
        for (const auto& s : started)
            QFile::remove(s.arguments.at(1));
    }

    // Where the text editor does not open the log, "&Open in Notepad" shows it in the
    // read-only viewer over its window, and the copy it wrote for the editor is gone:
    // nothing else would ever remove it.
    void openInNotepadWithoutEditor_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("editor");
        // Any other value is the exit status of a fake xdg-open placed on PATH.
        QTest::addColumn<int>("openerExit"); // -1: no opener on PATH
        QTest::addRow("import log, the editor named is missing")
            << formnames::frmErrors << QByteArray("/nonexistent/quillar-editor {file}") << -1;
        QTest::addRow("error list, the editor named is missing")
            << formnames::FrmErrlog << QByteArray("/nonexistent/quillar-editor {file}") << -1;
        QTest::addRow("import log, no editor named, no opener on PATH")
            << formnames::frmErrors << QByteArray() << -1;
        QTest::addRow("error list, no editor named, no opener on PATH")
            << formnames::FrmErrlog << QByteArray() << -1;
        QTest::addRow("import log, the opener has no program for text files (exit 4)")
            << formnames::frmErrors << QByteArray() << 4;
        QTest::addRow("error list, the opener has no program for text files (exit 4)")
            << formnames::FrmErrlog << QByteArray() << 4;
        QTest::addRow("import log, the opener finds no desktop tool (exit 3)")
            << formnames::frmErrors << QByteArray() << 3;
    }

    void openInNotepadWithoutEditor()
    {
        QFETCH(QString, from);
        QFETCH(QByteArray, editor);
        QFETCH(int, openerExit);
        // PATH will hold only this folder, so no real editor or opener is found; for openerExit of
        // 0 or more it holds the fake xdg-open.
        QTemporaryDir emptyBin;
        if (openerExit >= 0)
            QVERIFY(!writeOpener(emptyBin.path(), QStringLiteral("xdg-open"), openerExit).isEmpty());
        QTemporaryDir temp;
        const QByteArray previousPath = qgetenv("PATH");
        const QByteArray previousTemp = qgetenv("TMPDIR");
        qputenv("PATH", QFile::encodeName(emptyBin.path()));
        // TMPDIR points at a new, empty folder, so the test can see the log's copy is gone
        // afterwards.
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        // PATH and TMPDIR come back even when a check fails and the test returns early.
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", previousPath);
            qputenv("TMPDIR", previousTemp);
        });
        ScopedEditor command(editor);
        forms::ScopedScriptedMessages boxes;
        Fixture f;
        const QString log = QStringLiteral("Account No C999 does not exist  Row 2\r\nSecond line\r\n");
        f.programSession.importLog().setTxtImportText(log);
        QWidget& window = from == QLatin1String(formnames::frmErrors)
                              ? static_cast<QWidget&>(importLogWindow())
                              : static_cast<QWidget&>(errorListWindow());
        window.show();
        control<QPushButton>(window, "CmdOpeninNotePad")->click();

        // An opener that fails is known only once it has ended.
        QTRY_COMPARE(shownViewers().size(), 1);
        QVERIFY(boxes.service().shown().empty());
        // No copy of the log remains in the temporary folder.
        QCOMPARE(QDir(temp.path()).entryList({QStringLiteral("quillar-import-log*")}, QDir::Files),
                 QStringList{});
        const auto viewers = shownViewers();
        // The viewer opens over the window that was clicked.
        QCOMPARE(viewers.front()->parentWidget(), &window);
        QVERIFY(viewers.front()->textView()->isReadOnly());
        // Shown as plain text with one break per CR LF and no empty last line.
        QCOMPARE(viewers.front()->textView()->toPlainText(),
                 QStringLiteral("Account No C999 does not exist  Row 2\nSecond line"));
        viewers.front()->close();
        window.hide();
        // Closing the viewer and running its deletion leaves no viewer for the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An opener that opened the log: no viewer; the copy stays for the editor to
    // read while the program runs, and goes when it ends.
    void openInNotepadOpened()
    {
        QTemporaryDir bin;
        // An opener that exits with 0 has opened the file, so no viewer should follow.
        QVERIFY(!writeOpener(bin.path(), QStringLiteral("xdg-open"), 0).isEmpty());
        QTemporaryDir temp;
        const QByteArray previousPath = qgetenv("PATH");
        const QByteArray previousTemp = qgetenv("TMPDIR");
        qputenv("PATH", QFile::encodeName(bin.path()));
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", previousPath);
            qputenv("TMPDIR", previousTemp);
        });
        ScopedEditor command(QByteArray{});
        Fixture f;
        f.programSession.importLog().setTxtImportText(QStringLiteral("Invoice 1 posted\r\n"));
        frmErrors& window = importLogWindow();
        window.show();
        control<QPushButton>(window, "CmdOpeninNotePad")->click();
        const QStringList pattern{QStringLiteral("quillar-import-log*")};
        // The copy for the editor exists at once after the click.
        QCOMPARE(QDir(temp.path()).entryList(pattern, QDir::Files).size(), 1);
        // The fake opener exits at once, so half a second is enough for it to have ended.
        QTest::qWait(500); // the opener has ended by now
        QVERIFY(shownViewers().isEmpty());
        // The copy stays after the opener has ended, since the editor it started may still be
        // reading it.
        QCOMPARE(QDir(temp.path()).entryList(pattern, QDir::Files).size(), 1);
        // removeTemporaryCopies removes what the clicks left behind, as the program's end does.
        shell::removeTemporaryCopies(); // as the program's end does
        QCOMPARE(QDir(temp.path()).entryList(pattern, QDir::Files), QStringList{});
        window.hide();
    }

    void doubleClick_data()
    {
        QTest::addColumn<QByteArray>("editor");
        QTest::addColumn<bool>("editorStarts");
        QTest::addColumn<bool>("viewer");
        QTest::addColumn<bool>("fileExists");
        QTest::addRow("an editor that takes a line")
            << QByteArray("gedit +{line} {file}") << true << false << true;
        QTest::addRow("an opener without a line: our viewer")
            << QByteArray("xdg-open {file}") << true << true << true;
        QTest::addRow("an editor that cannot start: our viewer")
            << QByteArray("gedit +{line} {file}") << false << true << true;
        QTest::addRow("an editor that ends with exit status 4: our viewer")
            << QByteArray("gedit +{line} {file}") << true << true << true;
        QTest::addRow("a missing import file: told, no editor")
            << QByteArray("gedit +{line} {file}") << true << false << false;
    }

    // A double-click on an error opens the import file at the error's line: in the
    // editor when it takes a line, else in the read-only viewer with the value marked.
    void doubleClick()
    {
        QFETCH(QByteArray, editor);
        QFETCH(bool, editorStarts);
        QFETCH(bool, viewer);
        QFETCH(bool, fileExists);
        forms::ScopedScriptedMessages boxes;
        ScopedEditor command(editor);
        shell::ScopedRecordingProgramStarter starter;
        starter.starter().result = editorStarts;
        // The row for an editor that ends with status 4 is recognised by its data tag, and the
        // recording starter then reports that exit.
        if (QByteArray(QTest::currentDataTag()).contains("exit status"))
            starter.starter().exitStatus = 4;
        Fixture f;
        const QString path =
            f.selectImport(QStringLiteral("errors.csv"), GoodLine + GoodLine + UnknownCustomerLine);
        // The file is removed after it was named in the main window, so the double-click finds it
        // missing.
        if (!fileExists)
            QVERIFY(QFile::remove(path));
        // The line and value are padded with spaces; the editor still gets "+3" and the viewer
        // marks "XYZ999", so both are trimmed.
        f.programSession.errorList().addListView1Row(1, QStringLiteral("Account No XYZ999 does not exist"),
                                                     QStringLiteral(" 3 "), QStringLiteral("2"),
                                                     QStringLiteral(" XYZ999 "));
        FrmErrlog& window = errorListWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        widgets::ListView* list = window.listView1();
        const QRect cell = list->visualItemRect(list->item(1));
        // A single click first selects the row, then the double-click acts on it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());

        // viewers is a copy of the function, not of its list, so each viewers() call below looks
        // at the windows again.
        const auto viewers = shownViewers;
        const auto& started = starter.starter().started();
        if (!fileExists) {
            QVERIFY(started.empty());
            QCOMPARE(boxes.service().shown().size(), size_t(1));
            QVERIFY(boxes.service().shown().front().text.startsWith(
                QStringLiteral("Unable to open the import file ") + path));
            QVERIFY(viewers().isEmpty());
            return;
        }
        if (editor.contains("{line}")) {
            QCOMPARE(started.size(), size_t(1));
            QCOMPARE(started[0].program, QStringLiteral("gedit"));
            QCOMPARE(started[0].arguments, (QStringList{QStringLiteral("+3"), path}));
        } else {
            QVERIFY(started.empty());
        }
        if (!viewer) {
            // A short wait, so a viewer that would appear only after events are handled still
            // shows up and fails the check.
            QTest::qWait(50);
            QVERIFY(viewers().isEmpty());
            return;
        }
        QTRY_COMPARE(viewers().size(), 1);
        mainwindow::ReadOnlyFileViewer* shown = viewers().front();
        QCOMPARE(shown->filePath(), path);
        QCOMPARE(shown->currentLine(), 3);
        QCOMPARE(shown->markedText(), QStringLiteral("XYZ999"));
        QVERIFY(shown->textView()->isReadOnly());
        shown->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(viewers().isEmpty());
    }

    // The viewer closes with its "&Close" button, Esc and Ctrl+W, each delivered as
    // the window system delivers it: without a window manager there is no close box.
    void viewerCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("the Close button") << "button";
        QTest::addRow("Esc") << "Esc";
        QTest::addRow("Ctrl+W") << "Ctrl+W";
    }

    void viewerCloses()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("one.csv"));
        Fixture::write(path, GoodLine);
        QPointer<mainwindow::ReadOnlyFileViewer> viewer(
            mainwindow::ReadOnlyFileViewer::showFile(path, 1, QString()));
        QVERIFY(viewer);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        auto* close = control<QPushButton>(*viewer, "btnClose");
        QCOMPARE(close->text(), QStringLiteral("&Close"));
        QVERIFY(close->isVisible());
        // Each way is delivered through the window, as the window system would, so one that is
        // only wired to the widget fails.
        if (how == QLatin1String("button"))
            clickThroughWindow(close);
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(viewer->windowHandle(), Qt::Key_Escape);
        else
            QTest::keyClick(viewer->windowHandle(), Qt::Key_W, Qt::ControlModifier);
        // A closed viewer is deleted, which only happens once deferred deletions are run; the
        // tests that own a viewer themselves turn WA_DeleteOnClose off.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(!viewer, "the viewer is still open");
    }

    // The error list is shown application-modal, as the main window shows it; the
    // viewer its double-click opens takes keys and clicks all the same, and closes.
    void viewerUsableOverModalErrorList()
    {
        forms::ScopedScriptedMessages boxes;
        // A command with no line, so the double-click opens our viewer.
        ScopedEditor command("xdg-open {file}"); // takes no line: our viewer
        shell::ScopedRecordingProgramStarter starter;
        Fixture f;
        f.selectImport(QStringLiteral("errors.csv"), GoodLine + GoodLine + UnknownCustomerLine);
        f.programSession.errorList().addListView1Row(1, QStringLiteral("Account No XYZ999 does not exist"),
                                                     QStringLiteral("3"), QStringLiteral("2"),
                                                     QStringLiteral("XYZ999"));
        FrmErrlog& window = errorListWindow();
        bool ran = false;
        // The timer fires inside the loop showModal runs, while the error list is modal.
        QTimer::singleShot(0, &window, [&] {
            ran = true;
            // Hiding the list on every way out of the lambda, a failed check included, lets
            // showModal return.
            const auto finish = qScopeGuard([&] { window.hide(); });
            QCOMPARE(QApplication::activeModalWidget(), &window);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            widgets::ListView* list = window.listView1();
            const QRect cell = list->visualItemRect(list->item(1));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            QCOMPARE(shownViewers().size(), 1);
            QPointer<mainwindow::ReadOnlyFileViewer> viewer(shownViewers().front());
            QVERIFY(QTest::qWaitForWindowExposed(viewer));
            QCOMPARE(viewer->currentLine(), 3);
            QTest::keyClick(viewer->windowHandle(), Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(viewer->currentLine(), 1);
            // Clicked through the window so that a block by the modal list would refuse it.
            clickThroughWindow(control<QPushButton>(*viewer, "btnClose"));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(!viewer, "the viewer did not close");
            // Closing the viewer leaves the modal error list on screen.
            QVERIFY(window.isVisible());
        });
        window.showModal();
        // ran shows the timer fired at all; the list is hidden once showModal has returned.
        QVERIFY(ran);
        QVERIFY(!window.isVisible());
    }

    void viewerMarks_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("shownLine");
        QTest::addColumn<QString>("marked");
        QTest::addRow("the value on its line") << 2 << "P1" << 2 << "P1";
        QTest::addRow("no value: the whole line") << 2 << "" << 2 << "I,C002,01/12/2026,P1,2,10";
        QTest::addRow("value only further down") << 1 << "C003" << 3 << "C003";
        QTest::addRow("row 0: the first line") << 0 << "" << 1 << "I,C001,01/12/2026,P1,2,10";
        QTest::addRow("past the end: the last line") << 99 << "" << 3 << "I,C003,01/12/2026,P1,2,10";
    }

    void viewerMarks()
    {
        QFETCH(int, line);
        QFETCH(QString, value);
        QFETCH(int, shownLine);
        QFETCH(QString, marked);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("three.csv"));
        Fixture::write(
            path, "I,C001,01/12/2026,P1,2,10\r\nI,C002,01/12/2026,P1,2,10\r\nI,C003,01/12/2026,P1,2,10\r\n");
        std::unique_ptr<mainwindow::ReadOnlyFileViewer> viewer(
            mainwindow::ReadOnlyFileViewer::showFile(path, line, value));
        QVERIFY(viewer);
        // The unique_ptr owns the viewer, so delete-on-close is turned off to leave a single
        // owner.
        viewer->setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(viewer->currentLine(), shownLine);
        QCOMPARE(viewer->markedText(), marked);
    }

    // The viewer shows the import file as the import reads it: by the same
    // encoding rule, so the error's value is found on its line.
    void viewerReadsTheFileAsTheImportDoes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // "Réf-Müller" in UTF-8: é and ü take two bytes each.
        const QByteArray utf8 = "I,C002,01/12/2026,R\xC3\xA9"
                                "f-M\xC3\xBC"
                                "ller,2,10\r\n";
        QTest::addRow("UTF-8 without a mark") << "I,C001,01/12/2026,P1,2,10\r\n" + utf8;
        QTest::addRow("UTF-8 with a mark") << "\xEF\xBB\xBFI,C001,01/12/2026,P1,2,10\r\n" + utf8;
        // The same text in Windows-1252, where é and ü take one byte each.
        QTest::addRow("Windows-1252") << QByteArray("I,C001,01/12/2026,P1,2,10\r\nI,C002,01/12/2026,R\xE9"
                                                    "f-M\xFC"
                                                    "ller,2,10\r\n");
        // A UTF-8 byte-order mark in front of bytes that are not UTF-8; the text shown below is
        // the same as in the other rows.
        QTest::addRow("a mark and Windows-1252")
            << QByteArray("\xEF\xBB\xBFI,C001,01/12/2026,P1,2,10\r\nI,C002,01/12/2026,R\xE9"
                          "f-M\xFC"
                          "ller,2,10\r\n");
    }

    void viewerReadsTheFileAsTheImportDoes()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.csv"));
        Fixture::write(path, bytes);
        std::unique_ptr<mainwindow::ReadOnlyFileViewer> viewer(
            mainwindow::ReadOnlyFileViewer::showFile(path, 2, QStringLiteral("R\u00e9f-M\u00fcller")));
        QVERIFY(viewer);
        viewer->setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(viewer->currentLine(), 2);
        QCOMPARE(viewer->markedText(), QStringLiteral("R\u00e9f-M\u00fcller"));
        // Every row shows the same two lines: no byte-order mark, and the accented value read
        // correctly.
        QCOMPARE(viewer->findChild<QPlainTextEdit*>(QStringLiteral("txtFile"))->toPlainText(),
                 QStringLiteral("I,C001,01/12/2026,P1,2,10\nI,C002,01/12/2026,R\u00e9f-M\u00fcller,2,10"));
    }

    void viewerOfMissingFileTellsTheUser()
    {
        forms::ScopedScriptedMessages boxes;
        QTemporaryDir dir;
        // A missing file gives no viewer and exactly one box naming the file.
        QVERIFY(!mainwindow::ReadOnlyFileViewer::showFile(dir.filePath(QStringLiteral("gone.csv")), 1, "x"));
        QCOMPARE(boxes.service().shown().size(), size_t(1));
        QVERIFY(boxes.service().shown().front().text.contains(QLatin1String("gone.csv")));
    }

    // What is no file to show is refused at once with the reason (a FIFO would
    // block the open until someone writes to it); an empty file is shown empty.
    void viewerOfWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why"); // after "Unable to open the import file <path>: "; empty: shown
        QTest::addRow("a FIFO") << "fifo"
                                << "Not an ordinary file, refused: {path}";
        QTest::addRow("a link to a FIFO") << "link to fifo"
                                          << "Not an ordinary file, refused: {path}";
        QTest::addRow("a folder") << "folder"
                                  << "Path/File access error";
        QTest::addRow("an empty file") << "empty" << QString();
    }

    void viewerOfWhatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        forms::ScopedScriptedMessages boxes;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("import.csv"));
        // The FIFO's own path, used only for the link case, where import.csv is a link to it.
        const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (kind == QLatin1String("link to fifo")) {
            QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
            QVERIFY(QFile::link(QFile::decodeName(pipe), path));
        }
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        if (kind == QLatin1String("empty"))
            Fixture::write(path, QByteArray());
        mainwindow::ReadOnlyFileViewer* viewer = nullptr;
        {
            // The watchdogs are armed only for the two FIFO kinds, each on the FIFO's real path,
            // and are destroyed as soon as showFile returns.
            testsupport::FifoWatchdog watchdog(kind.contains(QLatin1String("fifo")) ? pipe : QByteArray());
            testsupport::FifoWatchdog direct(kind == QLatin1String("fifo") ? QFile::encodeName(path)
                                                                           : QByteArray());
            viewer = mainwindow::ReadOnlyFileViewer::showFile(path, 1, QStringLiteral("x"));
        }
        // An empty file opens: reading has already ended, nothing is shown, there is no note, the
        // current line is 1, and no box appears.
        if (why.isEmpty()) {
            QVERIFY(viewer);
            std::unique_ptr<mainwindow::ReadOnlyFileViewer> owned(viewer);
            viewer->setAttribute(Qt::WA_DeleteOnClose, false);
            QVERIFY(!viewer->isReading());
            QCOMPARE(viewer->textView()->toPlainText(), QString());
            QCOMPARE(viewer->notShownText(), QString());
            QCOMPARE(viewer->currentLine(), 1);
            QVERIFY(boxes.service().shown().empty());
            return;
        }
        QVERIFY(!viewer);
        QCOMPARE(boxes.service().shown().size(), size_t(1));
        // The box reads the fixed prefix, the path asked for, a colon and the reason with {path}
        // replaced by that same path; for a link that is the link's own name, not the FIFO's.
        QCOMPARE(boxes.service().shown().front().text,
                 QStringLiteral("Unable to open the import file ") + path + QStringLiteral(": ") +
                     QString(why).replace(QStringLiteral("{path}"), path));
    }

private:
    // Holds the demo company and its files for the whole run; it is deleted with the test object.
    QTemporaryDir m_demoRoot;
};

// QTEST_MAIN makes a QApplication, which the windows, widgets and printing in these tests need.
QTEST_MAIN(tst_viewers)
#include "tst_viewers.moc"
