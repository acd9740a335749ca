/*
 * Tests a file-search automation object end to end: initTestCase points the registry hives at test
 * files, registers the object's library with an external tool, creates the object by class id and
 * builds a small tree that a mount table, written again by init before each test, presents as
 * drive D:. Tests call GetAllFiles with a backslash path and semicolon-separated masks and read
 * the returned collection back as path strings through paths(). PumpCounter observes each pass the
 * search makes through the event pump, which lets tests raise the stop flag or change the tree
 * partway through a walk. makeFolderAt, touchAt and removeChain work through open folder handles,
 * so trees deeper than any full path can be built and removed.
 */
#include "tests/support/MachineSkip.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Object.h"
#include "platform/basic/FileIO.h"
#include "platform/basic/FileNames.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Variant.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using automation::Args;
using automation::Invoke;
using automation::ObjectRef;
using basic::Variant;

namespace {

// The class id initTestCase creates the object by; members() also creates one by its name.
const QString ClassId = QStringLiteral("{2B86759F-DA98-477F-A5BC-7C2F77880A3A}");

// Counts the passes of the event pump: it handles one event per pass and posts the
// next, which the pump keeps for its following pass.
class PumpCounter : public QObject
{
public:
    // The first event is posted at once, so the first pump pass after construction counts as pass
    // 1.
    explicit PumpCounter(std::function<void(int)> onPass) : m_onPass(std::move(onPass))
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    int passes() const { return m_passes; }

protected:
    // Only the counter's own User events are counted; anything else goes to QObject. Each one
    // posts the next, so exactly one is pending at a time and each pump pass handles exactly one.
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        m_onPass(++m_passes);
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }

private:
    std::function<void(int)> m_onPass;
    int m_passes = 0;
};

// Creates an empty file, or empties an existing one; a failure aborts the whole test process
// through qFatal.
void touch(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot create %s", qPrintable(path));
}

// Enumerates the returned collection and takes each item's string value, in collection order.
QStringList paths(const Variant& collection)
{
    QStringList out;
    for (const Variant& v : automation::enumerate(automation::toObject(collection)))
        out << v.stringValue();
    return out;
}

// A folder made by its own bytes, below a folder open as `parent`.
int makeFolderAt(int parent, const char* name)
{
    if (::mkdirat(parent, name, 0700) != 0)
        return -1;
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY);
}

// Creates an empty file below an open folder; a failure aborts through qFatal.
void touchAt(int folder, const char* name)
{
    const int fd = ::openat(folder, name, O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        qFatal("cannot create %s", name);
    ::close(fd);
}

// Removes a chain of folders named `name`, each holding at most files and the next,
// however deep: the next link is moved up beside the one emptied, so no path ever
// grows past one name.
void removeChain(const QString& parentPath, const char* name)
{
    // If the parent cannot be opened there is nothing to remove.
    const int parent = ::open(QFile::encodeName(parentPath).constData(), O_RDONLY | O_DIRECTORY);
    if (parent < 0)
        return;
    // Temporary name beside the chain, e.g. "d.next" for "d", which holds the next link while the
    // current one is emptied.
    const QByteArray spare = QByteArray(name) + ".next";
    for (;;) {
        const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (folder < 0)
            break;
        // Moves the next link up beside the current one; a failure means this is the last link.
        const bool more = ::renameat(folder, name, parent, spare.constData()) == 0;
        // fdopendir takes the handle it is given and closedir closes it, so a duplicate is passed
        // and `folder` stays open for unlinkat.
        if (DIR* dir = ::fdopendir(::dup(folder))) {
            while (const dirent* d = ::readdir(dir))
                if (d->d_name[0] != '.' || (d->d_name[1] != '\0' && d->d_name[1] != '.'))
                    ::unlinkat(folder, d->d_name, 0);
            ::closedir(dir);
        }
        ::close(folder);
        ::unlinkat(parent, name, AT_REMOVEDIR);
        // Stops after the last link, or if the spare cannot be renamed back to `name` for the next
        // pass.
        if (!more || ::renameat(parent, spare.constData(), parent, name) != 0)
            break;
    }
    ::close(parent);
}

} // namespace

