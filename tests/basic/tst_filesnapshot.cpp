// One reading of a file kept privately: its bounds while it is taken, its
// identity, its readings, and how the file on disk compares with it afterwards.
#include "platform/basic/FileSnapshot.h"
#include "platform/basic/RuntimeError.h"
#include "tests/basic/FailingRead.h"
#include "tests/support/BytesRead.h"
#include "tests/support/MachineSkip.h"
#include "tests/support/LoweredCapabilities.h"
#include "tests/support/ScratchFileSystems.h"
#include "tests/support/SparseFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace basic;

// Registers OnDisk with Qt's type system so that compareWithDisk_data can use it as a test data
// column and QFETCH can read it back.
Q_DECLARE_METATYPE(basic::FileSnapshot::OnDisk)

namespace {

// Writes with truncation and stops the whole run with qFatal if the file cannot be opened or takes
// fewer bytes than given. No test then goes on against a partly written file. The path is returned
// so that a call can stand inside an initialiser.
QString write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Each call takes a new reading from open(), which starts at the first line whatever any other
// reading has consumed. Lines are collected until that reading reports its end.
QStringList linesOf(const FileSnapshot& snapshot)
{
    QStringList lines;
    const auto file = snapshot.open();
    while (!file->eof())
        lines << file->lineInput();
    return lines;
}

// The text's UTF-16 code units as bytes, with the mark: lone surrogates as they
// stand (no encoder writes them).
QByteArray utf16Bytes(const QString& text, bool littleEndian)
{
    // The byte order mark U+FEFF is put first, then each code unit is split into its high and low
    // byte. The littleEndian flag only decides the order of each pair.
    QByteArray bytes;
    // Iterating QChar by QChar yields each half of a surrogate pair as its own unit. A real pair
    // therefore still comes out as valid UTF-16, and a lone half is written as it stands.
    for (const QChar c : QString(QChar(0xFEFF)) + text) {
        const char16_t unit = c.unicode();
        const char high = char(unit >> 8);
        const char low = char(unit & 0xFF);
        // For example, the mark gives FF FE when littleEndian is set and FE FF when it is not, and
        // 'A' (0x0041) gives 41 00 or 00 41.
        bytes += littleEndian ? QByteArray{&low, 1} + QByteArray{&high, 1}
                              : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}

// Counts the entries of /proc/self/fd, so it is Linux-only. QDir::System is needed so that
// descriptors whose targets are not ordinary files are listed too. Callers compare two counts
// taken the same way, before and after a snapshot lives.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

} // namespace

// QtTest runs each slot in turn, feeding it one row at a time from the slot of the same name with
// _data appended.
class TestFileSnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What is taken: no more lines than the bound, no line past the limit; the
    // line ends and the mark as every reader counts them.
    void bounds_data()
    {
        // bytes is the file written, pastLineCount is the flag expected, and taken is the exact
        // prefix the snapshot must hold.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("pastLineCount");
        QTest::addColumn<QByteArray>("taken");

        // At most 3 lines of at most 5 bytes.
        QTest::addRow("three lines") << QByteArray("a\r\nb\r\nc\r\n") << false
                                     << QByteArray("a\r\nb\r\nc\r\n");
        // A last line with no line end still counts as one of the three, so the bound is met but
        // not passed.
        QTest::addRow("three lines, the last without its end")
            << QByteArray("a\nb\nc") << false << QByteArray("a\nb\nc");
        // The fourth line stops the taking. The three CR LF lines are kept with their ends, and
        // pastLineCount marks that more followed.
        QTest::addRow("a fourth line is not taken")
            << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\n") << true << QByteArray("a\r\nb\r\nc\r\n");
        // Lone CRs split "a\rb\rc\rd" into four lines, so "d" is the one past the bound.
        QTest::addRow("CR alone ends lines too")
            << QByteArray("a\rb\rc\rd") << true << QByteArray("a\rb\rc\r");
        // Five characters plus CR LF is within a limit of 5, so line ends are not counted toward a
        // line's length.
        QTest::addRow("a line of exactly the limit")
            << QByteArray("12345\r\n") << false << QByteArray("12345\r\n");
        // The three-byte UTF-8 mark is not counted either, so "12345" still measures 5.
        QTest::addRow("the mark is no part of the first line") << QByteArray("\xEF\xBB\xBF"
                                                                             "12345\r\n")
                                                               << false
                                                               << QByteArray("\xEF\xBB\xBF"
                                                                             "12345\r\n");
        // An empty file is taken as empty and is not past any bound.
        QTest::addRow("empty") << QByteArray() << false << QByteArray();
    }

