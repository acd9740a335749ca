// Times a whole import (RunImport: stage one, the validate pass, the confirmation,
// the import pass) of a generated 32,000-line file (4,000 invoices of 8 lines)
// against a stand-in company of 10,000 customers and 20,000 products, six times each
// way in turn: headless (recorded windows) and from the real main window shown on
// the offscreen platform (Select File, then the Validate button; the window's
// status display and the log form kept current).
//
// The verdict: the window's runs should take at most 1.10 times the processor time
// of their import work. Each window run is sampled at every tick of its processor
// time (OwnWork.h): a sample falls either in the window's own work (the main window
// and the import log, reached through the session's views) or in the import's. The
// two are taken at the same moments, so a busy machine slows both alike and the ratio
// stays; the clock and each run's processor time do not (on the shared machine runs
// of the same work differ by a fifth). Beside it, for what it is worth, the median
// runs of both ways on the clock and in processor time. The ways take turns, each
// going first in half the runs. The status display's paints during the window's
// import are counted, with the longest time between two of them, overall and during
// the validate (there the display should not stand still for more than 100 ms).
#include "bench/common/BenchCompany.h"
#include "bench/common/ImportBench.h"
#include "bench/common/Offscreen.h"
#include "bench/common/Stopwatch.h"
#include "bench/mainwindow/OwnWork.h"

#include "tests/support/FormControls.h"

#include "app/import/driver/ImportDriver.h"
#include "app/mainwindow/MainWindowForms.h"
#include "app/mainwindow/frmmain.h"
#include "app/session/ProgramSession.h"
#include "app/setup/SetupForms.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/forms/DefaultInstance.h"
#include "platform/forms/End.h"
#include "platform/forms/FileDialog.h"
#include "platform/forms/Timer.h"
#include "platform/settings/SettingsStore.h"
#include "platform/widgets/ToolBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using bench::seconds;
using bench::Stopwatch;
using bench::Times;
using testsupport::control;

namespace {

constexpr int Customers = 10000;
constexpr int Products = 20000;
constexpr int Documents = 4000;
constexpr int LinesPerDocument = 8;
constexpr int Runs = 6; // each way goes first three times
constexpr double Target = 1.10;
constexpr qint64 LongestGapMs = 100; // the display stands still no longer during the validate

// Counted by the ledger's database, not listed: the peak stays the import's.
qsizetype postedIn(const QString& companyFolder)
{
    return qsizetype(bench::postedCount(companyFolder).documents);
}

// One headless import into the bench's own company.
Times headlessImport(bench::ImportBench& bench)
{
    const qsizetype before = postedIn(bench.companyFolder);
    bench.boxes.service().clear();
    bench.boxes.service().queueAnswer(forms::AnswerYes); // "Proceed with invoice import?"
    bench.log.text.clear();
    const Stopwatch watch;
    importer::RunImport(bench.context);
    const Times times = watch.elapsed();
    if (postedIn(bench.companyFolder) - before != Documents || !bench.context.state.pass.ImportOK)
        qFatal("the headless import did not post %d invoices:\n%s", Documents, qPrintable(bench.problems()));
    return times;
}

// Counts the paints of the window's status display (its status line) and the
// longest time between two of them, overall and while the validate runs (the status
// reads "Stage One ..." at the paint that ends the gap; the import pass reads
// "Stage Two - Importing ...").
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(frmmain& window) : m_status(*control<QLabel>(window, "lblStatus"))
    {
        m_status.installEventFilter(this);
    }
    ~PaintCounter() override { m_status.removeEventFilter(this); }

