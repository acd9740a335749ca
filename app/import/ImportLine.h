#pragma once

#include "app/import/LayoutSlots.h"

#include "platform/basic/FileIO.h"
#include "platform/basic/FileSnapshot.h"
#include "platform/basic/Variant.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// The one reader of import-file lines and the one maker of document keys, shared
// by both stages so that they see the same fields and the same document breaks.
namespace importer {

class ImportContext;

using LineFieldArray = std::array<QString, MaxColumns + 1>;

// Splits at every comma (quotes protect nothing), drops every double quote and trims
// blanks from each field. Fields past the 54th are dropped; element 0 stays empty.
void splitImportLine(const QString& line, LineFieldArray& fields);
// Every comma of the line, inside double quotes too.
int32_t countCommas(const QString& line);

// A cell that a line leaves open: it starts with a double quote, as a spreadsheet
// writes a cell holding a line break, and the line ends before its closing quote.
struct OpenQuotedCell
{
    int32_t column = 0; // as the line is split: 1 + the commas before the quote
    QString text;       // what the line holds of the cell, "" read as one quote
};
// Follows a spreadsheet's quoting through one line: a cell that starts with a
// double quote (after blanks) runs to the next lone one, across line ends too,
// and "" inside it is one quote; a quote anywhere else is only a character.
// `startsInside`: an earlier line left a cell open. The cell still open at the
// end of the line, if any (its column 0 when it was opened on an earlier line).
// Only the per-line check asks: the fields are split as splitImportLine says.
std::optional<OpenQuotedCell> quotedCellLeftOpen(const QString& line, bool startsInside);

// Whether the first line of the import file is a heading line that both stages skip
// (setting "ImportHeaders" read as a number: "1" and "01" skip it). Both stages ask
// here, so that their rows never disagree.
bool headingLineSkipped();

// The most lines an import file may hold; stage one reads one more to refuse it.
constexpr int32_t MaxImportLines = 32000;

// The longest line of an import file: a longer one raises 14 (out of string space)
// as soon as it is read that far, so a file of one endless line never fills memory.
constexpr qsizetype MaxImportLineLength = 1024 * 1024;

// Opens the import file for reading, decoded by the rule every reader of an import
// file follows (basic::TextEncodingRule: UTF-8 when all valid UTF-8, marked or
// with a character beyond ASCII, else Windows-1252). A byte-order mark at its start is
// passed over, so no check and no field sees it. A batch import refuses a link
// (`refuseLinks`): batch mode never follows one. Lines are bounded by
// MaxImportLineLength (bytes, so never more characters).
std::unique_ptr<basic::SequentialFile> openImportFile(const QString& path, bool refuseLinks = false);
// How far an import reads its file: MaxImportLines lines, none longer than
// MaxImportLineLength. The snapshot is taken this far and batch mode knows a
// file by the digest of these bytes (BatchJournal::identify), so both agree.
constexpr basic::SnapshotBounds ImportFileBounds{MaxImportLines, MaxImportLineLength};

// The most bytes an import file can hold within both bounds: a larger file has a
// line too long or too many lines, so the import refuses it unread.
constexpr int64_t MaxImportFileBytes = basic::largestFileWithin(ImportFileBounds);

// Takes the import file once, for the whole import (basic::FileSnapshot): no
// further than its readers read it, and the cheap refusals first. A file larger
// than MaxImportFileBytes is taken no further than its first bytes (tooLarge);
// `firstLine`, given, judges the first line before the rest is read; then the
// lines are counted on the bytes, and a file past MaxImportLines is taken no
// further (pastLineCount); a line past MaxImportLineLength is 14 at once. The
// encoding is judged on the bytes taken. Every check and both passes of stage
// two read what was taken, never the file again. A batch import refuses a link
// (`refuseLinks`).
std::shared_ptr<const basic::FileSnapshot> takeImportFile(const QString& path, bool refuseLinks = false,
                                                          const basic::FirstLineCheck& firstLine = {});
// A reading of the bytes taken, as openImportFile reads a file: decoded as judged,
// the mark passed over, lines bounded by MaxImportLineLength.
std::unique_ptr<basic::SequentialFile> openImportSnapshot(const basic::FileSnapshot& snapshot);
// Why the import does not read the file taken, or nothing when it reads it: a
// UTF-32 file or UTF-16 without a byte-order mark, or a file of UTF-8 letters
// and bytes that are no UTF-8 (naming the first line that is not UTF-8). The
// message names the file and says how to save it.
std::optional<QString> encodingRefusal(const basic::FileSnapshot& snapshot);
// No bytes at all, or nothing but a byte-order mark. Raises 53 when it is missing,
// 75 when it is no ordinary file (a FIFO) or, with `refuseLinks`, a link.
bool importFileIsEmpty(const QString& path, bool refuseLinks = false);

// Reads the next line of the open import file into LineFields. Raises 62 past the end.
void ReadImportLine(ImportContext& context);

// The date test of the date fields in stage one: the value reads as a date as it
// is, or the text of its characters 1 and 2, "/", 3 and 4, "/" and 5 to 12 does
// (311224 is 31/12/24).
bool passesDateTest(const QString& value);
// A date field as stage two posts it: the value as a date when it reads as one,
// else the date of its first two characters (day), the next two (month) and the
// rest (year) joined with "/". Raises 13 when that is no date either.
basic::DateValue documentDate(const QString& text);

// The document key of the current line: the grouping fields in GroupSpec order
// joined with nothing between them. Raises 13 when GroupSpec holds an empty column
// number (no grouping columns, or a trailing "+").
void BuildGroupKey(ImportContext& context, QString& key);
void AppendGroupKey(ImportContext& context, QString& key);

// The key by which documents are told apart: the same fields with a comma between
// them, which no field can hold, so "AB"+"C" and "A"+"BC" stay different.
QString groupCompareKey(ImportContext& context);

} // namespace importer
