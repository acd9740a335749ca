// The main window in batch mode, for a picture of it:
//   scripts/screenshot build/dev/bin/mainwindow_batchmode shot.png
// Runs on hives, a company and batch folders of its own: three files filed by one
// pass (one of them failed), two more waiting, the history frame and the countdown
// showing; then waits to be ended.
//   mainwindow_batchmode --demo <folder>
// runs on the demo folder of scripts/run-demo instead (the environment names its
// hives, beside which the journal lives), logged in as demo: Start, then
// batch-invoices.csv dropped into batch/in and filed by a pass, View History open.
//   mainwindow_batchmode --source-replaced
// then removes the source folder and makes it again, held by another batch mode,
// so that the status bar says that no file is taken.
//   mainwindow_batchmode --journal-refused
// then adds a record of a newer program to the journal before the next pass, so
// that the mode stops and the status bar says why.
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/EndOnSignal.h"
#include "tests/support/FormControls.h"

#include "app/mainwindow/batch/BatchJournal.h"
#include "app/mainwindow/frmmain.h"

#include "platform/shell/FolderLock.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using testsupport::control;

namespace {

int demoBatch(QApplication& app, const QString& folder)
{
    MainWindowFixture f(MainWindowFixture::OnDemo{folder});
    f.setClock(QDateTime(QDate(2026, 12, 10), QTime(9, 0, 0)));
    frmmain& w = f.showAfterLogin(QStringLiteral("demo"));
    const qsizetype before = f.posted();
    QTimer::singleShot(200, &w, [&] {
        control<QPushButton>(w, "CommandStart")->click();
        if (!QFile::copy(folder + QStringLiteral("/batch-invoices.csv"),
                         folder + QStringLiteral("/batch/in/batch-invoices.csv"))) {
            std::fprintf(stderr, "batch-invoices.csv could not be copied into batch/in\n");
            app.exit(1);
            return;
        }
        control<QPushButton>(w, "Command2")->click();
        w.Timer1.tick();
        w.Timer1.tick();
        for (int tick = 0; tick < 3 && f.posted() == before; ++tick) {
            f.advanceClock(60);
            w.Timer2.tick();
        }
        w.Timer1.tick();
        f.advanceClock(12);
        w.Timer3.tick();
        if (f.posted() != before + 2) {
            std::fprintf(stderr, "the pass posted %d documents, not 2\n", int(f.posted() - before));
            app.exit(1);
        }
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    const bool demo = argc > 2 && qstrcmp(argv[1], "--demo") == 0;
    QTemporaryDir hives;
    if (!demo) {
        qputenv("QUILLAR_MACHINE_HIVE", QFile::encodeName(hives.filePath(QStringLiteral("machine.hive"))));
        qputenv("QUILLAR_USER_HIVE", QFile::encodeName(hives.filePath(QStringLiteral("user.hive"))));
    }
    QApplication app(argc, argv);
    support::endOnSignals(app);
    if (!MainWindowFixture::registerLibraries()) {
        std::fprintf(stderr, "the package stand-in or the user-control library is not built\n");
        return 2;
    }
    if (demo)
        return demoBatch(app, QString::fromLocal8Bit(argv[2]));
    const bool sourceReplaced = argc > 1 && qstrcmp(argv[1], "--source-replaced") == 0;
    const bool journalRefused = argc > 1 && qstrcmp(argv[1], "--journal-refused") == 0;
    std::unique_ptr<shell::FolderLock> otherBatchMode;
    MainWindowFixture f;
    f.setClock(QDateTime(QDate(2026, 12, 10), QTime(9, 0, 0)));
    f.enableBatchMode(QStringLiteral("150000"));
    frmmain& w = f.showAfterLogin();

    QTimer::singleShot(200, &w, [&] {
        f.writeFile(QStringLiteral("source/North-Orders.csv"), invoiceLines(2));
        f.writeFile(QStringLiteral("source/South-Orders.csv"), "I,C999,01/12/2026,P1,2,10,Widget\r\n");
        f.writeFile(QStringLiteral("source/West-Orders.csv"), invoiceLines(1));
        control<QPushButton>(w, "CommandStart")->click();
        control<QPushButton>(w, "Command2")->click();
        w.Timer1.tick();
        w.Timer1.tick();
        w.Timer2.setInterval(60000);
        for (int tick = 0; tick < 3; ++tick) {
            f.advanceClock(60);
            w.Timer2.tick();
        }
        f.writeFile(QStringLiteral("source/East-Orders.csv"), invoiceLines(1));
        f.writeFile(QStringLiteral("source/Late-Orders.csv"), invoiceLines(1));
        w.Timer1.tick();
        if (sourceReplaced) {
            const QString source = f.batchFolder("source");
            QDir(source).removeRecursively();
            QDir().mkpath(source);
            otherBatchMode = std::make_unique<shell::FolderLock>(source);
            w.Timer1.tick();
        }
        if (journalRefused) {
            const QByteArray record("sealed\tid0\t");
            QFile journal(batch::BatchJournal::defaultPath());
            if (!journal.open(QIODevice::WriteOnly | QIODevice::Append) ||
                journal.write(QCryptographicHash::hash(record, QCryptographicHash::Sha256).toHex().left(8) +
                              '\t' + record + '\n') < 0) {
                std::fprintf(stderr, "the journal could not be written\n");
                app.exit(1);
                return;
            }
            journal.close();
            w.Timer1.tick();
            for (int tick = 0; tick < 3 && f.programSession.state().batch.BatchRunning; ++tick) {
                f.advanceClock(60);
                w.Timer2.tick();
            }
        }
        f.advanceClock(47);
        w.Timer3.tick();
        if (f.posted() != 3) {
            std::fprintf(stderr, "the pass posted %d documents, not 3\n", int(f.posted()));
            app.exit(1);
        }
    });
    return app.exec();
}
