// Batch mode attacked with SIGKILLs: N files (some failing validation) in the
// source folder, batch passes run as child processes (batch_crash_child) and
// killed K times: after a random delay, at a random point of the package's commit
// (inside it, or just after it is durable), or at a system call of the child (the
// kill shim): the move's rename, unlink or fsync, a journal write torn in half, or
// an error file's first write (after its creation, before its bytes). Then passes
// run until the source folders are empty, and one more. It does so in each of eight
// modes, each in a world of its own:
//
//   one     every folder on one file system
//   other   the success and error folders on another file system (a tmpfs, or /dev/shm)
//   full    the journal and the success and error folders on a small tmpfs that is
//           filled before half the runs (root only)
//   two     two programs at once on the same folders, each run
//   shared  two programs at once on two source folders that hold the same N file
//           names (other bytes), filing into one success and one error folder
//   errors  one file in two failing, the kills mostly between an error file's
//           creation and its write
//   again   each run, the source folder removed and made again (its files moved
//           into the new one) while a program works it, and a second program
//           started on the new folder
//   writer  every folder on one file system, and a writer at work in the source
//           folder during each killed run: at a random moment it renames a new
//           version of a file over it (a sender's temporary file), edits a file
//           in place (a quantity, or a price given a decimal comma, which the
//           validation refuses), waiting as any writer does while the file is
//           leased, or renames a file within the folder; and after a killed run,
//           at times, a sender at the file the run was most likely at renames it
//           within the folder or saves it again through a new file, as it was or
//           with one more document
//   damaged every folder on one file system; after each killed run the journal is
//           damaged as a disk or a person might (a bit flipped in a whole line,
//           CR LF line ends, bytes before the first record, or emptied while
//           bytes are kept beside it): the next run must refuse to start, and
//           once the damage is undone the journal is read as it was
//
// One file in ten is written in UTF-16.
//
// Then it counts, from the ledger and the three folders, what must never happen:
//
//   files posted twice        a document of a file is in the ledger more than once
//   files lost                a file is in none of the three folders
//   files in two folders      a file is in more than one place
//   error files naming fewer  an error-folder file whose error file names fewer
//   documents than the ledger documents (posted or may have been posted) than the
//                             ledger holds for it (none when it lacks its error file)
//   part copies left          a move's or an error file's part copy
//                             (".<name>.moving") still there
//   error files empty or cut  an error file without its heading or its last line end
//   error files that claim a  an error file's "Already posted" names an invoice the
//   document the ledger lacks ledger does not hold for that file
//
// and, beside them, damaged journals a run started on (the damaged mode), loaded
// files whose documents are not all in the ledger, files
// the end runs left in the source folders (never imported), and documents posted
// that no validate pass saw: a document in the ledger that no
// whole, valid version of its file holds, or documents of one file posted from
// different versions of it (one import posts one version).
// Exits 1 when any count is not 0.
//
//   batch_kill_campaign [files=800] [kills=60] [seed]
//   [modes=one,other,full,two,shared,errors,again,writer,damaged]
#include "tests/batch/BatchRig.h"
#include "tests/support/ScratchFileSystems.h"

#include "platform/shell/FileSystem.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <set>
#include <thread>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString BinDir = QStringLiteral(QUILLAR_BIN_DIR);

struct Source
{
    QString name; // "f0012.csv"
    QString tag;  // "f0012" (the second source folder's: "g0012"; "f0012r1": a new version renamed
                  // over it), in every document's Notes 1
    int documents = 0;
    bool failing = false;
    bool superseded = false; // a new version was renamed over it: it may be gone unimported
    bool utf16 = false;      // written in UTF-16 (little-endian, with its mark)
    // Saved again through a new file after a kill, or written to in place: the two
    // together make a file that is neither the file taken nor beginning with the
    // bytes journalled, a new file by the program's own rule (docs/batch.md,
    // "Limits"), so a file is given one of them, not both.
    bool resaved = false, edited = false;
};

// A file's text as the import reads it: a UTF-16 file's as Latin-1 bytes (the
// campaign's files hold nothing else).
QByteArray textOf(const QByteArray& bytes)
{
    if (!bytes.startsWith("\xFF\xFE"))
        return bytes;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2)
        .toLatin1();
}

// The bytes of a text in the file's encoding; `mark`: with UTF-16's byte-order mark.
QByteArray encoded(const QByteArray& text, bool utf16, bool mark = true)
{
    if (!utf16)
        return text;
    const QString unicode = QString::fromLatin1(text);
    return (mark ? QByteArray("\xFF\xFE") : QByteArray()) +
           QByteArray(reinterpret_cast<const char*>(unicode.utf16()), unicode.size() * 2);
}

