/*
 * Shows a file or a text read-only in a window of its own, scrolled to a line. showFile opens the
 * file and builds the viewer. readSlice then feeds pieces to an ImportFileExcerpt until its time
 * budget runs out, and a zero-interval timer calls it again between events until the excerpt is
 * finished. showExcerpt puts the excerpt's text in the editor with a note of what was left out.
 * goTo then moves the cursor to the requested line and value, translating file line numbers
 * through m_firstLine, the file's number of the first shown line.
 */
#include "app/mainwindow/ReadOnlyFileViewer.h"

#include "app/import/ImportFileExcerpt.h"

#include "platform/basic/FileIO.h"
#include "platform/basic/RuntimeError.h"
#include "platform/forms/HandlerBoundary.h"
#include "platform/forms/MessageService.h"
#include "platform/forms/Placement.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

namespace mainwindow {

namespace {

// How long one slice of reading may hold the window.
constexpr int SliceMilliseconds = 30;
// Each read asks for at most 256 KiB, so the time budget is checked at least once per piece.
constexpr int64_t PieceBytes = 256 * 1024;

// Adds thousands separators from the right, never right after a minus sign: 1234567 becomes
// "1,234,567" (commas inserted at 4, then 1), -1234 becomes "-1,234", and -123 stays as it is
// because the loop stops above index 1.
QString grouped(int64_t n)
{
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > (n < 0 ? 1 : 0); i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

// Under 1 MiB the exact count is given, with "byte" only for 1; from 1 MiB on the MB value follows
// with one decimal, so 3145728 gives "3,145,728 bytes (3.0 MB)".
QString sizeText(int64_t bytes)
{
    constexpr int64_t MB = 1024 * 1024;
    if (bytes < MB)
        return grouped(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    return QStringLiteral("%1 bytes (%2 MB)").arg(grouped(bytes)).arg(double(bytes) / MB, 0, 'f', 1);
}

// What the user is told of the file beyond the lines shown.
QString notShownNote(const importer::Excerpt& e)
{
    QStringList parts;
    if (e.bytesBefore > 0 || e.bytesAfter > 0) {
        QStringList missing;
        if (e.bytesBefore > 0)
            missing << QStringLiteral("the %1 before them").arg(sizeText(e.bytesBefore));
        if (e.bytesAfter > 0)
            missing << QStringLiteral("the %1 after them").arg(sizeText(e.bytesAfter));
        const QString shown = e.lineCount == 0
                                  ? QStringLiteral("No line of the file is shown")
                                  : QStringLiteral("Only lines %1 to %2 of the file are shown")
                                        .arg(grouped(e.firstLine), grouped(e.firstLine + e.lineCount - 1));
        parts << shown + QStringLiteral(": ") + missing.join(QStringLiteral(" and ")) +
                     QStringLiteral(" are not.");
    }
    if (e.linesCut > 0) {
        const QString bound = grouped(importer::ExcerptBounds{}.lineBytes);
        parts << (e.linesCut == 1
                      ? QStringLiteral("1 line is longer than %1 bytes and is shown only as far as that.")
                            .arg(bound)
                      : QStringLiteral("%1 lines are longer than %2 bytes and are shown only as far as that.")
                            .arg(grouped(e.linesCut), bound));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

ReadOnlyFileViewer* ReadOnlyFileViewer::showFile(const QString& path, int line, const QString& value,
                                                 QWidget* owner)
{
    auto file = std::make_unique<basic::SequentialFile>();
    try {
        // Opened before any window exists, so a file that cannot be opened shows a message and
        // returns nullptr without creating a window.
        file->open(path, basic::OpenMode::Binary);
    } catch (const basic::RuntimeError& e) {
        forms::MsgBox(QStringLiteral("Unable to open the import file ") + path + QStringLiteral(": ") +
                          e.description(),
                      forms::Exclamation);
        return nullptr;
    }
    auto* viewer = new ReadOnlyFileViewer(path, QFileInfo(path).fileName(), owner);
    viewer->m_file = std::move(file);
    viewer->m_excerpt = std::make_unique<importer::ImportFileExcerpt>(line);
    viewer->m_line = line;
    viewer->m_value = value;
    viewer->m_notShown->setText(QStringLiteral("Reading the file..."));
    viewer->m_notShown->show();
    viewer->show();
    // If the first slice finishes the file, the timer is never started and isReading is already
    // false when the viewer is returned.
    viewer->readSlice(); // a small file is shown at once
    if (viewer->isReading())
        viewer->m_reading.start();
    return viewer;
}

ReadOnlyFileViewer* ReadOnlyFileViewer::showText(const QString& title, const QString& text, QWidget* owner)
{
    auto* viewer = new ReadOnlyFileViewer(QString(), title, owner);
    viewer->setShownText(text);
    viewer->show();
    viewer->goTo(1, QString());
    return viewer;
}

// A top-level window parented to the owner's window: it stays above that window and is deleted
// with it.
ReadOnlyFileViewer::ReadOnlyFileViewer(const QString& path, const QString& title, QWidget* owner)
    : QWidget(owner ? owner->window() : nullptr, Qt::Window), m_path(path), m_text(new QPlainTextEdit(this)),
      m_notShown(new QLabel(this))
{
    setObjectName(QStringLiteral("ReadOnlyFileViewer"));
    forms::placeWhenShown(*this); // over the window it is opened from
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title + QStringLiteral(" (read only)"));
    auto* layout = new QVBoxLayout(this);
    m_notShown->setObjectName(QStringLiteral("lblNotShown"));
    m_notShown->setWordWrap(true);
    m_notShown->hide();
    layout->addWidget(m_notShown);
    layout->addWidget(m_text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(close);
    layout->addLayout(buttons);
    forms::connectHandler(close, &QPushButton::clicked, this, QStringLiteral("btnClose_Click"),
                          [this] { this->close(); });
    // Without a window manager there is no close box: the keys close it too.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        forms::connectHandler(new QShortcut(key, this), &QShortcut::activated, this,
                              QStringLiteral("btnClose_Click"), [this] { this->close(); });
    m_text->setObjectName(QStringLiteral("txtFile"));
    m_text->setReadOnly(true);
    // A cursor the keys move, so that the file can be read without a mouse.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // With interval 0 the timer fires whenever the event loop is idle, so slices alternate with
    // the window's events.
    m_reading.setInterval(0);
    // The file is read a slice at a tick; what a slice raises stops at the boundary.
    forms::connectHandler(
        &m_reading, &QTimer::timeout, this, QStringLiteral("ReadOnlyFileViewer reading"),
        [this] { readSlice(); }, forms::HandlerErrors::Recorded);
    resize(800, 500);
}

ReadOnlyFileViewer::~ReadOnlyFileViewer() = default;

void ReadOnlyFileViewer::setShownText(const QString& text)
{
    // Line ends as the import reads them: CR LF, LF or CR.
    QString shown = text;
    // CR LF is replaced first, so that it does not become two line ends; for example "a\r\nb\rc\n"
    // ends as "a\nb\nc", three lines.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The ending of the last line adds no empty line.
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    m_text->setPlainText(shown);
}

void ReadOnlyFileViewer::readSlice()
{
    if (!m_excerpt)
        return;
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    try {
        // Pieces are read until the slice's 30 ms are used, the file ends (an empty piece) or feed
        // returns false.
        while (more && clock.elapsed() < SliceMilliseconds) {
            const QByteArray piece = m_file->readBytes(PieceBytes);
            more = !piece.isEmpty() && m_excerpt->feed(piece);
        }
    } catch (const basic::RuntimeError&) {
        more = false; // what was read is shown, and how much was not
    }
    if (more)
        return;
    m_reading.stop();
    int64_t length = 0;
    try {
        // A length that cannot be read is passed as 0.
        length = m_file->lof();
    } catch (const basic::RuntimeError&) {
    }
    const importer::Excerpt excerpt = m_excerpt->finish(length);
    // Releasing the excerpt makes isReading false from here on.
    m_excerpt.reset();
    m_file.reset();
    showExcerpt(excerpt);
}

void ReadOnlyFileViewer::showExcerpt(const importer::Excerpt& excerpt)
{
    m_firstLine = excerpt.firstLine;
    m_text->setPlainText(excerpt.text);
    const QString note = notShownNote(excerpt);
    m_notShown->setText(note);
    m_notShown->setVisible(!note.isEmpty());
    goTo(m_line, m_value);
}

QString ReadOnlyFileViewer::notShownText() const
{
    return m_notShown->isVisible() ? m_notShown->text() : QString();
}

void ReadOnlyFileViewer::goTo(int line, const QString& value)
{
    QTextDocument* document = m_text->document();
    const int64_t shown = int64_t(line) - m_firstLine + 1;
    const int blockNumber = int(std::clamp<int64_t>(shown, 1, std::max(1, document->blockCount()))) - 1;
    const QTextBlock block = document->findBlockByNumber(blockNumber);
    QTextCursor cursor(block);
    QTextCursor found;
    if (!value.isEmpty()) {
        // The search starts at the line's start, so the value on that line is selected, else the
        // next one after it.
        found = document->find(value, block.position(), QTextDocument::FindCaseSensitively);
        if (found.isNull())
            found = document->find(value, block.position()); // as a find without case would
    }
    if (found.isNull()) {
        // With no value, or none found, the whole line is selected.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        found = cursor;
    }
    m_text->setTextCursor(found);
    // The error's line stays marked as a whole, wherever the cursor goes.
    QTextEdit::ExtraSelection lineMark;
    // FullWidthSelection paints the marked line across the whole width of the view, not only under
    // its text.
    lineMark.format.setBackground(QColor(255, 243, 176));
    lineMark.format.setProperty(QTextFormat::FullWidthSelection, true);
    lineMark.cursor = QTextCursor(found.block());
    m_text->setExtraSelections({lineMark});
    m_text->centerCursor();
    m_text->setFocus();
}

int ReadOnlyFileViewer::currentLine() const
{
    return int(m_text->textCursor().blockNumber() + m_firstLine);
}

QString ReadOnlyFileViewer::markedText() const
{
    return m_text->textCursor().selectedText();
}

} // namespace mainwindow
