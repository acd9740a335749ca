/*
 * Tests the shell services: how an editor command template becomes a program and its arguments,
 * and how openInEditor, openTextInEditor and startCommandLine pass their start to a recording
 * program starter, so nothing is launched. It also checks how native paths map to the drive form
 * and back, and how BrowseForFolder answers from a scripted browser and from a real QFileDialog
 * driven by a timer. A TestDriveD built in the member initialisers supplies "In Box/Sub" under its
 * mount point, which stands for drive D:. Tests that set the editor variable unset it again, and
 * cleanupTestCase clears it once more.
 */
#include "platform/shell/DisplayPath.h"
#include "platform/shell/FolderBrowser.h"
#include "platform/shell/Paths.h"
#include "platform/shell/ProgramStarter.h"
#include "platform/shell/TextEditor.h"
#include "tests/shell/TestDriveD.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

// The program starter, the text editor, the display form of paths and the folder browser.
class tst_shellservices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void editorArguments_data();
    void editorArguments();
    void openInEditorRecordsTheStart_data();
    void openInEditorRecordsTheStart();
    void openTextInEditorWritesTheText();
    void startCommandLine_data();
    void startCommandLine();
    void displayPath_data();
    void displayPath();
    void displayPathRoundTrip();
    void scriptedFolderBrowser();
    void folderDialogScripted();

private:
    // Declared before m_mountD, so it is built first and mountPoint() can be read in the next
    // initialiser; swapping these two fields would read an unbuilt object.
    TestDriveD m_drive{{QStringLiteral("In Box/Sub")}};
    QString m_mountD = m_drive.mountPoint();
};

void tst_shellservices::initTestCase()
{
    QVERIFY(m_drive.isValid());
    // The displayPath row about a sibling named like the mount names this folder, so it is made
    // here before any test runs.
    QVERIFY(QDir().mkpath(m_drive.tempPath() + QStringLiteral("/mntother")));
}

void tst_shellservices::cleanupTestCase()
{
    // Keeps an editor setting from one test out of whatever runs after the suite in this process.
    qunsetenv(shell::EditorVariable);
}

void tst_shellservices::editorArguments_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("expected");
    // The space in the path checks that the file stays one argument word and is never split.
    const QString f = QStringLiteral("/data/in box/a.csv");
    QTest::addRow("default opener ignores the line")
        << QString::fromLatin1(shell::DefaultEditorCommand) << f << 7 << QStringList{"xdg-open", f};
    QTest::addRow("line as an option word")
        << "gedit +{line} {file}" << f << 12 << QStringList{"gedit", "+12", f};
    QTest::addRow("line option as two words")
        << "kate --line {line} {file}" << f << 3 << QStringList{"kate", "--line", "3", f};
    // A line of 0 means no line, and the template still receives 1 rather than 0.
    QTest::addRow("no line gives line 1")
        << "gedit +{line} {file}" << f << 0 << QStringList{"gedit", "+1", f};
    QTest::addRow("file and line in one word")
        << "code --goto {file}:{line}" << f << 5 << QStringList{"code", "--goto", f + ":5"};
    QTest::addRow("command without {file} gets it last")
        << "mousepad" << f << 0 << QStringList{"mousepad", f};
    QTest::addRow("quoted program path")
        << "\"/opt/my editor/ed\" {file}" << f << 0 << QStringList{"/opt/my editor/ed", f};
    // The file's own name is never read as the template's placeholders.
    const QString tagged = QStringLiteral("/data/orders{line}{file}.csv");
    QTest::addRow("path holding {line}")
        << "gedit +{line} {file}" << tagged << 7 << QStringList{"gedit", "+7", tagged};
    QTest::addRow("path holding {line} in a word with the line")
        << "code --goto {file}:{line}" << tagged << 7 << QStringList{"code", "--goto", tagged + ":7"};
    QTest::addRow("path holding {line}, added last")
        << "mousepad +{line}" << tagged << 2 << QStringList{"mousepad", "+2", tagged};
}