// Each document of a file's version as the ledger would hold it when that version
// is imported: "tag dN|account|product:quantity:price;...". Documents with a
// value the validation refuses (a decimal comma) have none.
std::vector<QString> documentPrints(const QByteArray& fileBytes)
{
    const QByteArray bytes = textOf(fileBytes);
    std::map<QString, QString> documents;
    std::set<QString> refused;
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(',');
        if (f.size() != 7)
            continue; // a decimal comma: one field too many
        const QString notes = QString::fromLatin1(f[6]);
        QString& print = documents[notes];
        if (print.isEmpty())
            print = notes + QLatin1Char('|') + QString::fromLatin1(f[1]) + QLatin1Char('|');
        print += QStringLiteral("%1:%2:%3;")
                     .arg(QString::fromLatin1(f[3]))
                     .arg(f[4].toInt())
                     .arg(f[5].toDouble(), 0, 'f', 2);
    }
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(',');
        if (f.size() > 7)
            refused.insert(QString::fromLatin1(f.last()));
    }
    std::vector<QString> prints;
    for (const auto& [notes, print] : documents) {
        if (!refused.count(notes))
            prints.push_back(print);
    }
    return prints;
}

QString ledgerPrint(const QJsonObject& document)
{
    QString print = document.value(QStringLiteral("NOTES_1")).toString() + QLatin1Char('|') +
                    document.value(QStringLiteral("ACCOUNT_REF")).toString() + QLatin1Char('|');
    for (const QJsonValue& i : document.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = i.toObject();
        print += QStringLiteral("%1:%2:%3;")
                     .arg(item.value(QStringLiteral("STOCK_CODE")).toString())
                     .arg(int(item.value(QStringLiteral("QTY_ORDER")).toDouble()))
                     .arg(item.value(QStringLiteral("UNIT_PRICE")).toDouble(), 0, 'f', 2);
    }
    return print;
}

// The test layout with Notes 1 as a seventh column: each document carries its
// file's tag and its own number there, so the ledger tells whose it is.
void writeLayout(const QString& config)
{
    QDir().mkpath(config);
    QByteArray columns = "Transaction Type\r\nAccount Reference\r\nTransaction Date\r\nProduct Code\r\n"
                         "Quantity\r\nUnit Price\r\nNotes 1\r\n";
    for (int i = 7; i < 54; ++i)
        columns += "\r\n";
    batchtest::writeFile(config + QStringLiteral("/qfm.cfg"), columns);
    batchtest::writeFile(config + QStringLiteral("/qfm2.cfg"), "Account Reference\r\n\r\n\r\n\r\n");
}

// A document's customer by its number: two documents in a row never share one (a
// document is the run of lines of one account).
const char* const Accounts[] = {"ALD01", "BIR02", "CED03"};

QByteArray fileBytes(const Source& source, QRandomGenerator& random)
{
    static const char* const products[] = {"BOLT", "BOOK", "LAMP", "SAW"};
    QByteArray out;
    const int bad = source.failing ? int(random.bounded(source.documents)) : -1;
    for (int d = 0; d < source.documents; ++d) {
        const int lines = 1 + int(random.bounded(3));
        for (int l = 1; l <= lines; ++l)
            out += QStringLiteral("I,%1,%2/11/2026,%3,%4,%5,%6 d%7\r\n")
                       .arg(d == bad ? QStringLiteral("NOBODY") : QLatin1String(Accounts[d % 3]))
                       .arg(1 + int(random.bounded(28)), 2, 10, QLatin1Char('0'))
                       .arg(QLatin1String(products[(d + l) % 4]))
                       .arg(l)
                       .arg(1.25 * l + d, 0, 'f', 2)
                       .arg(source.tag)
                       .arg(d)
                       .toLatin1();
    }
    return encoded(out, source.utf16);
}

// The file saved again by its sender with one more document (its number the
// next one), as a whole new file.
QByteArray grown(Source& source, const QByteArray& bytes)
{
    const QByteArray line = QStringLiteral("I,%1,05/11/2026,BOLT,1,9.99,%2 d%3\r\n")
                                .arg(QLatin1String(Accounts[source.documents % 3]))
                                .arg(source.tag)
                                .arg(source.documents)
                                .toLatin1();
    ++source.documents;
    return bytes + encoded(line, source.utf16, false);
}

QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Where one mode keeps its company, layout, journal and folders.
struct World
{
    QString work, company, config, source, success, error;
    QString source2; // the shared mode's second source folder, "" otherwise
    QString filler;  // the full-disk mode's filler, "" otherwise
    QStringList sources() const
    {
        return source2.isEmpty() ? QStringList{source} : QStringList{source, source2};
    }
    bool sourcesEmpty() const
    {
        const QStringList folders = sources();
        return std::all_of(folders.begin(), folders.end(),
                           [](const QString& folder) { return batchtest::filesOf(folder).isEmpty(); });
    }
};

class Child
{
public:
    Child(const World& world, const QString& faults, const QString& killAt, const QString& source = {})
    {
        m_process.setProcessEnvironment(batchtest::childEnvironment(faults, killAt));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(BinDir + QStringLiteral("/batch_crash_child"),
                        {world.work, world.company, world.config, QStringLiteral("--source"),
                         source.isEmpty() ? world.source : source, QStringLiteral("--success"), world.success,
                         QStringLiteral("--error"), world.error});
        if (!m_process.waitForStarted())
            qFatal("batch_crash_child cannot be started");
    }
    // Waits for the child, killing it from outside after `killAfterMs` (> 0) at
    // the latest. True when it was killed (from outside or by itself).
    bool finish(int killAfterMs)
    {
        bool killed = false;
        if (killAfterMs > 0 && !m_process.waitForFinished(killAfterMs)) {
            m_process.kill(); // SIGKILL
            killed = true;
            killedFromOutside = true;
        }
        m_process.waitForFinished(600000);
        const QByteArray output = m_process.readAllStandardOutput();
        if (!output.isEmpty() && qEnvironmentVariableIsSet("QUILLAR_CAMPAIGN_VERBOSE"))
            std::fprintf(stderr, "%s", output.constData());
        return killed || m_process.exitStatus() == QProcess::CrashExit;
    }
    // 3: Start was refused (no pass).
    bool refused() const
    {
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 3;
    }

