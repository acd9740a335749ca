#pragma once

#include <QString>

class QWidget;

// What the windows hand to the text editor (View File, a double-click on an error or
// on a batch history row, Open in Notepad), shown in the read-only viewer instead
// whenever the editor does not open it: the editor cannot be started, or the
// desktop's opener fails (xdg-open exits 4 where no program is set for text files).
// The viewer belongs to `owner`, the window the user acted in, and opens over it.
// Nothing is typed into the editor's window.
namespace mainwindow {

// The file in the editor, at `line` when above 0; else in the viewer, at that line
// with `value` marked.
void openFileInEditor(const QString& path, int line, const QString& value, QWidget* owner);

// The import log in the editor, through a new copy of its own that only its owner
// may read (the log holds values of the import file); else in the viewer. The copy
// goes at once when the editor does not open it, else when the program ends. When
// the copy cannot be written the user is told.
void openImportLogInEditor(const QString& logText, QWidget* owner);

} // namespace mainwindow
