#pragma once

#include <QString>

#include <cstdint>

// Error entries (number, row, column, message, value) and the main window's import
// status display.
namespace importer {

class ImportContext;

// A field value is quoted in an entry at most this many characters long; a longer
// one is cut and marked with its length (quotedValue). The message is bounded too,
// so that 32,000 entries of values as long as a line take a small, fixed memory.
constexpr qsizetype QuotedValueLength = 100;
constexpr qsizetype MaxEntryMessageLength = 1000;

// The value as an entry keeps it: its own copy (never a share of a line's buffer),
// and past QuotedValueLength characters its first ones, then "... (N characters)".
QString quotedValue(const QString& value);

// Adds the entry as row ErrNo of the error list and, while batch mode runs, as
// "message  row R Column C" to the batch error list. The value and the message are
// bounded as above, and their control characters shown escaped ("\x00"), in these
// and in the import log alike.
void AddErrorLogEntry(ImportContext& context, int32_t errNo, int32_t row, int32_t column,
                      const QString& message, const QString& fieldValue);

// The whole recording of one error: ErrMsg, ErrCount + 1, the import-log line,
// then AddErrorLogEntry. A message that quotes a value cut by quotedValue quotes
// it cut in the same way.
void recordError(ImportContext& context, const QString& message, int32_t row, int32_t column,
                 const QString& fieldValue = {});

void ShowErrorIndicator(ImportContext& context);
void ShowValidationFailed(ImportContext& context);
void ShowValidationPassed(ImportContext& context);
void ResetImportStatus(ImportContext& context);

} // namespace importer