    bool killedFromOutside = false;

private:
    QProcess m_process;
};

// One killed run's way of dying, and its kind as the tally shows it.
struct Kill
{
    QString faults, killAt;
    int kind = 0;
};

const char* const KillKinds[] = {"at a random moment",      "at a commit point",      "at the move's rename",
                                 "at the source's unlink",  "at a flush of the move", "at a journal write",
                                 "at an error file's write"};

Kill pickKill(QRandomGenerator& random, int kind)
{
    switch (kind) {
    case 0:
        return {}; // at a random moment
    case 1: {
        static const char* const points[] = {"item", "commit", "committed"};
        return {QStringLiteral("kill_at=%1:%2")
                    .arg(QLatin1String(points[random.bounded(3)]))
                    .arg(1 + random.bounded(12)),
                {}};
    }
    case 2: // the move's rename (into a filing folder, or of its part copy)
        return {{}, QStringLiteral("rename:%1:/filing/").arg(1 + random.bounded(12))};
    case 3: // the source's removal after a copy onto another disk
        return {{}, QStringLiteral("unlink:%1:/source/").arg(1 + random.bounded(6))};
    case 4: // a flush of a copy or of a filing folder
        return {{}, QStringLiteral("fsync:%1:/filing/").arg(1 + random.bounded(12))};
    case 5: // a journal record torn in half
        return {{}, QStringLiteral("write:%1:batch.journal:half").arg(1 + random.bounded(40))};
    default: // an error file made, not yet written
        return {{}, QStringLiteral("write:%1:_ERRORLOG").arg(1 + random.bounded(4))};
    }
}

// `errorFiles`: the error-file mode, whose kills are mostly at an error file's write.
Kill randomKill(QRandomGenerator& random, bool errorFiles)
{
    const int kind =
        errorFiles ? (random.bounded(4) == 0 ? int(random.bounded(6)) : 6) : int(random.bounded(7));
    Kill kill = pickKill(random, kind);
    kill.kind = kind;
    return kill;
}

// Fills the small disk, leaving a random few pages and bytes, or empties it.
void pressDisk(const World& world, QRandomGenerator& random)
{
    if (world.filler.isEmpty())
        return;
    QFile::remove(world.filler);
    if (random.bounded(2) == 0)
        return;
    if (!testsupport::fillFileSystem(world.filler))
        qFatal("the filler cannot be written");
    const qint64 size = QFileInfo(world.filler).size();
    QFile::resize(world.filler, std::max<qint64>(0, size - qint64(random.bounded(16384))));
}

// The source folder removed and made again under the programs at work: moved
// aside, a new one made at its path, its files moved into the new one one by
// one, and the old one removed.
void makeSourceAgain(const World& world, int round)
{
    const QString aside = world.source + QStringLiteral(".gone%1").arg(round);
    if (std::rename(QFile::encodeName(world.source).constData(), QFile::encodeName(aside).constData()) != 0 ||
        !QDir().mkpath(world.source))
        qFatal("the source folder cannot be made again");
    for (int tries = 0; tries < 100; ++tries) {
        for (const QString& name : batchtest::filesOf(aside))
            std::rename(QFile::encodeName(aside + QLatin1Char('/') + name).constData(),
                        QFile::encodeName(world.source + QLatin1Char('/') + name).constData());
        if (QDir().rmdir(aside))
            return;
    }
    qFatal("the old source folder cannot be removed");
}

struct Counts
{
    int postedTwice = 0, lost = 0, twoFolders = 0, underReported = 0, partCopies = 0, claimsLacking = 0,
        loadedShort = 0, strangers = 0, emptyErrorFiles = 0, unvalidated = 0, leftInSource = 0,
        damagedStarted = 0;
    bool any() const
    {
        return postedTwice || lost || twoFolders || underReported || partCopies || claimsLacking ||
               loadedShort || strangers || emptyErrorFiles || unvalidated || leftInSource || damagedStarted;
    }
};

// What the files were: each version written, known by its digest, and the
// documents each version holds.
struct Versions
{
    std::mutex mutex;
    std::vector<Source> sources;
    std::map<QByteArray, size_t> byDigest;         // every version's digest -> its file
    std::map<QString, std::set<int>> printVersion; // document print -> the versions holding it
    int versions = 0;

    void add(size_t source, const QByteArray& bytes)
    {
        byDigest[digest(bytes)] = source;
        const int version = versions++;
        for (const QString& print : documentPrints(bytes))
            printVersion[print].insert(version);
    }
};

