/*
 * Tests the company-list reader and the installation search. Company data folders are built with
 * an external tool, company files and setup files are written by hand, and each test checks the
 * returned entries against the message boxes that a scripted message service records. initTestCase
 * points the registry hive variables at temporary files, registers the file-search component,
 * wraps its object and lays out two fake drives. init rewrites the mount table before every test,
 * so a test that replaces it cannot affect the next one. Reads of hostile or huge input run in a
 * child process under memory, address-space or alarm limits, so a blocking or bloated read fails
 * only that test.
 */
#include "app/setup/companies/CompanyList.h"
#include "app/setup/companies/FindFiles.h"
#include "app/setup/companies/InstallationSearch.h"

#include "platform/automation/Object.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Variant.h"
#include "platform/forms/MessageService.h"
#include "tests/support/ChildRun.h"
#include "tests/support/MachineSkip.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace companies;
using automation::ObjectRef;
using basic::Variant;

namespace {

// The exact title expected on every data-path error box; tests compare it character for character.
const QString DataPathTitle = QStringLiteral("Vorlen Company File Data Path Error");

// Builds the expected text for a folder that a company file lists but that is not there: %1 is the
// folder as written, %2 the company file path as the caller passed it.
QString missingMessage(const QString& folder, const QString& companyFile)
{
    return QStringLiteral("Vorlen Data Path '%1' in the Company File located at path %2, does not exist.")
        .arg(folder, companyFile);
}

// Creates the parent folders, truncates the file and writes the bytes, then optionally grows it
// with sparseTail. Any failure aborts the whole run through qFatal rather than failing one test,
// because every later check would rest on the file. For example, 10 bytes plus HostileSize gives a
// file of 256 MiB and 10 bytes.
void writeFile(const QString& path, const QByteArray& bytes, qint64 sparseTail = 0)
{
    // QFile does not create missing folders, so the path's folder is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    // A long run of NUL bytes that takes no room on disk.
    if (sparseTail > 0 && !f.resize(bytes.size() + sparseTail))
        qFatal("cannot extend %s", qPrintable(path));
}

// Reading a hostile file may hold this much more memory at its peak, no more.
constexpr long BoundedPeakKiB = 24 * 1024;
// 256 MiB is more than ten times the 24 MiB growth bound, so a reader that loaded the whole file
// into memory would fail the bound check.
constexpr qint64 HostileSize = 256 * 1024 * 1024;

// A company data folder and, with a program folder, its line in that folder's
// company file and the program files beside it: made by the package's own tool.
void makeCompany(const QString& companyFolder, const QString& version, const QString& name,
                 const QString& programFolder = {})
{
    // The seed file sits beside the company folder, not inside it, so the folder the tool creates
    // holds only what the tool writes; it is removed after the tool exits.
    const QString seed = companyFolder + QStringLiteral(".seed.json");
    writeFile(seed, QStringLiteral("{\"version\": \"%1\", \"name\": \"%2\"}").arg(version, name).toUtf8());
    QStringList args{QStringLiteral("create"), seed, companyFolder};
    if (!programFolder.isEmpty())
        args << QStringLiteral("--program") << programFolder;
    QProcess tool;
    // The tool's path is a build-time macro. A run that takes more than 60 seconds or exits
    // non-zero aborts the run and prints the tool's error output.
    tool.start(QStringLiteral(VORLENTOOL_PATH), args);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        qFatal("vorlentool create failed: %s", tool.readAllStandardError().constData());
    QFile::remove(seed);
}

// The root drive C: is the whole machine; the tests search only the drives their
// mount table adds. Everything else goes to Drivewalk's real object.
class WithoutRootDrive : public automation::Object
{
public:
    // Holds the shared reference to the real object; every call except the drive-list query is
    // passed on unchanged.
    explicit WithoutRootDrive(ObjectRef real) : m_real(std::move(real)) {}
    QString className() const override { return m_real->className(); }
    automation::DispId idOfName(const QString& name) const override { return m_real->idOfName(name); }
    Variant invoke(automation::DispId id, automation::Invoke kind, automation::Args& args,
                   const Variant& value) override
    {
        const Variant result = m_real->invoke(id, kind, args, value);
        // The id is looked up on every call and compared with the drive-list query's id. Only that
        // result is rewritten: every 'C' character is removed from the returned string, so a
        // result naming C, D and E keeps only D and E.
        if (id == m_real->idOfName(QStringLiteral("GetLogSysDrive")))
            return Variant(QString(result.stringValue()).remove(QLatin1Char('C')));
        return result;
    }
    const ObjectRef& real() const { return m_real; }

private:
    ObjectRef m_real;
};

// Runs `action` in the second pass of the event pump from now: the pump handles one
// event per pass and keeps an event posted meanwhile for its next pass.
class SecondPass : public QObject
{
public:
    // Posts the first User event at once, so the object must outlive both passes and a running
    // event pump must deliver them; the caller keeps it in a unique_ptr for that reason.
    explicit SecondPass(std::function<void()> action) : m_action(std::move(action))
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

protected:
    // The first User event posts a second one; the second runs the action. Events of any other
    // type go to QObject's handler untouched.
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (++m_passes == 1)
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        else
            m_action();
        return true;
    }

private:
    std::function<void()> m_action;
    // Counts User events delivered; only two are ever posted, so the action runs once.
    int m_passes = 0;
};

} // namespace

// QTest runs the slots in declaration order, calls init before each one and feeds every test from
// its _data function's rows when it has one.
class tst_setupcompanies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    // Company list
    void setupFile_data();
    void setupFile();
    void setupFileTooShort();
    void hugeSetupFileReadOnlyUpToTheName();
    void overlongCompanyLineSkippedAndNamed();
    void skippedLinesToldInOneBox_data();
    void skippedLinesToldInOneBox();
    void skippedSetupErrorsListedWithTheirFolder();
    void hugeCompanyFileInBoundedTimeAndMemory_data();
    void hugeCompanyFileInBoundedTimeAndMemory();
    void companiesOfPackageFolders();
    void blankAndPaddedLines();
    void missingSetupFileIsReportedAndSkipped();
    void staleFolderDoesNotHideTheOthers_data();
    void staleFolderDoesNotHideTheOthers();
    void unreadableCompanyFile_data();
    void unreadableCompanyFile();
    void programFolder_data();
    void programFolder();

    // Installation search
    void report_data();
    void report();
    void selectedFolder_data();
    void selectedFolder();
    void askForInstallation_data();
    void askForInstallation();
    void installationFolders_data();
    void installationFolders();
    void searchFindsInstallationsOnEveryDrive();
    void pseudoFileSystemsAreNotSearched();
    void stopBetweenDrives();
    void stopDuringADrive();
    void searchWithoutSearchObject();

private:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    void writeMountTable(const QString& text);
    InstallationSearch search(QStringList* progress);

    // Root of every file the tests write; it is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // The wrapped search object shared by every test. init clears its stop flag, and tests read
    // and write its properties directly.
    ObjectRef m_fileSearch; // the test's drives only
    // These two folders stand for drives D and E. The mount table written by init lists them in
    // that order among its real-device mounts.
    QString m_driveD;
    QString m_driveE;
};

void tst_setupcompanies::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both hive variables are set before the registration tool runs; the QProcess child inherits
    // the environment, so its writes land in the temporary hive files.
    qputenv("QUILLAR_MACHINE_HIVE", QFile::encodeName(path(QStringLiteral("machine.hive"))));
    qputenv("QUILLAR_USER_HIVE", QFile::encodeName(path(QStringLiteral("user.hive"))));
    QCOMPARE(QProcess::execute(QStringLiteral(REGSVR_PATH),
                               {QStringLiteral("/s"), QStringLiteral(DRIVEWALK_PATH)}),
             0);
    // Created only after registration succeeded, and wrapped so that searches see only the drives
    // the test's mount table adds.
    m_fileSearch = std::make_shared<WithoutRootDrive>(createFileSearchObject());

    // D: holds the demo program folder as the package tool makes it, a link to it
    // and a hidden copy; E: two installations and a decoy.
    m_driveD = path(QStringLiteral("driveD"));
    m_driveE = path(QStringLiteral("driveE"));
    makeCompany(m_driveD + QStringLiteral("/Demo"), QStringLiteral("23.0"),
                QStringLiteral("Demo Trading Ltd"), m_driveD + QStringLiteral("/Vorlen"));
    QVERIFY(QDir().mkpath(m_driveD + QStringLiteral("/Links")));
    // A link to the program folder, which must not produce a second hit, and a link that crosses
    // into drive E's Apps folder.
    QVERIFY(QFile::link(m_driveD + QStringLiteral("/Vorlen"), m_driveD + QStringLiteral("/Links/Vorlen")));
    QVERIFY(QFile::link(m_driveE + QStringLiteral("/Apps"), m_driveD + QStringLiteral("/Links/OtherDrive")));
    // A full set of program files in a hidden folder; the search must not report it.
    for (const char* file : {"company", "vorlen.exe", "vlw.exe"})
        writeFile(m_driveD + QStringLiteral("/.backup/Vorlen/") + QLatin1String(file), "x");
    // Drive E gets one installation named in capitals and one in a folder with a space in its
    // name. The Tools folder has program files but no company file, so it is not an installation.
    for (const char* file :
         {"Apps/Vorlen/COMPANY", "Apps/Vorlen/VLW.EXE", "Old/Vorlen v2/company", "Old/Vorlen v2/vorlen.usr",
          "Old/Vorlen v2/vorlen.exe", "Tools/vorlen.exe", "Tools/vorlen.usr"})
        writeFile(m_driveE + QLatin1Char('/') + QLatin1String(file), "x");
    // Each of these two folders holds a full installation. The mount table mounts them as proc and
    // tmpfs, and the search must skip both.
    QVERIFY(QDir().mkpath(path(QStringLiteral("proc"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("memory"))));
    for (const char* file : {"company", "vorlen.exe", "vlw.exe"}) {
        writeFile(path(QStringLiteral("proc/Vorlen/")) + QLatin1String(file), "x");
        writeFile(path(QStringLiteral("memory/Vorlen/")) + QLatin1String(file), "x");
    }
}

// Mount order is root, D's folder, proc, tmpfs, E's folder. The root mount is the one the wrapper
// hides.
void tst_setupcompanies::init()
{
    // Drives D: and E:; a pseudo and a memory file system between them get no letter.
    writeMountTable(
        QStringLiteral("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 %1 ext4 rw 0 0\nproc %2 proc rw 0 0\n"
                       "tmpfs %3 tmpfs rw 0 0\n/dev/sdc1 %4 xfs rw 0 0\n")
            .arg(m_driveD, path(QStringLiteral("proc")), path(QStringLiteral("memory")), m_driveE));
    // Clearing the stop flag before every test keeps a stop left by an earlier test from cutting a
    // search short.
    m_fileSearch->put(QStringLiteral("SearchStopDll"), Variant(false));
}

void tst_setupcompanies::writeMountTable(const QString& text)
{
    const QString table = path(QStringLiteral("mounts"));
    writeFile(table, text.toUtf8());
    // The search reads the table path from this variable; a test that writes its own table is
    // undone by the next init.
    qputenv("QUILLAR_MOUNT_TABLE", QFile::encodeName(table));
}

// The factory returns the same shared object on every call. The progress callback appends each
// line only when a list is given, and that list must outlive the returned search.
InstallationSearch tst_setupcompanies::search(QStringList* progress)
{
    return InstallationSearch([this] { return m_fileSearch; },
                              [progress](const QString& text) {
                                  if (progress)
                                      *progress << text;
                              });
}

// ---- Company list ----

void tst_setupcompanies::setupFile_data()
{
    // Each row is raw setup-file bytes plus the expected name and version. The version is the
    // first two bytes as unsigned numbers joined by a dot, as the 9.5 and 200.255 rows show. The
    // third byte is ignored, and the name follows it.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");

    // The name padded with spaces to 60 characters, the width the reader keeps.
    const QByteArray padded = QByteArray("Acme Ltd").leftJustified(60, ' ');
    // Byte lengths are given explicitly because the second version byte is NUL and would end a C
    // string there.
    QTest::addRow("version 23.0, padded name") << QByteArray("\x17\x00 ", 3) + padded + "\r\nLEDGER=x\r\n"
                                               << "Acme Ltd"
                                               << "23.0";
    QTest::addRow("version 9.5") << QByteArray("\x09\x05 ", 3) + padded + "\r\n"
                                 << "Acme Ltd"
                                 << "9.5";
    QTest::addRow("version bytes above 127") << QByteArray("\xc8\xff ", 3) + padded << "Acme Ltd"
                                             << "200.255";
    // 60 N's and 10 more characters make 70; only the first 60 come back.
    QTest::addRow("name of 70 characters cut to 60")
        << QByteArray("\x17\x00 ", 3) + QByteArray(60, 'N') + "OVERFLOWED" << QString(60, QLatin1Char('N'))
        << "23.0";
    // Declared as 19 bytes so the text after the carriage return is present in the file; the
    // reader must stop at the CR.
    QTest::addRow("name ended by a carriage return")
        << QByteArray("\x17\x00 Short Co\rhidden", 19) << "Short Co"
        << "23.0";
    QTest::addRow("name ended by a line feed") << QByteArray("\x17\x00 Short Co\nhidden", 19) << "Short Co"
                                               << "23.0";
    // Of the four spaces after the version, the first is the ignored byte and the other three are
    // trimmed. The two trailing spaces go, like the padding in the first row, but both tabs stay.
    QTest::addRow("leading blanks trimmed, other padding kept")
        << QByteArray("\x17\x00    Tab\tCo\t  ", 15) << "Tab\tCo\t"
        << "23.0";
    QTest::addRow("byte 2 skipped whatever it holds") << QByteArray("\x17\x00XName", 7) << "Name"
                                                      << "23.0";
    // 0x80 is the euro sign in Windows-1252 and has no printable meaning in Latin-1, so this row
    // tells the two code pages apart.
    QTest::addRow("Windows-1252 name")
        << QByteArray("\x17\x00 Caf\xe9 M\xfcller \x80", 16) << QString::fromUtf8("Café Müller €") << "23.0";
    // A CRLF right after the ignored byte gives an empty name, not an error.
    QTest::addRow("empty name") << QByteArray("\x17\x00 \r\n", 5) << ""
                                << "23.0";
}

