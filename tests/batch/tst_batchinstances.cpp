// Batch mode run twice at once: two windows of one program, two programs, two
// users, on one source folder, however each names it. Only one may work it; the
// other's Start says so and starts nothing.
#include "tests/batch/BatchRig.h"
#include "tests/support/BindMount.h"
#include "tests/support/MachineSkip.h"
#include "tests/support/OtherUser.h"

#include "platform/forms/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace batchtest;

namespace {

const QString InUse = QStringLiteral(
    "Quillar: %1 Source file path is in use by another batch upload; only one may work it at a "
    "time ");

// A batch mode of another program (batch_instance_child), of this user or another.
class OtherProgram
{
public:
    ~OtherProgram() { end(); }
    static QString program() { return QStringLiteral(QUILLAR_BIN_DIR "/batch_instance_child"); }
    bool start(const QString& work, const testsupport::ScopedOtherUser* user)
    {
        const QString child = program();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Hives of its own, which another user may write.
        env.insert(QStringLiteral("QUILLAR_USER_HIVE"), work + QStringLiteral("/user.hive"));
        env.insert(QStringLiteral("QUILLAR_MACHINE_HIVE"), work + QStringLiteral("/machine.hive"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (user)
            user->start(m_process, child, {work});
        else
            m_process.start(child, {work});
        if (!m_process.waitForStarted(30000))
            return false;
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(30000);
        m_said = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        return true;
    }
    const QString& said() const { return m_said; }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    void end()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel(); // its input ends: it stops
        if (!m_process.waitForFinished(30000))
            kill();
    }

private:
    QProcess m_process;
    QString m_said;
};

bool running(BatchRig& rig)
{
    return rig.context.state.batch.BatchRunning && rig.timer1.enabled() && rig.timer2.enabled() &&
           rig.batchWindow.startCaption == QLatin1String("&Running");
}

} // namespace

class TestBatchInstances : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QString engineProblem;
        QVERIFY2(registerEngine(engineProblem), qPrintable(engineProblem));
    }

    // A file whose import could not close its connection (a second program holding
    // the company) leaves the flag saying connected; the next file's upload drops
    // that workspace for its own login check. Its import connects anew.
    void importAfterAConnectionLeftWithoutItsWorkspace()
    {
        auto f = BatchFixture::make();
        BatchRig& rig = *f->rig;
        writeFile(rig.folder("source") + QStringLiteral("/a.csv"), BatchCompany::importFile(1, 2));
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.context.state.package.VdoConnected = true;
        rig.context.state.package.VdoWorkspace.reset();
        rig.scanTwiceAndPass();
        QCOMPARE(filesOf(rig.folder("success")), QStringList{"a202612101.csv"});
        QCOMPARE(BatchCompany::posted(f->company).size(), 1);
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        rig.mode->stop();
    }

    void oneBatchModeASourceFolder_data()
    {
        QTest::addColumn<QString>("holder"); // "window", "program", "user"
        QTest::addColumn<QString>("named");  // how the second names the folder: "same", "link", "bind"
        QTest::addColumn<bool>("killed");    // the holder ends by SIGKILL
        QTest::newRow("a second window of this program") << "window"
                                                         << "same" << false;
        QTest::newRow("a second program of this user") << "program"
                                                       << "same" << false;
        QTest::newRow("a program of another user") << "user"
                                                   << "same" << false;
        QTest::newRow("the folder through a link to it") << "window"
                                                         << "link" << false;
        QTest::newRow("the folder through a bind mount of it") << "program"
                                                               << "bind" << false;
        QTest::newRow("the holder killed: the folder is free") << "program"
                                                               << "same" << true;
    }
    void oneBatchModeASourceFolder()
    {
        QFETCH(QString, holder);
        QFETCH(QString, named);
        QFETCH(bool, killed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::unique_ptr<testsupport::ScopedOtherUser> user;
        if (holder == QLatin1String("user")) {
            user = std::make_unique<testsupport::ScopedOtherUser>(QStringLiteral("lock"));
            if (!user->ok())
                QUILLAR_SKIP_FOR_MACHINE(qPrintable(user->problem()));
            if (!user->mayRun(OtherProgram::program()))
                QUILLAR_SKIP_FOR_MACHINE(
                    "the other user cannot reach the test's program (a folder above the build is "
                    "closed to others): skipped");
        }
        const QString first = dir.filePath(QStringLiteral("first"));
        for (const char* name : {"source", "success", "error"})
            QVERIFY(QDir(first).mkpath(QLatin1String(name)));
        if (user) { // what the other user reaches
            ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
            for (const char* name : {"", "/source", "/success", "/error"})
                ::chmod(QFile::encodeName(first + QLatin1String(name)).constData(), 0777);
        }
        const QString source = first + QStringLiteral("/source");
        QString secondSource = source;
        std::unique_ptr<testsupport::BindMount> bind;
        if (named == QLatin1String("link")) {
            secondSource = dir.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(source, secondSource));
        } else if (named == QLatin1String("bind")) {
            if (::geteuid() != 0)
                QUILLAR_SKIP_FOR_MACHINE("a bind mount needs root: skipped");
            secondSource = dir.filePath(QStringLiteral("mounted"));
            bind = std::make_unique<testsupport::BindMount>(source, secondSource);
            if (!bind->mounted())
                QUILLAR_SKIP_FOR_MACHINE(
                    "the folder cannot be mounted a second time here (mount --bind): skipped");
        }

        std::unique_ptr<BatchRig> window;
        OtherProgram program;
        if (holder == QLatin1String("window")) {
            window = std::make_unique<BatchRig>(first, dir.filePath(QStringLiteral("company")));
            window->mode->start();
            QVERIFY(running(*window));
        } else {
            QVERIFY(program.start(first, user.get()));
            QCOMPARE(program.said(), QStringLiteral("running"));
        }

        BatchRig second(dir.filePath(QStringLiteral("second")), dir.filePath(QStringLiteral("company")));
        second.setFolders(secondSource, second.folder("success"), second.folder("error"));
        {
            forms::ScopedScriptedMessages boxes;
            second.mode->start();
            QCOMPARE(shownBoxes(boxes.service()), QStringList{InUse.arg(secondSource)});
            QVERIFY(!running(second));
            QCOMPARE(second.batchWindow.startCaption, QStringLiteral("&Start"));
            QVERIFY(!second.timer3.enabled());
        }
        // A program refused in turn while the second is not running either.
        if (window) {
            OtherProgram refused;
            QVERIFY(refused.start(first, nullptr));
            QCOMPARE(refused.said(), QStringLiteral("refused: ") + InUse.mid(9).arg(source).trimmed());
        }

        if (window)
            window->mode->stop();
        else if (killed)
            program.kill();
        else
            program.end();
        forms::ScopedScriptedMessages boxes;
        second.mode->start();
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QVERIFY(running(second));
        second.mode->stop();
    }

    // The source folder removed and made again, or replaced by a link, while a
    // batch mode runs: its hold stayed on the folder that was, so a second batch
    // mode on the same path started, and both took the same files. The first sees
    // at its next scan that the folder at the path is not the one it holds: it
    // takes no file from it, says so in the error log and on the window, and takes
    // the folder up only with the hold a second batch mode would need.
    void sourceFolderMadeAgain_data()
    {
        QTest::addColumn<QString>("replaced"); // "made again", "link"
        QTest::addColumn<bool>("secondFirst"); // a second batch mode holds the new folder first
        QTest::newRow("made again, a second batch mode on it first: no file posted twice")
            << "made again" << true;
        QTest::newRow("made again, taken up by the first: a second one refused") << "made again" << false;
        QTest::newRow("replaced by a link to another folder, taken up by the first") << "link" << false;
        QTest::newRow("replaced by a link, a second batch mode on it first") << "link" << true;
    }
    void sourceFolderMadeAgain()
    {
        QFETCH(QString, replaced);
        QFETCH(bool, secondFirst);
        auto f = BatchFixture::make();
        BatchRig& first = *f->rig;
        QStringList log;
        first.mode->errorLog = [&](const QString& message) { log << message; };
        const QString source = first.folder("source");
        forms::ScopedScriptedMessages boxes;
        first.mode->start();
        QVERIFY(running(first));
        first.scanTwiceAndPass();

        QVERIFY(QDir(source).removeRecursively());
        QString folder = source; // where the files now lie
        if (replaced == QLatin1String("link")) {
            folder = f->dir.filePath(QStringLiteral("elsewhere"));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::link(folder, source));
        } else {
            QVERIFY(QDir().mkpath(source));
        }
        writeFile(folder + QStringLiteral("/orders.csv"), BatchCompany::importFile(3, 2));

        BatchRig second(f->dir.filePath(QStringLiteral("second")), f->company);
        second.setFolders(source, second.folder("success"), second.folder("error"));
        if (secondFirst) {
            second.mode->start();
            QVERIFY(running(second));
        }
        first.mode->scanTick();
        if (!secondFirst) {
            second.mode->start();
            QCOMPARE(shownBoxes(boxes.service()), QStringList{InUse.arg(source)});
            QVERIFY(!running(second));
        }
        // Two programs at work at once: the second's pass runs while the first is
        // about to file the file it imported.
        bool raced = false;
        first.files.beforeMove = [&](const QString&, const QString&) {
            if (running(second) && !raced) {
                raced = true;
                second.scanTwiceAndPass();
            }
        };
        for (int pass = 0; pass < 3; ++pass) {
            first.scanTwiceAndPass();
            if (running(second))
                second.scanTwiceAndPass();
        }
        QCOMPARE(BatchCompany::posted(f->company).size(), 3);
        QCOMPARE(filesOf(folder), QStringList());
        const QStringList filed = filesOf(first.folder("success")) + filesOf(second.folder("success"));
        QCOMPARE(filed.size(), 1);
        QCOMPARE(shownBoxes(boxes.service()), secondFirst ? QStringList() : QStringList{InUse.arg(source)});

        const QString lost =
            QStringLiteral("The source folder was removed or replaced while batch mode ran; no "
                           "file is taken from the folder at its path until this batch upload "
                           "holds it: ") +
            source;
        const QString held = QStringLiteral("This batch upload holds the folder now at the source path; its "
                                            "files are taken from now on: ") +
                             source;
        QCOMPARE(log, secondFirst ? QStringList{lost} : (QStringList{lost, held}));
        QCOMPARE(first.batchWindow.statusPanel1,
                 secondFirst ? QStringLiteral("Source folder removed or replaced: no file is taken")
                             : QString());
        QVERIFY(running(first));
        // Once the second lets the folder go, the first takes it up.
        if (secondFirst) {
            second.mode->stop();
            first.mode->scanTick();
            QCOMPARE(log, (QStringList{lost, held}));
            QCOMPARE(first.batchWindow.statusPanel1, QString());
            second.mode->start();
            QVERIFY(!running(second));
        }
        first.mode->stop();
    }

    // The folder replaced while a file of it is being imported, the file moved
    // into the new folder, and a second batch mode started there: the file is
    // busy to it (a lock on the file), so the two never import it at once.
    void fileBeingImportedIsBusyToAnother()
    {
        QTemporaryDir dir;
        BatchRig first(dir.filePath(QStringLiteral("first")), dir.filePath(QStringLiteral("company")));
        BatchRig second(dir.filePath(QStringLiteral("second")), dir.filePath(QStringLiteral("company")));
        const QString source = first.folder("source"), aside = source + QStringLiteral(".old");
        second.setFolders(source, second.folder("success"), second.folder("error"));
        writeFile(source + QStringLiteral("/a.csv"), BatchCompany::importFile(1, 1));
        QStringList attempts;
        second.uploader = [&](const QString& name) {
            attempts << QStringLiteral("second ") + name;
            return false;
        };
        first.uploader = [&](const QString& name) {
            attempts << QStringLiteral("first ") + name;
            if (QFileInfo::exists(aside))
                return false;
            // While it is imported: the folder moved aside, made again, the file moved in.
            if (!QDir().rename(source, aside) || !QDir().mkpath(source) ||
                !QDir().rename(aside + QStringLiteral("/a.csv"), source + QStringLiteral("/a.csv")))
                qFatal("the source folder cannot be made again");
            second.mode->start();
            second.scanTwiceAndPass();
            return false;
        };
        first.mode->start();
        first.scanTwiceAndPass();
        QVERIFY(running(second));
        QCOMPARE(attempts, QStringList{"first a.csv"});
        second.scanTwiceAndPass(); // the first is done with it
        QCOMPARE(attempts, (QStringList{"first a.csv", "second a.csv"}));
        first.scanTwiceAndPass(); // the first takes nothing from the folder the second holds
        QCOMPARE(attempts, (QStringList{"first a.csv", "second a.csv"}));
        second.mode->stop();
        first.mode->stop();
    }

    // A start refused for a folder another holds opens nothing of the upload.
    void refusedStartStartsNothing()
    {
        QTemporaryDir dir;
        BatchRig a(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("company")));
        BatchRig b(dir.filePath(QStringLiteral("b")), dir.filePath(QStringLiteral("company")));
        b.setFolders(a.folder("source"), b.folder("success"), b.folder("error"));
        int starting = 0;
        b.mode->starting = [&] {
            ++starting;
            return true;
        };
        a.mode->start();
        forms::ScopedScriptedMessages boxes;
        b.mode->start();
        QCOMPARE(starting, 0);
        a.mode->stop();
        b.mode->start();
        QCOMPARE(starting, 1);
        QVERIFY(running(b));
        // A start that its own preparation refuses leaves the folder free.
        b.mode->stop();
        b.mode->starting = [] { return false; };
        b.mode->start();
        QVERIFY(!running(b));
        a.mode->start();
        QVERIFY(running(a));
    }
};

QTEST_GUILESS_MAIN(TestBatchInstances)
#include "tst_batchinstances.moc"