class tst_drivewalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once: registers the object, creates it, and builds the shared tree.
    void initTestCase();
    // Runs before each test: restores the default mount table and clears the stop flag.
    void init();

    void members();
    void getLogSysDrive_data();
    void getLogSysDrive();
    void getAllFiles_data();
    void getAllFiles();
    void getAllFilesLeavesArguments();
    void collectionMembers();
    void stopBeforeSearch();
    void stopDuringSearch();
    void pumpsOncePerFolder();
    void folderVanishingDuringSearch();
    void unreadableFolder();
    void staysOnItsFileSystem();
    void starOverLargeTree();
    void namesAsListed();
    void depthBeyondThePathLimit();
    void deepFolderMovedAwayDuringSearch();

private:
    Variant getAllFiles(const QString& path, const QString& filespec, bool recurse);
    void writeMountTable(const QString& text);

    // Holds the hives, the mount table and the drive tree for the whole run.
    QTemporaryDir m_dir;
    QString m_drive; // the folder the test mount table calls D:
    // One object shared by every test; init clears its stop flag because stop tests leave it set.
    ObjectRef m_object;
};

void tst_drivewalk::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The hives are redirected before the registration tool runs, so registration and createObject
    // use the test's hive files, not the user's.
    qputenv("QUILLAR_MACHINE_HIVE", QFile::encodeName(m_dir.filePath(QStringLiteral("machine.hive"))));
    qputenv("QUILLAR_USER_HIVE", QFile::encodeName(m_dir.filePath(QStringLiteral("user.hive"))));
    QCOMPARE(QProcess::execute(QStringLiteral(REGSVR_PATH),
                               {QStringLiteral("/s"), QStringLiteral(DRIVEWALK_PATH)}),
             0);
    m_object = automation::createObject(ClassId);
    QVERIFY(m_object);

    // D:\ with a three-level tree, hidden entries, a pipe and links.
    m_drive = m_dir.filePath(QStringLiteral("drive"));
    QDir d;
    QVERIFY(d.mkpath(m_drive + QStringLiteral("/A/B/C")));
    QVERIFY(d.mkpath(m_drive + QStringLiteral("/Z")));
    QVERIFY(d.mkpath(m_drive + QStringLiteral("/.git")));
    for (const char* file : {"COMPANY", "vorlen.exe", "notes.txt", ".hidden.txt", "A/a1.txt", "A/vorlen.exe",
                             "A/B/b1.txt", "A/B/C/c1.txt", "Z/z1.txt", ".git/g.txt"})
        touch(m_drive + QLatin1Char('/') + QLatin1String(file));
    // Links with relative targets: one to a file, one to folder A, one to a missing name; the pipe
    // is a named FIFO.
    QVERIFY(QFile::link(QStringLiteral("notes.txt"), m_drive + QStringLiteral("/linkfile.txt")));
    QVERIFY(QFile::link(QStringLiteral("A"), m_drive + QStringLiteral("/linkdir")));
    QVERIFY(QFile::link(QStringLiteral("missing"), m_drive + QStringLiteral("/dangling.txt")));
    QCOMPARE(::mkfifo(QFile::encodeName(m_drive + QStringLiteral("/pipe.txt")).constData(), 0600), 0);
}

void tst_drivewalk::init()
{
    // The first entry maps / as C:, so the second, the test tree, is D:; getLogSysDrive rewrites
    // the table, so it is restored before each test.
    writeMountTable(QStringLiteral("/dev/sda1 / ext4 rw 0 0\n/dev/sdz1 %1 ext4 rw 0 0\n").arg(m_drive));
    m_object->put(QStringLiteral("SearchStopDll"), Variant(false));
}

