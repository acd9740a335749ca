/*
 * Routes every import message either to a message box or, while batch mode runs, into the batch's
 * error list. It also words the tail of a stop message, with an out-of-memory stop worded apart
 * from the rest.
 */
#include "app/import/ImportMessages.h"

#include "app/import/ImportContext.h"

#include "platform/basic/RuntimeError.h"

namespace importer {

void addBatchError(BatchState& batch, const QString& text)
{
    // Each entry becomes one line of the failed file's error file.
    QString entry = text;
    entry.remove(QLatin1Char('\r'));
    entry.remove(QLatin1Char('\n'));
    batch.BatchErrors.push_back(entry);
}

QString stopAdvice(int32_t number)
{
    if (number == basic::err::OutOfMemory)
        return QStringLiteral(". The program ran out of memory, which is no fault of the file: close other "
                              "programs and try again");
    return QStringLiteral(". Please check file structure");
}

forms::Answer importMessage(ImportContext& context, const QString& text, int32_t style, const QString& title)
{
    if (context.state.batch.BatchRunning) {
        addBatchError(context.state.batch, text);
        // No box is shown, so the caller carries on with forms::defaultAnswer for this style as if
        // the user had chosen it.
        return forms::defaultAnswer(style);
    }
    return forms::MsgBox(text, style, title);
}

} // namespace importer