void tst_setupcompanies::setupFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, version);
    // Each row writes its own file under a folder named by its data tag, so rows never read
    // another row's bytes.
    const QString file = path(QStringLiteral("setupfile/%1/ACCDATA/setup.dta").arg(QTest::currentDataTag()));
    writeFile(file, bytes);
    const SetupFileContent content = readCompanySetup(file);
    QCOMPARE(content.name, name);
    QCOMPARE(content.version, version);
}

// Two bytes hold the version but not the ignored byte, so the read must throw the past-end-of-file
// error; returning normally fails the test.
void tst_setupcompanies::setupFileTooShort()
{
    const QString file = path(QStringLiteral("short/ACCDATA/setup.dta"));
    writeFile(file, QByteArray("\x17\x00", 2));
    try {
        readCompanySetup(file);
        QFAIL("a setup file of two bytes read");
    } catch (const basic::RuntimeError& e) {
        QCOMPARE(e.number(), basic::err::InputPastEndOfFile);
    }
}

// Ten real bytes are followed by 256 MiB of sparse NUL bytes. The name still comes back as exactly
// 60 characters starting "Huge Co", so NUL does not end the name and only the first 63 bytes
// matter.
void tst_setupcompanies::hugeSetupFileReadOnlyUpToTheName()
{
    const QString file = path(QStringLiteral("huge/ACCDATA/setup.dta"));
    writeFile(file, QByteArray("\x17\x00 Huge Co", 10), HostileSize);
    // The child returns 0 on success. Running in a child lets the harness measure that process's
    // peak memory growth, which must stay below 24 MiB.
    const testsupport::ChildOutcome run = testsupport::runInChild([&] {
        const SetupFileContent content = readCompanySetup(file);
        return content.version == QLatin1String("23.0") &&
                       content.name.startsWith(QLatin1String("Huge Co")) && content.name.size() == 60
                   ? 0
                   : 1;
    });
    QVERIFY(run.exited);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.peakGrowthKiB < BoundedPeakKiB, qPrintable(QString::number(run.peakGrowthKiB)));
}

void tst_setupcompanies::overlongCompanyLineSkippedAndNamed()
{
    makeCompany(path(QStringLiteral("longline/A")), QStringLiteral("23.0"), QStringLiteral("Alpha"));
    makeCompany(path(QStringLiteral("longline/B")), QStringLiteral("22.0"), QStringLiteral("Beta"));
    const QString companyFile = path(QStringLiteral("longline/Vorlen/company"));
    // Line 2 is a path of PATH_MAX characters and one more; then a run of NULs
    // to the end of a large file (line 4).
    const QByteArray tooLong = QByteArray("/x").repeated(2049).left(4097);
    // Lines are A, the overlong path, B, and then the 256 MiB NUL run as a fourth line with no
    // line break. Both long lines must be skipped and named, while A and B are still found.
    writeFile(companyFile,
              (path(QStringLiteral("longline/A")) + QStringLiteral("\r\n")).toUtf8() + tooLong + "\r\n" +
                  (path(QStringLiteral("longline/B")) + QStringLiteral("\r\n")).toUtf8(),
              HostileSize);
    const testsupport::ChildOutcome run = testsupport::runInChild([&] {
        // Boxes are recorded instead of shown, so the child can compare them and report only an
        // exit code.
        forms::ScopedScriptedMessages scripted;
        const std::vector<CompanyEntry> found = GetCompanyName(companyFile);
        const auto& shown = scripted.service().shown();
        const QString skipped =
            QStringLiteral("Line %2 of the Company File located at path %1 is longer than "
                           "4096 characters, so it is not a Vorlen Data Path; it was skipped.");
        // One box for all skipped lines: a count header, then one line per skipped line in file
        // order, joined by line feeds.
        const QString told = QStringLiteral("2 lines of the Company File located at path %1 were skipped:\n")
                                 .arg(companyFile) +
                             skipped.arg(companyFile).arg(2) + u'\n' + skipped.arg(companyFile).arg(4);
        const bool ok = found.size() == 2 && found[0].name == QLatin1String("Alpha") &&
                        found[1].name == QLatin1String("Beta") && shown.size() == 1 &&
                        shown[0].text == told && shown[0].title == DataPathTitle &&
                        shown[0].icon() == forms::Critical;
        return ok ? 0 : 1;
    });
    QVERIFY(run.exited);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.peakGrowthKiB < BoundedPeakKiB, qPrintable(QString::number(run.peakGrowthKiB)));
}

namespace {

// Expected wording when a company file has more lines than the reader's bound; the bound itself is
// checked against MaxCompanyFileLines in skippedLinesToldInOneBox.
QString pastTheBoundMessage(const QString& companyFile)
{
    return QStringLiteral(
               "The Company File located at path %1 has more than 1000 lines; the lines after line 1000 "
               "were not read.")
        .arg(companyFile);
}

} // namespace

void tst_setupcompanies::skippedLinesToldInOneBox_data()
{
    // Row layout: missing-folder lines, then whitespace-only lines, then the lines for A and B, in
    // that order.
    QTest::addColumn<int>("missing"); // lines naming missing folders, first
    QTest::addColumn<int>("blank");   // then blank lines, then Alpha and Beta
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<bool>("pastTheBound");
    const QStringList both{QStringLiteral("Alpha"), QStringLiteral("Beta")};
    QTest::addRow("three skipped, all listed") << 3 << 0 << both << false;
    // 998 missing lines plus A and B make exactly 1000 lines, so both companies are read. Only
    // five of the 998 skipped lines are listed.
    QTest::addRow("the bound: every line read, five of the skipped listed") << 998 << 0 << both << false;
    QTest::addRow("one line past the bound: not read, and said")
        << 999 << 0 << QStringList{QStringLiteral("Alpha")} << true;
    // Whitespace-only lines count towards the bound but are never reported as skipped, so the box
    // holds only the past-the-bound sentence.
    QTest::addRow("past the bound, nothing else skipped")
        << 0 << 999 << QStringList{QStringLiteral("Alpha")} << true;
    QTest::addRow("far past the bound") << 5000 << 0 << QStringList() << true;
}

