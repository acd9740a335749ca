#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class QPlainTextEdit;

namespace basic {
class SequentialFile;
}
namespace importer {
class ImportFileExcerpt;
struct Excerpt;
} // namespace importer

// A small window of our own that shows a text read-only, scrolled to a line with a
// value on it marked: the error list's double-click opens the import file here when
// the text editor takes no line, and View File and Open in Notepad show the file or
// the log here when no editor can be started. "&Close", Esc and Ctrl+W close it;
// it deletes itself when closed.
//
// It belongs to the window it is opened from (`owner`): a window of its own above
// that one, usable while the owner is shown modal, and gone with it.
//
// A file is never held whole: the viewer shows the part of it around the line
// (importer::ImportFileExcerpt: at most 10,000 lines and 2 MiB, from the first
// line when the line lies within them), with a line above the text saying how
// much is not shown. It is read a slice of at most a few hundredths of a second
// at a time, between the window's events, so a large file never holds the window.
namespace mainwindow {

class ReadOnlyFileViewer : public QWidget
{
public:
    // Opens the file (decoded as the import reads it: UTF-8 or Windows-1252 by its
    // content); nullptr when it cannot be opened, after telling the user. `line` is
    // 1-based (0 or past the end: the first or last line); the first `value` on that
    // line, else the next one after it among the lines shown, is selected; an empty
    // or missing value marks the whole line.
    static ReadOnlyFileViewer* showFile(const QString& path, int line, const QString& value,
                                        QWidget* owner = nullptr);
    // Shows a text that is no file of its own (the import log), at its first line.
    static ReadOnlyFileViewer* showText(const QString& title, const QString& text, QWidget* owner);

    ~ReadOnlyFileViewer() override;

    const QString& filePath() const { return m_path; }
    // The file's 1-based number of the line the cursor is on, and the marked text.
    int currentLine() const;
    QString markedText() const;
    QPlainTextEdit* textView() const { return m_text; }
    // Whether the file is still being read (the text comes when it is done).
    bool isReading() const { return m_excerpt != nullptr; }
    // The line saying how much of the file is not shown; empty when all of it is.
    QString notShownText() const;

private:
    ReadOnlyFileViewer(const QString& path, const QString& title, QWidget* owner);
    void setShownText(const QString& text);
    void readSlice();
    void showExcerpt(const importer::Excerpt& excerpt);
    void goTo(int line, const QString& value);

    QString m_path;
    QPlainTextEdit* m_text;
    QLabel* m_notShown;
    std::unique_ptr<basic::SequentialFile> m_file;
    std::unique_ptr<importer::ImportFileExcerpt> m_excerpt;
    QTimer m_reading;
    int m_line = 1;
    QString m_value;
    int64_t m_firstLine = 1;
};

} // namespace mainwindow