    void bounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, pastLineCount);
        QFETCH(QByteArray, taken);
        QTemporaryDir dir;
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), bytes);
        // SnapshotBounds{3, 5} are the 3 lines of at most 5 bytes that the rows are written for.
        const auto s = FileSnapshot::take(path, Links::Follow, SnapshotBounds{3, 5});
        QCOMPARE(s->pastLineCount(), pastLineCount);
        QCOMPARE(s->bytes(), taken);
        // The digest covers only the bytes taken, not the whole file. In the fourth-line row it is
        // the hash of the first 9 bytes.
        QCOMPARE(s->identity().sha256, QCryptographicHash::hash(taken, QCryptographicHash::Sha256));
    }

    // The refusals that need least of a file come before the rest is read: its
    // size, its first line as the taker judges it, its line count and its line
    // lengths counted ahead on the bytes (the holes of a sparse file unread).
    void cheapRefusalsWhileTaken_data()
    {
        // head is written first. The columns after it stretch the file without writing its body,
        // so huge sizes cost no disk space.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("spacing"); // then a line end every so many bytes (0: none)
        QTest::addColumn<qint64>("size");    // up to this size, holes between (0: the head alone)
        QTest::addColumn<qint64>("maxLines");
        QTest::addColumn<qint64>("lineLimit");
        QTest::addColumn<QString>("outcome"); // whole, large, first, count, 14
        QTest::addColumn<QByteArray>("seen"); // the first line the check saw ("(none)": not asked)
        QTest::addColumn<qint64>("mostRead");

        // MiB is 1,048,576. lines below is 2 MiB of "b,c\n", which is 524,288 lines.
        const qint64 MiB = 1 << 20;
        const QByteArray lines = QByteArray("b,c\n").repeated(2 * MiB / 4);
        // 18 bytes: the FF FE mark, then "Café,1\r\n" as 8 UTF-16LE units.
        const QByteArray utf16 =
            QByteArray("\xFF\xFE") +
            QStringEncoder(QStringConverter::Utf16LE).encode(QStringLiteral("Caf\u00e9,1\r\n"));
        // The check refuses any line starting with 'x'. Here that refusal comes while at most 256
        // KiB of a file over 2 MiB has been read, and before the 32,000-line bound could apply.
        QTest::addRow("first line refused, the rest unread")
            << "x,y\n" + lines << qint64(0) << qint64(0) << qint64(32000) << MiB << "first"
            << QByteArray("x,y") << 256 * 1024LL;
        // With a line count of 0 this row still expects the whole file taken. The check saw "a,b"
        // with its CR LF stripped.
        QTest::addRow("first line passed, the file taken whole")
            << "a,b\r\n" + lines << qint64(0) << qint64(0) << qint64(0) << MiB << "whole" << QByteArray("a,b")
            << 8 * MiB;
        // The check receives "x,y" without the UTF-8 mark or the CR LF.
        QTest::addRow("the mark and the line end are no part of the line")
            << QByteArray("\xEF\xBB\xBFx,y\r\nb\r\n") << qint64(0) << qint64(0) << qint64(3) << qint64(8)
            << "first" << QByteArray("x,y") << MiB;
        // With no line end in the file, the first line is only handed to the check once the end of
        // the file is reached.
        QTest::addRow("a line without an end, judged at the end")
            << QByteArray("x,y") << qint64(0) << qint64(0) << qint64(3) << qint64(8) << "first"
            << QByteArray("x,y") << MiB;
        // The check gets UTF-8 bytes even for a UTF-16 file. "Café,1" is 7 UTF-8 bytes and fits
        // the limit of 8, though it is 12 bytes as UTF-16.
        QTest::addRow("a UTF-16 line is judged as UTF-8")
            << utf16 << qint64(0) << qint64(0) << qint64(3) << qint64(8) << "whole"
            << QByteArray("Caf\xC3\xA9,1") << MiB;
        // 21 lines of "a\n" are 42 bytes, more than 3 lines of 8 bytes could fill. The file is
        // refused on its size alone and the check is never asked, so "(none)".
        QTest::addRow("larger than any file within the bounds")
            << QByteArray("a\n").repeated(21) << qint64(0) << qint64(0) << qint64(3) << qint64(8) << "large"
            << QByteArray("(none)") << MiB;
        // 18 + 2 × 20 = 58 bytes, more than the 42 refused above, yet three UTF-16 lines of at
        // most 8 characters are taken whole. The size bound must allow UTF-16's doubled width.
        QTest::addRow("a UTF-16 file may be twice the bytes")
            << utf16 + QByteArray(
                           QStringEncoder(QStringConverter::Utf16LE).encode(QStringLiteral("abcdefgh\r\n")))
                           .repeated(2)
            << qint64(0) << qint64(0) << qint64(3) << qint64(8) << "whole" << QByteArray("Caf\xC3\xA9,1")
            << MiB;
        // A line end every 1,000,000 bytes over 33 GB gives about 33,000 lines, past 32,000. The
        // count is reached after reading at most 320 MiB, so the holes are not read byte by byte.
        QTest::addRow("33 GB sparse, past the line count")
            << QByteArray("a\n") << qint64(1000000) << 33000 * qint64(1000000) << qint64(32000) << MiB
            << "count" << QByteArray("a") << 320 * MiB;
        // After "a\n" a 10 GiB hole forms a single line far over the 1 MiB limit. It must be
        // refused while at most 1 MiB is read.
        QTest::addRow("a hole longer than a line") << QByteArray("a\n") << qint64(0) << 10LL * 1024 * MiB
                                                   << qint64(32000) << MiB << "14" << QByteArray("a") << MiB;
        // The third line is 3 MiB of 'z'. It must be found too long after at most 1.5 MiB is read,
        // not after the whole file.
        QTest::addRow("a line too long after the first, found ahead")
            << "a\nb\n" + QByteArray(3 * MiB, 'z') << qint64(0) << qint64(0) << qint64(32000) << MiB << "14"
            << QByteArray("a") << 3 * MiB / 2;
    }

    void cheapRefusalsWhileTaken()
    {
        QFETCH(QByteArray, head);
        QFETCH(qint64, spacing);
        QFETCH(qint64, size);
        QFETCH(qint64, maxLines);
        QFETCH(qint64, lineLimit);
        QFETCH(QString, outcome);
        QFETCH(QByteArray, seen);
        QFETCH(qint64, mostRead);
        QTemporaryDir dir;
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), head);
        // Files that cannot be made sparse here skip the row on this machine only, rather than
        // failing it.
        if (size > 0 && !testsupport::makeSparse(path, spacing, size))
            QUILLAR_SKIP_FOR_MACHINE("no sparse files on this file system");
        QByteArrayList asked;
        // Records every line the check is handed and refuses those beginning with 'x'. That is how
        // each row proves what was judged and how often.
        const FirstLineCheck check = [&](QByteArrayView line) {
            asked << line.toByteArray();
            return !line.startsWith("x");
        };
        // bytesReadByThisProcess counts the process's reads. A negative start is treated as having
        // no counter, and the bound on bytes read is then not checked.
        const int64_t before = testsupport::bytesReadByThisProcess();
        std::shared_ptr<const FileSnapshot> s;
        try {
            s = FileSnapshot::take(path, Links::Follow, SnapshotBounds{maxLines, qsizetype(lineLimit)},
                                   check);
        } catch (const RuntimeError& e) {
            // The error number is compared as text with the outcome column. A raise in a row whose
            // outcome is a word fails here.
            QCOMPARE(QString::number(e.number()), outcome);
        }
        const int64_t read = testsupport::bytesReadByThisProcess() - before;
        if (before >= 0)
            QVERIFY2(read <= mostRead, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
        // The check must be asked exactly once with the expected line, or never when seen is
        // "(none)".
        QCOMPARE(asked, seen == "(none)" ? QByteArrayList{} : QByteArrayList{seen});
        // A raise leaves s unset, so the only raising outcome ends the row here.
        if (outcome == QLatin1String("14")) {
            QVERIFY(!s);
            return;
        }
        QVERIFY(s);
        // Each of the four flags must be true for its own outcome and false for every other.
        QCOMPARE(s->tooLarge(), outcome == QLatin1String("large"));
        QCOMPARE(s->firstLineRefused(), outcome == QLatin1String("first"));
        QCOMPARE(s->pastLineCount(), outcome == QLatin1String("count"));
        QCOMPARE(s->takenWhole(), outcome == QLatin1String("whole"));
        QVERIFY(!s->empty());
        if (outcome == QLatin1String("whole"))
            QCOMPARE(s->bytes(), head);
        // A file refused on its size keeps none of its bytes.
        if (outcome == QLatin1String("large"))
            QCOMPARE(s->takenBytes(), 0);
    }

    // The digest batch mode keeps of a file covers what the taking takes: the
    // bytes before the first one past a bound.
    void hashWithinBoundsStopsWhereTheTakingDoes_data()
    {
        // length is how many leading bytes the digest must cover, and past is whether a bound was
        // crossed.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("past");
        // At most 3 lines of at most 5 bytes.
        QTest::addRow("within") << QByteArray("12345\r\nab\r\n") << qint64(11) << false;
        // "ab\r\n" is 4 bytes and "12345" another 5, so 9 bytes are hashed. The sixth character of
        // the line is the first byte past the limit and is left out.
        QTest::addRow("a line one past the limit") << QByteArray("ab\r\n123456\r\n") << qint64(9) << true;
        // 3 mark bytes plus "12345" make 8; the '6' is left out.
        QTest::addRow("the mark is not counted") << QByteArray("\xEF\xBB\xBF"
                                                               "123456")
                                                 << qint64(8) << true;
        // "a\n", "b\r\n" and "c\r" make 2 + 3 + 2 = 7 bytes. "d" starts the fourth line.
        QTest::addRow("a fourth line") << QByteArray("a\nb\r\nc\rd\n") << qint64(7) << true;
        // 2 bytes plus 5 q's make 7. The 200,000-byte line spans several read pieces, yet the cut
        // is still at the limit.
        QTest::addRow("a long line over pieces")
            << QByteArray("a\n") + QByteArray(200000, 'q') << qint64(7) << true;
    }

    void hashWithinBoundsStopsWhereTheTakingDoes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, length);
        QFETCH(bool, past);
        QTemporaryDir dir;
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), bytes);
        // hashWithinBounds works on a raw descriptor, so the file is opened with open(2) and
        // closed by the test.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        int64_t hashed = 0;
        bool pastBounds = false;
        // Returns true on success and leaves the byte count and the bounds flag in hashed and
        // pastBounds.
        QVERIFY(hashWithinBounds(fd, SnapshotBounds{3, 5}, hash, hashed, pastBounds));
        ::close(fd);
        QCOMPARE(hashed, length);
        QCOMPARE(pastBounds, past);
        // The digest must equal SHA-256 of exactly the first length bytes, no more.
        QCOMPARE(hash.result(), QCryptographicHash::hash(bytes.left(length), QCryptographicHash::Sha256));
    }

    // A line past the limit is refused as soon as it is read that far: nothing of
    // the rest of the file is read.
    void lineTooLongIsRefusedWhileTaken()
    {
        QTemporaryDir dir;
        // A 64 MiB second line against a limit of 1 MiB.
        const QByteArray endless = "a\r\n" + QByteArray(64 * 1024 * 1024, 'x');
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), endless);
        const int64_t before = testsupport::bytesReadByThisProcess();
        try {
            // Any return from take fails the test; it must raise.
            FileSnapshot::take(path, Links::Follow, SnapshotBounds{32000, 1024 * 1024});
            QFAIL("taken");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), err::OutOfStringSpace);
            // The error's description names the file, so the message points at what was refused.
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
        // Returns the raised error's number, or 0 when the file is taken.
        const auto numberOf = [](const QString& path, Links links) {
            try {
                // Empty braces give default bounds, which are enough for a one-line file.
                FileSnapshot::take(path, links, {});
            } catch (const RuntimeError& e) {
                return e.number();
            }
            return 0;
        };
        QCOMPARE(numberOf(dir.filePath(QStringLiteral("missing.csv")), Links::Follow), err::FileNotFound);
        QCOMPARE(numberOf(fifo, Links::Follow), err::PathFileAccessError);
        // The same link is refused under Links::Refuse and accepted under Links::Follow just
        // below, so only the link mode decides.
        QCOMPARE(numberOf(link, Links::Refuse), err::PathFileAccessError);
        QCOMPARE(numberOf(link, Links::Follow), 0);
    }

    // Past the memory limit the bytes go to a private temporary file, which has no
    // name and goes with the snapshot; the readings are the same.
    void largeFileHeldInATemporaryFile()
    {
        QTemporaryDir dir;
        QByteArray bytes;
        // 20,000 short lines, far above the 4,096-byte memory limit given below.
        for (int i = 0; i < 20000; ++i)
            bytes += "I,C" + QByteArray::number(i) + ",01/12/2026,P1,1,10\r\n";
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), bytes);
        // Counted before the snapshot exists, to show its temporary file's descriptor is closed
        // with it.
        const int descriptors = openDescriptors();
        {
            // The last argument is the memory limit. At 4096 bytes this file must go to the
            // temporary file.
            const auto s =
                FileSnapshot::take(path, Links::Follow, SnapshotBounds{32000, 1024 * 1024}, {}, 4096);
            QVERIFY(!s->heldInMemory());
            QCOMPARE(s->bytes(), bytes);
            const QStringList lines = linesOf(*s);
            QCOMPARE(lines.size(), 20000);
            QCOMPARE(lines.last(), QStringLiteral("I,C19999,01/12/2026,P1,1,10"));
            // No name in the temporary folder matches the snapshot pattern while the snapshot
            // lives, so its file has no name there.
            QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("quillar-snapshot-*")}), QStringList());
        }
        // The block has ended and the snapshot with it, so the count must be back where it was.
        QCOMPARE(openDescriptors(), descriptors);
        // Default bounds and memory limit keep the same file in memory.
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
        // "Réf" is valid UTF-8, so the encoding is judged UTF-8 at taking.
        QCOMPARE(s->encoding(), TextEncoding::Utf8);
        // Rewriting the file in another encoding must change nothing the readings return, only
        // what compareWithDisk reports.
        write(path, "R\xE9"
                    "f,9\r\n"); // Windows-1252 now, and other values
        const auto first = s->open();
        QCOMPARE(first->lineInput(), QStringLiteral("R\u00e9f,1"));
        // A second reading starts at the first line while the first reading is still partway
        // through.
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
            // Each encoding runs twice: under the default memory limit, and under 1,000 bytes,
            // which this file of over 200 lines exceeds.
            QTest::addRow("%s", codec)
                << QString::fromLatin1(codec) << qint64(FileSnapshot::DefaultMemoryLimit);
            QTest::addRow("%s past the memory limit", codec) << QString::fromLatin1(codec) << qint64(1000);
        }
    }

    void utf16IsReadAsUtf16()
    {
        QFETCH(QString, codec);
        QFETCH(qint64, memoryLimit);
        // The lines include letters outside Latin-1 and an emoji, which needs a surrogate pair in
        // UTF-16.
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
            FileSnapshot::take(path, Links::Follow, SnapshotBounds{32000, 1024 * 1024}, {}, memoryLimit);
        QCOMPARE(linesOf(*s), lines);
        // A UTF-16 file still reports Utf8 from encoding(), while its lines come back as the text
        // decoded from UTF-16.
        QCOMPARE(s->encoding(), TextEncoding::Utf8);
        QCOMPARE(s->lineCount(), qint64(lines.size()));
        QVERIFY(!s->empty());
        QCOMPARE(s->bytes(), bytes);
        QCOMPARE(s->identity().sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
        QCOMPARE(s->compareWithDisk(), FileSnapshot::OnDisk::Same);
        // Held in memory only with the default limit; the 1,000-byte limit forces the temporary
        // file.
        QCOMPARE(s->heldInMemory(), memoryLimit > 1000);
        const QString copy = dir.filePath(QStringLiteral("copy.csv"));
        // writeTo writes the UTF-16 bytes taken, mark included, not the decoded text.
        s->writeTo(copy);
        QFile written(copy);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), bytes);

        // Bounded as any file, on its lines as read.
        const auto bounded = FileSnapshot::take(path, Links::Follow, SnapshotBounds{3, 1024 * 1024});
        QVERIFY(bounded->pastLineCount());
        QCOMPARE(linesOf(*bounded), lines.mid(0, 3));
        // The first line is 17 characters, past a limit of 10, so the taking raises.
        QVERIFY_THROWS_EXCEPTION(RuntimeError,
                                 FileSnapshot::take(path, Links::Follow, SnapshotBounds{0, 10}));
        // Nothing but the mark is an empty file.
        const QString markOnly = write(dir.filePath(QStringLiteral("m.csv")), bytes.left(2));
        QVERIFY(FileSnapshot::take(markOnly, Links::Follow, {})->empty());
    }

    // A UTF-16 file's characters are read whole whatever the pieces it is read
    // in: a pair whose halves straddle a piece's end is one character; half a
    // character is refused by its line, as a file of two encodings is.
    void utf16CharactersReadWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("littleEndian");
        // 0 means no line is broken, otherwise the number of the first broken line.
        QTest::addColumn<qint64>("brokenLine");
        // The mark and 32,766 characters: the pair is bytes 65,534 to 65,537,
        // across the end of the first 64 KiB piece.
        const QString before = QString(32762, QLatin1Char('x')) + QStringLiteral(",1\r\n");
        const QString pair = before + QStringLiteral("\U0001F600,2\r\nI,3\r\n");
        // The same text in both byte orders, so the pair straddles the piece's end either way.
        QTest::addRow("a pair across the first piece's end, LE") << pair << true << qint64(0);
        QTest::addRow("a pair across the first piece's end, BE") << pair << false << qint64(0);
        QTest::addRow("a lone high surrogate on line 2")
            << QStringLiteral("a,1\r\nb") + QChar(0xD83D) + QStringLiteral(",2\r\nc,3\r\n") << true
            << qint64(2);
        QTest::addRow("a lone low surrogate on line 3")
            << QStringLiteral("a,1\r\nb,2\r\n") + QChar(0xDE00) + QStringLiteral("c,3\r\n") << false
            << qint64(3);
        // A high surrogate as the file's last unit, with nothing to pair with.
        QTest::addRow("a high surrogate at the very end")
            << QStringLiteral("a,1\r\nb,2") + QChar(0xD83D) << true << qint64(2);
        // A lone high surrogate at the end of the first piece must be judged with the next piece's
        // "x", not left undecided.
        QTest::addRow("a lone surrogate across the first piece's end")
            << before + QChar(0xD83D) + QStringLiteral("x,2\r\n") << true << qint64(2);
    }
    void utf16CharactersReadWhole()
    {
        QFETCH(QString, text);
        QFETCH(bool, littleEndian);
        QFETCH(qint64, brokenLine);
        QTemporaryDir dir;
        const QByteArray bytes = utf16Bytes(text, littleEndian);
        const QString path = write(dir.filePath(QStringLiteral("u.csv")), bytes);
        // Every row runs both in memory and in the temporary file, with the same results.
        for (const qint64 memoryLimit : {qint64(FileSnapshot::DefaultMemoryLimit), qint64(1000)}) {
            const auto s =
                FileSnapshot::take(path, Links::Follow, SnapshotBounds{32000, 1024 * 1024}, {}, memoryLimit);
            // Lines are compared only when none is broken. Split on CR LF, the text gives the
            // lines the reader must return.
            if (brokenLine == 0)
                QCOMPARE(linesOf(*s), text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
            QCOMPARE(s->firstLineBrokenUtf16(), brokenLine);
            QCOMPARE(s->bytes(), bytes);
            // A broken line does not shorten what is taken: all the file's bytes are kept.
            QCOMPARE(s->takenBytes(), qint64(bytes.size()));
        }
    }

    // One identity for a file, measured one way: the file's own bytes within the
    // bounds give the snapshot's digest and length, and the same file read again
    // by hashWithinBounds gives the same, whatever its encoding. A UTF-16 line
    // end (0D 00 0A 00) is one line end.
    void identityMeasuredOneWay_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // All three lines fit a limit of 8 measured as UTF-8. "I,😀,3" is exactly 1 + 1 + 4 + 1 + 1
        // = 8 bytes, though 12 as UTF-16.
        QTest::addColumn<bool>("whole"); // within the bounds of 3 lines of 8 bytes
        const QString three = QStringLiteral("I,\u00c9,1\r\nI,B,2\r\nI,\U0001F600,3\r\n");
        QTest::addRow("UTF-8") << three.toUtf8() << true;
        QTest::addRow("UTF-16LE, three CR LF lines") << utf16Bytes(three, true) << true;
        QTest::addRow("UTF-16BE, three CR LF lines") << utf16Bytes(three, false) << true;
        // A fourth line passes the bound of 3.
        QTest::addRow("UTF-16LE, a fourth line")
            << utf16Bytes(three + QStringLiteral("I,D,4\r\n"), true) << false;
        // "I,123456789" is 11 characters, past 8.
        QTest::addRow("UTF-16LE, a line too long")
            << utf16Bytes(QStringLiteral("I,1\r\nI,123456789\r\n"), true) << false;
    }
    void identityMeasuredOneWay()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        QTemporaryDir dir;
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), bytes);
        const SnapshotBounds bounds{3, 8};
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        int64_t hashed = 0;
        bool past = false;
        QVERIFY(hashWithinBounds(fd, bounds, hash, hashed, past));
        ::close(fd);
        // A bound crossed means the digest stops short, so it cannot match a whole-file snapshot;
        // that row ends at the length check.
        QCOMPARE(past, !whole);
        if (!whole) {
            QVERIFY(hashed < bytes.size());
            return;
        }
        QCOMPARE(hashed, qint64(bytes.size()));
        const auto s = FileSnapshot::take(path, Links::Follow, bounds);
        // Within bounds, take and hashWithinBounds must agree on length and digest, and on three
        // lines even in UTF-16.
        QVERIFY(s->takenWhole());
        QCOMPARE(s->takenBytes(), hashed);
        QCOMPARE(s->identity().sha256, hash.result());
        QCOMPARE(s->lineCount(), qint64(3));
    }

    // A read that fails is never the end of the file: the taking raises, whether
    // the file's read or the move of what is held in memory to the temporary
    // file failed; a read a signal interrupted is made again.
    void failedReadRaises_data()
    {
        // match selects which read fails, error is the errno injected, and raises is whether the
        // taking must raise.
        QTest::addColumn<QString>("match");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("raises");
        // The reads named by match are those of what was held in memory while it is moved out, and
        // those of the file itself.
        QTest::addRow("a read of the held bytes fails during the move") << "memfd:import-file" << EIO << true;
        QTest::addRow("a read of the file fails") << "big.csv" << EIO << true;
        // EINTR must be retried and the taking must finish, not stop early as if the file had
        // ended.
        QTest::addRow("the move's read interrupted") << "memfd:import-file" << EINTR << false;
        QTest::addRow("the file's read interrupted") << "big.csv" << EINTR << false;
    }
    void failedReadRaises()
    {
        QFETCH(QString, match);
        QFETCH(int, error);
        QFETCH(bool, raises);
        QTemporaryDir dir;
        QByteArray bytes;
        // Just over 3 MiB, against the 1 MiB memory limit below, so the move into the temporary
        // file happens.
        for (int i = 0; bytes.size() < 3 * 1024 * 1024; ++i)
            bytes += "I,ACME01,Line " + QByteArray::number(i) + ",4.99\r\n";
        const QString path = write(dir.filePath(QStringLiteral("big.csv")), bytes);
        // Arms one failure, with the given errno, for reads matching match. ("", 0, 0) disarms it.
        testsupport::failRead(match.toLatin1().constData(), 1, error);
        std::shared_ptr<const FileSnapshot> s;
        try {
            s = FileSnapshot::take(path, Links::Follow, SnapshotBounds{1000000, 1024 * 1024}, {},
                                   1024 * 1024);
        } catch (const RuntimeError& e) {
            // Disarmed before anything is checked, so a failing check cannot leave later tests
            // with a read still set to fail.
            testsupport::failRead("", 0, 0);
            QVERIFY2(raises, qPrintable(e.description()));
            QCOMPARE(e.number(), err::PathFileAccessError);
            // The description carries the system's text for the errno, so the cause of the failure
            // is kept.
            QVERIFY2(e.description().contains(QString::fromLocal8Bit(std::strerror(error))),
                     qPrintable(e.description()));
            return;
        }
        // The failure count is read before disarming.
        const int failed = testsupport::readsFailed();
        testsupport::failRead("", 0, 0);
        // Exactly one injected failure shows the interrupted read really happened and was retried.
        QCOMPARE(failed, 1);
        QVERIFY2(!raises, "a failed read was taken for the end of the file");
        QVERIFY(!s->heldInMemory());
        // After the retry every byte is present, held in the temporary file.
        QCOMPARE(s->bytes(), bytes);
    }

    // What the snapshot says of the file's characters, for its reader to refuse.
    void formsAndMixedEncodings()
    {
        QTemporaryDir dir;
        // FF FE 00 00 then 'I' as four bytes; the length is given because the bytes contain NULs.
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
        // Zero-initialised, so a failed stat leaves no stray values.
        struct stat st
        {
        };
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        QCOMPARE(s->identity().device, uint64_t(st.st_dev));
        QCOMPARE(s->identity().inode, uint64_t(st.st_ino));
        QCOMPARE(s->identity().size, int64_t(bytes.size()));
        // The modification time is kept as one nanosecond count: seconds × 1,000,000,000 plus
        // nanoseconds.
        QCOMPARE(s->identity().modifiedNs, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
        // digestHex must match Qt's lowercase hex of the SHA-256.
        QCOMPARE(s->identity().digestHex(),
                 QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        QVERIFY(!s->empty());
    }

    void compareWithDisk_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<basic::FileSnapshot::OnDisk>("expected");
        QTest::addRow("untouched") << "none" << FileSnapshot::OnDisk::Same;
        // Rewriting the same bytes changes the time but still counts as Same, so a new time alone
        // does not mean Changed.
        QTest::addRow("the same bytes written again, a new time")
            << "same bytes" << FileSnapshot::OnDisk::Same;
        // Other bytes with the same size and the old time restored must still be Changed, so size
        // and time alone do not decide.
        QTest::addRow("other bytes of the same size, the time set back")
            << "same size" << FileSnapshot::OnDisk::Changed;
        QTest::addRow("appended to") << "append" << FileSnapshot::OnDisk::Changed;
        QTest::addRow("emptied") << "empty" << FileSnapshot::OnDisk::Changed;
        // A rename brings a new inode. That counts as Replaced even when the bytes are identical.
        QTest::addRow("renamed over by the same bytes") << "rename same" << FileSnapshot::OnDisk::Replaced;
        QTest::addRow("renamed over by other bytes") << "rename other" << FileSnapshot::OnDisk::Replaced;
        QTest::addRow("deleted") << "delete" << FileSnapshot::OnDisk::Gone;
        QTest::addRow("a folder in its place") << "folder" << FileSnapshot::OnDisk::Gone;
        QTest::addRow("made unreadable") << "chmod file" << FileSnapshot::OnDisk::Unreadable;
        QTest::addRow("its folder made unreadable") << "chmod folder" << FileSnapshot::OnDisk::Unreadable;
        // A 4 GiB replacement must be told apart without reading it through, as the bound on bytes
        // read below checks.
        QTest::addRow("replaced by a 4 GiB sparse file") << "sparse" << FileSnapshot::OnDisk::Replaced;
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
            // The access time is left alone (UTIME_OMIT) and the modification time is set back to
            // the snapshot's, split into seconds and nanoseconds.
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
            // The new file is written beside the old one, then renamed over it, so the path ends
            // up at another inode.
            write(other, change.endsWith(QLatin1String("same")) ? bytes : QByteArray("I,E001,5\r\n"));
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        } else if (change == QLatin1String("delete")) {
            QVERIFY(QFile::remove(path));
        } else if (change == QLatin1String("folder")) {
            QVERIFY(QFile::remove(path));
            // A directory at the path counts as Gone, not Unreadable.
            QVERIFY(QDir().mkdir(path));
        } else if (change.startsWith(QLatin1String("chmod"))) {
            // Mode 0 is set either on the file or on its folder. Both must read as Unreadable.
            const QString closed = change.endsWith(QLatin1String("file")) ? path : dir.path();
            QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0) == 0);
        } else if (change == QLatin1String("sparse")) {
            write(other, "I,C001,1\r\n");
            // The 10-byte file is stretched to 4 GiB with a hole before it replaces the original.
            if (!testsupport::makeSparse(other, 0, int64_t(4) << 30))
                QUILLAR_SKIP_FOR_MACHINE("no sparse files on this file system");
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        }
        // As a user the file modes hold for (root's overrides lowered).
        const testsupport::LoweredCapabilities lowered({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
        const int64_t before = testsupport::bytesReadByThisProcess();
        // Checked with the raised capabilities lowered, so chmod 0 takes effect even for root.
        QCOMPARE(s->compareWithDisk(), expected);
        // Nothing past the size taken is read to tell, and the same bytes are
        // looked for only in a file of that size.
        QCOMPARE(s->sameBytesOnDisk(),
                 expected == FileSnapshot::OnDisk::Same || change == QLatin1String("rename same"));
        const int64_t read = testsupport::bytesReadByThisProcess() - before;
        // At most 64 KiB read, even when a 4 GiB file sits in the file's place.
        QVERIFY2(read <= 64 * 1024, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    }

    // The bytes held are the program's alone: the memory file is sealed once
    // filled, so a write through /proc/<pid>/fd is refused; a temporary file
    // past the memory limit cannot be sealed, and a write to it is found by its
    // digest before anything is posted from it.
    void heldBytesCannotBeRewritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("memoryLimit");
        QTest::addColumn<bool>("sealed");
        const QByteArray utf8 = "I,C001,1\r\nI,C002,2\r\n";
        // 12 bytes: FF FE, then "I,1\r\n" as five UTF-16LE units. The length is given because of
        // the NULs.
        const QByteArray utf16("\xFF\xFEI\0,\0"
                               "1\0\r\0\n\0",
                               12);
        QTest::addRow("held in memory") << utf8 << qint64(FileSnapshot::DefaultMemoryLimit) << true;
        QTest::addRow("UTF-16, held in memory") << utf16 << qint64(FileSnapshot::DefaultMemoryLimit) << true;
        // A limit of 8 bytes, below the 20 of the UTF-8 rows and the 12 of the UTF-16 row, forces
        // the temporary file.
        QTest::addRow("in the temporary file") << utf8 << qint64(8) << false;
        QTest::addRow("UTF-16, in the temporary file") << utf16 << qint64(4) << false;
    }
    void heldBytesCannotBeRewritten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, memoryLimit);
        QFETCH(bool, sealed);
        QTemporaryDir dir;
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), bytes);
        // Descriptors by what they hold: a number the listing itself used may be
        // the snapshot's afterwards.
        const auto descriptors = [] {
            QStringList held;
            for (int fd = 0; fd < 1024; ++fd) {
                char target[4096];
                const QByteArray entry = "/proc/self/fd/" + QByteArray::number(fd);
                // readlink does not terminate the target, so only its first n bytes are used.
                const ssize_t n = ::readlink(entry.constData(), target, sizeof target);
                if (n > 0)
                    held << QString::number(fd) + QLatin1Char(' ') + QString::fromLocal8Bit(target, n);
            }
            return held;
        };
        const QStringList before = descriptors();
        const auto s = FileSnapshot::take(path, Links::Follow, {}, {}, memoryLimit);
        const QStringList lines = linesOf(*s);
        QCOMPARE(s->heldInMemory(), sealed);
        // Intact before anything tries to write to it.
        QVERIFY(s->intact());
        int written = 0;
        for (const QString& fd : descriptors()) {
            // Descriptors open before the taking are left alone, so only the snapshot's are
            // written to.
            if (before.contains(fd))
                continue;
            // Another process of the same user would open it so.
            const QByteArray entry = "/proc/self/fd/" + fd.section(QLatin1Char(' '), 0, 0).toLatin1();
            // Reopening through /proc gets a new write descriptor to the same file, not a copy of
            // the read one.
            const int other = ::open(entry.constData(), O_WRONLY | O_CLOEXEC);
            if (other < 0)
                continue;
            // Counts each one-byte write at offset 0 that succeeds.
            written += ::pwrite(other, "9", 1, 0) == 1;
            ::close(other);
        }
        if (sealed) {
            // Sealed: no write landed, and the bytes and lines are as first read.
            QCOMPARE(written, 0);
            QVERIFY(s->intact());
            QCOMPARE(s->bytes(), bytes);
            QCOMPARE(linesOf(*s), lines);
        } else {
            // Not sealed: at least one write lands, and intact() must notice it through the
            // digest.
            QVERIFY(written > 0);
            QVERIFY(!s->intact());
        }
    }

    // Past the memory limit the snapshot goes to the temporary folder and
    // nowhere else; a full, read-only or missing temporary folder is named with
    // the reason, never blamed on the file taken.
    void spillFailsNamingTheTemporaryFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("reason");
        QTest::addRow("a full temporary folder") << "full" << ENOSPC;
        QTest::addRow("a read-only temporary folder") << "read-only" << EROFS;
        QTest::addRow("a missing temporary folder") << "missing" << ENOENT;
    }
    void spillFailsNamingTheTemporaryFolder()
    {
        QFETCH(QString, folder);
        QFETCH(int, reason);
        QTemporaryDir dir;
        QByteArray bytes;
        for (int i = 0; bytes.size() < 3 * 1024 * 1024; ++i)
            bytes += "I,ACME01,Line " + QByteArray::number(i) + ",4.99\r\n";
        const QString path = write(dir.filePath(QStringLiteral("big.csv")), bytes);
        const bool missing = folder == QLatin1String("missing");
        // A 256 KiB tmpfs, mounted read-only for that row. The missing row needs none.
        const testsupport::ScratchFileSystem fs =
            missing ? testsupport::ScratchFileSystem()
                    : testsupport::ScratchFileSystem::tmpfs("256k", folder == QLatin1String("read-only"));
        // A path inside the test folder that is never created.
        QString temporary = dir.filePath(QStringLiteral("no such folder"));
        if (!missing) {
            if (!fs.valid())
                QUILLAR_SKIP_FOR_MACHINE(fs.problem);
            temporary = fs.path();
            if (folder == QLatin1String("full"))
                QVERIFY(testsupport::fillFileSystem(temporary + QStringLiteral("/filler")));
        }
        // TMPDIR is saved and restored on every path out, so later tests get the real temporary
        // folder back.
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary));
        // The root is listed before the taking, to show the spill did not fall back to writing
        // there.
        const QStringList rootBefore = QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden);
        try {
            // Over 3 MiB against a 1 MiB memory limit, so the snapshot must spill to the temporary
            // folder.
            FileSnapshot::take(path, Links::Follow, {}, {}, 1024 * 1024);
            qputenv("TMPDIR", saved);
            QFAIL("taken, though the temporary folder can hold nothing");
        } catch (const SnapshotHoldFailed& e) {
            qputenv("TMPDIR", saved);
            QCOMPARE(e.number(), err::PathFileAccessError);
            // The exact description: the reason from strerror, then the temporary folder's path.
            // The file taken is not named.
            QCOMPARE(e.description(), QStringLiteral("Path/File access error (") +
                                          QString::fromLocal8Bit(std::strerror(reason)) +
                                          QStringLiteral("): the temporary folder ") + temporary);
        } catch (const RuntimeError& e) {
            qputenv("TMPDIR", saved);
            QFAIL(qPrintable(QStringLiteral("blamed on the file: ") + e.description()));
        }
        // The root listing must be unchanged after the failed spill.
        QCOMPARE(QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden), rootBefore);
    }

    // The bytes taken, written out where the file is to be filed: never over a
    // file, never through a link.
    void writtenTo()
    {
        QTemporaryDir dir;
        const QString path = write(dir.filePath(QStringLiteral("f.csv")), "a\r\nb\r\n");
        const auto s = FileSnapshot::take(path, Links::Follow, {});
        // The file changes after the taking; the copy written out must still hold the bytes first
        // taken.
        write(path, "changed");
        const QString target = dir.filePath(QStringLiteral("filed.csv"));
        s->writeTo(target);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("a\r\nb\r\n"));
        // Writing to the same target again must raise and name the target rather than replace it.
        try {
            s->writeTo(target);
            QFAIL("written over a file");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), err::PathFileAccessError);
            QVERIFY2(e.description().contains(target), qPrintable(e.description()));
        }
        const QString link = dir.filePath(QStringLiteral("link.csv"));
        // A link to a file that does not exist.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere.csv")), link));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, s->writeTo(link));
        // Writing through the link must not create the file it points to.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("nowhere.csv"))));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestFileSnapshot)
#include "tst_filesnapshot.moc"