    int paints() const { return m_paints; }
    qint64 longestGapMs() const { return m_longestGapMs; }
    qint64 longestValidateGapMs() const { return m_longestValidateGapMs; }
    int validatePaints() const { return m_validatePaints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_status && event->type() == QEvent::Paint) {
            const bool validating = m_status.text().startsWith(QLatin1String("Stage One"));
            m_validatePaints += validating ? 1 : 0;
            if (m_paints++ > 0) {
                const qint64 gap = m_sincePaint.elapsed();
                m_longestGapMs = std::max(m_longestGapMs, gap);
                if (validating)
                    m_longestValidateGapMs = std::max(m_longestValidateGapMs, gap);
            }
            m_sincePaint.start();
        }
        return false;
    }

private:
    QLabel& m_status;
    int m_paints = 0;
    int m_validatePaints = 0;
    qint64 m_longestGapMs = 0;
    qint64 m_longestValidateGapMs = 0;
    QElapsedTimer m_sincePaint;
};

// One run from the window: its times, and the samples of its processor time.
struct WindowRun
{
    Times times;
    long samples = 0;
    long windowSamples = 0;
};

// One import from the window into the window's company.
WindowRun windowImport(bench::ImportBench& bench, session::ProgramSession& programSession, frmmain& window,
                       const QString& companyFolder, const QString& file, bench::WorkSampler& sampler)
{
    const qsizetype before = postedIn(companyFolder);
    forms::ScopedScriptedFileDialogs dialogs;
    dialogs.service().queueFile(file);
    control<widgets::ToolBar>(window, "tbToolBar")->click(1); // Select File
    bench.boxes.service().clear();
    bench.boxes.service().queueAnswer(forms::AnswerYes);
    const PaintCounter painted(window);
    sampler.start();
    const Stopwatch watch;
    control<widgets::ToolBar>(window, "tbToolBar")->click(2); // Validate, then the import
    const Times times = watch.elapsed();
    sampler.stop();
    std::printf(
        "  the status display painted %d times, at most %lld ms apart; during the validate %d times, at most "
        "%lld ms apart (target %lld ms: %s)\n",
        painted.paints(), static_cast<long long>(painted.longestGapMs()), painted.validatePaints(),
        static_cast<long long>(painted.longestValidateGapMs()), static_cast<long long>(LongestGapMs),
        painted.longestValidateGapMs() <= LongestGapMs ? "within" : "OVER");
    if (postedIn(companyFolder) - before != Documents || !programSession.state().pass.ImportOK) {
        QString boxes;
        for (const auto& box : bench.boxes.service().shown())
            boxes += box.text + QLatin1Char('\n');
        qFatal("the window's import did not post %d invoices:\n%s%s", Documents, qPrintable(boxes),
               qPrintable(programSession.importLog().text().left(600)));
    }
    QApplication::processEvents();
    return {times, sampler.samples(), sampler.windowSamples()};
}

