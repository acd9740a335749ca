// A second program running batch mode: starts it on the folders of a work folder,
// says "running" or "refused: <box>" on its output, holds the mode until its input
// ends (or it is killed), then stops.
//
//   batch_instance_child <work folder>
//
// Nothing is imported: Start and the hold on the source folder are what it shows.
#include "tests/batch/BatchRig.h"

#include "platform/forms/MessageService.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: batch_instance_child <work>\n");
        return 2;
    }
    const QString work = QString::fromLocal8Bit(argv[1]);
    batchtest::BatchRig rig(work, work + QStringLiteral("/company"));
    forms::ScopedScriptedMessages boxes;
    rig.mode->start();
    if (rig.context.state.batch.BatchRunning) {
        std::printf("running\n");
    } else {
        std::printf("refused:");
        for (const auto& box : boxes.service().shown())
            std::printf(" %s", box.text.toLocal8Bit().constData());
        std::printf("\n");
    }
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    rig.mode->stop();
    return 0;
}
