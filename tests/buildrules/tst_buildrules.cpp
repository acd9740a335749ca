// Each mistake the build refuses, made in a copy of the tree: the configure stops
// and says why. The copy is configured once without a mistake first, so a row fails
// only for its own mistake.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString relative = source.relativeFilePath(entry.filePath());
        const QString top = relative.section(QLatin1Char('/'), 0, 0);
        if (top == QLatin1String(".git") || top == QLatin1String("build") || top == QLatin1String("demo"))
            continue;
        const QString target = QDir(to).filePath(relative);
        if (entry.isDir() ? !QDir().mkpath(target) : !QFile::copy(entry.filePath(), target)) {
            qWarning().noquote() << entry.filePath() << "cannot be copied to" << target;
            return false;
        }
    }
    return true;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestBuildRules : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tree;

    // The configure of the copy: its exit code and what it printed.
    std::pair<int, QString> configure()
    {
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(QUILLAR_CMAKE),
                    {QStringLiteral("-S"), m_tree, QStringLiteral("-B"),
                     m_dir.filePath(QStringLiteral("build")), QStringLiteral("-G"),
                     QStringLiteral(QUILLAR_GENERATOR), QStringLiteral("-DCMAKE_BUILD_TYPE=Debug")});
        if (!cmake.waitForFinished(300000))
            return {-1, cmake.errorString()};
        return {cmake.exitStatus() == QProcess::NormalExit ? cmake.exitCode() : -1,
                QString::fromLocal8Bit(cmake.readAll())};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_tree = m_dir.filePath(QStringLiteral("tree"));
        QVERIFY(copyTree(QStringLiteral(QUILLAR_SOURCE_DIR), m_tree));
        const auto [code, output] = configure();
        QVERIFY2(code == 0, qPrintable(output.right(3000)));
    }

    void mistakeStopsTheConfigure_data()
    {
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
        const bool existed = QFileInfo::exists(path);
        const QByteArray before = readAll(path);
        // The outermost folder the row makes, removed with what it holds afterwards.
        QString made;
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
        QVERIFY2(output.simplified().contains(expected), qPrintable(output.right(3000)));
    }
};

QTEST_GUILESS_MAIN(TestBuildRules)

#include "tst_buildrules.moc"