void tst_setupcompanies::skippedLinesToldInOneBox()
{
    QFETCH(int, missing);
    QFETCH(int, blank);
    QFETCH(QStringList, found);
    QFETCH(bool, pastTheBound);
    // Pins the bound the row counts were chosen around.
    QCOMPARE(MaxCompanyFileLines, 1000);
    const QString program = path(QStringLiteral("bound/Vorlen"));
    // The companies are made once and reused by later rows, because each makeCompany call starts a
    // process.
    if (!QFileInfo::exists(path(QStringLiteral("bound/A")))) {
        makeCompany(path(QStringLiteral("bound/A")), QStringLiteral("23.0"), QStringLiteral("Alpha"));
        makeCompany(path(QStringLiteral("bound/B")), QStringLiteral("22.0"), QStringLiteral("Beta"));
    }
    const QString companyFile = program + QStringLiteral("/company");
    QByteArray text;
    for (int i = 0; i < missing; ++i)
        text += path(QStringLiteral("bound/Gone%1").arg(i)).toUtf8() + "\r\n";
    text += QByteArray("  \r\n").repeated(blank);
    text +=
        path(QStringLiteral("bound/A")).toUtf8() + "\r\n" + path(QStringLiteral("bound/B")).toUtf8() + "\r\n";
    writeFile(companyFile, text);

    forms::ScopedScriptedMessages scripted;
    QStringList names;
    for (const CompanyEntry& company : GetCompanyName(companyFile))
        names << company.name;
    QCOMPARE(names, found);

    // Lines past the bound are never read, so the count tops out at 1000. For example, 5000
    // missing lines give "1000 lines ... were skipped; the first 5:".
    const int skipped = std::min(missing, MaxCompanyFileLines);
    QStringList told;
    if (skipped > 0) {
        told << QStringLiteral("%1 lines of the Company File located at path %2 were skipped%3")
                    .arg(skipped)
                    .arg(companyFile)
                    .arg(skipped > 5 ? QStringLiteral("; the first 5:") : QStringLiteral(":"));
        for (int i = 0; i < std::min(skipped, 5); ++i)
            told << missingMessage(path(QStringLiteral("bound/Gone%1").arg(i)), companyFile);
    }
    if (pastTheBound)
        told << pastTheBoundMessage(companyFile);
    const auto& shown = scripted.service().shown();
    QCOMPARE(int(shown.size()), 1);
    QCOMPARE(shown[0].text, told.join(u'\n'));
    QCOMPARE(shown[0].title, DataPathTitle);
    QCOMPARE(shown[0].icon(), int(forms::Critical));
}

void tst_setupcompanies::skippedSetupErrorsListedWithTheirFolder()
{
    const QString program = path(QStringLiteral("errors/Vorlen"));
    for (const char* name : {"Stale", "Kept"})
        makeCompany(path(QStringLiteral("errors/")) + QLatin1String(name), QStringLiteral("23.0"),
                    QLatin1String(name), program);
    const QString stale = path(QStringLiteral("errors/Stale"));
    // A 300-character folder name that does not exist, used to show shortening inside a multi-line
    // list.
    const QString longFolder = path(QStringLiteral("errors/")) + QString(300, u'L');
    // The path is passed with a backslash but written with a slash: the reader must accept either
    // separator, and messages quote the path as passed.
    const QString companyFile = program + QStringLiteral("\\company");
    // The last line has no line break and must still be read.
    writeFile(program + QStringLiteral("/company"),
              (stale + QStringLiteral("\r\n") + longFolder + QStringLiteral("\r\n") +
               path(QStringLiteral("errors/Kept")))
                  .toUtf8());
    // The reader stands in for readCompanySetup and throws an access error for the Stale folder,
    // so the error report path runs without breaking the folder on disk.
    const SetupFileReader reader = [&](const QString& setupFile) {
        if (setupFile.startsWith(stale))
            throw basic::RuntimeError(basic::err::PathFileAccessError,
                                      basic::errorDescription(basic::err::PathFileAccessError), setupFile);
        return readCompanySetup(setupFile);
    };

    forms::ScopedScriptedMessages scripted;
    const std::vector<CompanyEntry> found = GetCompanyName(companyFile, reader);
    QCOMPARE(int(found.size()), 1);
    QCOMPARE(found[0].name, QStringLiteral("Kept"));
    const auto& shown = scripted.service().shown();
    QCOMPARE(int(shown.size()), 1);
    // A folder in a list of several is cut short.
    QCOMPARE(
        shown[0].text,
        QStringLiteral("2 lines of the Company File located at path %1 were skipped:\n").arg(companyFile) +
            QStringLiteral("Vorlen Data Path '%1': 75  Path/File access error\n").arg(stale) +
            missingMessage(longFolder.left(100) + QStringLiteral("..."), companyFile));
}

// Three ways to make a company file large: many short lines, few lines at the path limit, and
// path-limit lines that resolve through real folders.
void tst_setupcompanies::hugeCompanyFileInBoundedTimeAndMemory_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("a million lines naming missing folders") << QStringLiteral("million");
    QTest::addRow("20,000 lines of PATH_MAX characters") << QStringLiteral("long");
    QTest::addRow("lines of PATH_MAX characters through folders that exist") << QStringLiteral("existing");
}

void tst_setupcompanies::hugeCompanyFileInBoundedTimeAndMemory()
{
    QFETCH(QString, kind);
    const QString companyFile = path(QStringLiteral("huge-list/Vorlen/company"));
    QByteArray text;
    if (kind == QLatin1String("million")) {
        for (int i = 0; i < 1000000; ++i)
            text += "/nowhere/company" + QByteArray::number(i) + "\r\n";
    } else {
        // A path of PATH_MAX characters: through a folder that is not there, or
        // through "." again and again in one that is.
        const QByteArray start = kind == QLatin1String("long") ? "/nowhere" : QFile::encodeName(m_dir.path());
        // "/." pairs fill the line to an even length and the 'x' run tops it up. For example, an
        // 8-character start takes 2044 pairs, giving 4096 characters and no 'x'; a start of odd
        // length gets one 'x'.
        QByteArray line = start + QByteArray("/.").repeated((PATH_MAX - start.size()) / 2);
        line += QByteArray(PATH_MAX - line.size(), 'x');
        QVERIFY(line.size() == PATH_MAX);
        for (int i = 0; i < 20000; ++i)
            text += line + "\r\n";
    }
    writeFile(companyFile, text);
    // Caps the child's address-space growth at 512 MiB, so runaway allocation fails inside the
    // child instead of exhausting the machine.
    const testsupport::ChildLimits limits = testsupport::addressSpaceGrowthOf(rlim_t(512) << 20);
    const testsupport::ChildOutcome run = testsupport::runInChild(
        [&] {
            ::alarm(60); // a list that holds the window past this ends the child, and the test fails
            forms::ScopedScriptedMessages scripted;
            const std::vector<CompanyEntry> found = GetCompanyName(companyFile);
            const auto& shown = scripted.service().shown();
            // In each case all 1000 read lines are skipped and the rest go unread, so nothing is
            // found and one box opens with the 1000-line count and ends with the bound sentence.
            const bool ok = found.empty() && shown.size() == 1 &&
                            shown[0].text.startsWith(QStringLiteral("1000 lines of the Company File")) &&
                            shown[0].text.endsWith(pastTheBoundMessage(companyFile));
            return ok ? 0 : 1;
        },
        limits);
    QVERIFY(run.exited);
    QCOMPARE(run.code, 0);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps what is freed for a while (its quarantine, 256 MiB).
    const long bound = 320 * 1024;
#else
    const long bound = BoundedPeakKiB;
#endif
    QVERIFY2(run.peakGrowthKiB < bound, qPrintable(QString::number(run.peakGrowthKiB)));
}