void tst_drivewalk::writeMountTable(const QString& text)
{
    // The file is truncated on each write, and the environment variable is set after the table is
    // written.
    const QString path = m_dir.filePath(QStringLiteral("mounts"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    qputenv("QUILLAR_MOUNT_TABLE", QFile::encodeName(path));
}

// Calls by name through callByRef, which passes the arguments by reference.
Variant tst_drivewalk::getAllFiles(const QString& path, const QString& filespec, bool recurse)
{
    Args args{Variant(path), Variant(filespec), Variant(recurse)};
    return m_object->callByRef(QStringLiteral("GetAllFiles"), args);
}

void tst_drivewalk::members()
{
    // Names resolve to DISPIDs 1 to 3, and the lowercase lookup of the flag shows name lookup
    // ignores case.
    QCOMPARE(m_object->className(), QStringLiteral("filesech"));
    QCOMPARE(m_object->idOfName(QStringLiteral("searchstopdll")), 1);
    QCOMPARE(m_object->idOfName(QStringLiteral("GetLogSysDrive")), 2);
    QCOMPARE(m_object->idOfName(QStringLiteral("GetAllFiles")), 3);

    // A new object starts with the flag clear; the flag reads back what was put, by DISPID too.
    const ObjectRef fresh = automation::createObject(QStringLiteral("Drivewalk.filesech"));
    QCOMPARE(fresh->get(QStringLiteral("SearchStopDll")), Variant(false));
    Args none;
    // A property put and get through DISPID 1 alone, without the name.
    fresh->invoke(1, Invoke::PropertyPut, none, Variant(true));
    QCOMPARE(fresh->invoke(1, Invoke::PropertyGet, none), Variant(true));
}

void tst_drivewalk::getLogSysDrive_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expected");
    // Letters follow table order: / is C and the optical drive takes D but is not listed, so the
    // second fixed drive is E, giving "CE".
    QTest::addRow("C fixed, D optical, E fixed")
        << "/dev/sda1 / ext4 rw 0 0\n/dev/sr0 /media/cd iso9660 ro 0 0\n/dev/sdb1 /data ext4 rw 0 0\n"
        << "CE";
    // The nfs and tmpfs entries take no letter at all, so the xfs drive is D and the result is
    // "CD".
    QTest::addRow("network and memory file systems left out")
        << "/dev/sda1 / ext4 rw 0 0\nsrv:/x /mnt/nfs nfs rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n/dev/sdb1 /d xfs "
           "rw 0 0\n"
        << "CD";
    QTest::addRow("root only") << "overlay / overlay rw 0 0\n"
                               << "C";
}

void tst_drivewalk::getLogSysDrive()
{
    QFETCH(QString, table);
    QFETCH(QString, expected);
    writeMountTable(table);
    // The same answer by name and by DISPID 2.
    QCOMPARE(m_object->call(QStringLiteral("GetLogSysDrive")), Variant(expected));
    Args none;
    QCOMPARE(m_object->invoke(2, Invoke::Method, none), Variant(expected));
}

void tst_drivewalk::getAllFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("filespec");
    QTest::addColumn<bool>("recurse");
    QTest::addColumn<QStringList>("expected");

    // Masks ignore case: "company" finds COMPANY, listed as its name is on disk.
    QTest::addRow("drive without backslash") << "D:"
                                             << "company" << false << QStringList{"D:\\COMPANY"};
    QTest::addRow("drive with backslash") << "D:\\"
                                          << "company" << false << QStringList{"D:\\COMPANY"};
    QTest::addRow("masks in mask order") << "D:\\"
                                         << "notes.txt;company;vorlen.exe" << false
                                         << QStringList{"D:\\notes.txt", "D:\\COMPANY", "D:\\vorlen.exe"};
    // Matching runs once per mask, so a file both masks match is listed twice.
    QTest::addRow("file matching two masks is listed twice")
        << "D:\\"
        << "*.exe;VORLEN.*" << false << QStringList{"D:\\vorlen.exe", "D:\\vorlen.exe"};
    QTest::addRow("mask matching nothing adds nothing")
        << "D:\\"
        << "vlw.exe;company" << false << QStringList{"D:\\COMPANY"};
    QTest::addRow("no recursion: own folder only")
        << "D:\\"
        << "*.txt" << false << QStringList{"D:\\linkfile.txt", "D:\\notes.txt"};
    // Each folder's files come before its subfolders, and a subfolder's whole tree before the next
    // subfolder: A, B and C before Z.
    QTest::addRow("three levels, depth first")
        << "D:\\"
        << "*.txt" << true << QStringList{"D:\\linkfile.txt", "D:\\notes.txt",       "D:\\A\\a1.txt",
                                          "D:\\A\\B\\b1.txt", "D:\\A\\B\\C\\c1.txt", "D:\\Z\\z1.txt"};
    QTest::addRow("each folder grouped by mask")
        << "D:\\"
        << "*.exe;*1.txt" << true << QStringList{"D:\\vorlen.exe",   "D:\\A\\vorlen.exe",   "D:\\A\\a1.txt",
                                                 "D:\\A\\B\\b1.txt", "D:\\A\\B\\C\\c1.txt", "D:\\Z\\z1.txt"};
    QTest::addRow("question mark is one character")
        << "D:\\"
        << "?1.txt" << true
        << QStringList{"D:\\A\\a1.txt", "D:\\A\\B\\b1.txt", "D:\\A\\B\\C\\c1.txt", "D:\\Z\\z1.txt"};
    // "*.*" also matches a name with no dot, COMPANY; hidden entries, the pipe and the dangling
    // link are left out, while the link to a file is listed.
    QTest::addRow("star dot star lists every plain file")
        << "D:\\"
        << "*.*" << false
        << QStringList{"D:\\COMPANY", "D:\\linkfile.txt", "D:\\notes.txt", "D:\\vorlen.exe"};
    QTest::addRow("trailing dot: names without extension") << "D:\\"
                                                           << "*." << false << QStringList{"D:\\COMPANY"};
    QTest::addRow("hidden files and folders are not listed") << "D:\\"
                                                             << "*hidden*;g.txt" << true << QStringList{};
    QTest::addRow("link to a folder is not followed") << "D:\\"
                                                      << "a1.txt" << true << QStringList{"D:\\A\\a1.txt"};
    QTest::addRow("pipes and dangling links are not plain files")
        << "D:\\"
        << "pipe.txt;dangling.txt" << true << QStringList{};
    // The folder part keeps the caller's spelling, d:\a\b, while names found below it keep their
    // spelling on disk, C.
    QTest::addRow("folder spelled in another case keeps the caller's spelling")
        << "d:\\a\\b"
        << "*" << true << QStringList{"d:\\a\\b\\b1.txt", "d:\\a\\b\\C\\c1.txt"};
    QTest::addRow("sub-folder given with backslash") << "D:\\Z\\"
                                                     << "*" << false << QStringList{"D:\\Z\\z1.txt"};
    // Each unusable path gives an empty collection, not an error.
    QTest::addRow("path that does not exist") << "D:\\nowhere"
                                              << "*" << true << QStringList{};
    QTest::addRow("drive that does not exist") << "Q:\\"
                                               << "*" << true << QStringList{};
    QTest::addRow("a file, not a folder") << "D:\\notes.txt"
                                          << "*" << true << QStringList{};
    QTest::addRow("empty filespec") << "D:\\"
                                    << "" << true << QStringList{};
    // Empty masks between separators are ignored rather than matching everything.
    QTest::addRow("empty masks between separators") << "D:\\"
                                                    << ";company;" << false << QStringList{"D:\\COMPANY"};
}