// Documents in the ledger that no validate pass saw: held by no whole valid
// version of their file, or posted beside documents of another version of it.
int unvalidatedDocuments(const World& world, const Versions& versions)
{
    std::map<QString, std::vector<QString>> byFile;
    for (const QJsonValue& document : batchtest::BatchCompany::posted(world.company)) {
        const QJsonObject object = document.toObject();
        const QString notes = object.value(QStringLiteral("NOTES_1")).toString();
        byFile[notes.left(notes.indexOf(QLatin1Char(' ')))].push_back(ledgerPrint(object));
    }
    int unvalidated = 0;
    for (const auto& [tag, prints] : byFile) {
        std::map<int, int> perVersion;
        int matched = 0;
        for (const QString& print : prints) {
            const auto it = versions.printVersion.find(print);
            if (it == versions.printVersion.end()) {
                ++unvalidated;
                std::printf("  posted, no validate pass saw it: %s\n", qPrintable(print));
                continue;
            }
            ++matched;
            for (const int v : it->second)
                ++perVersion[v];
        }
        int best = 0;
        for (const auto& [v, n] : perVersion)
            best = std::max(best, n);
        if (best < matched) {
            unvalidated += matched - best;
            std::printf("  %s: documents posted from different versions of it\n", qPrintable(tag));
        }
    }
    return unvalidated;
}

Counts count(const World& world, const std::vector<Source>& sources,
             const std::map<QByteArray, size_t>& byDigest)
{
    Counts c;
    // Where each file is now.
    std::vector<QStringList> places(sources.size());
    QList<QPair<QString, QString>> folders = {{QStringLiteral("source"), world.source},
                                              {QStringLiteral("success"), world.success},
                                              {QStringLiteral("error"), world.error}};
    if (!world.source2.isEmpty())
        folders.append({QStringLiteral("source2"), world.source2});
    for (const auto& [label, path] : folders) {
        for (const QString& name : batchtest::filesOf(path)) {
            // The end runs empty the source folders: a file left there was never
            // imported (some may even have been posted and not filed).
            if (label.startsWith(QLatin1String("source")) && !shell::isPartFileName(name)) {
                ++c.leftInSource;
                if (c.leftInSource <= 20)
                    std::printf("  left in the source folder: %s/%s\n", qPrintable(label), qPrintable(name));
            }
            if (shell::isPartFileName(name)) {
                ++c.partCopies;
                std::printf("  part copy left: %s/%s\n", qPrintable(label), qPrintable(name));
                continue;
            }
            if (name.contains(QLatin1String("_ERRORLOG"))) {
                const QByteArray bytes = batchtest::readFile(path + QLatin1Char('/') + name);
                if (!bytes.startsWith("\"Error Description ") || !bytes.endsWith("\r\n")) {
                    ++c.emptyErrorFiles;
                    std::printf("  error file empty or cut: %s/%s\n", qPrintable(label), qPrintable(name));
                }
                continue;
            }
            const auto it = byDigest.find(digest(batchtest::readFile(path + QLatin1Char('/') + name)));
            if (it == byDigest.end()) {
                ++c.strangers;
                continue;
            }
            places[it->second] << label + QLatin1Char('/') + name;
        }
    }

    // The ledger's documents per file and document number, and each invoice's file.
    std::map<QString, std::map<int, int>> ledger;
    std::map<int, QString> invoiceFile;
    for (const QJsonValue& document : batchtest::BatchCompany::posted(world.company)) {
        const QJsonObject object = document.toObject();
        const QString notes = object.value(QStringLiteral("NOTES_1")).toString();
        const int space = int(notes.indexOf(QLatin1Char(' ')));
        ledger[notes.left(space)][notes.mid(space + 2).toInt()] += 1;
        invoiceFile[object.value(QStringLiteral("INVOICE_NUMBER")).toInt()] = notes.left(space);
    }

    const QStringList errorFolderNames = batchtest::filesOf(world.error);
    for (size_t i = 0; i < sources.size(); ++i) {
        const Source& s = sources[i];
        const auto& docs = ledger[s.tag];
        bool twice = false;
        for (const auto& [number, n] : docs)
            twice = twice || n > 1;
        if (twice) {
            ++c.postedTwice;
            std::printf("  posted twice: %s\n", qPrintable(s.name));
        }
        if (places[i].empty() && !(s.superseded && docs.empty())) {
            ++c.lost;
            std::printf("  lost: %s\n", qPrintable(s.name));
        }
        if (places[i].size() > 1) {
            ++c.twoFolders;
            std::printf("  in two places: %s\n", qPrintable(places[i].join(QStringLiteral(", "))));
        }
        for (const QString& place : places[i]) {
            if (place.startsWith(QLatin1String("success/")) && int(docs.size()) != s.documents)
                ++c.loadedShort;
            if (!place.startsWith(QLatin1String("error/")))
                continue;
            // Its error files: the filed name's base and "_ERRORLOG", stamped or not.
            const QString base = QFileInfo(place).completeBaseName() + QStringLiteral("_ERRORLOG");
            int named = 0;
            for (const QString& name : errorFolderNames) {
                if (!name.startsWith(base))
                    continue;
                bool claims = false;
                for (const QString& line :
                     QString::fromLatin1(batchtest::readFile(world.error + QLatin1Char('/') + name))
                         .split(QStringLiteral("\r\n"))) {
                    static const QString posted = QStringLiteral("\"Already posted: Invoice No ");
                    if (line.startsWith(posted)) {
                        ++named;
                        const int number = line.mid(posted.size()).chopped(1).toInt();
                        const auto owner = invoiceFile.find(number);
                        claims = claims || owner == invoiceFile.end() || owner->second != s.tag;
                    } else if (line.startsWith(QLatin1String("\"May have been posted"))) {
                        ++named;
                    }
                }
                if (claims) {
                    ++c.claimsLacking;
                    std::printf("  %s: claims an invoice the ledger does not hold for it\n",
                                qPrintable(name));
                }
            }
            if (named < int(docs.size())) {
                ++c.underReported;
                std::printf("  %s: %d documents in the ledger, its error file names %d\n", qPrintable(place),
                            int(docs.size()), named);
            }
        }
    }
    return c;
}