// Three companies made by the tool share one program folder; its company file lists them in
// creation order, and a 60-character name comes back whole.
void tst_setupcompanies::companiesOfPackageFolders()
{
    const QString program = path(QStringLiteral("several/Vorlen"));
    makeCompany(path(QStringLiteral("several/First")), QStringLiteral("23.0"),
                QStringLiteral("First Company"), program);
    makeCompany(path(QStringLiteral("several/Second")), QStringLiteral("9.5"),
                QStringLiteral("Second Company"), program);
    makeCompany(path(QStringLiteral("several/Third")), QStringLiteral("12.1"), QString(60, QLatin1Char('L')),
                program);

    forms::ScopedScriptedMessages scripted;
    // The backslash form of the company file path must open the file the tool wrote with a slash.
    const std::vector<CompanyEntry> found = GetCompanyName(program + QStringLiteral("\\company"));
    QCOMPARE(int(scripted.service().shown().size()), 0);
    QCOMPARE(int(found.size()), 3);
    QCOMPARE(found[0].name, QStringLiteral("First Company"));
    QCOMPARE(found[0].dataFolder, path(QStringLiteral("several/First")));
    QCOMPARE(found[0].version, QStringLiteral("23.0"));
    QCOMPARE(found[1].name, QStringLiteral("Second Company"));
    QCOMPARE(found[1].version, QStringLiteral("9.5"));
    QCOMPARE(found[2].name, QString(60, QLatin1Char('L')));
    QCOMPARE(found[2].version, QStringLiteral("12.1"));
}

// Padding spaces are trimmed, empty and whitespace-only lines are dropped without any message, and
// a bare line feed ends a line as well as CRLF.
void tst_setupcompanies::blankAndPaddedLines()
{
    makeCompany(path(QStringLiteral("padded/A")), QStringLiteral("23.0"), QStringLiteral("Alpha"));
    makeCompany(path(QStringLiteral("padded/B")), QStringLiteral("22.0"), QStringLiteral("Beta"));
    const QString companyFile = path(QStringLiteral("padded/Vorlen/company"));
    writeFile(companyFile, QStringLiteral("\r\n   %1   \r\n\r\n   \r\n%2\n\n")
                               .arg(path(QStringLiteral("padded/A")), path(QStringLiteral("padded/B")))
                               .toUtf8());

    forms::ScopedScriptedMessages scripted;
    // companyRows numbers rows as strings from "1". An empty saved path marks no row, giving
    // savedRow -1.
    const CompanyListing listing = companyRows(GetCompanyName(companyFile), QString());
    QCOMPARE(int(scripted.service().shown().size()), 0);
    QCOMPARE(int(listing.rows.size()), 2);
    QCOMPARE(listing.rows[0].number, QStringLiteral("1"));
    QCOMPARE(listing.rows[0].name, QStringLiteral("Alpha"));
    QCOMPARE(listing.rows[0].dataFolder, path(QStringLiteral("padded/A")));
    QCOMPARE(listing.rows[1].number, QStringLiteral("2"));
    QCOMPARE(listing.rows[1].version, QStringLiteral("22.0"));
    QCOMPARE(listing.savedRow, -1);
}

void tst_setupcompanies::missingSetupFileIsReportedAndSkipped()
{
    const QString program = path(QStringLiteral("missing/Vorlen"));
    for (const char* name : {"One", "Two", "Three"})
        makeCompany(path(QStringLiteral("missing/")) + QLatin1String(name), QStringLiteral("23.0"),
                    QLatin1String(name), program);
    // The folder stays but its setup file goes, so the line names an existing folder with no
    // readable company.
    QVERIFY(QFile::remove(path(QStringLiteral("missing/Two/ACCDATA/setup.dta"))));

    forms::ScopedScriptedMessages scripted;
    const QString companyFile = program + QStringLiteral("\\company");
    const std::vector<CompanyEntry> found = GetCompanyName(companyFile);
    QCOMPARE(int(found.size()), 2);
    QCOMPARE(found[0].name, QStringLiteral("One"));
    QCOMPARE(found[1].name, QStringLiteral("Three"));
    const auto& shown = scripted.service().shown();
    QCOMPARE(int(shown.size()), 1);
    // With only one skipped line the box holds just that message, without the count header used
    // for several.
    QCOMPARE(shown[0].text, missingMessage(path(QStringLiteral("missing/Two")), companyFile));
    QCOMPARE(shown[0].title, DataPathTitle);
    QCOMPARE(shown[0].icon(), int(forms::Critical));
}

// Each row is an error number thrown by the substitute reader plus the expected text; empty text
// means the data-path message.
void tst_setupcompanies::staleFolderDoesNotHideTheOthers_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message"); // %1 the folder, %2 the company file; empty: the data-path message
    QTest::addRow("path not found (76) reported as a missing data path")
        << int(basic::err::PathNotFound) << QString();
    QTest::addRow("any other error reported by number and text")
        << int(basic::err::PathFileAccessError) << QStringLiteral("75  Path/File access error");
}

void tst_setupcompanies::staleFolderDoesNotHideTheOthers()
{
    QFETCH(int, error);
    QFETCH(QString, message);
    // Each error number gets its own folder, so the rows never share companies or company-file
    // lines.
    const QString program = path(QStringLiteral("stale%1/Vorlen").arg(error));
    for (const char* name : {"Before", "Stale", "After"})
        makeCompany(path(QStringLiteral("stale%1/").arg(error)) + QLatin1String(name), QStringLiteral("23.0"),
                    QLatin1String(name), program);
    // The setup file is there when tested and goes away while it is read.
    const QString stale = path(QStringLiteral("stale%1/Stale").arg(error));
    const SetupFileReader reader = [&](const QString& setupFile) {
        if (setupFile.startsWith(stale))
            throw basic::RuntimeError(error, basic::errorDescription(error), setupFile);
        return readCompanySetup(setupFile);
    };

    forms::ScopedScriptedMessages scripted;
    const QString companyFile = program + QStringLiteral("\\company");
    const std::vector<CompanyEntry> found = GetCompanyName(companyFile, reader);
    QCOMPARE(int(found.size()), 2);
    QCOMPARE(found[0].name, QStringLiteral("Before"));
    QCOMPARE(found[1].name, QStringLiteral("After"));
    const auto& shown = scripted.service().shown();
    QCOMPARE(int(shown.size()), 1);
    // Path-not-found is reported as a missing data path with that title. Any other error shows its
    // number and text under the generic title, and the folder is not named.
    if (message.isEmpty()) {
        QCOMPARE(shown[0].text, missingMessage(stale, companyFile));
        QCOMPARE(shown[0].title, DataPathTitle);
    } else {
        QCOMPARE(shown[0].text, message);
        QCOMPARE(shown[0].title, QStringLiteral("Quillar"));
    }
}

