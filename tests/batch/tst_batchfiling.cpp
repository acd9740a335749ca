// Batch mode against files that try to trick it: symbolic links, a writer that
// still holds the file, filing folders inside the source folder, names that
// differ only in case, hold "\" or are too long to file, a move into a folder
// that is refused, planted links where an error file or the error log goes, and a
// scan that must not grow with the error folder.
#include "tests/batch/BatchRig.h"
#include "tests/support/BindMount.h"
#include "tests/support/BytesRead.h"
#include "tests/support/FileModesHonoured.h"
#include "tests/support/LoweredCapabilities.h"
#include "tests/support/MachineSkip.h"
#include "tests/support/OtherUser.h"
#include "tests/support/RemovedByBytes.h"
#include "tests/support/ScratchFileSystems.h"

#include "app/import/ImportLine.h"
#include "app/mainwindow/batch/ErrorFiles.h"

#include "utilities/keelbox/DoSecurityIds.h"

#include "platform/basic/FileNames.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
#include "platform/forms/MessageService.h"
#include "platform/registry/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace batchtest;

namespace {

const QDateTime March5 = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));

QStringList errorLogLines(const QString& programFolder)
{
    const QByteArray bytes = readFile(programFolder + QStringLiteral("/ErrorLOG/Errorlog.log"));
    if (bytes == "<missing>")
        return {};
    return QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

bool link(const QString& target, const QString& at)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
}

// Counts what a scan asks of the file system.
struct CountingFileSystem : batch::RealFileSystem
{
    std::map<QString, int> listed;
    int lookups = 0;
    shell::FolderListing listFolder(const QString& folder) override
    {
        ++listed[folder];
        return batch::RealFileSystem::listFolder(folder);
    }
    shell::FolderReading readFolder(const QString& folder) override
    {
        ++listed[folder];
        return batch::RealFileSystem::readFolder(folder);
    }
    bool fileExists(const QString& path) override
    {
        ++lookups;
        return batch::RealFileSystem::fileExists(path);
    }
    std::optional<shell::FileEntry> fileEntry(const QString& path) override
    {
        ++lookups;
        return batch::RealFileSystem::fileEntry(path);
    }
};

} // namespace

class TestBatchFiling : public QObject
{
    Q_OBJECT

    // The shared fixture, with the error log in the program folder's "ErrorLOG".
    struct Fixture
    {
        std::unique_ptr<BatchFixture> shared = BatchFixture::make();
        QTemporaryDir& dir = shared->dir;
        QString& company = shared->company;
        BatchRig* rig = shared->rig.get();
        QString program = dir.filePath(QStringLiteral("program"));
        QString source(const QString& name) const { return rig->folder("source") + QLatin1Char('/') + name; }
    };
    std::unique_ptr<Fixture> fixture()
    {
        auto f = std::make_unique<Fixture>();
        QDir(f->dir.path()).mkpath(QStringLiteral("program/ErrorLOG"));
        f->rig->context.programFolder = f->program;
        return f;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString engineProblem;
        QVERIFY2(registerEngine(engineProblem), qPrintable(engineProblem));
        QCOMPARE(QProcess::execute(QStringLiteral(REGSVR_PATH),
                                   {QStringLiteral("/s"), QStringLiteral(KEELBOX_PATH)}),
                 0);
        registry::deleteKey(registry::Hive::CurrentUser, QLatin1String(keelbox::ConfigKeyPath));
    }

    // ---- symbolic links

    void linksAreNeverFollowed_data()
    {
        QTest::addColumn<QString>("target"); // what a.csv (and b.csv) point to
        QTest::addColumn<int>("links");
        QTest::newRow("a link to a file beside it is not posted again") << "z.csv" << 1;
        QTest::newRow("a link to a file outside is not posted") << "outside" << 1;
        QTest::newRow("two links to one file post nothing") << "outside" << 2;
        QTest::newRow("a link to a folder") << "folder" << 1;
        QTest::newRow("a dangling link") << "nowhere" << 1;
    }
    void linksAreNeverFollowed()
    {
        QFETCH(QString, target);
        QFETCH(int, links);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString outside = f->dir.filePath(QStringLiteral("outside.csv"));
        const QByteArray outsideBytes = BatchCompany::importFile(2, 1, 7);
        writeFile(outside, outsideBytes);
        QDir(f->dir.path()).mkdir(QStringLiteral("folder"));
        writeFile(f->source(QStringLiteral("z.csv")), BatchCompany::importFile(1, 2));
        const QString pointed = target == QLatin1String("z.csv")     ? f->source(QStringLiteral("z.csv"))
                                : target == QLatin1String("outside") ? outside
                                                                     : f->dir.filePath(target);
        QStringList names{QStringLiteral("a.csv"), QStringLiteral("b.csv")};
        names = names.mid(0, links);
        for (const QString& name : names)
            QVERIFY(link(pointed, f->source(name)));

        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.scanTwiceAndPass();
        rig.scanTwiceAndPass();
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(BatchCompany::posted(f->company).size(), 1); // z.csv's one document, once
        QCOMPARE(filesOf(rig.folder("success")), QStringList{"z202612101.csv"});
        QCOMPARE(filesOf(rig.folder("error")), QStringList());
        for (const QString& name : names) {
            QVERIFY2(QFileInfo(f->source(name)).isSymLink(), qPrintable(name)); // nothing moved
            QCOMPARE(QFileInfo(f->source(name)).symLinkTarget(), QFileInfo(pointed).absoluteFilePath());
        }
        QCOMPARE(readFile(outside), outsideBytes);
        for (const batch::StatusRow& row : rig.list.rows)
            QVERIFY2(row.state != QLatin1String("Pending"), qPrintable(row.path));
        QStringList expected;
        for (const QString& name : names)
            expected << QStringLiteral("\"Symbolic link refused, not imported: %1\"").arg(f->source(name));
        QCOMPARE(errorLogLines(f->program), expected); // once, however many passes
    }