struct Mode
{
    const char* name;
    const char* what;
};

const Mode Modes[] = {
    {"one", "every folder on one file system"},
    {"other", "the success and error folders on another file system"},
    {"full", "the journal and the filing folders on a small disk, full before half the runs"},
    {"two", "two programs at once on the same folders"},
    {"shared", "two programs at once on two source folders of the same file names, one success folder"},
    {"errors", "one file in two failing, killed mostly between an error file's creation and its write"},
    {"again", "the source folder removed and made again during passes, a second program started on it"},
    {"writer", "every folder on one file system, files renamed over and edited in place during the passes"},
    {"damaged", "every folder on one file system, the journal damaged after each kill, then put right"},
};

// After a killed run, the journal damaged otherwise than a crash cuts it: a
// run on it must be refused (a run that read it as a crash's cut took an
// interrupted file for a new one and posted it again); the damage is then
// undone, as a person would, and the next run reads it as it was. Lines a write
// closed as cut (their last byte 0x18) are passed over by any reading, so the
// damage goes into other lines. False when the journal had nothing to damage.
bool damageBetweenRuns(const World& world, QRandomGenerator& random, int& damagedStarted)
{
    const QString journal = world.work + QStringLiteral("/batch.journal");
    const QByteArray kept = batchtest::readFile(journal);
    std::vector<qsizetype> inWholeLines; // bytes of whole lines not closed as cut, line ends apart
    for (qsizetype at = 0, end; (end = kept.indexOf('\n', at)) >= 0; at = end + 1) {
        if (end > at && kept[end - 1] != '\x18') {
            for (qsizetype i = at; i < end; ++i)
                inWholeLines.push_back(i);
        }
    }
    const bool bytesKept = !batchtest::filesOf(world.work + QStringLiteral("/taken")).isEmpty();
    QByteArray damaged = kept;
    switch (random.bounded(4)) {
    case 0: // a bit flipped
        if (inWholeLines.empty())
            return false;
        damaged[inWholeLines[random.bounded(quint32(inWholeLines.size()))]] ^= 0x01;
        break;
    case 1: // CR LF line ends
        if (inWholeLines.empty())
            return false;
        damaged.replace("\n", "\r\n");
        break;
    case 2: // bytes before the first record
        if (inWholeLines.empty() || inWholeLines.front() != 0)
            return false;
        damaged.prepend(QByteArray("\x8f\x02\xd1", 3));
        break;
    default: // emptied, its kept bytes still there
        if (!bytesKept)
            return false;
        damaged.clear();
        break;
    }
    batchtest::writeFile(journal, damaged);
    Child run(world, {}, {});
    run.finish(0);
    if (!run.refused())
        ++damagedStarted;
    batchtest::writeFile(journal, kept);
    return true;
}