// Each row is a company file the reader cannot use plus the single box text expected for it.
void tst_setupcompanies::unreadableCompanyFile_data()
{
    QTest::addColumn<QString>("companyFile");
    QTest::addColumn<QString>("message");
    // A folder named like the company file, so the open hits a folder.
    QVERIFY(QDir().mkpath(path(QStringLiteral("unreadable/Vorlen/company"))));
    // A missing folder gives error 76, while a missing file in an existing folder gives 53.
    QTest::addRow("missing") << path(QStringLiteral("unreadable/Nowhere/company")) << "76  Path not found";
    QTest::addRow("missing in its folder")
        << path(QStringLiteral("unreadable/company")) << "53  File not found";
    QTest::addRow("a folder") << path(QStringLiteral("unreadable/Vorlen/company"))
                              << "75  Path/File access error";
    // A FIFO would block the open until someone writes to it: refused at once.
    const QString fifo = path(QStringLiteral("unreadable/fifo/company"));
    const QString linked = path(QStringLiteral("unreadable/linked/company"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("unreadable/fifo"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("unreadable/linked"))));
    // The FIFO is made with owner read and write only; the open must fail at once instead of
    // waiting for a writer.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link checks that the file type is judged after the link is followed, and that the
    // message names the path as given.
    QVERIFY(QFile::link(fifo, linked));
    QTest::addRow("a FIFO") << fifo << "75  Not an ordinary file, refused: " + fifo;
    QTest::addRow("a link to a FIFO") << linked << "75  Not an ordinary file, refused: " + linked;
}

void tst_setupcompanies::unreadableCompanyFile()
{
    QFETCH(QString, companyFile);
    QFETCH(QString, message);
    // In a child with an alarm: a read that blocks fails the test, not the suite.
    const testsupport::ChildOutcome run = testsupport::runInChild([&] {
        ::alarm(20);
        forms::ScopedScriptedMessages scripted;
        const bool none = GetCompanyName(companyFile).empty();
        const auto& shown = scripted.service().shown();
        const bool ok =
            none && shown.size() == 1 && shown[0].text == message && shown[0].buttons() == int(forms::OKOnly);
        if (!ok)
            std::fprintf(stderr, "%s\n", shown.empty() ? "no box" : qPrintable(shown[0].text));
        return ok ? 0 : 1;
    });
    QVERIFY2(run.exited, "the read blocked");
    QCOMPARE(run.code, 0);
}

// Each row is a program folder and saved data path, with the expected package flag, row count and
// index of the saved row (-1 for none).
void tst_setupcompanies::programFolder_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("savedDataPath");
    QTest::addColumn<bool>("packageFolder");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("savedRow");

    const QString program = path(QStringLiteral("pick/Vorlen"));
    makeCompany(path(QStringLiteral("pick/North")), QStringLiteral("23.0"), QStringLiteral("North"), program);
    makeCompany(path(QStringLiteral("pick/South")), QStringLiteral("21.0"), QStringLiteral("South"), program);
    // A company file named in capitals, as another installation may have it.
    QVERIFY(QDir().mkpath(path(QStringLiteral("upper"))));
    // Copied after both companies exist, so the capitalised file lists both.
    QVERIFY(QFile::copy(program + QStringLiteral("/company"), path(QStringLiteral("upper/COMPANY"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("plain"))));
    writeFile(path(QStringLiteral("plain/vorlen.exe")), "x");

    const QString south = path(QStringLiteral("pick/South"));
    QTest::addRow("nothing saved") << program << "" << true << 2 << -1;
    QTest::addRow("saved company marked") << program << south << true << 2 << 1;
    // Blanks around the saved path are trimmed before it is compared with the data folders.
    QTest::addRow("saved path with blanks around it") << program << "  " + south + " " << true << 2 << 1;
    // The comparison is case-sensitive, so an upper-case path marks no row.
    QTest::addRow("saved path in another letter case is not the saved company")
        << program << south.toUpper() << true << 2 << -1;
    QTest::addRow("company file in capitals") << path(QStringLiteral("upper")) << south << true << 2 << 1;
    QTest::addRow("program folder written with \\")
        << QString(program).replace(QLatin1Char('/'), QLatin1Char('\\')) << "" << true << 2 << -1;
    // D: maps to the first test drive through the mount table that init writes, where the demo
    // company's program folder lives, giving one row.
    QTest::addRow("program folder on drive D") << "D:\\Vorlen"
                                               << "" << true << 1 << -1;
    // A folder without a company file, or with no folder at all, is not a package folder and lists
    // nothing, and no box is shown.
    QTest::addRow("no company file") << path(QStringLiteral("plain")) << south << false << 0 << -1;
    QTest::addRow("no such folder") << path(QStringLiteral("nowhere")) << south << false << 0 << -1;
}

void tst_setupcompanies::programFolder()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, savedDataPath);
    QFETCH(bool, packageFolder);
    QFETCH(int, rows);
    QFETCH(int, savedRow);

    forms::ScopedScriptedMessages scripted;
    const CompanyListing listing = readProgramFolder(*m_fileSearch, programFolder, savedDataPath);
    QCOMPARE(int(scripted.service().shown().size()), 0);
    QCOMPARE(listing.packageFolder, packageFolder);
    QCOMPARE(int(listing.rows.size()), rows);
    QCOMPARE(listing.savedRow, savedRow);
    // Rows are numbered 1, 2, ... and only the saved row has its flag set.
    for (int i = 0; i < rows; ++i) {
        QCOMPARE(listing.rows[i].number, QString::number(i + 1));
        QCOMPARE(listing.rows[i].saved, i == savedRow);
    }
    if (savedRow >= 0)
        QCOMPARE(listing.rows[savedRow].name, QStringLiteral("South"));
}

// ---- Installation search ----