void tst_drivewalk::getAllFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, filespec);
    QFETCH(bool, recurse);
    QFETCH(QStringList, expected);

    // Even an empty result is a non-null collection object; only a stop before the search gives a
    // null one.
    const Variant result = getAllFiles(path, filespec, recurse);
    QVERIFY(result.isObject());
    QVERIFY(result.objectValue());
    QCOMPARE(paths(result), expected);
}

// Calls by DISPID 3 and checks that none of the three arguments was changed.
void tst_drivewalk::getAllFilesLeavesArguments()
{
    Args args{Variant(QStringLiteral("D:")), Variant(QStringLiteral("company")), Variant(true)};
    const Variant result = m_object->invoke(3, Invoke::Method, args);
    QCOMPARE(paths(result), QStringList{"D:\\COMPANY"});
    QCOMPARE(args[0], Variant(QStringLiteral("D:")));
    QCOMPARE(args[1], Variant(QStringLiteral("company")));
    QCOMPARE(args[2], Variant(true));
}

void tst_drivewalk::collectionMembers()
{
    const ObjectRef files =
        automation::toObject(getAllFiles(QStringLiteral("D:\\"), QStringLiteral("*.txt"), false));
    // Count comes back as a 32-bit integer.
    QCOMPARE(files->get(QStringLiteral("Count")), Variant(int32_t(2)));
    // Items are indexed from 1; Item also accepts a 16-bit index.
    QCOMPARE(files->value({Variant(int32_t(1))}), Variant(QStringLiteral("D:\\linkfile.txt")));
    QCOMPARE(files->call(QStringLiteral("Item"), {Variant(int16_t(2))}),
             Variant(QStringLiteral("D:\\notes.txt")));
    // Index 0 and index 3, one past Count, each raise InvalidProcedureCall.
    for (const int32_t bad : {0, 3}) {
        try {
            files->value({Variant(bad)});
            QFAIL("index out of range accepted");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), basic::err::InvalidProcedureCall);
        }
    }
}

