// One reading of a file kept privately: its bounds while it is taken, its
// identity, its readings, and how the file on disk compares with it afterwards.
#include "platform/basic/FileSnapshot.h"
#include "platform/basic/RuntimeError.h"
#include "tests/support/BytesRead.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace basic;

Q_DECLARE_METATYPE(basic::FileSnapshot::OnDisk)

namespace {

QString write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QStringList linesOf(const FileSnapshot& snapshot)
{
    QStringList lines;
    const auto file = snapshot.open();
    while (!file->eof())
        lines << file->lineInput();
    return lines;
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

} // namespace

class TestFileSnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What is taken: no more lines than the bound, no line past the limit; the
    // line ends and the mark as every reader counts them.
    void bounds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("pastLineCount");
        QTest::addColumn<QByteArray>("taken");

        // At most 3 lines of at most 5 bytes.
        QTest::addRow("three lines") << QByteArray("a\r\nb\r\nc\r\n") << false
                                     << QByteArray("a\r\nb\r\nc\r\n");
        QTest::addRow("three lines, the last without its end")
            << QByteArray("a\nb\nc") << false << QByteArray("a\nb\nc");
        QTest::addRow("a fourth line is not taken")
            << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\n") << true << QByteArray("a\r\nb\r\nc\r\n");
        QTest::addRow("CR alone ends lines too")
            << QByteArray("a\rb\rc\rd") << true << QByteArray("a\rb\rc\r");
        QTest::addRow("a line of exactly the limit")
            << QByteArray("12345\r\n") << false << QByteArray("12345\r\n");
        QTest::addRow("the mark is no part of the first line") << QByteArray("\xEF\xBB\xBF"
                                                                             "12345\r\n")
                                                               << false
                                                               << QByteArray("\xEF\xBB\xBF"
                                                                             "12345\r\n");
        QTest::addRow("empty") << QByteArray() << false << QByteArray();
    }

    void bounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, pastLineCount);
        QFETCH(QByteArray, taken);
        QTemporaryDir dir;
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), bytes);
        const auto s = FileSnapshot::take(path, Links::Follow, SnapshotBounds{3, 5});
        QCOMPARE(s->pastLineCount(), pastLineCount);
        QCOMPARE(s->bytes(), taken);
        QCOMPARE(s->identity().sha256, QCryptographicHash::hash(taken, QCryptographicHash::Sha256));
    }

    // A line past the limit is refused as soon as it is read that far: nothing of
    // the rest of the file is read.
    void lineTooLongIsRefusedWhileTaken()
    {
        QTemporaryDir dir;
        const QByteArray endless = "a\r\n" + QByteArray(64 * 1024 * 1024, 'x');
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), endless);
        const int64_t before = testsupport::bytesReadByThisProcess();
        try {
            FileSnapshot::take(path, Links::Follow, SnapshotBounds{32000, 1024 * 1024});
            QFAIL("taken");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), err::OutOfStringSpace);
            QVERIFY2(e.description().contains(path), qPrintable(e.description()));
        }
        const int64_t read = testsupport::bytesReadByThisProcess() - before;
        if (before >= 0)
            QVERIFY2(read < 2 * 1024 * 1024, qPrintable(QString::number(read)));
    }

    // Missing, a folder, a FIFO, a link where links are refused: as any reading
    // of a file is refused.
    void refusedFiles()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QString file = write(dir.filePath(QStringLiteral("f.csv")), "a\r\n");
        const QString link = dir.filePath(QStringLiteral("link.csv"));
        QVERIFY(QFile::link(file, link));
        const auto numberOf = [](const QString& path, Links links) {
            try {
                FileSnapshot::take(path, links, {});
            } catch (const RuntimeError& e) {
                return e.number();
            }
            return 0;
        };
        QCOMPARE(numberOf(dir.filePath(QStringLiteral("missing.csv")), Links::Follow), err::FileNotFound);
        QCOMPARE(numberOf(fifo, Links::Follow), err::PathFileAccessError);
        QCOMPARE(numberOf(link, Links::Refuse), err::PathFileAccessError);
        QCOMPARE(numberOf(link, Links::Follow), 0);
    }

    // Past the memory limit the bytes go to a private temporary file, which has no
    // name and goes with the snapshot; the readings are the same.
    void largeFileHeldInATemporaryFile()
    {
        QTemporaryDir dir;
        QByteArray bytes;
        for (int i = 0; i < 20000; ++i)
            bytes += "I,C" + QByteArray::number(i) + ",01/12/2026,P1,1,10\r\n";
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), bytes);
        const int descriptors = openDescriptors();
        {
            const auto s = FileSnapshot::take(path, Links::Follow, SnapshotBounds{32000, 1024 * 1024}, 4096);
            QVERIFY(!s->heldInMemory());
            QCOMPARE(s->bytes(), bytes);
            const QStringList lines = linesOf(*s);
            QCOMPARE(lines.size(), 20000);
            QCOMPARE(lines.last(), QStringLiteral("I,C19999,01/12/2026,P1,1,10"));
            QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("quillar-snapshot-*")}), QStringList());
        }
        QCOMPARE(openDescriptors(), descriptors);
        const auto small = FileSnapshot::take(path, Links::Follow, {});
        QVERIFY(small->heldInMemory());
    }

    // Each reading has its own position, and reads what was taken whatever the
    // file holds since, in the encoding judged once when it was taken.
    void readingsAreOfWhatWasTaken()
    {
        QTemporaryDir dir;
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), "R\xC3\xA9"
                                                                          "f,1\r\nb,2\r\n");
        const auto s = FileSnapshot::take(path, Links::Follow, {});
        QCOMPARE(s->encoding(), TextEncoding::Utf8);
        write(path, "R\xE9"
                    "f,9\r\n"); // Windows-1252 now, and other values
        const auto first = s->open();
        QCOMPARE(first->lineInput(), QStringLiteral("R\u00e9f,1"));
        const auto second = s->open();
        QCOMPARE(second->lineInput(), QStringLiteral("R\u00e9f,1"));
        QCOMPARE(first->lineInput(), QStringLiteral("b,2"));
        QVERIFY(first->eof());
        QCOMPARE(s->compareWithDisk(), FileSnapshot::OnDisk::Changed);
    }

    // A file marked as UTF-16 (a spreadsheet's "Unicode" text) is read as the
    // sheet shows it, its lines and commas where they are; the bytes taken stay
    // the file's own (its digest, and the copy written out); held in memory or,
    // past the limit, in a temporary file alike.
    void utf16IsReadAsUtf16_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<qint64>("memoryLimit");
        for (const char* codec : {"UTF-16LE", "UTF-16BE"}) {
            QTest::addRow("%s", codec)
                << QString::fromLatin1(codec) << qint64(FileSnapshot::DefaultMemoryLimit);
            QTest::addRow("%s past the memory limit", codec) << QString::fromLatin1(codec) << qint64(1000);
        }
    }

    void utf16IsReadAsUtf16()
    {
        QFETCH(QString, codec);
        QFETCH(qint64, memoryLimit);
        QStringList lines{QStringLiteral("I,CAF\u00c9,\u0141\u00f3d\u017a,12.50"),
                          QStringLiteral("I,B,\U0001F600,1")};
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("I,ACME01,Line %1,4.99").arg(i);
        auto encode = QStringEncoder(codec == QLatin1String("UTF-16LE") ? QStringConverter::Utf16LE
                                                                        : QStringConverter::Utf16BE,
                                     QStringConverter::Flag::WriteBom);
        const QByteArray bytes = encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QTemporaryDir dir;
        const QString path = write(dir.filePath(QStringLiteral("u.csv")), bytes);
        const auto s =
            FileSnapshot::take(path, Links::Follow, SnapshotBounds{32000, 1024 * 1024}, memoryLimit);
        QCOMPARE(linesOf(*s), lines);
        QCOMPARE(s->encoding(), TextEncoding::Utf8);
        QCOMPARE(s->lineCount(), qint64(lines.size()));
        QVERIFY(!s->empty());
        QCOMPARE(s->bytes(), bytes);
        QCOMPARE(s->identity().sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
        QCOMPARE(s->compareWithDisk(), FileSnapshot::OnDisk::Same);
        QCOMPARE(s->heldInMemory(), memoryLimit > 1000);
        const QString copy = dir.filePath(QStringLiteral("copy.csv"));
        s->writeTo(copy);
        QFile written(copy);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), bytes);

        // Bounded as any file, on its lines as read.
        const auto bounded = FileSnapshot::take(path, Links::Follow, SnapshotBounds{3, 1024 * 1024});
        QVERIFY(bounded->pastLineCount());
        QCOMPARE(linesOf(*bounded), lines.mid(0, 3));
        QVERIFY_THROWS_EXCEPTION(RuntimeError,
                                 FileSnapshot::take(path, Links::Follow, SnapshotBounds{0, 10}));
        // Nothing but the mark is an empty file.
        const QString markOnly = write(dir.filePath(QStringLiteral("m.csv")), bytes.left(2));
        QVERIFY(FileSnapshot::take(markOnly, Links::Follow, {})->empty());
    }

    // What the snapshot says of the file's characters, for its reader to refuse.
    void formsAndMixedEncodings()
    {
        QTemporaryDir dir;
        const QString utf32 =
            write(dir.filePath(QStringLiteral("a.csv")), QByteArray("\xFF\xFE\0\0I\0\0\0", 8));
        QCOMPARE(int(FileSnapshot::take(utf32, Links::Follow, {})->form()), int(TextForm::Utf32));
        const QString mixed =
            write(dir.filePath(QStringLiteral("b.csv")), "Caf\xC3\xA9 order,1\r\nb,2\r\n\xA3"
                                                         "5,3\r\n");
        const auto s = FileSnapshot::take(mixed, Links::Follow, {});
        QVERIFY(s->mixedEncodings());
        QCOMPARE(s->firstLineNotUtf8(), qint64(3));
        QCOMPARE(s->lineCount(), qint64(3));
    }

    void identityOfTheFileRead()
    {
        QTemporaryDir dir;
        const QByteArray bytes = "a,b\r\n";
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), bytes);
        const auto s = FileSnapshot::take(path, Links::Follow, {});
        struct stat st
        {
        };
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        QCOMPARE(s->identity().device, uint64_t(st.st_dev));
        QCOMPARE(s->identity().inode, uint64_t(st.st_ino));
        QCOMPARE(s->identity().size, int64_t(bytes.size()));
        QCOMPARE(s->identity().modifiedNs, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
        QCOMPARE(s->identity().digestHex(),
                 QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        QVERIFY(!s->empty());
    }

    void compareWithDisk_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<basic::FileSnapshot::OnDisk>("expected");
        QTest::addRow("untouched") << "none" << FileSnapshot::OnDisk::Same;
        QTest::addRow("the same bytes written again, a new time")
            << "same bytes" << FileSnapshot::OnDisk::Same;
        QTest::addRow("other bytes of the same size, the time set back")
            << "same size" << FileSnapshot::OnDisk::Changed;
        QTest::addRow("appended to") << "append" << FileSnapshot::OnDisk::Changed;
        QTest::addRow("emptied") << "empty" << FileSnapshot::OnDisk::Changed;
        QTest::addRow("renamed over by the same bytes") << "rename same" << FileSnapshot::OnDisk::Replaced;
        QTest::addRow("renamed over by other bytes") << "rename other" << FileSnapshot::OnDisk::Replaced;
        QTest::addRow("deleted") << "delete" << FileSnapshot::OnDisk::Gone;
        QTest::addRow("a folder in its place") << "folder" << FileSnapshot::OnDisk::Gone;
    }

    void compareWithDisk()
    {
        QFETCH(QString, change);
        QFETCH(basic::FileSnapshot::OnDisk, expected);
        QTemporaryDir dir;
        const QByteArray bytes = "I,C001,1\r\n";
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), bytes);
        const auto s = FileSnapshot::take(path, Links::Follow, {});
        const QString other = dir.filePath(QStringLiteral("other"));
        if (change == QLatin1String("same bytes")) {
            write(path, bytes);
        } else if (change == QLatin1String("same size")) {
            write(path, "I,C009,1\r\n");
            const timespec times[2] = {
                {0, UTIME_OMIT},
                {time_t(s->identity().modifiedNs / 1000000000), long(s->identity().modifiedNs % 1000000000)}};
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
        } else if (change == QLatin1String("append")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write("x");
        } else if (change == QLatin1String("empty")) {
            write(path, QByteArray());
        } else if (change.startsWith(QLatin1String("rename"))) {
            write(other, change.endsWith(QLatin1String("same")) ? bytes : QByteArray("I,E001,5\r\n"));
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        } else if (change == QLatin1String("delete")) {
            QVERIFY(QFile::remove(path));
        } else if (change == QLatin1String("folder")) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
        }
        QCOMPARE(s->compareWithDisk(), expected);
    }

    // The bytes taken, written out where the file is to be filed: never over a
    // file, never through a link.
    void writtenTo()
    {
        QTemporaryDir dir;
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), "a\r\nb\r\n");
        const auto s = FileSnapshot::take(path, Links::Follow, {});
        write(path, "changed");
        const QString target = dir.filePath(QStringLiteral("filed.csv"));
        s->writeTo(target);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("a\r\nb\r\n"));
        try {
            s->writeTo(target);
            QFAIL("written over a file");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), err::PathFileAccessError);
            QVERIFY2(e.description().contains(target), qPrintable(e.description()));
        }
        const QString link = dir.filePath(QStringLiteral("link.csv"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere.csv")), link));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, s->writeTo(link));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("nowhere.csv"))));
    }
};

QTEST_GUILESS_MAIN(TestFileSnapshot)
#include "tst_filesnapshot.moc"
