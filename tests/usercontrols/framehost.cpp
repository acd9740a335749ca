// A small host window with one titled frame made through the library, as the main
// window places its batch history frame; saves a picture of the screen.
//   usercontrols_framehost <png> [milliseconds] [large]   ("large": LargeFont on)
#include "platform/controlframework/ControlSite.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // With no output path the program prints its usage and returns 1 before it touches the
    // environment or registers anything.
    if (argc < 2) {
        std::fprintf(stderr, "usage: usercontrols_framehost <png> [milliseconds]\n");
        return 1;
    }
    // Both hive variables point into this temporary directory before the registration program
    // runs, so that program sees these paths; the directory and its files are removed when main
    // returns.
    QTemporaryDir hives;
    qputenv("QUILLAR_MACHINE_HIVE", QFile::encodeName(hives.filePath(QStringLiteral("machine.hive"))));
    qputenv("QUILLAR_USER_HIVE", QFile::encodeName(hives.filePath(QStringLiteral("user.hive"))));
    // The registration program runs silently as a separate process, and any exit code but 0 ends
    // the run with 2 before a window exists.
    if (QProcess::execute(QStringLiteral(REGSVR_PATH),
                          {QStringLiteral("/s"), QStringLiteral(VLHMCOMCTL_PATH)}) != 0)
        return 2;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Frame host"));
    window.resize(420, 320);
    controlframework::ControlSite site(QStringLiteral("VLHMComCtl.vlHmFrame"), QStringLiteral("FrameHistroy"),
                                       &window);
    // The text is parsed into a bag that is dereferenced at once, so it must parse; its caption
    // and colours are what the frame loads.
    const auto bag = controlframework::PropertyBag::fromText(QStringLiteral(
        R"({"caption": "Batch Upload History", "titlecolor": 8388608, "backcolor": -2147483633})"));
    site.load(*bag);
    site.move(150, 150, 6000, 4500);
    // LargeFont is read only from the third argument, so the milliseconds must be given for
    // "large" to take effect.
    if (argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("large"))
        site.object()->put(QStringLiteral("LargeFont"), true);

    // The list and the button are children of the frame's own widget, so their geometry counts
    // from the frame and not from the window.
    QListWidget list(site.widget());
    list.setObjectName(QStringLiteral("ListViewBatchStatus"));
    list.addItems({QStringLiteral("INV0001.CSV    Loaded"), QStringLiteral("INV0002.CSV    Pending"),
                   QStringLiteral("INV0003.CSV    Error(s) Found")});
    list.setGeometry(8, 36, 384, 200);
    QPushButton close(QStringLiteral("&Close"), site.widget());
    close.setObjectName(QStringLiteral("Command1"));
    close.setGeometry(312, 246, 80, 24);
    window.show();

    const QString out = QString::fromLocal8Bit(argv[1]);
    // A wait that does not parse as a number becomes 0, so the picture is taken on the first pass
    // of the event loop.
    const int wait = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 700;
    // The lambda holds references to app, window and out, which all outlive exec; the whole screen
    // is grabbed, and the exit code is 0 when the file is saved and 3 when it is not.
    QTimer::singleShot(wait, [&] {
        QScreen* screen = window.screen();
        const QPixmap shot = screen->grabWindow(0);
        app.exit(shot.save(out) ? 0 : 3);
    });
    return app.exec();
}