void tst_setupcompanies::report_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("report");
    const QString head = QStringLiteral("Please select the desired path, Default is 1.");
    QTest::addRow("none") << QStringList{} << "Found 0 Installation of Vorlen in this Computer.\r" + head;
    QTest::addRow("one") << QStringList{"D:\\Vorlen"}
                         << "Found 1 Installation of Vorlen in this Computer.\r" + head + "\r1) D:\\Vorlen";
    QTest::addRow("two") << QStringList{"D:\\Vorlen", "E:\\"}
                         << "Found 2 Installations of Vorlen in this Computer.\r" + head +
                                "\r1) D:\\Vorlen and\r2) E:\\";
    QTest::addRow("three") << QStringList{"C:\\A", "C:\\B", "D:\\C"}
                           << "Found 3 Installations of Vorlen in this Computer.\r" + head +
                                  "\r1) C:\\A and\r2) C:\\B and\r3) D:\\C";
    // The plural rule touches only the count sentence, never a folder name holding the word.
    QTest::addRow("a folder named Installation is shown as it is")
        << QStringList{"D:\\Installation", "D:\\Installations\\Vorlen"}
        << "Found 2 Installations of Vorlen in this Computer.\r" + head +
               "\r1) D:\\Installation and\r2) D:\\Installations\\Vorlen";
}

void tst_setupcompanies::report()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, report);
    QCOMPARE(InstallationSearch::report(folders), report);
}

// The answer is trimmed and read as a number, rounded half to even (1.5 and 2.5 both give 2), and
// accepted only between 1 and the folder count.
void tst_setupcompanies::selectedFolder_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("folder"); // empty: no selection
    QTest::addRow("1") << "1"
                       << "D:\\A";
    QTest::addRow("2") << "2"
                       << "E:\\B";
    QTest::addRow("blanks around") << " 2 "
                                   << "E:\\B";
    QTest::addRow("1.4 rounds to 1") << "1.4"
                                     << "D:\\A";
    QTest::addRow("1.5 rounds to 2") << "1.5"
                                     << "E:\\B";
    QTest::addRow("2.5 rounds to 2, half to even") << "2.5"
                                                   << "E:\\B";
    QTest::addRow("0") << "0"
                       << "";
    QTest::addRow("3 of 2") << "3"
                            << "";
    QTest::addRow("negative") << "-1"
                              << "";
    QTest::addRow("0.4 rounds to 0") << "0.4"
                                     << "";
    QTest::addRow("not a number") << "abc"
                                  << "";
    QTest::addRow("empty") << ""
                           << "";
    // 1e12 is beyond a whole-number range, so it selects nothing instead of wrapping.
    QTest::addRow("too large for a whole number") << "1e12"
                                                  << "";
}

void tst_setupcompanies::selectedFolder()
{
    QFETCH(QString, answer);
    QFETCH(QString, folder);
    const std::optional<QString> chosen =
        InstallationSearch::selectedFolder(answer, {QStringLiteral("D:\\A"), QStringLiteral("E:\\B")});
    QCOMPARE(chosen.value_or(QString()), folder);
}

// Each row is the folders, whether the input box was answered, the answer, and the expected
// folder.
void tst_setupcompanies::askForInstallation_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("chosen"); // empty: "Invalid Selection"
    const QStringList two{QStringLiteral("D:\\Vorlen"), QStringLiteral("E:\\Apps\\Vorlen")};
    QTest::addRow("default answer") << two << true << "1"
                                    << "D:\\Vorlen";
    QTest::addRow("second") << two << true << "2"
                            << "E:\\Apps\\Vorlen";
    QTest::addRow("cancelled") << two << false << ""
                               << "";
    QTest::addRow("out of range") << two << true << "3"
                                  << "";
    // With no folders even the default "1" is out of range, so the invalid-selection box appears.
    QTest::addRow("nothing found, default confirmed") << QStringList{} << true << "1"
                                                      << "";
}

void tst_setupcompanies::askForInstallation()
{
    QFETCH(QStringList, folders);
    QFETCH(bool, answered);
    QFETCH(QString, answer);
    QFETCH(QString, chosen);

    forms::ScopedScriptedMessages scripted;
    // A nullopt answer stands for a cancelled input box.
    scripted.service().queueInput(answered ? std::optional<QString>(answer) : std::nullopt);
    const InstallationSearch installations = search(nullptr);
    // Exactly one input box is shown with the report text. A cancel or an invalid answer adds one
    // critical box under the generic title.
    const std::optional<QString> folder = installations.askForInstallation(folders);

    const auto& asked = scripted.service().inputsShown();
    QCOMPARE(int(asked.size()), 1);
    QCOMPARE(asked[0].text, InstallationSearch::report(folders));
    QCOMPARE(asked[0].title, QStringLiteral("Vorlen Installation Search Report"));
    QCOMPARE(folder.value_or(QString()), chosen);
    const auto& shown = scripted.service().shown();
    if (chosen.isEmpty()) {
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Invalid Selection"));
        QCOMPARE(shown[0].icon(), int(forms::Critical));
        QCOMPARE(shown[0].title, QStringLiteral("Quillar"));
    } else {
        QCOMPARE(int(shown.size()), 0);
    }
}

void tst_setupcompanies::installationFolders_data()
{
    // Each row is the matched files in the order found, and the installation folders expected from
    // them.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    // The rows show a folder counts only when it holds a company file and at least one program
    // file, and the drive has at least three matches in all; rows 833 and 835 differ only in a
    // third match elsewhere.
    QTest::addRow("company and one program file alone: too few on the drive")
        << QStringList{"D:\\V\\company", "D:\\V\\vorlen.exe"} << QStringList{};
    QTest::addRow("a third match anywhere on the drive")
        << QStringList{"D:\\V\\company", "D:\\V\\vorlen.exe", "D:\\Other\\vlw.exe"} << QStringList{"D:\\V"};
    QTest::addRow("company alone in its folder")
        << QStringList{"D:\\V\\company", "D:\\W\\vorlen.exe", "D:\\W\\vlw.exe"} << QStringList{};
    QTest::addRow("program files without company")
        << QStringList{"D:\\V\\vorlen.exe", "D:\\V\\vorlen.usr", "D:\\V\\vlw.exe"} << QStringList{};
    QTest::addRow("company in capitals")
        << QStringList{"D:\\V\\COMPANY", "D:\\V\\VORLEN.EXE", "D:\\V\\VLW.EXE"} << QStringList{"D:\\V"};
    // A root folder keeps its trailing backslash, so "D:\" rather than "D:".
    QTest::addRow("drive root keeps its backslash")
        << QStringList{"D:\\company", "D:\\vorlen.exe", "D:\\vlw.exe"} << QStringList{"D:\\"};
    // B is listed before A because its first file came first, and each folder appears once.
    QTest::addRow("each folder once, in the order found")
        << QStringList{"D:\\B\\company", "D:\\B\\vlw.exe", "D:\\A\\company", "D:\\A\\vorlen.exe",
                       "D:\\B\\vorlen.exe"}
        << QStringList{"D:\\B", "D:\\A"};
    // Program files in a sub-folder do not qualify the parent folder holding the company file.
    QTest::addRow("a sub-folder is a folder of its own")
        << QStringList{"D:\\V\\company", "D:\\V\\Sub\\vorlen.exe", "D:\\V\\Sub\\vlw.exe"} << QStringList{};
}

