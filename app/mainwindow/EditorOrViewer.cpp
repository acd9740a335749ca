/*
 * Hands a file or the import log text to the shell's text editor, and gives each shell call a
 * fallback that opens the read-only viewer instead. The fallback captures the path, line, value or
 * text by value and the owner as a QPointer. It can therefore still run after the caller has
 * returned, with a null owner once that window is gone.
 */
#include "app/mainwindow/EditorOrViewer.h"

#include "app/mainwindow/ReadOnlyFileViewer.h"

#include "platform/forms/MessageService.h"
#include "platform/shell/TextEditor.h"

#include <QDir>
#include <QPointer>
#include <QWidget>

namespace mainwindow {

void openFileInEditor(const QString& path, int line, const QString& value, QWidget* owner)
{
    // The opener may fail once its window is gone: the viewer then stands alone.
    shell::openInEditor(path, line, [path, line, value, owner = QPointer<QWidget>(owner)] {
        // A line of 0 or below becomes 1, so an entry that has no row still opens the viewer at
        // the top of the file.
        ReadOnlyFileViewer::showFile(path, std::max(line, 1), value, owner);
    });
}

void openImportLogInEditor(const QString& logText, QWidget* owner)
{
    const bool written = shell::openTextInEditor(logText.toUtf8(), QStringLiteral("quillar-import-log.txt"),
                                                 [logText, owner = QPointer<QWidget>(owner)] {
                                                     ReadOnlyFileViewer::showText(
                                                         QStringLiteral("Import Log"), logText, owner);
                                                 });
    if (!written)
        forms::MsgBox(QStringLiteral("Unable to write the import log to a file in ") + QDir::tempPath() +
                          QStringLiteral("."),
                      forms::Exclamation);
}

} // namespace mainwindow