void tst_shellservices::editorArguments()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QStringList, expected);
    QCOMPARE(shell::editorArguments(command, file, line), expected);
}

void tst_shellservices::openInEditorRecordsTheStart_data()
{
    QTest::addColumn<QByteArray>("editor");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("expected"); // program first; "@D" is the mount of D:
    QTest::addRow("no setting: the desktop's opener")
        << QByteArray() << "D:\\In Box\\Sub" << 0 << QStringList{"xdg-open", "@D/In Box/Sub"};
    QTest::addRow("lower-cased drive path finds the file's own case")
        << QByteArray("gedit +{line} {file}") << "d:\\in box\\sub" << 42
        << QStringList{"gedit", "+42", "@D/In Box/Sub"};
}

void tst_shellservices::openInEditorRecordsTheStart()
{
    QFETCH(QByteArray, editor);
    QFETCH(QString, path);
    QFETCH(int, line);
    QFETCH(QStringList, expected);
    // qputenv with an empty value would leave the variable set, so the no-setting row unsets it
    // instead.
    if (editor.isEmpty())
        qunsetenv(shell::EditorVariable);
    else
        qputenv(shell::EditorVariable, editor);
    // Starts made while this lives are read back through started(), so the exact program and
    // arguments can be compared without launching anything.
    shell::ScopedRecordingProgramStarter recording;
    QVERIFY(shell::openInEditor(path, line));
    QCOMPARE(recording.starter().started().size(), size_t(1));
    const auto& started = recording.starter().started().front();
    QStringList got = QStringList{started.program} + started.arguments;
    // The mount point differs from run to run, so it is replaced by "@D" to match the fixed rows.
    got.replaceInStrings(m_mountD, QStringLiteral("@D"));
    QCOMPARE(got, expected);
    qunsetenv(shell::EditorVariable);
}

void tst_shellservices::openTextInEditorWritesTheText()
{
    shell::ScopedRecordingProgramStarter recording;
    const QByteArray text("first line\r\nsecond line\r\n");
    // The name given is a pattern: the file written is expected as "ImportLog-…txt", so two logs
    // never share a file.
    QVERIFY(shell::openTextInEditor(text, QStringLiteral("ImportLog.txt")));
    QCOMPARE(recording.starter().started().size(), size_t(1));
    // The temporary file is the last argument of the single start, whichever opener is set.
    const QString file = recording.starter().started().front().arguments.last();
    QVERIFY(QFileInfo(file).fileName().startsWith(QStringLiteral("ImportLog-")));
    QVERIFY(file.endsWith(QStringLiteral(".txt")));
    // Never readable by another user of the machine.
    QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), text); // the bytes as given, CR LF kept
}

void tst_shellservices::startCommandLine_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("program and arguments") << "regsvr -u \"/opt/lib/engine one.so\"" << true
                                           << QStringList{"regsvr", "-u", "/opt/lib/engine one.so"};
    QTest::addRow("program alone") << "sysinfo" << true << QStringList{"sysinfo"};
    // A line of blanks returns false and records no start, so the flattened list stays empty.
    QTest::addRow("empty line starts nothing") << "   " << false << QStringList{};
}

void tst_shellservices::startCommandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, started);
    QFETCH(QStringList, expected);
    shell::ScopedRecordingProgramStarter recording;
    QCOMPARE(shell::startCommandLine(commandLine), started);
    QStringList got;
    // Flattens the program and arguments of every recorded start, so an extra start would show up
    // in the comparison.
    for (const auto& s : recording.starter().started())
        got << s.program << s.arguments;
    QCOMPARE(got, expected);
}

