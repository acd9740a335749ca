#include "app/import/ErrorEntries.h"

#include "app/import/ErrorListView.h"
#include "app/import/ImportContext.h"
#include "app/import/ImportLogView.h"
#include "app/import/ImportMessages.h"
#include "app/import/MainWindowView.h"

#include "platform/basic/Strings.h"

namespace importer {

namespace {

// The first `characters` characters of the text, a pair of UTF-16 units never split.
QString headOf(const QString& text, qsizetype characters)
{
    qsizetype units = 0;
    for (qsizetype seen = 0; units < text.size() && seen < characters; ++seen)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return QString(text.constData(), units);
}

QString cutMark(qsizetype characters)
{
    return QStringLiteral("... (%1 characters)").arg(characters);
}

// The value as an entry quotes it, its characters counted once by the caller.
QString quoted(const QString& value, qsizetype characters)
{
    if (characters <= QuotedValueLength)
        return QString(value.constData(), value.size());
    return headOf(value, QuotedValueLength) + cutMark(characters);
}

// A message longer than the bound (one that quotes a long value of another field,
// say) keeps its start and its end, where the row and column stand. Either way the
// entry gets a copy of its own: a message cut by replacing the value it quoted
// still holds the buffer of the whole value, and sharing it would keep that in
// ErrMsg and in the list's row.
QString boundedMessage(const QString& message)
{
    if (message.size() <= MaxEntryMessageLength)
        return QString(message.constData(), message.size());
    QString tail = message.right(200);
    if (tail.at(0).isLowSurrogate())
        tail.remove(0, 1);
    return headOf(message, MaxEntryMessageLength - 200) + cutMark(basic::characterCount(message)) + tail;
}

// The entry's row of the error list and of the batch list, message and value
// already bounded.
void addEntry(ImportContext& context, int32_t errNo, int32_t row, int32_t column, const QString& text,
              const QString& value)
{
    context.errorList.addListView1Row(errNo, text, QString::number(row), QString::number(column), value);
    if (context.state.batch.BatchRunning)
        addBatchError(context.state.batch, text + QLatin1String("  row ") + QString::number(row) +
                                               QLatin1String(" Column ") + QString::number(column));
}

} // namespace

QString quotedValue(const QString& value)
{
    return quoted(value, basic::characterCount(value));
}

void AddErrorLogEntry(ImportContext& context, int32_t errNo, int32_t row, int32_t column,
                      const QString& message, const QString& fieldValue)
{
    addEntry(context, errNo, row, column, boundedMessage(basic::escapeControlCharacters(message)),
             basic::escapeControlCharacters(quotedValue(fieldValue)));
}

void recordError(ImportContext& context, const QString& message, int32_t row, int32_t column,
                 const QString& fieldValue)
{
    auto& pass = context.state.pass;
    const qsizetype characters = basic::characterCount(fieldValue);
    QString value = quoted(fieldValue, characters);
    QString text = message;
    if (characters > QuotedValueLength)
        text.replace(fieldValue, value);
    // A control character of the file is shown escaped, never written: a NUL cut
    // short the entry in the error file and the log.
    value = basic::escapeControlCharacters(value);
    pass.ErrMsg = boundedMessage(basic::escapeControlCharacters(text));
    pass.ErrCount += 1;
    context.importLog.appendTxtImportText(pass.ErrMsg + QLatin1String("\r\n"));
    addEntry(context, pass.ErrCount, row, column, pass.ErrMsg, value);
}

void ShowErrorIndicator(ImportContext& context)
{
    auto& w = context.mainWindow;
    w.setToolbarButtonEnabled(1, true);
    w.setErrorsFoundIMG(true, true);
    w.setNoErrorFoundIMG(false, true);
    w.setImgRedVisible(false);
}

void ShowValidationFailed(ImportContext& context)
{
    auto& w = context.mainWindow;
    w.setToolbarButtonEnabled(1, true);
    w.setToolbarButtonEnabled(3, true);
    w.setErrorsFoundIMG(true, true);
    w.setNoErrorFoundIMG(false, true);
    w.setImgRedVisible(false);
    w.setMnuFileViewErrorsEnabled(true);
}

void ShowValidationPassed(ImportContext& context)
{
    auto& w = context.mainWindow;
    w.setToolbarButtonEnabled(1, false);
    w.setNoErrorFoundIMG(true, true);
    w.setErrorsFoundIMG(false, true);
    w.setImgRedVisible(false);
}

void ResetImportStatus(ImportContext& context)
{
    auto& w = context.mainWindow;
    w.setValidationProgressBarValue(0);
    w.setTxtImportFile(context.state.batch.CurrentFilePath);
    w.setErrorsFoundIMG(false, false);
    w.setNoErrorFoundIMG(true, true);
    w.setTxtLineNo(QString());
    w.setTxtCurrentLine(QString());
    w.setLblStatus(QString()); // a status text: empty, not a counter
    w.stopAnimation1();
    w.setAnimation1Visible(false);
    w.setToolbarButtonEnabled(2, false);
    w.setMnuFilenewEnabled(false);
    w.setMnuFileViewErrorsEnabled(false);
    w.setToolbarButtonEnabled(3, false);
    w.setToolbarButtonEnabled(4, false);
    w.setToolbarButtonEnabled(5, false);
    w.setToolbarButtonCaption(2, QStringLiteral("&Validate"));
}

} // namespace importer