    // A refused link is written to the error log without a box, also where the
    // default log folder is missing (it is made) or cannot be made (the mode goes
    // on): a box would hold every other file back until someone clicked it.
    void refusedLinkNeverWaitsOnABox_data()
    {
        QTest::addColumn<bool>("makeable"); // the program folder can hold "ErrorLOG"
        QTest::newRow("ErrorLOG missing: made") << true;
        QTest::newRow("ErrorLOG cannot be made: passed over") << false;
    }
    void refusedLinkNeverWaitsOnABox()
    {
        QFETCH(bool, makeable);
        QTemporaryDir dir;
        BatchRig rig(dir.filePath(QStringLiteral("work")), dir.filePath(QStringLiteral("company")));
        const QString program = dir.filePath(QStringLiteral("program"));
        if (makeable)
            QDir().mkpath(program);
        else
            writeFile(program, "a file where the program folder would be");
        rig.context.programFolder = program;
        const QString source = rig.folder("source");
        QVERIFY(link(dir.path(), source + QStringLiteral("/link.csv")));
        writeFile(source + QStringLiteral("/clean.csv"), "I,ALD01");
        QStringList attempts;
        rig.uploader = [&](const QString& name) {
            attempts << name;
            return false;
        };
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.scanTwiceAndPass();
        rig.scanTwiceAndPass();
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(attempts, (QStringList{"clean.csv", "clean.csv"}));
        QCOMPARE(errorLogLines(program),
                 makeable ? QStringList{QStringLiteral("\"Symbolic link refused, not imported: %1/link.csv\"")
                                            .arg(source)}
                          : QStringList());
        rig.mode->stop();
    }

