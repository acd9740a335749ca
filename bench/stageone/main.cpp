// Times stage one with every field check on, on a generated 32,000-line import file
// (4,000 invoices of 8 lines, 23 columns) against a stand-in company of 10,000
// customers and 20,000 products reached through the registered engine, beside a
// baseline of reading the same file three times line by line.
#include "bench/common/ImportBench.h"

#include "app/import/StageOne.h"
#include "app/import/VorlenConnection.h"
#include "app/import/checks/FieldChecks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Customers = 10000;
constexpr int Products = 20000;
constexpr int Documents = 4000;
constexpr int LinesPerDocument = 8;
constexpr int Lines = Documents * LinesPerDocument;
constexpr int Runs = 3;

qint64 baselineNs(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    qint64 commas = 0;
    for (int pass = 0; pass < 3; ++pass) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        while (!f.atEnd())
            commas += f.readLine().count(',');
    }
    if (commas == 0)
        qFatal("empty bench file");
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::ImportBench bench(Customers, Products);
    const QString path = bench.writeImportFile(Documents, LinesPerDocument);
    importer::FieldChecks checks;
    bench.context.lineChecks = &checks;

    // Best of a few runs: the machine is shared, and the best run is the one least
    // disturbed.
    qint64 baseline = 0;
    qint64 stageOne = 0;
    QString times;
    for (int run = 0; run < Runs; ++run) {
        const qint64 read = baselineNs(path);
        QElapsedTimer timer;
        timer.start();
        bench.context.state.pass.StageOneCompleted = true;
        importer::ValidateImportFile(bench.context, importer::CallerErrorList, QStringLiteral("validate"));
        const qint64 ns = timer.nsecsElapsed();
        importer::DisconnectFromVorlen(bench.context);

        const QString problems = bench.problems();
        if (!bench.context.state.pass.StageOneCompleted || !problems.isEmpty() ||
            bench.context.state.line.TotalRows != Lines + 1) {
            std::fprintf(stderr, "stage one did not pass the bench file (%d errors):\n%s",
                         int(bench.context.state.pass.ErrCount), qPrintable(problems));
            return 1;
        }
        baseline = run == 0 ? read : std::min(baseline, read);
        stageOne = run == 0 ? ns : std::min(stageOne, ns);
        times += QString::asprintf(run == 0 ? "%.3f" : ", %.3f", double(ns) / 1e9);
    }
    const double seconds = double(stageOne) / 1e9;
    std::printf("stage one, %d lines (comma check and every field check on): %.3f s, %.0f lines/s "
                "(best of %s s)\n",
                Lines, seconds, double(Lines) / seconds, qPrintable(times));
    std::printf("baseline, the same file read three times: %.3f s; stage one / baseline = %.1f\n",
                double(baseline) / 1e9, double(stageOne) / double(baseline));
    return 0;
}
