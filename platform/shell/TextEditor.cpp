#include "platform/shell/TextEditor.h"

#include "platform/shell/Paths.h"
#include "platform/shell/ProgramStarter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QProcess>

#include <algorithm>
#include <utility>

namespace shell {

QString editorCommand()
{
    const QString fromEnvironment = qEnvironmentVariable(EditorVariable).trimmed();
    return fromEnvironment.isEmpty() ? QString::fromLatin1(DefaultEditorCommand) : fromEnvironment;
}

QStringList editorArguments(const QString& command, const QString& nativeFile, int line)
{
    const QString fileTag = QStringLiteral("{file}");
    const QString lineTag = QStringLiteral("{line}");
    const QString lineText = QString::number(line > 0 ? line : 1);
    QStringList words = QProcess::splitCommand(command);
    bool fileNamed = false;
    for (QString& word : words) {
        // One pass over the template's word: what is put in (a path holding
        // "{line}") is never read as a tag again.
        QString out;
        qsizetype from = 0;
        for (;;) {
            const qsizetype file = word.indexOf(fileTag, from);
            const qsizetype at = word.indexOf(lineTag, from);
            const qsizetype next = file < 0 ? at : at < 0 ? file : std::min(file, at);
            if (next < 0)
                break;
            out += QStringView(word).mid(from, next - from);
            if (next == file) {
                fileNamed = true;
                out += nativeFile;
            } else {
                out += lineText;
            }
            from = next + fileTag.size(); // both tags are six characters
        }
        out += QStringView(word).mid(from);
        word = out;
    }
    if (!fileNamed)
        words << nativeFile;
    return words;
}

namespace {

// The copies handed to an editor, removed when the program ends.
class TemporaryCopies
{
public:
    ~TemporaryCopies() { removeAll(); }
    void add(const QString& path) { m_paths << path; }
    void remove(const QString& path)
    {
        QFile::remove(path);
        m_paths.removeAll(path);
    }
    void removeAll()
    {
        for (const QString& path : std::exchange(m_paths, {}))
            QFile::remove(path);
    }

private:
    QStringList m_paths;
};

TemporaryCopies& temporaryCopies()
{
    static TemporaryCopies copies;
    return copies;
}

} // namespace

bool openInEditor(const QString& path, int line, NotOpened notOpened)
{
    QStringList words = editorArguments(editorCommand(), nativePath(path), line);
    const QString program = words.takeFirst();
    if (startWatchedProgram(program, words, notOpened))
        return true;
    if (notOpened)
        notOpened();
    return false;
}

QString writeTextToTempFile(const QByteArray& text, const QString& fileName)
{
    // Made new in the temporary folder (never an existing file or link another user
    // left there), readable and writable by its owner only.
    const QFileInfo name(fileName);
    const QString pattern = name.completeBaseName() + QStringLiteral("-XXXXXX") +
                            (name.suffix().isEmpty() ? QString() : QStringLiteral(".") + name.suffix());
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(pattern));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    if (file.write(text) != text.size() || !file.flush()) {
        file.remove();
        return {};
    }
    file.close();
    return file.fileName();
}

bool openTextInEditor(const QByteArray& text, const QString& fileName, NotOpened notOpened)
{
    const QString path = writeTextToTempFile(text, fileName);
    if (path.isEmpty())
        return false;
    temporaryCopies().add(path);
    // Nothing will read a copy the editor did not open: it goes at once.
    openInEditor(path, 0, [path, notOpened = std::move(notOpened)] {
        temporaryCopies().remove(path);
        if (notOpened)
            notOpened();
    });
    return true;
}

void removeTemporaryCopies()
{
    temporaryCopies().removeAll();
}

} // namespace shell