// The middle of each clock's times: one run that met a busy moment, or one that
// came out unusually quick, moves it no more than any other run.
Times median(std::vector<Times> runs)
{
    const auto middle = [&](qint64 Times::*clock) {
        std::vector<qint64> v;
        for (const Times& t : runs)
            v.push_back(t.*clock);
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    return {middle(&Times::wallNs), middle(&Times::cpuNs)};
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenPlatform();
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // The headless side, with its company; the window gets a company of its own of
    // the same size, so both post into ledgers that grow alike.
    bench::ImportBench bench(Customers, Products);
    const QString file = bench.writeImportFile(Documents, LinesPerDocument);
    const QString windowCompany = bench.hives.dir.filePath(QStringLiteral("WindowBench"));
    bench::buildCompany(windowCompany, Customers, Products);
    if (QProcess::execute(bench.context.programFolder + QStringLiteral("/regsvr"),
                          {QStringLiteral("/s"), QStringLiteral(VLHMCOMCTL_PATH)}) != 0)
        qFatal("cannot register the user-control library");

    forms::ScopedManualTimers noBatchTimers;
    forms::ScopedRecordedEnd noEnd;
    session::ProgramSession programSession(bench.context.programFolder);
    programSession.context().startCommand = [](const QString&, const QStringList&) {};
    mainwindow::registerForms(programSession);
    setup::registerForms(programSession);
    settings::writeSetting(QStringLiteral("VorlenDataPath"), windowCompany);
    settings::writeSetting(QStringLiteral("VorlenVersion"), QStringLiteral("23.0"));
    settings::writeSetting(QStringLiteral("VorlenCompanyName"), QStringLiteral("Window Bench Co"));
    frmmain& window = forms::DefaultInstance<frmmain>::get();
    window.show();
    QApplication::processEvents();
    // The window's own work is what the import does through these two views.
    bench::MarkedMainWindow markedWindow(programSession.mainWindow().form.install({}));
    programSession.mainWindow().form.install(
        [&markedWindow]() -> importer::MainWindowView& { return markedWindow; });
    bench::MarkedImportLog markedLog(programSession.importLog().form.install({}));
    programSession.importLog().form.install([&markedLog]() -> importer::ImportLogView& { return markedLog; });
    bench::WorkSampler sampler;

    std::vector<Times> headlessRuns;
    std::vector<Times> windowRuns;
    long samples = 0;
    long windowSamples = 0;
    const auto runHeadless = [&] {
        // The headless import reads the same settings: its company while it runs.
        settings::writeSetting(QStringLiteral("VorlenDataPath"), bench.companyFolder);
        const Times t = headlessImport(bench);
        settings::writeSetting(QStringLiteral("VorlenDataPath"), windowCompany);
        return t;
    };
    for (int run = 1; run <= Runs; ++run) {
        Times headless;
        WindowRun fromWindow;
        if (run % 2 == 1) {
            headless = runHeadless();
            fromWindow = windowImport(bench, programSession, window, windowCompany, file, sampler);
        } else {
            fromWindow = windowImport(bench, programSession, window, windowCompany, file, sampler);
            headless = runHeadless();
        }
        const double own =
            fromWindow.samples ? double(fromWindow.windowSamples) / double(fromWindow.samples) : 0;
        std::printf(
            "run %d: headless %.3f s (processor %.3f s), from the window %.3f s (processor %.3f s, the "
            "window's own work %.1f %% of %ld samples)\n",
            run, seconds(headless.wallNs), seconds(headless.cpuNs), seconds(fromWindow.times.wallNs),
            seconds(fromWindow.times.cpuNs), 100 * own, fromWindow.samples);
        headlessRuns.push_back(headless);
        windowRuns.push_back(fromWindow.times);
        samples += fromWindow.samples;
        windowSamples += fromWindow.windowSamples;
    }
    if (samples - windowSamples <= 0)
        qFatal("the window's runs were not sampled");
    const double share = double(windowSamples) / double(samples);
    const double ratio = 1 / (1 - share);
    // The sampling's own uncertainty: the standard error of the share, carried to the ratio.
    const double error = std::sqrt(share * (1 - share) / double(samples)) * ratio * ratio;
    std::printf(
        "the window's own work: %ld of the %ld samples of its runs' processor time: %.3f x (+- %.3f) their "
        "import work (target %.2f x: %s)\n",
        windowSamples, samples, ratio, error, Target, ratio <= Target ? "within" : "OVER");
    // Beside it, the two ways compared run against run: these move with what else
    // the machine does.
    const Times headless = median(headlessRuns);
    const Times fromWindow = median(windowRuns);
    std::printf("  median on the clock: headless %.3f s, from the window %.3f s: %.2f x\n",
                seconds(headless.wallNs), seconds(fromWindow.wallNs),
                double(fromWindow.wallNs) / double(headless.wallNs));
    std::printf("  median processor time: headless %.3f s, from the window %.3f s: %.2f x\n",
                seconds(headless.cpuNs), seconds(fromWindow.cpuNs),
                double(fromWindow.cpuNs) / double(headless.cpuNs));
    forms::DefaultInstance<frmmain>::unload();
    return 0; // it ran: the verdict is the line above
}
