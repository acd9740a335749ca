/*
 * Reads import-file lines and builds the document keys for both stages. A file is opened by
 * openImportFile, or taken by takeImportFile and then read through openImportSnapshot, and each
 * reading bounds its lines by MaxImportLineLength. ReadImportLine splits each line into the
 * context's LineFields. The key functions then read those fields at the GroupSpec columns, which
 * are parsed once and kept in a static cache shared by every caller.
 */
#include "app/import/ImportLine.h"

#include "app/import/ImportContext.h"
#include "app/import/MainWindowView.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <vector>

namespace importer {

namespace {

// A column number from 0 to MaxColumns passes; 0 names element 0, which splitImportLine always
// leaves empty. Any other number raises SubscriptOutOfRange.
int16_t columnNumber(const QString& digits)
{
    const int16_t number = basic::CInt(basic::Variant(digits));
    if (number < 0 || number > MaxColumns)
        throw basic::RuntimeError(basic::err::SubscriptOutOfRange);
    return number;
}

// The grouping columns of GroupSpec. Every line of both passes asks with the same
// GroupSpec: the columns of the last one asked are kept.
const std::vector<int16_t>& groupColumns(const QString& groupSpec)
{
    // lastColumns holds at least one column after any parse that returns, so an empty vector means
    // nothing has been parsed yet. A parse that raises leaves both values as they were.
    static QString lastSpec;
    static std::vector<int16_t> lastColumns;
    if (lastColumns.empty() || groupSpec != lastSpec) {
        std::vector<int16_t> columns;
        QString digits;
        // For "3+12" the digits "3" are taken at the '+' and "12" after the loop, which gives {3,
        // 12}. A spec with no '+' gives one column.
        for (const QChar c : groupSpec) {
            if (c == QLatin1Char('+')) {
                columns.push_back(columnNumber(digits));
                digits.clear();
            } else {
                digits += c;
            }
        }
        columns.push_back(columnNumber(digits));
        lastColumns = std::move(columns);
        lastSpec = groupSpec;
    }
    return lastColumns;
}

} // namespace

void splitImportLine(const QString& line, LineFieldArray& fields)
{
    fields[0].clear();
    size_t index = 1;
    qsizetype start = 0;
    const qsizetype n = line.size();
    // Searched once for the whole line, so a line without quotes never searches each of its
    // fields.
    const bool quotes = line.contains(QLatin1Char('"'));
    // i runs up to n itself, so the text after the last comma is taken as a field. The loop stops
    // once index passes MaxColumns, the array's last element, and later commas are ignored. For
    // example, "a, b ,c" gives "a", "b" and "c" in elements 1 to 3.
    for (qsizetype i = 0; i <= n && index <= size_t(MaxColumns); ++i) {
        if (i == n || line.at(i) == QLatin1Char(',')) {
            const QStringView raw = QStringView(line).mid(start, i - start);
            if (quotes && raw.contains(QLatin1Char('"'))) {
                QString field = raw.toString();
                field.remove(QLatin1Char('"'));
                fields[index] = basic::Trim(field);
            } else {
                // Most fields hold no quotes: trimmed in place and copied once, into
                // the text the field held on the line before when no one shares it.
                qsizetype from = 0;
                qsizetype to = raw.size();
                // On this path only the space character is trimmed.
                while (from < to && raw.at(from) == QLatin1Char(' '))
                    ++from;
                while (to > from && raw.at(to - 1) == QLatin1Char(' '))
                    --to;
                QString& field = fields[index];
                if (to > from) {
                    field.resize(to - from);
                    std::copy_n(raw.data() + from, to - from, field.data());
                } else {
                    field.clear();
                }
            }
            ++index;
            start = i + 1;
        }
    }
    // The fields the line does not reach are cleared, so a shorter line keeps nothing of the line
    // before it.
    for (; index < fields.size(); ++index)
        fields[index].clear();
}

int32_t countCommas(const QString& line)
{
    return int32_t(line.count(QLatin1Char(',')));
}

std::optional<OpenQuotedCell> quotedCellLeftOpen(const QString& line, bool startsInside)
{
    // The scan is in one of four states: before a field's first non-blank character, in an
    // unquoted field, inside a quoted cell, or just after a quote inside a quoted cell. In the
    // last state the next character decides between an escaped quote and the end of the cell.
    enum class At
    {
        FieldStart,
        Unquoted,
        Quoted,
        QuoteInQuoted
    };
    // A cell carried over from an earlier line keeps column 0 and gathers its text from this
    // line's start.
    At at = startsInside ? At::Quoted : At::FieldStart;
    OpenQuotedCell cell;
    int32_t commas = 0;
    for (const QChar c : line) {
        switch (at) {
        case At::FieldStart:
            if (c == QLatin1Char('"')) {
                at = At::Quoted;
                // Every comma before the quote is counted, commas inside an earlier quoted cell
                // too. For a,"x,y the quote follows one comma, so the result is {2, "x,y"}.
                cell = {commas + 1, QString()};
            } else if (c != QLatin1Char(' ') && c != QLatin1Char(',')) {
                at = At::Unquoted;
            }
            break;
        case At::Unquoted:
            if (c == QLatin1Char(','))
                at = At::FieldStart;
            break;
        case At::Quoted:
            if (c == QLatin1Char('"'))
                at = At::QuoteInQuoted;
            else
                cell.text += c;
            break;
        case At::QuoteInQuoted:
            if (c == QLatin1Char('"')) {
                at = At::Quoted; // "" inside a quoted cell
                cell.text += c;
            } else {
                // A closing quote followed by anything other than a comma leaves the rest of the
                // field as unquoted text.
                at = c == QLatin1Char(',') ? At::FieldStart : At::Unquoted;
            }
            break;
        }
        if (c == QLatin1Char(','))
            ++commas;
    }
    // A line that ends just after a quote has closed its cell, so a cell is returned only when the
    // scan is still inside it.
    if (at != At::Quoted)
        return std::nullopt;
    return cell;
}

bool passesDateTest(const QString& v)
{
    if (basic::IsDate(basic::Variant(v)))
        return true;
    // This is tried only when the value itself is not a date. mid(4, 8) takes up to eight
    // characters from the fifth, so 01012024 is tried as 01/01/2024.
    const QString dayFirst = v.mid(0, 2) + QLatin1Char('/') + v.mid(2, 2) + QLatin1Char('/') + v.mid(4, 8);
    return basic::IsDate(basic::Variant(dayFirst));
}

basic::DateValue documentDate(const QString& text)
{
    if (basic::IsDate(basic::Variant(text)))
        return basic::CDate(basic::Variant(text));
    // Here the year part is all of the text from the fifth character, with no length bound. CDate
    // raises when the joined text is not a date either.
    return basic::CDate(basic::Variant(basic::Left(text, 2) + QLatin1Char('/') + basic::Mid(text, 3, 2) +
                                       QLatin1Char('/') + basic::Mid(text, 5)));
}

bool headingLineSkipped()
{
    return basic::Val(settings::readSetting(QStringLiteral("ImportHeaders"), QStringLiteral("0"))) == 1;
}

namespace {

// What every reading of an import file sets up once it is open: the line bound
// and the decoding by content.
std::unique_ptr<basic::SequentialFile> boundAndDecoded(std::unique_ptr<basic::SequentialFile> file)
{
    // The encoding is judged over MaxImportLines + 1 lines, which includes the extra line that
    // stage one reads in order to refuse a file that is too long.
    file->setLineLimit(MaxImportLineLength);
    file->decodeByContent(MaxImportLines + 1);
    return file;
}

} // namespace

std::unique_ptr<basic::SequentialFile> openImportFile(const QString& path, bool refuseLinks)
{
    auto file = std::make_unique<basic::SequentialFile>();
    file->open(path, basic::OpenMode::Input, refuseLinks ? basic::Links::Refuse : basic::Links::Follow);
    return boundAndDecoded(std::move(file));
}

std::shared_ptr<const basic::FileSnapshot> takeImportFile(const QString& path, bool refuseLinks,
                                                          const basic::FirstLineCheck& firstLine)
{
    (void)basic::FileLen(path); // 53 when missing or a folder, as before
    return basic::FileSnapshot::take(path, refuseLinks ? basic::Links::Refuse : basic::Links::Follow,
                                     ImportFileBounds, firstLine);
}

std::unique_ptr<basic::SequentialFile> openImportSnapshot(const basic::FileSnapshot& snapshot)
{
    // The snapshot already judged the encoding, so only the line bound is set here and the
    // decoding is not judged again.
    auto file = snapshot.open();
    file->setLineLimit(MaxImportLineLength);
    return file;
}

std::optional<QString> encodingRefusal(const basic::FileSnapshot& snapshot)
{
    const QString saveAs =
        QStringLiteral(" Please save it as CSV in UTF-8 or Windows-1252 and import it again.");
    const QString file = QStringLiteral("The file ") + snapshot.path();
    switch (snapshot.form()) {
    case basic::TextForm::Utf32:
        return file + QStringLiteral(" is written in UTF-32, which Quillar does not read.") + saveAs;
    case basic::TextForm::Utf16Unmarked:
        return file +
               QStringLiteral(
                   " is written in UTF-16 without a byte-order mark, which Quillar does not read.") +
               saveAs;
    default:
        break;
    }
    // A nonzero value is the line that the message names.
    if (snapshot.firstLineBrokenUtf16() != 0)
        return file + QStringLiteral(" is written in UTF-16, but line ") +
               QString::number(snapshot.firstLineBrokenUtf16()) +
               QStringLiteral(" holds half a character, which is no text.") + saveAs;
    // What was seen, and no more: bytes of another character set (Shift-JIS, say)
    // can read as UTF-8 letters by chance.
    if (snapshot.mixedEncodings())
        return file +
               QStringLiteral(" is not in one character set that Quillar reads: some of its bytes read as "
                              "UTF-8 letters, but line ") +
               QString::number(snapshot.firstLineNotUtf8()) +
               QStringLiteral(" is not UTF-8 (a file in another character set, such as Shift-JIS, can "
                              "look so).") +
               saveAs;
    return std::nullopt;
}

bool importFileIsEmpty(const QString& path, bool refuseLinks)
{
    constexpr int64_t ByteOrderMarkSize = 3;
    (void)basic::FileLen(path); // 53 when missing or a folder, as before
    // Opened as every reading opens it, so that a FIFO in its place is refused
    // rather than taken for an empty file (its size is 0).
    basic::SequentialFile file;
    file.open(path, basic::OpenMode::Input, refuseLinks ? basic::Links::Refuse : basic::Links::Follow);
    const int64_t size = file.lof();
    // A 3-byte file counts as empty only when those bytes are the mark and nothing follows it.
    // "abc" is also 3 bytes but has no mark, so it is not empty.
    return size == 0 || (size == ByteOrderMarkSize && file.skipByteOrderMark() && file.eof());
}

void ReadImportLine(ImportContext& context)
{
    auto& line = context.state.line;
    context.mainWindow.setLblStatus(QStringLiteral("Stage One - Reading Data. "));
    if (!line.ImportFile || !line.ImportFile->isOpen())
        throw basic::RuntimeError(basic::err::BadFileNameOrNumber);
    const QString text = line.ImportFile->lineInput();
    context.mainWindow.setTxtCurrentLine(QString());
    splitImportLine(text, line.LineFields);
    context.mainWindow.setTxtCurrentLine(text);
}

void BuildGroupKey(ImportContext& context, QString& key)
{
    // The key is cleared first, so it holds only this line's fields. AppendGroupKey on its own
    // adds to whatever the caller's key already holds.
    key.clear();
    AppendGroupKey(context, key);
}

void AppendGroupKey(ImportContext& context, QString& key)
{
    const auto& line = context.state.line;
    // For GroupSpec "2+5" with fields "AB" and "C", this adds "ABC" to the key, while
    // groupCompareKey gives "AB,C".
    for (const int16_t column : groupColumns(context.state.layout.GroupSpec))
        key += line.field(column);
}

QString groupCompareKey(ImportContext& context)
{
    const auto& line = context.state.line;
    QString key;
    bool first = true;
    for (const int16_t column : groupColumns(context.state.layout.GroupSpec)) {
        if (!first)
            key += QLatin1Char(',');
        first = false;
        key += line.field(column);
    }
    return key;
}

} // namespace importer
