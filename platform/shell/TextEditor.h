#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The system text editor, handed a file (and a line where it takes one); nothing is
// ever typed into its window. The editor command is the environment variable
// QUILLAR_EDITOR, else "xdg-open {file}" (the desktop's opener). The command is split
// into words at blanks (double quotes keep a word together); in each word "{file}" becomes the file's native
// path and "{line}" the line number (1 when no line is given). A command without
// "{file}" gets the path as its last word. Examples:
//   QUILLAR_EDITOR='gedit +{line} {file}'    QUILLAR_EDITOR='kate --line {line} {file}'
//   QUILLAR_EDITOR='code --goto {file}:{line}'
namespace shell {

inline constexpr const char* EditorVariable = "QUILLAR_EDITOR";
inline constexpr const char* DefaultEditorCommand = "xdg-open {file}";

// The editor command in force.
QString editorCommand();
// The program and arguments that open `nativeFile` at `line` (0: no line) under `command`.
QStringList editorArguments(const QString& command, const QString& nativeFile, int line);

// What to do when the editor did not open the file: it could not be started, or
// the program started for it ended with an exit status other than 0 or by a signal
// (xdg-open exits 4 when the desktop has no program for the file, 3 when it finds
// no opener of its own).
using NotOpened = std::function<void()>;

// Opens the file in the editor, at a line when `line` is above 0. The path may be
// written the system's way ("C:\data\x.csv", any case). False when the editor cannot
// be started: `notOpened` has run then. True when it started: `notOpened` may still
// run later, from the event loop, if the opener fails to open the file.
bool openInEditor(const QString& path, int line = 0, NotOpened notOpened = {});

// Writes the text to a new file of its own in the temporary folder, readable by its
// owner only, named after `fileName` with a unique part ("ImportLog.txt" gives
// "ImportLog-a1B2c3.txt"). Returns its path, or "" when it cannot be written.
QString writeTextToTempFile(const QByteArray& text, const QString& fileName);

// writeTextToTempFile, then that copy in the editor. False when the copy cannot be
// written. When the editor does not open it (openInEditor) the copy is removed and
// `notOpened` runs; otherwise the editor may read it as long as this program runs,
// and it is removed when the program ends (removeTemporaryCopies).
bool openTextInEditor(const QByteArray& text, const QString& fileName, NotOpened notOpened = {});

// Removes every copy openTextInEditor left for an editor. The program's end calls
// it; a copy still there when this library's statics go is removed then.
void removeTemporaryCopies();

} // namespace shell
