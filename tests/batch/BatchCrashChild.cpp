// Batch passes over the source folder of a work folder, as a process of its own,
// so that a test can kill it inside a commit (VORLEN_FAULTS=kill_at=<point>:<N>),
// at a system call (the kill shim, QUILLAR_KILL_AT), or just before or just after
// the imported file is moved.
//
//   batch_crash_child <work folder> <company folder> <config folder> [options]
//     --kill-before-move | --kill-after-move
//     --source DIR, --success DIR, --error DIR   a batch folder elsewhere than in
//                                                the work folder
//     --passes N       N passes (two scans and a pass each; default 1)
//     --fill FILE      FILE fills its file system before the first pass and is
//                      removed before the second
//
// The engine must already be registered in the hives the environment names. Exit
// 0 when the passes ran, 3 when Start was refused (another batch mode holds the
// source folder, or the journal cannot be opened; no pass); every message box
// shown is a line "box <title>: <text>".
#include "tests/batch/BatchRig.h"
#include "tests/support/ScratchFileSystems.h"

#include "platform/forms/MessageService.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>

namespace {

void printBoxes(forms::ScopedScriptedMessages& boxes)
{
    for (const auto& box : boxes.service().shown())
        std::printf("box %s: %s\n", box.title.toLocal8Bit().constData(), box.text.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: batch_crash_child <work> <company> <config> [options]\n");
        return 2;
    }
    const QString work = args[1];
    const QString companyFolder = args[2];
    const QString configFolder = args[3];
    QString kill, source, success, error, fill;
    int passes = 1;
    for (int i = 4; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--kill-before-move") || a == QLatin1String("--kill-after-move"))
            kill = a;
        else if (a == QLatin1String("--source") && ++i < args.size())
            source = value;
        else if (a == QLatin1String("--success") && ++i < args.size())
            success = value;
        else if (a == QLatin1String("--error") && ++i < args.size())
            error = value;
        else if (a == QLatin1String("--fill") && ++i < args.size())
            fill = value;
        else if (a == QLatin1String("--passes") && ++i < args.size())
            passes = value.toInt();
        else {
            std::fprintf(stderr, "batch_crash_child: unknown option %s\n", qPrintable(a));
            return 2;
        }
    }
    if (!batchtest::BatchCompany::writeSettings(companyFolder, configFolder)) {
        std::fprintf(stderr, "the settings could not be written\n");
        return 1;
    }
    // As the window does: the journal is opened, and recovery runs, only once the
    // source folder is held.
    batchtest::BatchRig rig(work, companyFolder, true);
    rig.setFolders(source.isEmpty() ? rig.folder("source") : source,
                   success.isEmpty() ? rig.folder("success") : success,
                   error.isEmpty() ? rig.folder("error") : error);
    const auto die = [](const QString&, const QString&) { std::raise(SIGKILL); };
    if (kill == QLatin1String("--kill-before-move"))
        rig.files.beforeMove = die;
    else if (kill == QLatin1String("--kill-after-move"))
        rig.files.afterMove = die;
    forms::ScopedScriptedMessages boxes;
    rig.mode->start();
    if (!rig.context.state.batch.BatchRunning) {
        printBoxes(boxes); // Start refused: no pass
        return 3;
    }
    for (int pass = 0; pass < passes; ++pass) {
        if (pass == 0 && !fill.isEmpty() && !testsupport::fillFileSystem(fill)) {
            std::fprintf(stderr, "%s cannot be written\n", qPrintable(fill));
            return 1;
        }
        if (pass == 1 && !fill.isEmpty())
            QFile::remove(fill);
        rig.scanTwiceAndPass();
    }
    rig.mode->stop();
    printBoxes(boxes);
    return 0;
}
