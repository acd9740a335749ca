#include "tests/support/PictureCheck.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// scripts/screenshot on a small window, on a bare X server and under openbox: the
// picture shows it, not a blank screen, and nothing but real problems is printed
// (no program left talking to a server that has gone).
class tst_screenshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictureOfTheGallery_data();
    void pictureOfTheGallery();
};

void tst_screenshot::pictureOfTheGallery_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::addRow("bare server") << false;
    QTest::addRow("under openbox") << true;
}

void tst_screenshot::pictureOfTheGallery()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QFAIL("Xvfb or ImageMagick is not installed: run scripts/deps");
    QFETCH(bool, windowManager);
    if (windowManager && QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        QFAIL("openbox is not installed: run scripts/deps");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("gallery.png"));
    const QString gallery = QStringLiteral(QUILLAR_BIN_DIR "/widgets_gallery");
    QStringList arguments{gallery, png};
    if (windowManager)
        arguments = QStringList{QStringLiteral(QUILLAR_SOURCE_DIR "/scripts/with-openbox"), png, gallery};
    // What is printed goes to a file, where a program the script left behind would
    // still write once the server it talked to has gone.
    const QString errors = dir.filePath(QStringLiteral("errors.txt"));
    QProcess shot;
    shot.setStandardErrorFile(errors);
    shot.start(QStringLiteral(QUILLAR_SOURCE_DIR "/scripts/screenshot"), arguments);
    QVERIFY(shot.waitForFinished(120000));
    QCOMPARE(shot.exitCode(), 0);
    QTest::qWait(2000);
    QFile printed(errors);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(printed.readAll()), QString());
    QCOMPARE(QString::fromLocal8Bit(shot.readAllStandardOutput()).trimmed(), png);

    const QImage image(png);
    QVERIFY2(!image.isNull(), "no picture was written");
    // The window is 640 by 460; trimmed to what was drawn, the picture keeps about that size.
    QVERIFY2(image.width() >= 400 && image.height() >= 300,
             qPrintable(QStringLiteral("%1x%2").arg(image.width()).arg(image.height())));
    const qsizetype colours = testsupport::sampledColours(image, 3);
    QVERIFY2(colours > 20, qPrintable(QString::number(colours))); // text, icons, frames
}

QTEST_GUILESS_MAIN(tst_screenshot)
#include "tst_screenshot.moc"