void tst_setupcompanies::installationFolders()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QCOMPARE(InstallationSearch::installationFolders(files), folders);
}

void tst_setupcompanies::searchFindsInstallationsOnEveryDrive()
{
    QStringList progress;
    InstallationSearch installations = search(&progress);
    forms::ScopedScriptedMessages scripted;
    // The expected list skips the link, the hidden copy, the proc and tmpfs mounts and the Tools
    // folder without a company file. Each drive reports one progress line, and no box is shown.
    const QStringList found = installations.GetVorlenPath();

    // The demo program folder the package tool makes is found; the link to it, the
    // hidden copy and the file systems without a drive letter are not searched.
    QCOMPARE(found, (QStringList{"D:\\Vorlen", "E:\\Apps\\Vorlen", "E:\\Old\\Vorlen v2"}));
    QCOMPARE(progress, (QStringList{"Searching in Drive D", "Searching in Drive E"}));
    QVERIFY(!installations.stopRequested());
    QCOMPARE(int(scripted.service().shown().size()), 0);

    // The chosen folder lists its companies.
    scripted.service().queueInput(QStringLiteral("1"));
    const std::optional<QString> chosen = installations.askForInstallation(found);
    QCOMPARE(chosen.value_or(QString()), QStringLiteral("D:\\Vorlen"));
    const CompanyListing listing = readProgramFolder(*m_fileSearch, *chosen, QString());
    QCOMPARE(int(listing.rows.size()), 1);
    QCOMPARE(listing.rows[0].name, QStringLiteral("Demo Trading Ltd"));
    QCOMPARE(listing.rows[0].version, QStringLiteral("23.0"));
    QCOMPARE(listing.rows[0].dataFolder, m_driveD + QStringLiteral("/Demo"));
}

void tst_setupcompanies::pseudoFileSystemsAreNotSearched()
{
    struct stat dev
    {
    }, shm{};
    // This test needs /dev/shm on a separate, writable file system from /dev; otherwise the
    // machine cannot show the case and the test is skipped.
    if (::stat("/dev", &dev) != 0 || ::stat("/dev/shm", &shm) != 0 || dev.st_dev == shm.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        QUILLAR_SKIP_FOR_MACHINE("no writable separate file system at /dev/shm");
    const QString folder =
        QStringLiteral("/dev/shm/quillar-setup-%1").arg(QCoreApplication::applicationPid());
    for (const char* file : {"company", "vorlen.exe", "vlw.exe"})
        writeFile(folder + QStringLiteral("/Vorlen/") + QLatin1String(file), "x");

    // A drive whose walk passes the memory file system mounted below it does not
    // enter it; the same files on a drive of their own are found.
    writeMountTable(QStringLiteral("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /dev ext4 rw 0 0\n"));
    const QStringList across = search(nullptr).GetVorlenPath();
    writeMountTable(QStringLiteral("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 %1 ext4 rw 0 0\n").arg(folder));
    const QStringList inside = search(nullptr).GetVorlenPath();
    // The folder is removed before the comparisons, because a failing QCOMPARE returns at once and
    // would leave it behind.
    QDir(folder).removeRecursively();
    QCOMPARE(across, QStringList{});
    QCOMPARE(inside, QStringList{"D:\\Vorlen"});
}

void tst_setupcompanies::stopBetweenDrives()
{
    QStringList progress;
    // The callback needs the search object but is passed to its constructor, so it reaches the
    // object through this pointer, set right after construction.
    InstallationSearch* running = nullptr;
    InstallationSearch installations([this] { return m_fileSearch; },
                                     [&](const QString& text) {
                                         progress << text;
                                         // Stop pressed once, while drive D was searched: seen before E.
                                         if (text.endsWith(QLatin1Char('E')) && progress.size() == 2)
                                             running->stop();
                                     });
    running = &installations;
    const QStringList found = installations.GetVorlenPath();
    QCOMPARE(found, QStringList{"D:\\Vorlen"});
    QCOMPARE(progress, (QStringList{"Searching in Drive D", "Searching in Drive E"}));
    QVERIFY(installations.stopRequested());
    // stop also sets the stop property on the search object, which the walk can check.
    QCOMPARE(m_fileSearch->get(QStringLiteral("SearchStopDll")), Variant(true));

    forms::ScopedScriptedMessages scripted;
    // reportCanceled shows the exclamation box and clears both the search's flag and the object's
    // property.
    installations.reportCanceled();
    const auto& shown = scripted.service().shown();
    QCOMPARE(int(shown.size()), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Search Canceled by User."));
    QCOMPARE(shown[0].icon(), int(forms::Exclamation));
    QCOMPARE(shown[0].buttons(), int(forms::OKOnly));
    QVERIFY(!installations.stopRequested());
    QCOMPARE(m_fileSearch->get(QStringLiteral("SearchStopDll")), Variant(false));

    // The next search starts clean.
    QCOMPARE(installations.GetVorlenPath().size(), 3);
}

void tst_setupcompanies::stopDuringADrive()
{
    QStringList progress;
    InstallationSearch* running = nullptr;
    // Declared before the search, so the click object is destroyed after it and can still receive
    // its events during the walk.
    std::unique_ptr<SecondPass> click;
    InstallationSearch installations([this] { return m_fileSearch; },
                                     [&](const QString& text) {
                                         progress << text;
                                         // The click arrives once the walk of D has begun.
                                         if (!click)
                                             click = std::make_unique<SecondPass>([&] { running->stop(); });
                                     });
    running = &installations;
    // D's walk ends at once (its installation is not found), and E is not searched.
    const QStringList found = installations.GetVorlenPath();
    // The stop lands inside D's walk, so no folder is reported, though E's progress line is still
    // sent.
    QCOMPARE(found, QStringList{});
    QCOMPARE(progress, (QStringList{"Searching in Drive D", "Searching in Drive E"}));
    QVERIFY(installations.stopRequested());
    forms::ScopedScriptedMessages scripted;
    installations.reportCanceled();
    // Reporting the cancel clears the object's stop property again.
    QCOMPARE(m_fileSearch->get(QStringLiteral("SearchStopDll")), Variant(false));
}

void tst_setupcompanies::searchWithoutSearchObject()
{
    // The factory returns an empty reference, so starting a search must throw instead of
    // searching.
    InstallationSearch installations([] { return ObjectRef{}; });
    QVERIFY_THROWS_EXCEPTION(basic::RuntimeError, installations.GetVorlenPath());
    // Stop and its report still work: they run inside button handlers.
    installations.stop();
    QVERIFY(installations.stopRequested());
    forms::ScopedScriptedMessages scripted;
    installations.reportCanceled();
    QVERIFY(!installations.stopRequested());
    QCOMPARE(int(scripted.service().shown().size()), 1);
}

// Provides a QCoreApplication without a GUI, which SecondPass needs to post and deliver its
// events. The moc include is required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_setupcompanies)
#include "tst_setupcompanies.moc"
