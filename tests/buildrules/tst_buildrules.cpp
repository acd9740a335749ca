// Each mistake the build refuses, made in a copy of the tree: the configure stops
// and says why. The copy is configured once without a mistake first, so a row fails
// only for its own mistake. Then what a test run counts as passed (a program that
// ran less than it holds is a failure), and the rules that hold only because the
// sources are searched for what breaks them.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Copies every entry, hidden ones included, except those whose first path part is ".git", "build"
// or "demo"; folders with those names deeper in the tree are copied. The iterator still walks into
// skipped folders, but every entry below them has the same first part and is skipped. It stops at
// the first failure, so the copy may be left partial.
bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Paths are taken relative to the source root so they can be rebuilt under the target.
        const QString relative = source.relativeFilePath(entry.filePath());
        const QString top = relative.section(QLatin1Char('/'), 0, 0);
        if (top == QLatin1String(".git") || top == QLatin1String("build") || top == QLatin1String("demo"))
            continue;
        const QString target = QDir(to).filePath(relative);
        // QFile::copy does not overwrite, so copying into a tree that already holds the file would
        // fail here.
        if (entry.isDir() ? !QDir().mkpath(target) : !QFile::copy(entry.filePath(), target)) {
            qWarning().noquote() << entry.filePath() << "cannot be copied to" << target;
            return false;
        }
    }
    return true;
}