// A new version of a file in the source folder, at a random moment of a run:
// renamed over it, or written into it in place (waiting while it is leased, as
// any writer's open does, until the lease is let go or broken).
class Writer
{
public:
    Writer(const World& world, Versions& versions, QRandomGenerator& random, int withinMs)
        : m_world(world), m_versions(versions), m_delayMs(int(random.bounded(std::max(1, withinMs)))),
          m_action(int(random.bounded(3))), m_pick(random.generate()), m_seed(random.generate())
    {
        m_thread = std::thread([this] { work(); });
    }
    ~Writer() { m_thread.join(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    static inline int renamed = 0, movedWithin = 0;

    // A file renamed within the folder, as a user fixing its name or a sender
    // marking it done does: the same file, the same bytes, under a new name.
    static bool renameWithin(const QString& folder, const QString& name, quint32 pick)
    {
        const QString to = pick % 2 == 0 ? name + QStringLiteral(".done") : QStringLiteral("x") + name;
        if (::renameat2(AT_FDCWD, QFile::encodeName(folder + QLatin1Char('/') + name).constData(), AT_FDCWD,
                        QFile::encodeName(folder + QLatin1Char('/') + to).constData(), RENAME_NOREPLACE) != 0)
            return false;
        ++movedWithin;
        return true;
    }

private:
    void work()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs));
        const QStringList names = batchtest::filesOf(m_world.source);
        if (names.isEmpty())
            return;
        // Mostly the file the pass is likely at (the first by name), else any.
        const quint32 within =
            m_pick % 4 == 0 ? quint32(names.size()) : quint32(std::min<qsizetype>(2, names.size()));
        const QString name = names.at(int((m_pick / 4) % within));
        const QString path = m_world.source + QLatin1Char('/') + name;
        const QByteArray bytes = batchtest::readFile(path);
        std::lock_guard lock(m_versions.mutex);
        const auto known = m_versions.byDigest.find(digest(bytes));
        if (known == m_versions.byDigest.end())
            return; // moved away meanwhile
        if (m_action == 0)
            renameOver(path, known->second);
        else if (m_action == 1 && !m_versions.sources[known->second].resaved)
            editInPlace(path, bytes, known->second);
        else
            renameWithin(m_world.source, name, m_pick / 16);
    }

    void renameOver(const QString& path, size_t old)
    {
        QRandomGenerator random(m_seed);
        Source next = m_versions.sources[old];
        next.tag = next.tag + QStringLiteral("r") + QString::number(m_versions.versions);
        next.documents = 1 + int(random.bounded(5));
        next.failing = random.bounded(8) == 0;
        next.superseded = false;
        next.resaved = false;
        next.edited = false;
        const QByteArray bytes = fileBytes(next, random);
        // Written beside the folder, on its disk, and renamed in whole.
        const QString part = m_world.work + QStringLiteral("/sender.tmp");
        batchtest::writeFile(part, bytes);
        if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
            return;
        m_versions.sources[old].superseded = true;
        m_versions.sources.push_back(next);
        m_versions.add(m_versions.sources.size() - 1, bytes);
        ++renamed;
    }

    void editInPlace(const QString& path, const QByteArray& bytes, size_t source)
    {
        QRandomGenerator random(m_seed);
        // A line's quantity (a digit after the fourth comma) made another digit,
        // or its price's point made a comma.
        const QList<QByteArray> lines = bytes.split('\n');
        const int lineNo = int(random.bounded(std::max<qsizetype>(1, lines.size() - 1)));
        qsizetype offset = 0;
        for (int i = 0; i < lineNo; ++i)
            offset += lines[i].size() + 1;
        const QByteArray& line = lines[lineNo];
        const int unit = m_versions.sources[source].utf16 ? 2 : 1; // bytes a character
        qsizetype comma = -1;
        for (int k = 0; k < 4; ++k)
            comma = line.indexOf(',', comma + 1);
        if (comma < 0)
            return;
        QByteArray edited = bytes;
        if (random.bounded(2) == 0) {
            const qsizetype point = line.indexOf('.', comma);
            if (point < 0)
                return;
            edited[offset + point] = ',';
        } else {
            edited[offset + comma + unit] = char('1' + random.bounded(9));
        }
        const qsizetype at = edited.size() == bytes.size() ? [&] {
            for (qsizetype i = 0; i < bytes.size(); ++i)
                if (bytes[i] != edited[i])
                    return i;
            return qsizetype(-1);
        }()
                                                           : -1;
        if (at < 0)
            return;
        // Registered before the write lands, as a reader may see it at once.
        m_versions.add(source, edited);
        m_versions.sources[source].edited = true;
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        if (::pwrite(fd, edited.constData() + at, 1, off_t(at)) == 1)
            ++edited_;
        ::close(fd);
    }

    const World& m_world;
    Versions& m_versions;
    int m_delayMs;
    int m_action; // 0 a new version renamed over it, 1 edited in place, 2 renamed within the folder
    quint32 m_pick, m_seed;
    std::thread m_thread;
    static inline int edited_ = 0;

public:
    static int editedCount() { return edited_; }
};

// After a killed run, a sender at the file the run was most likely at (the
// first by name): renames it within the folder, or saves it again through a new
// file renamed over it, as it was or with one more document.
struct AfterKill
{
    static inline int renamed = 0, saved = 0, grownSaved = 0;

    static void act(const World& world, Versions& versions, QRandomGenerator& random)
    {
        const QStringList names = batchtest::filesOf(world.source);
        if (names.isEmpty() || random.bounded(2) != 0)
            return;
        const QString name = names.front();
        const QString path = world.source + QLatin1Char('/') + name;
        const int action = int(random.bounded(3));
        if (action == 0) {
            renamed += Writer::renameWithin(world.source, name, random.generate()) ? 1 : 0;
            return;
        }
        QByteArray bytes = batchtest::readFile(path);
        const auto known = versions.byDigest.find(digest(bytes));
        if (known == versions.byDigest.end() || versions.sources[known->second].edited)
            return;
        if (action == 2) {
            bytes = grown(versions.sources[known->second], bytes);
            versions.add(known->second, bytes);
        }
        versions.sources[known->second].resaved = true;
        const QString part = world.work + QStringLiteral("/sender.tmp");
        batchtest::writeFile(part, bytes);
        if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) == 0)
            ++(action == 2 ? grownSaved : saved);
    }
};