    // A link put in the file's place after the scans found it steady is refused
    // when the file is taken, and one put there after it was taken is not read.
    void linkSwappedInAfterTheCheckIsRefused_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::newRow("after the scans") << false;
        QTest::newRow("after the file was taken, before the import reads it") << true;
    }
    void linkSwappedInAfterTheCheckIsRefused()
    {
        QFETCH(bool, taken);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString file = f->source(QStringLiteral("a.csv"));
        const QString outside = f->dir.filePath(QStringLiteral("outside.csv"));
        writeFile(file, BatchCompany::importFile(1, 1));
        writeFile(outside, BatchCompany::importFile(2, 1, 7));
        bool swap = false;
        const auto swapIn = [&] {
            swap = false;
            QFile::remove(file);
            QVERIFY(link(outside, file));
        };
        rig.files.afterFileEntry = [&](const QString& path) {
            if (swap && !taken && path == file)
                swapIn();
        };
        rig.pump = [&] { // the upload lets window events run once before the import
            if (swap && taken)
                swapIn();
        };
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.mode->scanTick();
        rig.mode->scanTick();
        swap = true;
        rig.mode->passTick();
        rig.scanTwiceAndPass();
        QCOMPARE(BatchCompany::posted(f->company).size(), 0);
        QVERIFY(QFileInfo(file).isSymLink());
        QCOMPARE(filesOf(rig.folder("success")) + filesOf(rig.folder("error")), QStringList());
        QCOMPARE(errorLogLines(f->program),
                 QStringList{QStringLiteral("\"Symbolic link refused, not imported: %1\"").arg(file)});
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
    }

    // ---- the filing folders

    void startRefusesFilingIntoTheSource_data()
    {
        QTest::addColumn<QString>("success"); // relative to the work folder
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("boxes"); // "%S" the source, "%U" success, "%E" error
        const QString error = QStringLiteral(
            "Quillar: %E Error file destination path is the Source file path or lies inside it: %S ");
        const QString success = QStringLiteral("Quillar: %U Successful Upload destination file path is the "
                                               "Source file path or lies inside it: %S ");
        QTest::newRow("success folder is the source") << "source"
                                                      << "error" << QStringList{success};
        QTest::newRow("error folder is the source, spelled otherwise") << "success"
                                                                       << "SOURCE/" << QStringList{error};
        QTest::newRow("both inside the source") << "source/ok"
                                                << "source/failed" << QStringList{error, success};
        QTest::newRow("beside it: started") << "success"
                                            << "error" << QStringList();
    }
    void startRefusesFilingIntoTheSource()
    {
        QFETCH(QString, success);
        QFETCH(QString, error);
        QFETCH(QStringList, boxes);
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        QDir(dir.path()).mkpath(QStringLiteral("source/ok"));
        QDir(dir.path()).mkpath(QStringLiteral("source/failed"));
        const QString s = rig.folder("source"), u = dir.filePath(success), e = dir.filePath(error);
        rig.setFolders(s, u, e);
        forms::ScopedScriptedMessages shown;
        rig.mode->start();
        QStringList expected;
        for (const QString& box : boxes)
            expected << QString(box)
                            .replace(QLatin1String("%S"), s)
                            .replace(QLatin1String("%U"), u)
                            .replace(QLatin1String("%E"), e);
        QCOMPARE(shownBoxes(shown.service()), expected);
        QCOMPARE(rig.context.state.batch.BatchRunning, boxes.isEmpty());
        QCOMPARE(rig.timer1.enabled(), boxes.isEmpty());
        QCOMPARE(rig.batchWindow.startCaption,
                 boxes.isEmpty() ? QStringLiteral("&Running") : QStringLiteral("&Start"));
    }

    // A folder replaced by a link while the mode runs: the source by a link to the
    // success folder, or a filing folder by a link to the source; also while a
    // file is being imported. Taken up without Start's folder rules, each pass took
    // the filed files again and filed them again (each document posted four to six
    // times), or filed each good file back into the source. A folder taken up
    // while the mode runs is judged by Start's rules, the filing folders are known
    // by their identity as the source is, and nothing is filed into the source
    // folder: the mode stops, saying why, without a box.
    void folderReplacedByALinkStopsTheMode_data()
    {
        QTest::addColumn<QString>("replaced"); // the folder replaced by a link
        QTest::addColumn<bool>("duringImport");
        QTest::addColumn<QString>("rule"); // the rule's text, "%S" the source, "%F" the folder
        const QString error =
            QStringLiteral("%F Error file destination path is the Source file path or lies inside it: %S ");
        const QString success = QStringLiteral(
            "%F Successful Upload destination file path is the Source file path or lies inside it: %S ");
        QTest::addRow("the source, by a link to the success folder") << "source" << false << success;
        QTest::addRow("the success folder, by a link to the source") << "success" << false << success;
        QTest::addRow("the error folder, by a link to the source") << "error" << false << error;
        QTest::addRow("the success folder, while a file is imported") << "success" << true << "";
        QTest::addRow("the success folder, by a link to a folder inside the source")
            << "success inner" << false << success;
    }
    void folderReplacedByALinkStopsTheMode()
    {
        QFETCH(QString, replaced);
        QFETCH(bool, duringImport);
        QFETCH(QString, rule);
        const bool inner = replaced.endsWith(QLatin1String(" inner")); // the link to a subfolder
        replaced.remove(QLatin1String(" inner"));
        auto f = BatchFixture::make();
        BatchRig& rig = *f->rig;
        QStringList log;
        rig.mode->errorLog = [&](const QString& message) { log << message; };
        const QString source = rig.folder("source"), success = rig.folder("success"),
                      error = rig.folder("error");
        writeFile(source + QStringLiteral("/good.csv"), BatchCompany::importFile(2, 2));
        writeFile(source + QStringLiteral("/bad.csv"), "I,NOBODY,01/11/2026,BOLT,1,1.00\r\n");
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.scanTwiceAndPass();
        QCOMPARE(BatchCompany::posted(f->company).size(), 2);
        const QStringList filedGood = filesOf(success), filedBad = filesOf(error);
        QCOMPARE(filedGood.size(), 1);
        QCOMPARE(filedBad.size(), 2);

        // The folder moved aside (its files kept), a link put at its path.
        const QString folder = rig.folder(qPrintable(replaced));
        const QString aside = folder + QStringLiteral(".aside");
        const auto replace = [&] {
            QVERIFY(QFile::rename(folder, aside));
            const QString target = replaced == QLatin1String("source") ? success
                                   : inner                             ? source + QStringLiteral("/inner")
                                                                       : source;
            QVERIFY(!inner || QDir().mkpath(target));
            QVERIFY(QFile::link(target, folder));
        };
        const QString realSource = replaced == QLatin1String("source") ? aside : source;
        const QString realSuccess = replaced == QLatin1String("success") ? aside : success;
        const QString realError = replaced == QLatin1String("error") ? aside : error;
        writeFile(source + QStringLiteral("/more.csv"), BatchCompany::importFile(2, 1, 10));
        if (duringImport) {
            rig.window.onStatus = [&](const QString& status) {
                if (status == QLatin1String("Stage Two - Importing Data. Record 2") &&
                    !QFileInfo(folder).isSymLink())
                    replace();
            };
        } else {
            replace();
        }
        for (int pass = 0; pass < 3 && rig.batchWindow.startCaption == QLatin1String("&Running"); ++pass) {
            f->clock.advance(5);
            rig.scanTwiceAndPass();
        }
        rig.window.onStatus = nullptr;
        QVERIFY(QFileInfo(folder).isSymLink());

        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(BatchCompany::posted(f->company).size(), duringImport ? 4 : 2);
        QCOMPARE(filesOf(realSuccess), filedGood);
        QCOMPARE(filesOf(realError), filedBad);
        QCOMPARE(filesOf(realSource), QStringList{"more.csv"});
        QVERIFY(!rig.context.state.batch.BatchRunning);
        QCOMPARE(rig.batchWindow.startCaption, QStringLiteral("&Start"));
        QCOMPARE(
            rig.batchWindow.statusPanel1,
            QStringLiteral("Batch mode stopped: a filing folder is the source folder or lies inside it"));
        QVERIFY2(!log.isEmpty() && log.last().endsWith(QLatin1String(" Batch mode was stopped.")),
                 qPrintable(log.join(QLatin1Char('\n'))));
        if (!rule.isEmpty())
            QCOMPARE(log.last(), QString(rule)
                                         .replace(QLatin1String("%F"),
                                                  replaced == QLatin1String("error") ? error : success)
                                         .replace(QLatin1String("%S"), source) +
                                     QStringLiteral("Batch mode was stopped."));
    }

    // The source folder mounted a second time (a bind mount, a share mounted twice)
    // has another path but is the same folder: filing into it would import each
    // filed file again.
    void startRefusesTheSourceMountedAgain_data()
    {
        QTest::addColumn<QString>("mounted"); // the folder mounted again at "mnt"
        QTest::addColumn<QString>("success"); // relative to the work folder
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("box"); // "success", "error" or "" (started)
        QTest::newRow("success folder is the source mounted again") << "source"
                                                                    << "mnt"
                                                                    << "error"
                                                                    << "success";
        QTest::newRow("error folder lies in the source mounted again") << "source"
                                                                       << "success"
                                                                       << "mnt/failed"
                                                                       << "error";
        QTest::newRow("another folder mounted again: started") << "other"
                                                               << "mnt"
                                                               << "error"
                                                               << "";
    }
    void startRefusesTheSourceMountedAgain()
    {
        QFETCH(QString, mounted);
        QFETCH(QString, success);
        QFETCH(QString, error);
        QFETCH(QString, box);
        if (::geteuid() != 0)
            QUILLAR_SKIP_FOR_MACHINE("a second mount of a folder needs root (mount --bind): skipped");
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        QDir(dir.path()).mkpath(QStringLiteral("source/failed"));
        QDir(dir.path()).mkpath(QStringLiteral("other"));
        testsupport::BindMount mount(dir.filePath(mounted), dir.filePath(QStringLiteral("mnt")));
        if (!mount.mounted())
            QUILLAR_SKIP_FOR_MACHINE(
                "the folder cannot be mounted a second time here (mount --bind): skipped");
        const QString s = rig.folder("source"), u = dir.filePath(success), e = dir.filePath(error);
        rig.setFolders(s, u, e);
        forms::ScopedScriptedMessages shown;
        rig.mode->start();
        const QString inside =
            QStringLiteral(" is the Source file path or lies inside it: ") + s + QLatin1Char(' ');
        QStringList expected;
        if (box == QLatin1String("success"))
            expected << QStringLiteral("Quillar: ") + u +
                            QStringLiteral(" Successful Upload destination file path") + inside;
        if (box == QLatin1String("error"))
            expected << QStringLiteral("Quillar: ") + e + QStringLiteral(" Error file destination path") +
                            inside;
        QCOMPARE(shownBoxes(shown.service()), expected);
        QCOMPARE(rig.context.state.batch.BatchRunning, box.isEmpty());
        rig.mode->stop();
    }

    // ---- a writer that pauses

    void fileStillOpenForWritingWaits()
    {
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        const QString file = rig.folder("source") + QStringLiteral("/a.csv");
        QFile writer(file);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        writer.write("I,ALD01,01/11/2026,BOLT,1,1.00\r\n");
        writer.flush(); // and then it pauses, longer than two scans
        QStringList attempts;
        int writerKeptOut = 0;
        rig.uploader = [&](const QString& name) {
            attempts << name;
            // While the file is being dealt with a new writer has to wait.
            const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0 && errno == EWOULDBLOCK)
                ++writerKeptOut;
            if (fd >= 0)
                ::close(fd);
            return false;
        };
        rig.mode->start();
        rig.scanTwiceAndPass();
        rig.scanTwiceAndPass();
        QCOMPARE(attempts, QStringList());
        QCOMPARE(rig.mode->queue(), QStringList{"a.csv"});
        writer.close();
        rig.scanTwiceAndPass();
        QCOMPARE(attempts, QStringList{"a.csv"});
        QCOMPARE(writerKeptOut, 1);
        // Given up after the file: a writer may open it again.
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        ::close(fd);
    }

    // A file another account drops into the folder (an FTP service, a share, a
    // second desktop user) gets no lease, which needs the file's owner: its writer
    // is waited for by what the folder's watch saw, a close after the last write.
    // A file the watch saw nothing of (there at the start, its writer perhaps only
    // paused) waits while a process that can be looked at holds it open for
    // writing; where not every process can be looked at (another user's, for a
    // program that is not root), it is taken only after a minute unseen by the
    // watch, and the error log says it was taken unchecked.
    void anotherUsersWriterIsWaitedFor_data()
    {
        QTest::addColumn<QString>("atStart"); // "none", "closed" (written before), "paused" (open, paused)
        QTest::addColumn<bool>("outOfSight"); // other users' processes cannot be looked at
        QTest::addColumn<bool>("tmpfs");      // the source folder on a tmpfs
        QTest::newRow("a writer that pauses longer than two scans") << "none" << false << false;
        QTest::newRow("a writer that pauses, the source folder on a tmpfs") << "none" << false << true;
        QTest::newRow("written before the start, its writer seen gone: taken") << "closed" << false << false;
        QTest::newRow("written before the start, writers out of sight: taken after a minute, logged once")
            << "closed" << true << false;
        QTest::newRow("paused at the start, its writer seen: waited for") << "paused" << false << false;
        QTest::newRow("paused at the start, on a tmpfs") << "paused" << false << true;
        QTest::newRow("paused at the start, writers out of sight: its next write seen within the minute")
            << "paused" << true << false;
    }
    void anotherUsersWriterIsWaitedFor()
    {
        QFETCH(QString, atStart);
        QFETCH(bool, outOfSight);
        QFETCH(bool, tmpfs);
        testsupport::ScopedOtherUser user(QStringLiteral("writer"));
        if (!user.ok())
            QUILLAR_SKIP_FOR_MACHINE(qPrintable(user.problem()));
        std::optional<testsupport::ScratchFileSystem> other;
        if (tmpfs) {
            other.emplace(testsupport::ScratchFileSystem::other());
            if (!other->valid())
                QUILLAR_SKIP_FOR_MACHINE(qPrintable(QStringLiteral("no tmpfs: ") + other->problem));
        }
        ScopedClock clock(March5);
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        if (other) {
            QVERIFY(QDir().mkpath(other->filePath(QStringLiteral("source"))));
            ::chmod(QFile::encodeName(other->path()).constData(), 0755);
            rig.setFolders(other->filePath(QStringLiteral("source")), rig.folder("success"),
                           rig.folder("error"));
        }
        const QString source = other ? other->filePath(QStringLiteral("source")) : rig.folder("source");
        const QString file = source + QStringLiteral("/a.csv");
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(source).constData(), 0777);
        const QByteArray first = "I,ALD01,01/11/2026,BOLT,1,1.00\r\n",
                         second = "I,ALD01,01/11/2026,NUT,2,2.00\r\n";
        QStringList attempts, log;
        rig.uploader = [&](const QString& name) {
            attempts << name + QLatin1Char(' ') + QString::number(readFile(file).size());
            return false;
        };
        rig.mode->errorLog = [&](const QString& message) { log << message; };
        const auto said = [](QProcess& p) {
            while (!p.canReadLine() && p.state() == QProcess::Running)
                p.waitForReadyRead(30000);
            return QString::fromLocal8Bit(p.readLine()).trimmed();
        };
        QProcess writer;
        const QString script = QStringLiteral("exec 3>\"$1\"; printf '%s' \"$2\" >&3; echo written; read go; "
                                              "printf '%s' \"$3\" >&3; exec 3>&-; echo closed; read go");
        const auto startWriter = [&] {
            user.start(writer, QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), script, QStringLiteral("sh"), file, QString::fromLatin1(first),
                        QString::fromLatin1(second)});
            QVERIFY(writer.waitForStarted(30000));
            QCOMPARE(said(writer), QStringLiteral("written"));
        };
        const auto finishWriter = [&] {
            writer.write("go\n");
            QCOMPARE(said(writer), QStringLiteral("closed"));
        };
        const auto passes = [&](int count, int secondsEach) {
            for (int i = 0; i < count; ++i) {
                rig.scanTwiceAndPass();
                clock.advance(secondsEach);
            }
        };
        if (atStart != QLatin1String("none"))
            startWriter();
        if (atStart == QLatin1String("closed"))
            finishWriter();
        // Root may take a lease on any file and look at every process; an
        // ordinary user may lease only their own files and look only at their own
        // processes.
        testsupport::LoweredCapabilities lowered =
            outOfSight ? testsupport::LoweredCapabilities(
                             {CAP_LEASE, CAP_SYS_PTRACE, CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
                       : testsupport::LoweredCapabilities({CAP_LEASE});
        QVERIFY(lowered.lowered());
        rig.mode->start();
        if (atStart == QLatin1String("none"))
            startWriter();
        if (atStart != QLatin1String("closed")) {
            passes(2, 20); // its writer has it open still: 40 s of passes
            QCOMPARE(attempts, QStringList());
            finishWriter();
        } else if (outOfSight) {
            passes(2, 25); // no writer can be ruled out: 50 s
            QCOMPARE(attempts, QStringList());
            clock.advance(10);
        }
        passes(2, 1);
        const QString whole = QStringLiteral("a.csv %1").arg(first.size() + second.size());
        QCOMPARE(attempts, (QStringList{whole, whole}));
        const bool unchecked = atStart == QLatin1String("closed") && outOfSight;
        QCOMPARE(log, unchecked
                          ? QStringList{QStringLiteral("Taken without knowing that its writer had "
                                                       "finished (no lease: Permission denied; no close "
                                                       "after its last write seen; no writer seen among "
                                                       "the processes that can be looked at, not all "
                                                       "can; unchanged for 60 s): ") +
                                        file}
                          : QStringList());
        rig.mode->stop();
        writer.write("go\n");
        writer.waitForFinished(30000);
    }

    // ---- files that could never be filed, or read through

    // A file this program may read but not remove from the source folder (a
    // sticky drop folder where the file is another user's; a read-only share)
    // could never be filed: with the filing folders on another disk each pass
    // posted it or left one more copy in a filing folder, and showed a box. It is
    // found out before its import: refused, once in the error log, never copied,
    // no box.
    void fileThatCannotBeRemovedIsRefusedOnce_data()
    {
        QTest::addColumn<bool>("sticky"); // else a read-only share
        QTest::newRow("a sticky drop folder, the file another user's") << true;
        QTest::newRow("a read-only share") << false;
    }
    void fileThatCannotBeRemovedIsRefusedOnce()
    {
        QFETCH(bool, sticky);
        testsupport::ScopedOtherUser user(QStringLiteral("drop"));
        if (!user.ok())
            QUILLAR_SKIP_FOR_MACHINE(qPrintable(user.problem()));
        testsupport::ScratchFileSystem filing = testsupport::ScratchFileSystem::other();
        if (!filing.valid())
            QUILLAR_SKIP_FOR_MACHINE(qPrintable(QStringLiteral("no second file system: ") + filing.problem));
        std::optional<testsupport::ScratchFileSystem> share;
        auto f = fixture();
        BatchRig& rig = *f->rig;
        QString source = rig.folder("source");
        if (!sticky) {
            share.emplace(testsupport::ScratchFileSystem::tmpfs("1m"));
            if (!share->valid())
                QUILLAR_SKIP_FOR_MACHINE(qPrintable(share->problem));
            source = share->path();
        }
        for (const char* name : {"success", "error"})
            QVERIFY(QDir(filing.path()).mkpath(QLatin1String(name)));
        rig.setFolders(source, filing.filePath(QStringLiteral("success")),
                       filing.filePath(QStringLiteral("error")));
        const QString file = source + QStringLiteral("/orders.csv");
        if (sticky) { // the drop folder is neither this program's nor the file's owner's alone
            for (const QString& folder : {f->dir.path(), QFileInfo(rig.folder("source")).path()})
                ::chmod(QFile::encodeName(folder).constData(), 0755);
            QCOMPARE(::chown(QFile::encodeName(source).constData(), user.uid(), user.gid()), 0);
            QCOMPARE(::chmod(QFile::encodeName(source).constData(), 01777), 0);
            QProcess sender;
            user.start(sender, QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("cat > \"$1\""), QStringLiteral("sh"), file});
            QVERIFY(sender.waitForStarted(30000));
            sender.write(BatchCompany::importFile(2, 2));
            sender.closeWriteChannel();
            QVERIFY(sender.waitForFinished(30000));
            QCOMPARE(QFileInfo(file).ownerId(), user.uid());
        } else {
            writeFile(file, BatchCompany::importFile(2, 2));
            QCOMPARE(::mount(nullptr, QFile::encodeName(source).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                             nullptr),
                     0);
        }
        // Root may remove any file of a sticky folder; an ordinary user only their own.
        testsupport::LoweredCapabilities lowered({CAP_FOWNER});
        QVERIFY(lowered.lowered());
        QStringList log;
        rig.mode->errorLog = [&](const QString& message) { log << message; };
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        for (int pass = 0; pass < 4; ++pass)
            rig.scanTwiceAndPass();
        rig.mode->stop();
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(BatchCompany::posted(f->company).size(), 0);
        QCOMPARE(filesOf(filing.filePath(QStringLiteral("success"))), QStringList());
        QCOMPARE(filesOf(filing.filePath(QStringLiteral("error"))), QStringList());
        QCOMPARE(filesOf(source), QStringList{"orders.csv"});
        const QString why =
            sticky ? QStringLiteral("the folder lets only a file's owner remove it, and the file "
                                    "is another user's")
                   : QStringLiteral("Read-only file system");
        QCOMPARE(log,
                 QStringList{QStringLiteral("Not imported, it cannot be removed from the source folder, so "
                                            "it could not be filed (") +
                             why + QStringLiteral("): ") + file});
    }

    // Nothing is read past what the import reads. A file larger than an import
    // file can be (a backup dropped in by mistake, a sparse file of a terabyte)
    // held the pass, the window and Stop while it was hashed whole; it is refused
    // unread, once in the error log. One whose first line is already past the
    // import's bound is read to that bound alone, for its identity in the journal
    // and by the import, which refuses it. Counted in bytes read, not in time.
    void fileBeyondTheImportsBoundsIsNotReadThrough_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("a sparse file of a terabyte: refused unread") << (qint64(1) << 40);
        QTest::newRow("a sparse file of 64 MiB: read to its first line's bound") << (qint64(64) << 20);
    }
    void fileBeyondTheImportsBoundsIsNotReadThrough()
    {
        QFETCH(qint64, size);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString file = f->source(QStringLiteral("backup.csv"));
        writeFile(file, QByteArray());
        if (::truncate(QFile::encodeName(file).constData(), off_t(size)) != 0)
            QUILLAR_SKIP_FOR_MACHINE("a sparse file of that size cannot be made here");
        QStringList log;
        rig.mode->errorLog = [&](const QString& message) { log << message; };
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        const int64_t before = testsupport::bytesReadByThisProcess();
        if (before < 0)
            QUILLAR_SKIP_FOR_MACHINE("the bytes read cannot be counted here (/proc/self/io)");
        rig.scanTwiceAndPass();
        rig.scanTwiceAndPass();
        const int64_t read = testsupport::bytesReadByThisProcess() - before;
        rig.mode->stop();
        QVERIFY2(read < (int64_t(8) << 20), qPrintable(QStringLiteral("%1 bytes read").arg(read)));
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(BatchCompany::posted(f->company).size(), 0);
        if (size > importer::MaxImportFileBytes) {
            QCOMPARE(filesOf(rig.folder("source")), QStringList{"backup.csv"});
            QCOMPARE(filesOf(rig.folder("error")), QStringList());
            QCOMPARE(log,
                     QStringList{QStringLiteral("Not imported, larger than an import file can be (%1 bytes; "
                                                "at most %2): ")
                                     .arg(size)
                                     .arg(importer::MaxImportFileBytes) +
                                 file});
        } else {
            QCOMPARE(filesOf(rig.folder("source")), QStringList());
            QCOMPARE(filesOf(rig.folder("error")),
                     (QStringList{"backup202612101.csv", "backup202612101_ERRORLOG.CSV"}));
            QCOMPARE(log, QStringList());
        }
    }

    // ---- names

    void namesThatDifferOnlyInCase()
    {
        auto f = fixture();
        BatchRig& rig = *f->rig;
        writeFile(f->source(QStringLiteral("A.csv")), BatchCompany::importFile(1, 1));
        writeFile(f->source(QStringLiteral("a.csv")), BatchCompany::importFile(1, 2, 5));
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        for (int pass = 0; pass < 3; ++pass)
            rig.scanTwiceAndPass();
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        QCOMPARE(filesOf(rig.folder("success")), (QStringList{"A202612101.csv", "a202612102.csv"}));
        QCOMPARE(BatchCompany::posted(f->company).size(), 2);
    }

    // Folders whose names end in a space (a share made by another system, a setting
    // typed with the space the folder has) are used as they stand everywhere:
    // taken, imported, journalled, moved and listed through the one spelling, so a
    // file is posted once and filed. A setting with a space its folder lacks names
    // no folder, and Start refuses it.
    void foldersWhoseNamesEndInASpace_data()
    {
        QTest::addColumn<QString>("space");   // what the folders' names end in
        QTest::addColumn<QString>("typed");   // what the settings add to them
        QTest::addColumn<QString>("refused"); // Start's box, "" when it starts
        QTest::newRow("folders and settings with the space") << " "
                                                             << ""
                                                             << "";
        QTest::newRow("folders with two spaces") << "  "
                                                 << ""
                                                 << "";
        QTest::newRow("a setting with a space its folder lacks")
            << ""
            << " "
            << " Successful Upload destination file path not defined or invalid ";
    }
    void foldersWhoseNamesEndInASpace()
    {
        QFETCH(QString, space);
        QFETCH(QString, typed);
        QFETCH(QString, refused);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString in = f->dir.filePath(QStringLiteral("in")) + space;
        const QString ok = f->dir.filePath(QStringLiteral("ok")) + space;
        const QString err = f->dir.filePath(QStringLiteral("err")) + space;
        for (const QString& folder : {in, ok, err})
            QVERIFY(QDir().mkpath(folder));
        rig.setFolders(in, ok + typed, err);
        writeFile(in + QStringLiteral("/orders.csv"), BatchCompany::importFile(2, 2));
        writeFile(in + QStringLiteral("/bad.csv"), "I,NOBODY,01/11/2026,BOLT,1,1.00\r\n");
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        if (!refused.isEmpty()) {
            QCOMPARE(shownBoxes(boxes.service()),
                     QStringList{QStringLiteral("Quillar: ") + ok + typed + refused});
            QVERIFY(!rig.context.state.batch.BatchRunning);
            return;
        }
        for (int pass = 0; pass < 3; ++pass)
            rig.scanTwiceAndPass();
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(BatchCompany::posted(f->company).size(), 2);
        QCOMPARE(filesOf(in), QStringList());
        QCOMPARE(filesOf(ok), QStringList{"orders202612102.csv"});
        QCOMPARE(filesOf(err), (QStringList{"bad202612101.csv", "bad202612101_ERRORLOG.CSV"}));
        QVERIFY(readFile(err + QStringLiteral("/bad202612101_ERRORLOG.CSV")).contains("Account No NOBODY"));
        QCOMPARE(batch::BatchJournal::compacted(readFile(rig.journal->path())), QByteArray());
        QStringList rows;
        for (const batch::StatusRow& row : rig.list.rows)
            rows << row.state + QLatin1Char(' ') + row.path;
        QCOMPARE(rows, (QStringList{QStringLiteral("Loaded ") + ok + QStringLiteral("/orders202612102.csv"),
                                    QStringLiteral("Error(s) Found ") + err +
                                        QStringLiteral("/bad202612101_ERRORLOG.CSV")}));
    }

    // ---- a file with two names

    // A file with a second name (a hard link in the source folder, or a sender's
    // outbox link elsewhere) is taken only once it has one name: each name would be
    // imported. It waits, and the error log says so once when it keeps its second
    // name past a pass.
    void fileWithTwoNamesWaits_data()
    {
        QTest::addColumn<bool>("inSource"); // the second name is in the source folder too
        QTest::newRow("two names in the source folder") << true;
        QTest::newRow("a second name in the sender's outbox") << false;
    }
    void fileWithTwoNamesWaits()
    {
        QFETCH(bool, inSource);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString first = f->source(QStringLiteral("a.csv"));
        QVERIFY(QDir().mkpath(f->dir.filePath(QStringLiteral("outbox"))));
        const QString second =
            inSource ? f->source(QStringLiteral("b.csv")) : f->dir.filePath(QStringLiteral("outbox/a.csv"));
        writeFile(first, BatchCompany::importFile(3, 1));
        QCOMPARE(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.scanTwiceAndPass();
        QCOMPARE(BatchCompany::posted(f->company).size(), 0);
        QCOMPARE(errorLogLines(f->program), QStringList());
        for (int pass = 0; pass < 2; ++pass)
            rig.scanTwiceAndPass();
        QCOMPARE(BatchCompany::posted(f->company).size(), 0);
        QStringList expected{
            QStringLiteral("\"A file with more than one name waits until it has one: %1\"").arg(first)};
        if (inSource)
            expected << QStringLiteral("\"A file with more than one name waits until it has one: %1\"")
                            .arg(second);
        QCOMPARE(errorLogLines(f->program), expected);

        // The second name goes: the file is imported once.
        QVERIFY(QFile::remove(second));
        for (int pass = 0; pass < 2; ++pass)
            rig.scanTwiceAndPass();
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(BatchCompany::posted(f->company).size(), 3);
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        QCOMPARE(filesOf(rig.folder("success")), QStringList{"a202612101.csv"});
        QCOMPARE(errorLogLines(f->program), expected);
    }

    // Names that are not UTF-8 (Latin-1, as a Windows share writes "café.csv") are
    // bytes like any other: imported and filed under names of the same bytes,
    // listed, and shown readably in the error file.
    void nameThatIsNotUtf8()
    {
        auto f = fixture();
        const testsupport::RemovedByBytes cleanup(f->dir.path());
        BatchRig& rig = *f->rig;
        const auto rawWrite = [](const QByteArray& path, const QByteArray& bytes) {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            return fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
                   ::close(fd) == 0;
        };
        const auto rawNames = [](const QString& folder) {
            QList<QByteArray> names;
            if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
                while (const dirent* e = ::readdir(dir))
                    if (e->d_name[0] != '.')
                        names << QByteArray(e->d_name);
                ::closedir(dir);
            }
            std::sort(names.begin(), names.end());
            return names;
        };
        const QByteArray source = QFile::encodeName(rig.folder("source"));
        QVERIFY(rawWrite(source + "/caf\xe9.csv", BatchCompany::importFile(1, 1)));
        QVERIFY(rawWrite(source + "/d\xe9j\xe0 vu.csv", "I,NOBODY,01/11/2026,BOLT,1,1.00\r\n"));
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.mode->scanTick();
        QCOMPARE(rig.mode->queue().size(), 2);
        rig.mode->scanTick();
        rig.mode->passTick();
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(rawNames(rig.folder("source")), QList<QByteArray>());
        QCOMPARE(rawNames(rig.folder("success")), QList<QByteArray>{"caf\xe9"
                                                                    "202612101.csv"});
        QCOMPARE(rawNames(rig.folder("error")),
                 (QList<QByteArray>{"d\xe9j\xe0 vu202612102.csv", "d\xe9j\xe0 vu202612102_ERRORLOG.CSV"}));
        QCOMPARE(BatchCompany::posted(f->company).size(), 1);
        rig.mode->scanTick();
        QCOMPARE(rig.list.rows.size(), size_t(2));
        QCOMPARE(rig.list.rows[1].state, QStringLiteral("Error(s) Found"));
        QCOMPARE(basic::readableFileName(rig.list.rows[0].name), QStringLiteral("caf\u00e9202612101.csv"));
        rig.mode->stop();
    }

    void nameWithABackslash()
    {
        auto f = fixture();
        BatchRig& rig = *f->rig;
        writeFile(f->source(QStringLiteral("north\\orders.csv")), BatchCompany::importFile(1, 1));
        writeFile(f->source(QStringLiteral("south\\bad.csv")), "I,NOBODY,01/11/2026,BOLT,1,1.00\r\n");
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.scanTwiceAndPass();
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        QCOMPARE(filesOf(rig.folder("success")), QStringList{"north\\orders202612101.csv"});
        QCOMPARE(filesOf(rig.folder("error")),
                 (QStringList{"south\\bad202612102.csv", "south\\bad202612102_ERRORLOG.CSV"}));
        QCOMPARE(BatchCompany::posted(f->company).size(), 1);
        rig.mode->scanTick();
        QCOMPARE(rig.list.rows.size(), size_t(2));
        QCOMPARE(rig.list.rows[1].state, QStringLiteral("Error(s) Found"));
    }

    void longNames_data()
    {
        QTest::addColumn<int>("length"); // of the base name, in characters
        QTest::addColumn<QString>("character");
        QTest::addColumn<bool>("good");
        QTest::addColumn<bool>("imported");
        QTest::newRow("250 characters, good: not posted, filed shortened") << 250 << "n" << true << false;
        QTest::newRow("240 characters, failing: filed shortened with its error file")
            << 240 << "n" << false << false;
        QTest::newRow("208 characters fit every name") << 208 << "n" << true << true;
        QTest::newRow("120 two-byte characters: cut to 208 bytes") << 120 << "\u00e9" << true << false;
        QTest::newRow("60 four-byte characters: cut at a whole one")
            << 60 << QString::fromUtf8("\xF0\x9F\x93\x84") << true << false;
    }
    void longNames()
    {
        QFETCH(int, length);
        QFETCH(QString, character);
        QFETCH(bool, good);
        QFETCH(bool, imported);
        auto f = fixture();
        BatchRig& rig = *f->rig;
        const QString base = character.repeated(length);
        writeFile(f->source(base + QStringLiteral(".csv")),
                  good ? BatchCompany::importFile(1, 1) : QByteArray("I,NOBODY,01/11/2026,BOLT,1,1.00\r\n"));
        forms::ScopedScriptedMessages boxes;
        rig.mode->start();
        rig.scanTwiceAndPass();
        rig.scanTwiceAndPass();
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(filesOf(rig.folder("source")), QStringList());
        QCOMPARE(BatchCompany::posted(f->company).size(), imported ? 1 : 0);
        const QString kept = character.repeated(208 / int(character.toUtf8().size()));
        if (imported) {
            QCOMPARE(filesOf(rig.folder("success")), QStringList{kept + QStringLiteral("202612101.csv")});
            return;
        }
        QCOMPARE(filesOf(rig.folder("success")), QStringList());
        QCOMPARE(filesOf(rig.folder("error")),
                 (QStringList{kept + QStringLiteral("202612101.csv"),
                              kept + QStringLiteral("202612101_ERRORLOG.CSV")}));
        const QByteArray errorFile = readFile(rig.folder("error") + QLatin1Char('/') + kept +
                                              QStringLiteral("202612101_ERRORLOG.CSV"));
        QCOMPARE(errorFile,
                 basic::toWindows1252(QStringLiteral("\"Error Description 10/12/2026\"\r\n"
                                                     "\"The file name is too long to be filed; the "
                                                     "file was not imported\"\r\n\"File name: %1.csv\"\r\n")
                                          .arg(base)));
    }

    // ---- moves and error files

    // A move the target folder refuses (missing, its mode, a read-only file
    // system, no room) names the target, not the source, which stays whole; a
    // refusal of the source's folder names the source. No part copy is left.
    void failedMoveNamesTheFolderThatRefused_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text"); // %1 the target folder, %2 the source, %3 the target
        QTest::newRow("a missing target folder") << "missing" << 76 << "No such file or directory: %3";
        QTest::newRow("a target folder that takes no new files")
            << "target mode" << 75 << "Permission denied: %1";
        QTest::newRow("a source folder that lets no file go")
            << "source mode" << 75 << "Permission denied: %2";
        QTest::newRow("a read-only file system") << "read-only" << 75 << "Read-only file system: %1";
        QTest::newRow("a full file system") << "full" << 75 << "No space left on device: %1";
    }
    void failedMoveNamesTheFolderThatRefused()
    {
        QFETCH(QString, refusal);
        QFETCH(int, number);
        QFETCH(QString, text);
        QTemporaryDir dir;
        std::optional<testsupport::ScratchFileSystem> scratch;
        QString folder = dir.filePath(QStringLiteral("target"));
        if (refusal == QLatin1String("read-only") || refusal == QLatin1String("full")) {
            scratch.emplace(
                testsupport::ScratchFileSystem::tmpfs("64k", refusal == QLatin1String("read-only")));
            if (!scratch->valid())
                QUILLAR_SKIP_FOR_MACHINE(qPrintable(scratch->problem));
            folder = scratch->path();
            if (refusal == QLatin1String("full"))
                QVERIFY(testsupport::fillFileSystem(scratch->filePath(QStringLiteral("filler"))));
        } else if (refusal != QLatin1String("missing")) {
            QVERIFY(QDir().mkpath(folder));
        }
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("source"))));
        const QString from = dir.filePath(QStringLiteral("source/bad.csv"));
        const QString to = folder +
                           (refusal == QLatin1String("missing") ? QStringLiteral("/gone") : QString()) +
                           QStringLiteral("/bad2024351.csv");
        const QByteArray bytes(300000, 'x');
        writeFile(from, bytes);
        const QString locked = refusal == QLatin1String("target mode") ? folder
                               : refusal == QLatin1String("source mode")
                                   ? dir.filePath(QStringLiteral("source"))
                                   : QString();
        if (!locked.isEmpty())
            QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QString failure;
        int failed = 0;
        {
            testsupport::FileModesHonoured modes;
            try {
                shell::moveFile(from, to);
            } catch (const basic::RuntimeError& e) {
                failed = e.number();
                failure = e.description();
            }
        }
        if (!locked.isEmpty())
            QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner));
        if (failure.isEmpty() && !locked.isEmpty())
            QUILLAR_SKIP_FOR_MACHINE("file modes are not honoured here");
        QCOMPARE(failed, number);
        QCOMPARE(failure, text.replace(QStringLiteral("%1"), folder)
                              .replace(QStringLiteral("%2"), from)
                              .replace(QStringLiteral("%3"), to));
        QCOMPARE(readFile(from), bytes);
        if (QFileInfo(folder).isDir())
            QCOMPARE(filesOf(folder).filter(QStringLiteral(".moving")), QStringList());
    }

    void errorFilesNeverFollowAPlantedLink_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("dangling link") << false;
        QTest::newRow("link to a file") << true;
    }
    void errorFilesNeverFollowAPlantedLink()
    {
        QFETCH(bool, targetExists);
        ScopedClock clock(March5);
        QTemporaryDir dir;
        FakeMainWindow window;
        FakeImportLog log;
        FakeErrorList errors;
        FakeSettingsForm form;
        importer::ImportContext context(window, log, errors, form);
        QDir(dir.path()).mkpath(QStringLiteral("error"));
        QDir(dir.path()).mkpath(QStringLiteral("elsewhere"));
        QDir(dir.path()).mkpath(QStringLiteral("program/ErrorLOG"));
        const QString errorFolder = dir.filePath(QStringLiteral("error"));
        const QString target = dir.filePath(QStringLiteral("elsewhere/target.txt"));
        if (targetExists)
            writeFile(target, "keep");
        const QString planted = errorFolder + QStringLiteral("/orders2024351_ERRORLOG.CSV");
        QVERIFY(link(target, planted));
        context.state.batch.ErrorFolder = errorFolder;
        context.state.batch.BatchErrors.push_back(QStringLiteral("Account not found  row 2 Column 2"));
        forms::ScopedScriptedMessages boxes;
        batch::WriteBatchErrorCsv(context, QStringLiteral("orders2024351.csv"), errorFolder);
        QCOMPARE(shownBoxes(boxes.service()), QStringList());
        QCOMPARE(readFile(target), targetExists ? QByteArray("keep") : QByteArray("<missing>"));
        QVERIFY(QFileInfo(planted).isSymLink());
        QCOMPARE(readFile(errorFolder + QStringLiteral("/orders2024351_ERRORLOG2024351479.CSV")),
                 QByteArray("\"Error Description 05/03/2024\"\r\n\"Account not found  row 2 Column 2\"\r\n"));

        // The error log: a planted link is refused, its target left alone.
        const QString program = dir.filePath(QStringLiteral("program"));
        QVERIFY(link(target, program + QStringLiteral("/ErrorLOG/Errorlog.log")));
        batch::KeptDoSecurity security;
        batch::WriteErrorLog(security, program, QStringLiteral("message"));
        QCOMPARE(boxes.service().shown().size(), size_t(1));
        QCOMPARE(boxes.service().shown()[0].title, QStringLiteral("Writing Error Log"));
        QCOMPARE(readFile(target), targetExists ? QByteArray("keep") : QByteArray("<missing>"));
    }

    // A hard link where the error log goes is another file's second name: the log
    // is refused as a symbolic link is, and the other file keeps its bytes.
    void errorLogRefusesASecondName_data()
    {
        QTest::addColumn<bool>("passedOver");
        QTest::newRow("shown") << false;
        QTest::newRow("while batch mode runs: passed over") << true;
    }
    void errorLogRefusesASecondName()
    {
        QFETCH(bool, passedOver);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("program/ErrorLOG"));
        const QString program = dir.filePath(QStringLiteral("program"));
        const QString other = dir.filePath(QStringLiteral("ledger.csv"));
        writeFile(other, "keep");
        const QString log = program + QStringLiteral("/ErrorLOG/Errorlog.log");
        QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(log).constData()), 0);

        forms::ScopedScriptedMessages boxes;
        batch::KeptDoSecurity security;
        QVERIFY(!batch::WriteErrorLog(security, program, QStringLiteral("message"),
                                      passedOver ? batch::LogFailure::PassedOver : batch::LogFailure::Shown));
        QCOMPARE(readFile(other), QByteArray("keep"));
        if (passedOver) {
            QCOMPARE(shownBoxes(boxes.service()), QStringList());
            return;
        }
        QCOMPARE(boxes.service().shown().size(), size_t(1));
        QCOMPARE(boxes.service().shown()[0].title, QStringLiteral("Writing Error Log"));
        QCOMPARE(boxes.service().shown()[0].text,
                 QStringLiteral("The error log cannot be written (it has more than one name): ") + log);
    }

    // ---- the scan's cost

    // Each folder is read once a scan; companions are paired from that reading,
    // not looked up one by one (which lists the folder again on every miss).
    void scanReadsEachFolderOnce()
    {
        QTemporaryDir dir;
        BatchRig rig(dir.path(), dir.filePath(QStringLiteral("company")));
        for (int i = 0; i < 20; ++i) {
            const QString name = QStringLiteral("f%1").arg(i);
            writeFile(rig.folder("error") + QLatin1Char('/') + name + QStringLiteral(".csv"), "x");
            writeFile(rig.folder("error") + QLatin1Char('/') + name +
                          (i % 2 ? QStringLiteral("_ERRORLOG.CSV") : QStringLiteral("_RowsNotLoaded.CSV")),
                      "x");
            writeFile(rig.folder("success") + QLatin1Char('/') + name + QStringLiteral(".csv"), "x");
        }
        writeFile(rig.folder("source") + QStringLiteral("/new.csv"), "x");
        CountingFileSystem counting;
        batch::StatusRows list;
        batch::BatchMode mode(rig.context, rig.batchWindow,
                              batch::BatchTimers{rig.timer1, rig.timer2, rig.timer3}, counting, list,
                              [](const QString&) { return false; });
        mode.start();
        mode.scanTick();
        const auto& b = rig.context.state.batch;
        QCOMPARE(counting.listed,
                 (std::map<QString, int>{{b.SourceFolder, 1}, {b.SuccessFolder, 1}, {b.ErrorFolder, 1}}));
        QCOMPARE(counting.lookups, 0);
        QCOMPARE(list.rows.size(), size_t(41));
        QCOMPARE(list.rows[20].state, QStringLiteral("Partially Loaded")); // f0, companion in another case
        QCOMPARE(list.rows[20].path, b.ErrorFolder + QStringLiteral("/f0_RowsNotLoaded.CSV"));
        QCOMPARE(list.rows[21].state, QStringLiteral("Error(s) Found"));
        QCOMPARE(list.rows[40].state, QStringLiteral("Pending"));
    }
};

QTEST_GUILESS_MAIN(TestBatchFiling)
#include "tst_batchfiling.moc"
