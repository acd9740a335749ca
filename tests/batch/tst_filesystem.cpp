// The file-system work of batch mode: listing, names, creation dates, the same
// folder however it is written, and a move that never loses the file.
#include "tests/support/MachineSkip.h"
#include "tests/batch/BatchRig.h"

#include "platform/basic/RuntimeError.h"
#include "platform/shell/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using batchtest::readFile;
using batchtest::writeFile;

namespace {

// Reduces a listing to its names in the order listFiles returned them, so a whole listing is
// checked with one QStringList comparison.
QStringList nameList(const std::vector<shell::FileEntry>& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out << e.name;
    return out;
}

} // namespace

// Each slot works in a QTemporaryDir of its own, so no row sees another's files, and each checks
// the shell functions against real files rather than mocked ones.
class TestFileSystem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsFilesInAStableOrder()
    {
        QTemporaryDir dir;
        // Each file holds its own name as its content, which is how "b.csv" comes to be 5 bytes
        // long in the size check below.
        for (const char* name : {"b.csv", "A.csv", "a.txt", ".hidden", "c"})
            writeFile(dir.filePath(QLatin1String(name)), name);
        // A folder whose name looks like a CSV file: its absence from the expected list shows that
        // listFiles returns files only.
        QDir(dir.path()).mkdir(QStringLiteral("sub.csv"));
        const auto entries = shell::listFiles(dir.path());
        // The hidden file is listed and the folder is not; four of the five entries are ordered
        // the same by plain or case-blind comparison, so this fixes the order only as far as these
        // names go.
        QCOMPARE(nameList(entries), (QStringList{".hidden", "A.csv", "a.txt", "b.csv", "c"}));
        // Index 3 is "b.csv" in the expected order: 5 bytes, and its path is the folder joined
        // with the name.
        QCOMPARE(entries[3].size, int64_t(5));
        QCOMPARE(entries[3].path, dir.filePath(QStringLiteral("b.csv")));
        // The folder found in any case and with "\".
        QCOMPARE(nameList(shell::listFiles(dir.path().toUpper().replace(QLatin1Char('/'), QLatin1Char('\\')) +
                                           QStringLiteral("\\"))),
                 nameList(entries));
        // A missing folder and a blank path must both yield an empty listing and not throw, since
        // a throw would fail the slot.
        QVERIFY(shell::listFiles(dir.filePath(QStringLiteral("none"))).empty());
        QVERIFY(shell::listFiles(QStringLiteral("  ")).empty());
    }

    // The creation date must always be valid: either a birth time no later than the modification
    // time, or the modification time itself.
    void creationTimeFallsBackToModification()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.csv"));
        writeFile(file, "x");
        const auto entry = shell::fileEntry(file);
        QVERIFY(entry);
        QVERIFY(entry->created.isValid());
        QVERIFY(entry->created <= entry->modified); // birth time, or the modification time itself
        // The standalone call must give the same date as the entry's field, so both paths read the
        // date the same way.
        QCOMPARE(shell::creationTime(file), entry->created);
        // A missing file gives an invalid QDateTime rather than an error.
        QVERIFY(!shell::creationTime(dir.filePath(QStringLiteral("none"))).isValid());
        QVERIFY(!shell::fileEntry(dir.path())); // a folder is no file
    }

    // Each row splits one path three ways: only the last extension is dropped ("a.b.csv" gives
    // "a.b"), a leading dot is no extension, backslashes separate like slashes, a doubled
    // separator collapses, the root keeps "/", and a bare name has an empty parent.
    void names_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::newRow("plain") << "/s/orders.csv"
                               << "orders"
                               << "orders.csv"
                               << "/s";
        QTest::newRow("last extension only") << "/s/a.b.csv"
                                             << "a.b"
                                             << "a.b.csv"
                                             << "/s";
        QTest::newRow("no extension") << "/s/a"
                                      << "a"
                                      << "a"
                                      << "/s";
        QTest::newRow("dot file") << "/s/.profile"
                                  << ".profile"
                                  << ".profile"
                                  << "/s";
        QTest::newRow("backslashes") << "c:\\s\\x.txt"
                                     << "x"
                                     << "x.txt"
                                     << "c:\\s";
        QTest::newRow("doubled separator") << "/s//x.csv"
                                           << "x"
                                           << "x.csv"
                                           << "/s";
        QTest::newRow("root") << "/x.csv"
                              << "x"
                              << "x.csv"
                              << "/";
        QTest::newRow("bare name") << "x.csv"
                                   << "x"
                                   << "x.csv"
                                   << "";
    }
    void names()
    {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QCOMPARE(shell::baseName(path), base);
        QCOMPARE(shell::fileName(path), name);
        QCOMPARE(shell::parentFolder(path), parent);
    }

    // The blank row stands for a path of spaces (see the test below), and a missing folder never
    // counts as the same folder.
    void sameFolder_data()
    {
        QTest::addColumn<QString>("spelling"); // below the temporary folder; "" a blank path
        QTest::addColumn<bool>("same");
        QTest::newRow("as spelt") << "src" << true;
        QTest::newRow("trailing /") << "src/" << true;
        QTest::newRow("trailing \\") << "src\\" << true;
        QTest::newRow("other case") << "SRC" << true;
        QTest::newRow("through a link") << "link" << true;
        QTest::newRow("another folder") << "other" << false;
        QTest::newRow("missing") << "none" << false;
        QTest::newRow("blank") << "" << false;
    }
    void sameFolder()
    {
        QFETCH(QString, spelling);
        QFETCH(bool, same);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("src"));
        QDir(dir.path()).mkdir(QStringLiteral("other"));
        // The link's result is not checked; the "through a link" row depends on it having been
        // made.
        QFile::link(dir.filePath(QStringLiteral("src")), dir.filePath(QStringLiteral("link")));
        // An empty spelling becomes one space, so the blank case tests a whitespace path rather
        // than the temporary folder itself.
        const QString path =
            spelling.isEmpty() ? QStringLiteral(" ") : dir.path() + QLatin1Char('/') + spelling;
        // The reference side is always the folder as created, so each spelling is compared against
        // one fixed path.
        QCOMPARE(shell::sameFolder(path, dir.filePath(QStringLiteral("src"))), same);
    }

    void moveWithinOneFileSystem()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("a.csv"));
        // The target folder must exist first, and the move renames the file as well as relocating
        // it.
        const QString to = dir.filePath(QStringLiteral("sub/b.csv"));
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        writeFile(from, "content");
        shell::moveFile(from, to);
        QVERIFY(!QFile::exists(from));
        QCOMPARE(readFile(to), QByteArray("content"));
    }

    void moveNeverReplacesOrLoses_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("target taken") << "taken";
        QTest::newRow("target folder missing") << "folder";
        QTest::newRow("source missing") << "source";
    }
    // Every row must throw, and afterwards whatever existed before is untouched: the source keeps
    // "mine" and a taken target keeps "theirs".
    void moveNeverReplacesOrLoses()
    {
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("a.csv"));
        QString to = dir.filePath(QStringLiteral("b.csv"));
        // Only the "source missing" row leaves the source unwritten.
        if (failure != QLatin1String("source"))
            writeFile(from, "mine");
        if (failure == QLatin1String("taken"))
            writeFile(to, "theirs");
        if (failure == QLatin1String("folder"))
            to = dir.filePath(QStringLiteral("none/b.csv"));
        try {
            shell::moveFile(from, to);
            // Reached only if moveFile returned instead of throwing.
            QFAIL("the move did not fail");
        } catch (const basic::RuntimeError& e) {
            // The taken target is checked by its raw error number; the other two rows are checked
            // by named basic::err constants.
            const int expected = failure == QLatin1String("taken")    ? 58
                                 : failure == QLatin1String("folder") ? basic::err::PathNotFound
                                                                      : basic::err::FileNotFound;
            QCOMPARE(e.number(), expected);
        }
        if (failure != QLatin1String("source"))
            QCOMPARE(readFile(from), QByteArray("mine"));
        if (failure == QLatin1String("taken"))
            QCOMPARE(readFile(to), QByteArray("theirs"));
    }

    // Onto another file system the file is copied whole, then the source goes; a
    // taken target leaves both and no half copy behind.
    void moveAcrossFileSystems()
    {
        QTemporaryDir here;
        // /dev/shm is usually a memory file system on Linux; the slot skips when it is absent or
        // shares a device with the temporary folder, since the copy path would then never run.
        const QString otherRoot = QStringLiteral("/dev/shm");
        if (!QFileInfo(otherRoot).isDir() ||
            QStorageInfo(otherRoot).device() == QStorageInfo(here.path()).device())
            QUILLAR_SKIP_FOR_MACHINE("no second file system to move onto");
        QTemporaryDir there(otherRoot + QStringLiteral("/quillar-move-XXXXXX"));
        QVERIFY(there.isValid());
        const QString from = here.filePath(QStringLiteral("a.csv"));
        // 300000 bytes followed by "end", so a copy cut short loses the tail and fails the
        // comparison.
        QByteArray big(300000, 'x');
        big.append("end");
        writeFile(from, big);
        // Taken before any move, so the check at the end shows the copy kept the source's
        // modification time.
        const QDateTime modified = QFileInfo(from).lastModified();

        writeFile(there.filePath(QStringLiteral("taken.csv")), "theirs");
        QVERIFY_THROWS_EXCEPTION(basic::RuntimeError,
                                 shell::moveFile(from, there.filePath(QStringLiteral("taken.csv"))));
        QCOMPARE(readFile(from), big);
        // Hidden files are listed too, so a leftover partial copy would show up beside
        // "taken.csv".
        QCOMPARE(QDir(there.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"taken.csv"});

        const QString to = there.filePath(QStringLiteral("b.csv"));
        shell::moveFile(from, to);
        QVERIFY(!QFile::exists(from));
        QCOMPARE(readFile(to), big);
        QCOMPARE(QFileInfo(to).lastModified(), modified);
        // Only the moved file and the untouched taken file remain, with no temporary left behind.
        QCOMPARE(QDir(there.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"b.csv", "taken.csv"}));
    }
};

// Runs the tests with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestFileSystem)
#include "tst_filesystem.moc"