void tst_drivewalk::stopBeforeSearch()
{
    m_object->put(QStringLiteral("SearchStopDll"), Variant(true));
    // With the flag already set the call returns an object variant holding a null object.
    const Variant result = getAllFiles(QStringLiteral("D:\\"), QStringLiteral("*"), true);
    QVERIFY(result.isObject());
    QVERIFY(!result.objectValue());
    // The flag stays set until the caller clears it.
    QCOMPARE(m_object->get(QStringLiteral("SearchStopDll")), Variant(true));
}

// The caller's stop button, pressed while the third folder is entered: the files
// of the first two folders come back, nothing after them.
void tst_drivewalk::stopDuringSearch()
{
    // With "*" recursive: four files at D:\, two in A, then one each in B, C and Z, nine in all.
    const QStringList all = paths(getAllFiles(QStringLiteral("D:\\"), QStringLiteral("*"), true));
    QCOMPARE(all.size(), 9);

    PumpCounter counter([this](int pass) {
        if (pass == 3)
            m_object->put(QStringLiteral("SearchStopDll"), Variant(true));
    });
    const Variant result = getAllFiles(QStringLiteral("D:\\"), QStringLiteral("*"), true);
    QVERIFY(result.objectValue());
    // D:\ and D:\A were searched; the stop came on entering D:\A\B.
    QCOMPARE(paths(result), all.mid(0, 6));
    QCOMPARE(paths(result).last(), QStringLiteral("D:\\A\\vorlen.exe"));
    QCOMPARE(m_object->get(QStringLiteral("SearchStopDll")), Variant(true));
}

void tst_drivewalk::pumpsOncePerFolder()
{
    // The callback does nothing; only the number of passes is checked.
    PumpCounter counter([](int) {});
    getAllFiles(QStringLiteral("D:\\"), QStringLiteral("*"), true);
    QCOMPARE(counter.passes(), 5); // D:\, A, B, C, Z
    getAllFiles(QStringLiteral("D:\\"), QStringLiteral("*"), false);
    QCOMPARE(counter.passes(), 6);
}

// A folder removed after its parent was listed contributes nothing; the search goes on.
void tst_drivewalk::folderVanishingDuringSearch()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("one")));
    QDir().mkpath(dir.filePath(QStringLiteral("two")));
    QDir().mkpath(dir.filePath(QStringLiteral("three")));
    for (const char* f : {"one/1.txt", "two/2.txt", "three/3.txt"})
        touch(dir.filePath(QLatin1String(f)));
    // Removes "two" on pass 2, after the root was listed and before "two" is entered.
    PumpCounter counter([&dir](int pass) {
        if (pass == 2)
            QDir(dir.filePath(QStringLiteral("two"))).removeRecursively();
    });
    const QString root = dir.path();
    QCOMPARE(paths(getAllFiles(root, QStringLiteral("*.txt"), true)),
             (QStringList{root + "\\one\\1.txt", root + "\\three\\3.txt"}));
}