// Runs one mode from a fresh world; false when it cannot be run here (said why).
std::optional<Counts> runMode(const Mode& mode, int files, int kills, quint32 seed, const QString& root)
{
    QRandomGenerator random(seed);
    const QString name = QLatin1String(mode.name);
    std::printf("== %s: %s\n", mode.name, mode.what);
    World world;
    const QString base = root + QLatin1Char('/') + name;
    world.company = base + QStringLiteral("/company");
    world.config = base + QStringLiteral("/config");
    world.work = base + QStringLiteral("/work");
    world.source = base + QStringLiteral("/source");
    QString filing = base + QStringLiteral("/filing");
    std::optional<testsupport::ScratchFileSystem> disk;
    if (name == QLatin1String("other")) {
        disk.emplace(testsupport::ScratchFileSystem::other());
        if (!disk->valid()) {
            std::printf("skipped: %s\n", qPrintable(disk->problem));
            return std::nullopt;
        }
        filing = disk->filePath(QStringLiteral("filing"));
    } else if (name == QLatin1String("full")) {
        disk.emplace(testsupport::ScratchFileSystem::tmpfs("16m"));
        if (!disk->valid()) {
            std::printf("skipped: %s\n", qPrintable(disk->problem));
            return std::nullopt;
        }
        world.work = disk->filePath(QStringLiteral("work"));
        filing = disk->filePath(QStringLiteral("filing"));
        world.filler = disk->filePath(QStringLiteral("filler"));
    }
    const bool shared = name == QLatin1String("shared");
    const bool errorFiles = name == QLatin1String("errors");
    if (shared)
        world.source2 = base + QStringLiteral("/source2");
    world.success = filing + QStringLiteral("/success");
    world.error = filing + QStringLiteral("/error");
    for (const QString& folder : {world.work, world.source, world.success, world.error})
        QDir().mkpath(folder);
    if (shared)
        QDir().mkpath(world.source2);
    batchtest::BatchCompany::create(world.company);
    writeLayout(world.config);

    Versions versions;
    for (int i = 0; i < (shared ? 2 * files : files); ++i) {
        // The shared mode's second source folder holds as many files again, under
        // the same names.
        const bool second = i >= files;
        const int n = second ? i - files : i;
        Source s;
        s.tag = QStringLiteral("%1%2").arg(QLatin1Char(second ? 'g' : 'f')).arg(n, 4, 10, QLatin1Char('0'));
        s.name = QStringLiteral("f%1.csv").arg(n, 4, 10, QLatin1Char('0'));
        s.documents = 1 + int(random.bounded(5));
        s.failing = random.bounded(errorFiles ? 2 : 8) == 0;
        s.utf16 = random.bounded(10) == 0;
        const QByteArray bytes = fileBytes(s, random);
        batchtest::writeFile((second ? world.source2 : world.source) + QLatin1Char('/') + s.name, bytes);
        versions.sources.push_back(s);
        versions.add(versions.sources.size() - 1, bytes);
    }
    const bool writing = name == QLatin1String("writer");
    const bool damaging = name == QLatin1String("damaged");
    int damagedRuns = 0, damagedStarted = 0;
    Writer::renamed = 0;
    Writer::movedWithin = 0;
    AfterKill::renamed = AfterKill::saved = AfterKill::grownSaved = 0;
    const int editedBefore = Writer::editedCount();

    // Every killed run dies at its chosen point, or at the latest when the kill
    // from outside comes, so that each run is killed inside its pass.
    const bool again = name == QLatin1String("again");
    const int instances = name == QLatin1String("two") || shared || again ? 2 : 1;
    int killed = 0, runs = 0;
    int byKind[std::size(KillKinds)] = {}; // children that died at their own point (not the outside limit)
    while (killed < kills && !world.sourcesEmpty()) {
        ++runs;
        pressDisk(world, random);
        std::vector<std::unique_ptr<Child>> children;
        std::vector<int> limits, kinds;
        for (int i = 0; i < instances; ++i) {
            if (again && i == 1) {
                // The first at work; its folder made again; the second started on that.
                const int at = int(random.bounded(quint32(limits[0])));
                QThread::msleep(at);
                makeSourceAgain(world, runs);
                limits[0] = std::max(1, limits[0] - at); // the first still killed on time
            }
            const Kill kill = randomKill(random, errorFiles);
            children.push_back(std::make_unique<Child>(world, kill.faults, kill.killAt,
                                                       shared ? world.sources().at(i) : QString()));
            // Two at work empty the folder twice as fast: killed twice as soon.
            limits.push_back(again ? 50 + int(random.bounded(200)) : 100 + int(random.bounded(400)));
            kinds.push_back(kill.kind);
        }
        std::optional<Writer> writer;
        if (writing)
            writer.emplace(world, versions, random, limits.front());
        bool any = false;
        for (size_t i = 0; i < children.size(); ++i) {
            const bool died = children[i]->finish(limits[i]);
            any = died || any;
            if (died && !children[i]->killedFromOutside)
                ++byKind[kinds[i]];
        }
        killed += any ? 1 : 0;
        if (damaging && any)
            damagedRuns += damageBetweenRuns(world, random, damagedStarted) ? 1 : 0;
        if (writer) {
            writer.reset();
            if (any)
                AfterKill::act(world, versions, random);
        }
    }
    // Then to the end, with room on the disk, and one pass more for what the last
    // one left to repair.
    if (!world.filler.isEmpty())
        QFile::remove(world.filler);
    int endRuns = 0;
    while (!world.sourcesEmpty() && endRuns < 50) {
        for (const QString& source : world.sources())
            Child(world, {}, {}, source).finish(0);
        ++endRuns;
    }
    for (const QString& source : world.sources())
        Child(world, {}, {}, source).finish(0);

    Counts c = count(world, versions.sources, versions.byDigest);
    c.unvalidated = unvalidatedDocuments(world, versions);
    c.damagedStarted = damagedStarted;
    std::printf("runs: %d killed (%d runs), then %d to the end\n", killed, runs, endRuns + 1);
    std::printf("children that died at their own kill point:");
    for (size_t k = 1; k < std::size(KillKinds); ++k)
        std::printf("%s %s %d", k == 1 ? "" : ",", KillKinds[k], byKind[k]);
    std::printf("\n");
    std::printf("files posted twice: %d\n", c.postedTwice);
    std::printf("files lost: %d\n", c.lost);
    std::printf("files in two folders: %d\n", c.twoFolders);
    std::printf("error files naming fewer documents than the ledger holds: %d\n", c.underReported);
    std::printf("part copies left: %d\n", c.partCopies);
    std::printf("error files that claim a document the ledger lacks: %d\n", c.claimsLacking);
    std::printf("loaded files short of documents in the ledger: %d\n", c.loadedShort);
    std::printf("error files empty or cut: %d\n", c.emptyErrorFiles);
    std::printf("documents posted that no validate pass saw: %d\n", c.unvalidated);
    std::printf("files the end runs left in the source folders: %d\n", c.leftInSource);
    if (writing)
        std::printf("the writer: %d files renamed over, %d edited in place, %d renamed within the folder; "
                    "after a kill: %d renamed within the folder, %d saved again through a new file, %d saved "
                    "grown through a new file\n",
                    Writer::renamed, Writer::editedCount() - editedBefore, Writer::movedWithin,
                    AfterKill::renamed, AfterKill::saved, AfterKill::grownSaved);
    if (damaging)
        std::printf("journals damaged between runs: %d; runs that started on one: %d\n", damagedRuns,
                    damagedStarted);
    if (c.strangers)
        std::printf("files of unknown contents: %d\n", c.strangers);
    if (killed < kills)
        std::printf("only %d of %d kills\n", killed, kills);
    std::fflush(stdout);
    Counts result = c;
    if (killed < kills)
        result.strangers += 1; // a campaign short of its kills proves less than it says
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? QByteArray(argv[1]).toInt() : 800;
    const int kills = argc > 2 ? QByteArray(argv[2]).toInt() : 60;
    const quint32 seed = argc > 3 ? QByteArray(argv[3]).toUInt() : QRandomGenerator::system()->generate();
    const QStringList wanted = argc > 4 ? QString::fromLocal8Bit(argv[4]).split(QLatin1Char(','))
                                        : QStringList{"one",    "other", "full",   "two",    "shared",
                                                      "errors", "again", "writer", "damaged"};
    if (files <= 0 || kills < 0 || argc > 5) {
        std::fprintf(stderr, "usage: batch_kill_campaign [files=800] [kills=60] [seed] "
                             "[modes=one,other,full,two,shared,errors,again,writer,damaged]\n");
        return 2;
    }
    for (const QString& w : wanted) {
        if (std::none_of(std::begin(Modes), std::end(Modes),
                         [&](const Mode& m) { return w == QLatin1String(m.name); })) {
            std::fprintf(stderr, "unknown mode %s\n", qPrintable(w));
            return 2;
        }
    }
    std::printf("%d files, %d kills, seed %u\n", files, kills, seed);

    QTemporaryDir root;
    if (!root.isValid())
        qFatal("no temporary folder");
    if (qEnvironmentVariableIsSet("QUILLAR_CAMPAIGN_KEEP")) { // to look into what a mode left
        root.setAutoRemove(false);
        std::printf("kept: %s\n", qPrintable(root.path()));
    }
    // Registry hives of this run only, for this process and every child.
    qputenv("QUILLAR_MACHINE_HIVE", QFile::encodeName(root.filePath(QStringLiteral("machine.hive"))));
    qputenv("QUILLAR_USER_HIVE", QFile::encodeName(root.filePath(QStringLiteral("user.hive"))));
    QString problem;
    if (!batchtest::registerEngine(problem))
        qFatal("%s", qPrintable(problem));

    bool failed = false;
    QStringList skipped;
    for (const Mode& mode : Modes) {
        if (!wanted.contains(QLatin1String(mode.name)))
            continue;
        const auto counts = runMode(mode, files, kills, seed, root.path());
        if (!counts)
            skipped << QLatin1String(mode.name);
        else
            failed = counts->any() || failed;
    }
    if (!skipped.isEmpty())
        std::printf("modes skipped: %s\n", qPrintable(skipped.join(QStringLiteral(", "))));
    return failed ? 1 : 0;
}