// Gives empty bytes both for a missing file and for an empty one, which is why the rows record
// separately whether the file existed.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first (ignoring that result, since a failed open reports it anyway) and
// truncates any old content; it succeeds only if every byte was written.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// m_dir holds both the copied tree and one build folder that every configure reuses, so each row
// reconfigures over the cache left by the clean configure of initTestCase.
class TestBuildRules : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tree;

    // The configure of the copy: its exit code and what it printed.
    std::pair<int, QString> configure()
    {
        // Returns -1 for a timeout or a crash, otherwise CMake's exit code, together with its
        // output or the QProcess error.
        QProcess cmake;
        // stdout and stderr are merged so CMake's error messages appear in the output the rows
        // search.
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(QUILLAR_CMAKE),
                    {QStringLiteral("-S"), m_tree, QStringLiteral("-B"),
                     m_dir.filePath(QStringLiteral("build")), QStringLiteral("-G"),
                     QStringLiteral(QUILLAR_GENERATOR), QStringLiteral("-DCMAKE_BUILD_TYPE=Debug")});
        // Five minutes at most; on a timeout the error string takes the place of the output.
        if (!cmake.waitForFinished(300000))
            return {-1, cmake.errorString()};
        return {cmake.exitStatus() == QProcess::NormalExit ? cmake.exitCode() : -1,
                QString::fromLocal8Bit(cmake.readAll())};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Runs before any row: a tree that fails to configure unchanged would make every row's
        // failure meaningless.
        m_tree = m_dir.filePath(QStringLiteral("tree"));
        QVERIFY(copyTree(QStringLiteral(QUILLAR_SOURCE_DIR), m_tree));
        const auto [code, output] = configure();
        // Only the last 3000 characters are shown, where CMake's error ends up.
        QVERIFY2(code == 0, qPrintable(output.right(3000)));
    }

    void mistakeStopsTheConfigure_data()
    {
        // A row either moves the file aside (empty text), replaces it, prepends to it, or creates
        // it along with any missing folders.
        QTest::addColumn<QString>("file");     // in the tree
        QTest::addColumn<QByteArray>("text");  // written into it; "" moves the file aside
        QTest::addColumn<bool>("prepend");     // the text goes before the file's own
        QTest::addColumn<QString>("expected"); // in the configure's output

        QTest::addRow("a module's CMakeLists.txt renamed")
            << "tests/batch/CMakeLists.txt" << QByteArray() << false
            << "tests/batch does not contain a CMakeLists.txt file";
        QTest::addRow("the package versions' test module renamed")
            << "tests/versions/CMakeLists.txt" << QByteArray() << false
            << "tests/versions does not contain a CMakeLists.txt file";
        QTest::addRow("a folder with sources that is no module")
            << "app/extra/Extra.cpp" << QByteArray("int extra;\n") << false
            << "app/extra holds sources but is no module";
        QTest::addRow("a source no target compiles")
            << "app/import/extra/Extra.cpp" << QByteArray("int extra;\n") << false
            << "app/import/extra/Extra.cpp is compiled by no target";
        QTest::addRow("an unlinked include from a header listed in no target")
            << "app/import/ImportState.h" << QByteArray("#include \"app/mainwindow/frmmain.h\"\n") << true
            << "import (app/import/ImportState.h) includes app/mainwindow/frmmain.h of mainwindow";
        QTest::addRow("an unlinked include spelled from the including file")
            << "app/import/StageOne.cpp" << QByteArray("#include \"../mainwindow/frmmain.h\"\n") << true
            << "import (app/import/StageOne.cpp) includes app/mainwindow/frmmain.h of mainwindow";
        QTest::addRow("an unlinked include in angle brackets, in the program")
            << "app/main.cpp" << QByteArray("#include <bench/common/Stopwatch.h>\n") << true
            << "quillar (app/main.cpp) includes bench/common/Stopwatch.h of benchcommon";
        QTest::addRow("a product header of no target, in a folder of two")
            << "controls/listgrid/Stray.h" << QByteArray("#pragma once\n") << false
            << "controls/listgrid/Stray.h belongs to no target";
    }

    void mistakeStopsTheConfigure()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(bool, prepend);
        QFETCH(QString, expected);
        const QString path = QDir(m_tree).filePath(file);
        // Recorded before the change because readAll cannot tell a missing file from an empty one.
        const bool existed = QFileInfo::exists(path);
        const QByteArray before = readAll(path);
        // The outermost folder the row makes, removed with what it holds afterwards.
        QString made;
        // Walks up from the file's folder while the folder is missing; for "app/extra/Extra.cpp"
        // under an existing "app", made ends as the tree's "app/extra", the one folder to remove
        // afterwards.
        for (QString folder = QFileInfo(path).path(); !QFileInfo::exists(folder);
             folder = QFileInfo(folder).path())
            made = folder;
        if (text.isEmpty())
            QVERIFY(QFile::rename(path, path + QStringLiteral(".aside")));
        else
            QVERIFY(writeAll(path, prepend ? text + before : text));
        const auto [code, output] = configure();
        // The tree as it was, for the next row.
        if (text.isEmpty())
            QVERIFY(QFile::rename(path + QStringLiteral(".aside"), path));
        else if (existed)
            QVERIFY(writeAll(path, before));
        else if (!made.isEmpty())
            QVERIFY(QDir(made).removeRecursively());
        else
            QVERIFY(QFile::remove(path));
        QVERIFY2(code != 0, "the configure went on");
        // simplified() joins line breaks and runs of spaces, so a message that CMake wrapped over
        // lines still matches the one-line expectation.
        QVERIFY2(output.simplified().contains(expected), qPrintable(output.right(3000)));
    }

    // A stand-in test program (a shell script printing what a Qt Test program
    // prints) run as ctest runs each test: the verdict and why.
    void testRunVerdict_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected"); // in the output when the run fails; "" for a pass

        // Lines in the form Qt Test prints: a start banner, three passes, then totals that also
        // count the two fixture functions.
        const QString start = QStringLiteral("echo '********* Start testing of T *********';");
        const QString pass = QStringLiteral("echo 'PASS   : T::initTestCase()'; echo 'PASS   : T::f(a row)';"
                                            "echo 'PASS   : T::cleanupTestCase()';");
        const QString totals =
            QStringLiteral("echo 'Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 1ms';");

        QTest::addRow("every function passed") << start + pass + totals << QString();
        QTest::addRow("a skip of the machine, the rest passed")
            << start + pass + QStringLiteral("echo 'SKIP   : T::g() " QUILLAR_MACHINE_SKIP_MARK "no root';") +
                   totals
            << QString();
        // A skip in initTestCase carrying the machine's mark passes even though no test function
        // ran.
        QTest::addRow("a class this machine cannot run at all")
            << start +
                   QStringLiteral("echo 'SKIP   : T::initTestCase() " QUILLAR_MACHINE_SKIP_MARK "no root';"
                                  "echo 'PASS   : T::cleanupTestCase()';") +
                   totals
            << QString();
        // A skip without the machine's mark counts as a failure.
        QTest::addRow("a skip inside a row")
            << start + pass + QStringLiteral("echo 'SKIP   : T::g(a row) the engine is missing';") + totals
            << "skipped for no reason of the machine";
        QTest::addRow("a program that prints nothing and ends well")
            << QStringLiteral("exit 0") << "it ended before its run did";
        // Exit code 0 is not enough: output that stops before the totals line counts as a run that
        // ended early.
        QTest::addRow("a program that ends well inside a function")
            << start + QStringLiteral("echo 'PASS   : T::initTestCase()'; exit 0")
            << "it ended before its run did";
        QTest::addRow("a program that crashes after its totals")
            << start + pass + totals + QStringLiteral("kill -SEGV $$") << "the program ended with";
        QTest::addRow("a class with no test function")
            << start +
                   QStringLiteral(
                       "echo 'PASS   : T::initTestCase()'; echo 'PASS   : T::cleanupTestCase()';") +
                   totals
            << "the program ran no test function";
        QTest::addRow("an expected failure")
            << start + pass + QStringLiteral("echo 'XFAIL  : T::g() wrong total';") + totals
            << "a check that did not hold counted as passed";
        QTest::addRow("a blacklisted failure")
            << start + pass +
                   QStringLiteral("echo 'BFAIL  : T::g() wrong total';"
                                  "echo 'Totals: 3 passed, 0 failed, 0 skipped, 1 blacklisted, 1ms';")
            << "blacklisted";
        // An empty script stands for a program that does not exist.
        QTest::addRow("a test program that is not there") << QString() << "the program ended with";
    }

    void testRunVerdict()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        // RunQtTest.cmake is run in script mode with its log, mark and timeout as definitions;
        // after "--" come the program and its arguments.
        QStringList command = {QStringLiteral("-DLOG=") + m_dir.filePath(QStringLiteral("verdict.log")),
                               QStringLiteral("-DMARK=" QUILLAR_MACHINE_SKIP_MARK),
                               QStringLiteral("-DTIMEOUT=60"),
                               QStringLiteral("-P"),
                               QStringLiteral(QUILLAR_SOURCE_DIR "/cmake/RunQtTest.cmake"),
                               QStringLiteral("--")};
        if (script.isEmpty())
            command << m_dir.filePath(QStringLiteral("no-such-program"));
        else
            command << QStringLiteral("/bin/sh") << QStringLiteral("-c") << script;
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral(QUILLAR_CMAKE), command);
        // Sixty seconds matches the TIMEOUT passed to the script.
        QVERIFY(run.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        // A pass requires both a normal exit and code 0; a failure only needs a non-zero code and
        // the reason text in the output.
        if (expected.isEmpty()) {
            QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(output));
        } else {
            QVERIFY2(run.exitCode() != 0, qPrintable("passed: " + output));
            QVERIFY2(output.simplified().contains(expected), qPrintable(output));
        }
    }

    // Rules no compiler holds: no line of the named folders matches what breaks
    // them, outside the one file that keeps the rule.
    void sourcesKeepTheRule_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("keeper"); // the file allowed to match

        // Only the machine's macro skips: a skip with the machine's words typed in
        // by hand would pass for one.
        QTest::addRow("a skip not through the machine's macro")
            << QStringList{QStringLiteral("tests"), QStringLiteral("bench")}
            << QStringLiteral(R"(\bQSKIP\s*\()") << QStringLiteral("tests/support/MachineSkip.h");
        // What a handler raises stops at the handler boundary only when its
        // signal is connected through it (forms::connectHandler, forms::Timer).
        QTest::addRow("a signal of the program connected past the handler boundary")
            << QStringList{QStringLiteral("app"), QStringLiteral("tools")}
            << QStringLiteral(R"((^|[^\w:]|QObject::)connect\s*\()") << QString();
        QTest::addRow("a timer of the program past the handler boundary")
            << QStringList{QStringLiteral("app"), QStringLiteral("tools")}
            << QStringLiteral(
                   R"(\bsingleShot\s*\(|\bstartTimer\s*\(|\btimerEvent\s*\(|QMetaObject::invokeMethod)")
            << QString();
    }

    // Searches every .cpp and .h below the named folders of the real source tree, not the copy,
    // and lists each matching line as path:line: text.
    void sourcesKeepTheRule()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, pattern);
        QFETCH(QString, keeper);
        const QRegularExpression breaks(pattern);
        // An invalid pattern would match nothing and pass silently, so its validity is checked
        // first.
        QVERIFY(breaks.isValid());
        const QDir root(QStringLiteral(QUILLAR_SOURCE_DIR));
        QStringList found;
        for (const QString& folder : folders) {
            QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString relative = root.relativeFilePath(path);
                // An empty keeper never equals a relative path, so no file is exempt.
                if (relative == keeper)
                    continue;
                // Lines are numbered from 1 in the report, which is why i + 1 is printed.
                const QStringList lines = QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'));
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    // Only lines that start with "//" are skipped; a match after code on the same
                    // line, or inside a block comment, still counts.
                    if (!lines[i].trimmed().startsWith(QLatin1String("//")) &&
                        breaks.match(lines[i]).hasMatch())
                        found << QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(lines[i].trimmed());
                }
            }
        }
        // Every offending line is printed at once, so one run shows all that must change.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // A test preset that found no test would pass: ctest says so and ends well.
    // Each one fails then, and its build is configured with the tests whatever an
    // earlier configure left in the cache.
    void testPresetRunsTheTests_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addRow("the tests of the debug build") << "dev";
        QTest::addRow("the tests under the sanitizers") << "asan";
    }

    // Checks the presets file itself rather than running the presets: the test preset must treat
    // "no tests found" as an error, and the configure preset of the same name must turn the tests
    // on.
    void testPresetRunsTheTests()
    {
        QFETCH(QString, preset);
        const QJsonObject presets =
            QJsonDocument::fromJson(readAll(QStringLiteral(QUILLAR_SOURCE_DIR "/CMakePresets.json")))
                .object();
        // Returns the first entry of that kind with the row's name, or an empty object when there
        // is none.
        const auto named = [&](const char* kind) {
            for (const QJsonValue& entry : presets.value(QLatin1String(kind)).toArray()) {
                if (entry.toObject().value(QLatin1String("name")).toString() == preset)
                    return entry.toObject();
            }
            return QJsonObject();
        };
        const QJsonObject test = named("testPresets");
        QVERIFY2(!test.isEmpty(), "no such test preset");
        // noTestsAction "error" makes ctest fail when the preset finds no test.
        QCOMPARE(test.value(QLatin1String("execution"))
                     .toObject()
                     .value(QLatin1String("noTestsAction"))
                     .toString(),
                 QStringLiteral("error"));
        // The configure preset is looked up by the test preset's name, so the two must share a
        // name; a missing one gives an empty object and fails the comparison.
        const QJsonObject configure = named("configurePresets");
        // A cache variable given as a JSON boolean or an object reads as an empty string here, so
        // only the string "ON" passes.
        QCOMPARE(configure.value(QLatin1String("cacheVariables"))
                     .toObject()
                     .value(QLatin1String("QUILLAR_BUILD_TESTS"))
                     .toString(),
                 QStringLiteral("ON"));
    }
};

// Runs without a GUI; the slot order above matters, since initTestCase makes the tree that the
// configure rows depend on.
QTEST_GUILESS_MAIN(TestBuildRules)

#include "tst_buildrules.moc"