void tst_drivewalk::unreadableFolder()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("closed")));
    QDir().mkpath(dir.filePath(QStringLiteral("open")));
    touch(dir.filePath(QStringLiteral("closed/secret.txt")));
    touch(dir.filePath(QStringLiteral("open/plain.txt")));
    // All permission bits are cleared, so listing the folder fails.
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("closed")), QFileDevice::Permissions()));
    // Mode bits do not keep root out, so the permissions are restored first, leaving the temporary
    // folder removable, and the test is skipped.
    if (::geteuid() == 0) {
        QFile::setPermissions(dir.filePath(QStringLiteral("closed")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QUILLAR_SKIP_FOR_MACHINE(
            "mode bits do not keep root out of a folder; the folder-that-vanished and not-a-folder cases "
            "cover "
            "a listing that fails");
    }
    const QString root = dir.path();
    QCOMPARE(paths(getAllFiles(root, QStringLiteral("*"), true)), QStringList{root + "\\open\\plain.txt"});
    // Searching the closed folder itself gives an empty collection.
    QCOMPARE(paths(getAllFiles(root + "\\closed", QStringLiteral("*"), true)), QStringList{});
    // Restored so the temporary folder can be deleted.
    QFile::setPermissions(dir.filePath(QStringLiteral("closed")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// /dev/shm is its own file system below /dev on most systems: a file there is not
// found by a search of /dev.
void tst_drivewalk::staysOnItsFileSystem()
{
    struct stat dev
    {
    }, shm{};
    // Skips unless /dev/shm exists, is writable, and has a different device number from /dev, i.e.
    // is a separate file system.
    if (::stat("/dev", &dev) != 0 || ::stat("/dev/shm", &shm) != 0 || dev.st_dev == shm.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        QUILLAR_SKIP_FOR_MACHINE("no writable separate file system at /dev/shm");
    // The process id in the name keeps concurrent runs from finding each other's file.
    const QString name = QStringLiteral("quillar-drivewalk-%1.probe").arg(QCoreApplication::applicationPid());
    touch(QStringLiteral("/dev/shm/") + name);
    const QStringList inside = paths(getAllFiles(QStringLiteral("/dev/shm"), name, true));
    const QStringList across = paths(getAllFiles(QStringLiteral("/dev"), name, true));
    QFile::remove(QStringLiteral("/dev/shm/") + name);
    // The caller's forward-slash path is kept and a backslash is appended before the name.
    QCOMPARE(inside, QStringList{"/dev/shm\\" + name});
    QCOMPARE(across, QStringList{});
}

void tst_drivewalk::starOverLargeTree()
{
    QTemporaryDir dir;
    int expected = 0;
    // 40 folders of 25 files each give 1000 files.
    for (int i = 0; i < 40; ++i) {
        const QString folder = dir.filePath(QStringLiteral("f%1/g").arg(i));
        QVERIFY(QDir().mkpath(folder));
        for (int j = 0; j < 25; ++j, ++expected)
            touch(folder + QStringLiteral("/file%1.dat").arg(j));
    }
    // A deep chain, and links back up it that must not be walked.
    QString deep = dir.filePath(QStringLiteral("deep"));
    // 150 more levels with one file each, 1150 files in all; links back to the root at levels 0,
    // 50 and 100 would add files, or loop, if the walk followed them.
    for (int level = 0; level < 150; ++level) {
        deep += QStringLiteral("/d");
        QVERIFY(QDir().mkpath(deep));
        touch(deep + QStringLiteral("/x"));
        ++expected;
        if (level % 50 == 0)
            QVERIFY(QFile::link(dir.path(), deep + QStringLiteral("/up")));
    }
    const Variant result = getAllFiles(dir.path(), QStringLiteral("*"), true);
    QCOMPARE(automation::toObject(result)->get(QStringLiteral("Count")), Variant(int32_t(expected)));
}

// Names that are not UTF-8 (a share written by Windows: Latin-1 bytes) come back as
// the listing gives them: two such folders stay two, and each path found opens.
void tst_drivewalk::namesAsListed()
{
    // Names are made from raw bytes through open handles, so nothing converts them between
    // encodings on the way to disk.
    QTemporaryDir dir;
    const int root = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(root >= 0);
    for (const char* folder : {"caf\xE9", "caf\xE8"}) {
        const int fd = makeFolderAt(root, folder);
        QVERIFY(fd >= 0);
        touchAt(fd, "in.txt");
        ::close(fd);
    }
    touchAt(root, "r\xE9sum\xE9.txt");
    touchAt(root, "\xC3\xA9t\xC3\xA9.txt"); // UTF-8: the characters themselves
    ::close(root);

    const QString top = dir.path();
    const QStringList found = paths(getAllFiles(top, QStringLiteral("*.txt"), true));
    // Converts bytes with fileNameText, the same conversion the returned paths are expected to
    // use.
    const auto text = [](const char* bytes) { return basic::fileNameText(QByteArray(bytes)); };
    // The root's two files come before the two folders' files; the two folders give two distinct
    // paths.
    QCOMPARE(found, (QStringList{top + "\\" + text("r\xE9sum\xE9.txt"), top + QStringLiteral("\\été.txt"),
                                 top + "\\" + text("caf\xE8") + "\\in.txt",
                                 top + "\\" + text("caf\xE9") + "\\in.txt"}));
    // Each path found must open again, showing its text form leads back to the same name on disk.
    for (const QString& path : found) {
        basic::SequentialFile file;
        file.open(path, basic::OpenMode::Input);
        QVERIFY2(file.isOpen(), qPrintable(path));
    }
}

// A tree deeper than any path may be long: the files at every depth are found.
void tst_drivewalk::depthBeyondThePathLimit()
{
    QTemporaryDir dir;
    // Each level adds "/d", so 10000 levels make a path of more than 20000 bytes.
    constexpr int Depth = 10000;
    int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(folder >= 0);
    // Only one folder handle is open at a time: each level is opened before the previous one is
    // closed.
    for (int level = 1; level <= Depth; ++level) {
        const int next = makeFolderAt(folder, "d");
        ::close(folder);
        QVERIFY(next >= 0);
        folder = next;
        // Level 2501 is already past 5000 bytes of path; the second file sits at the bottom.
        if (level == 2501 || level == Depth)
            touchAt(folder, "deep.txt");
    }
    ::close(folder);

    const QStringList found = paths(getAllFiles(dir.path(), QStringLiteral("deep.txt"), true));
    // Removed before any compare can end the test early; the chain is removed one name at a time.
    removeChain(dir.path(), "d");
    QCOMPARE(found.size(), 2);
    QString folders;
    // Builds the expected backslash path level by level and checks the first file when it reaches
    // level 2501.
    for (int level = 1; level <= Depth; ++level) {
        folders += QStringLiteral("\\d");
        if (level == 2501)
            QCOMPARE(found.at(0), dir.path() + folders + QStringLiteral("\\deep.txt"));
    }
    QCOMPARE(found.at(1), dir.path() + folders + QStringLiteral("\\deep.txt"));
}

// A deep folder moved elsewhere while the search is far below it: its files found so
// far stay, and its parent's other folders are still searched.
void tst_drivewalk::deepFolderMovedAwayDuringSearch()
{
    QTemporaryDir dir;
    QString chain = dir.filePath(QStringLiteral("X/deep"));
    for (int level = 0; level < 40; ++level)
        chain += QStringLiteral("/d");
    QVERIFY(QDir().mkpath(chain));
    touch(chain + QStringLiteral("/g.txt"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("X/later"))));
    touch(dir.filePath(QStringLiteral("X/later/f.txt")));

    // Passes: the call's own, X, deep, then each d.
    PumpCounter counter([&dir](int pass) {
        // Pass 1 is the top folder, 2 X, 3 deep, then one per d, so pass 20 comes 17 levels below
        // deep, where deep is moved out of X.
        if (pass == 20)
            QDir().rename(dir.filePath(QStringLiteral("X/deep")), dir.filePath(QStringLiteral("moved")));
    });
    const QString top = dir.path();
    // g.txt keeps the path it was walked under, not where its folder was moved to.
    QString found = top + QStringLiteral("\\X\\deep");
    for (int level = 0; level < 40; ++level)
        found += QStringLiteral("\\d");
    // The file below the moved folder is still found, and then X's other folder, later, is still
    // searched.
    QCOMPARE(paths(getAllFiles(top, QStringLiteral("*.txt"), true)),
             (QStringList{found + QStringLiteral("\\g.txt"), top + QStringLiteral("\\X\\later\\f.txt")}));
}

QTEST_GUILESS_MAIN(tst_drivewalk)
#include "tst_drivewalk.moc"