void tst_shellservices::displayPath_data()
{
    QTest::addColumn<QString>("path"); // "@D" is the mount of D:, "@T" the temporary folder
    QTest::addColumn<QString>("expected");
    QTest::addRow("root") << "/"
                          << "C:\\";
    QTest::addRow("below the root") << "/usr/lib/"
                                    << "C:\\usr\\lib";
    QTest::addRow("a mount point is its drive's root") << "@D"
                                                       << "D:\\";
    QTest::addRow("below a mount point") << "@D/In Box/Sub"
                                         << "D:\\In Box\\Sub";
    QTest::addRow("dots resolved") << "@D/In Box/../In Box/./Sub"
                                   << "D:\\In Box\\Sub";
    QTest::addRow("a sibling named like the mount is not on it") << "@T/mntother"
                                                                 << "C:\\@T\\mntother";
    QTest::addRow("drive form kept") << "E:\\data\\x.csv"
                                     << "E:\\data\\x.csv";
    QTest::addRow("empty") << ""
                           << "";
}

void tst_shellservices::displayPath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // A path off any mount shows under C: with backslashes, so for a temporary folder "/tmp/x"
    // this gives "tmp\x", and the row "C:\@T\mntother" becomes "C:\tmp\x\mntother".
    const QString tempInC = m_drive.tempPath().mid(1).replace(QLatin1Char('/'), QLatin1Char('\\'));
    // The path rows use "/" forms, so "@T" becomes the native temporary path here, while in the
    // expected text it takes the backslash form.
    path.replace(QStringLiteral("@D"), m_mountD).replace(QStringLiteral("@T"), m_drive.tempPath());
    expected.replace(QStringLiteral("@T"), tempInC);
    QCOMPARE(shell::displayPath(path), expected);
}

void tst_shellservices::displayPathRoundTrip()
{
    for (const QString& path :
         {m_mountD + QStringLiteral("/In Box/Sub"), m_drive.tempPath(), QStringLiteral("/")})
        QCOMPARE(shell::nativePath(shell::displayPath(path)), path);
}

void tst_shellservices::scriptedFolderBrowser()
{
    shell::ScopedScriptedFolderBrowser scripted;
    scripted.browser().queueAnswer(m_mountD + QStringLiteral("/In Box"));
    // A nullopt answer plays a cancel; the third call finds the queue empty and also gets an empty
    // string.
    scripted.browser().queueAnswer(std::nullopt);
    QCOMPARE(shell::BrowseForFolder(QStringLiteral("Pick the source folder"), nullptr),
             QStringLiteral("D:\\In Box"));
    QCOMPARE(shell::BrowseForFolder(QStringLiteral("Again"), nullptr), QString()); // cancelled
    QCOMPARE(shell::BrowseForFolder(QStringLiteral("Nothing queued"), nullptr), QString());
    // A title is recorded for every call, even the one with no answer queued.
    QCOMPARE(scripted.browser().titlesShown(),
             (std::vector<QString>{"Pick the source folder", "Again", "Nothing queued"}));
}

// The real dialog, driven offscreen: its title is the prompt and its answer comes
// back in the drive form.
void tst_shellservices::folderDialogScripted()
{
    const QString wanted = m_mountD + QStringLiteral("/In Box/Sub");
    QString titleSeen;
    // BrowseForFolder blocks in the dialog's own event loop, so this zero-delay timer fires inside
    // it while the dialog is the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        titleSeen = dialog->windowTitle();
        // Answering by setting the directory checks that the chosen folder comes back in the drive
        // form.
        dialog->setDirectory(wanted);
        static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(shell::BrowseForFolder(QStringLiteral("Select CSV file Source Path...."), nullptr),
             QStringLiteral("D:\\In Box\\Sub"));
    QCOMPARE(titleSeen, QStringLiteral("Select CSV file Source Path...."));

    QTimer::singleShot(0, this, [] {
        // Rejecting is the user's Cancel, which BrowseForFolder returns as an empty string.
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    QCOMPARE(shell::BrowseForFolder(QStringLiteral("Cancel me"), nullptr), QString());
}

// With QApplication included, QTEST_MAIN builds a widgets application, which the real dialog test
// needs.
QTEST_MAIN(tst_shellservices)
#include "tst_shellservices.moc"
