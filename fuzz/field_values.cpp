// The conversions of an import line's field values: any line is split as the
// import splits it, and each field (and the line itself) is read as a number and
// as a date. A text that reads as one converts without an error, its written form
// reads back to the same value, and the field checks that accept a value as a
// number or a date agree with the conversions the posting makes of it.
#include "fuzz/FuzzSupport.h"

#include "app/import/ImportLine.h"
#include "app/import/checks/FieldScans.h"
#include "platform/basic/Conversions.h"
#include "platform/basic/Dates.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"

#include <algorithm>
#include <cmath>

using basic::Variant;

namespace {

// The significant digits of a decimal number's text (no "&H" form): leading and
// trailing zeros of its digits do not count. -1 when the text is not decimal.
int significantDigits(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'e' || u == u'E' || u == u'd' || u == u'D')
            break;
        if (u == u'&')
            return -1;
        if (u >= u'0' && u <= u'9')
            digits += c;
    }
    qsizetype b = 0;
    qsizetype e = digits.size();
    while (b < e && digits.at(b) == QLatin1Char('0'))
        ++b;
    while (e > b && digits.at(e - 1) == QLatin1Char('0'))
        --e;
    return int(e - b);
}

template <class Convert> bool raises(Convert convert, int32_t number)
{
    try {
        convert();
    } catch (const basic::RuntimeError& e) {
        return e.number() == number;
    }
    return false;
}

void checkWholeNumbers(const QString& text, double value)
{
    const double rounded = basic::roundHalfEven(value);
    const Variant v(text);
    if (rounded >= -32768 && rounded <= 32767) {
        if (basic::CInt(v) != rounded)
            fuzzing::fail("CInt of a number is not the number rounded");
    } else if (!raises([&] { basic::CInt(v); }, basic::err::Overflow)) {
        fuzzing::fail("CInt of a number outside 16 bits is not error 6");
    }
    if (rounded >= -2147483648.0 && rounded <= 2147483647.0) {
        if (basic::CLng(v) != rounded)
            fuzzing::fail("CLng of a number is not the number rounded");
    } else if (!raises([&] { basic::CLng(v); }, basic::err::Overflow)) {
        fuzzing::fail("CLng of a number outside 32 bits is not error 6");
    }
}

void checkNumber(const QString& text)
{
    const auto parsed = basic::parseNumber(text);
    if (basic::IsNumeric(Variant(text)) != parsed.has_value())
        fuzzing::fail("IsNumeric and parseNumber disagree");
    if (!parsed) {
        if (!raises([&] { basic::CDbl(Variant(text)); }, basic::err::TypeMismatch))
            fuzzing::fail("CDbl of a text that is no number is not error 13");
        return;
    }
    const double value = basic::CDbl(Variant(text));
    if (!std::isfinite(value) || value != *parsed)
        fuzzing::fail("CDbl of a number is not the number IsNumeric read");
    checkWholeNumbers(text, value);

    // Written and read back: the text is stable, and a value of at most 15
    // significant digits (in the range of normal doubles) comes back exactly.
    const QString written = basic::CStr(Variant(value));
    if (written != basic::formatDouble(value))
        fuzzing::fail("CStr and formatDouble of a number differ");
    const auto again = basic::parseNumber(written);
    if (!again)
        fuzzing::fail("the written number does not read as a number");
    if (basic::formatDouble(*again) != written)
        fuzzing::fail("a written number reads back to another text");
    const int digits = significantDigits(basic::Trim(text));
    const double size = std::fabs(value);
    if (digits >= 0 && digits <= 15 && (value == 0 || (size > 1e-300 && size < 1e300)) && *again != value)
        fuzzing::fail("a number of 15 digits reads back to another value");
    if (basic::IsDate(Variant(text)))
        fuzzing::fail("a text reads both as a number and as a date");

    // Str writes the same number; Val reads it, and reads the text itself as CDbl
    // does (but for thousands separators, where Val stops).
    const QString str = basic::Str(Variant(value));
    if (basic::parseNumber(str) != again || basic::Val(str) != *again)
        fuzzing::fail("Str of a number reads back to another value");
    if (!text.contains(QLatin1Char(',')) && basic::Val(text) != value)
        fuzzing::fail("Val and CDbl read a number differently");
}

void checkDate(const QString& text)
{
    const auto parsed = basic::parseDate(text);
    if (basic::IsDate(Variant(text)) != parsed.has_value())
        fuzzing::fail("IsDate and parseDate disagree");
    if (!parsed) {
        if (!raises([&] { basic::CDate(Variant(text)); }, basic::err::TypeMismatch))
            fuzzing::fail("CDate of a text that is no date is not error 13");
        return;
    }
    const basic::DateValue date = basic::CDate(Variant(text));
    if (date != *parsed)
        fuzzing::fail("CDate of a date is not the date IsDate read");
    const QString written = basic::CStr(Variant(date));
    if (written != basic::formatDate(date))
        fuzzing::fail("CStr and formatDate of a date differ");
    const auto again = basic::parseDate(written);
    if (!again || *again != date)
        fuzzing::fail("a written date reads back to another date");
    if (basic::Year(date) < 100 || basic::Year(date) > 9999)
        fuzzing::fail("a date outside the years 100 to 9999");
}

// The date fields: what stage one's date test accepts, stage two posts as that
// date. A value longer than 12 characters is tested on its first 12 and read
// whole: it may be error 13 there (a date of its first 12 and no date as a whole).
void checkDateField(const QString& value)
{
    if (!importer::passesDateTest(value))
        return;
    basic::DateValue posted{};
    try {
        posted = importer::documentDate(value);
    } catch (const basic::RuntimeError& e) {
        if (e.number() == basic::err::TypeMismatch && value.size() > 12)
            return;
        fuzzing::fail("a date the date test accepts is refused when posted");
    }
    const auto asIs = basic::parseDate(value);
    const auto dayFirst = basic::parseDate(value.mid(0, 2) + QLatin1Char('/') + value.mid(2, 2) +
                                           QLatin1Char('/') + value.mid(4, 8));
    const basic::DateValue tested = asIs ? *asIs : *dayFirst;
    // The day is the whole part of the serial (the time counts forward from
    // midnight before 1899 too).
    if (asIs ? posted != tested : std::trunc(posted.serial) != std::trunc(tested.serial))
        fuzzing::fail("a date field is posted as another day than the date test read");
}

// The numeric fields whose characters are checked (quantity, prices, payment,
// discounts): a value of digits and at most one point, within the characters the
// checks look at, is a number of as many decimals as the decimal check counted.
void checkNumericField(const QString& value)
{
    if (value.size() > importer::checks::ScanWindow)
        return;
    const auto characters = importer::checks::characterScan(value);
    if (characters.bad || characters.points > 1)
        return;
    const bool digit = std::any_of(value.begin(), value.end(), [](QChar c) { return c.isDigit(); });
    if (!digit)
        return; // "" and ".": no number, stage two's 13 (docs/fuzzing.md)
    const auto number = basic::parseNumber(value);
    if (!number || *number < 0)
        fuzzing::fail("a value the character check accepts is not a number");
    const auto decimals = importer::checks::decimalScan(value);
    const qsizetype point = value.indexOf(QLatin1Char('.'));
    if (decimals.extraPoint || decimals.decimals != (point < 0 ? 0 : value.size() - point - 1))
        fuzzing::fail("the decimal check counted other decimals than the number has");
}

void checkValue(const QString& text)
{
    checkNumber(text);
    checkDate(text);
    checkDateField(text);
    checkNumericField(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One field value is at most a line; what a value is, a few dozen characters.
    if (size > 4096)
        return 0;
    const QString line = QString::fromUtf8(fuzzing::bytesOf(data, size));
    checkValue(line);
    importer::LineFieldArray fields{};
    importer::splitImportLine(line, fields);
    for (const QString& field : fields)
        if (!field.isEmpty())
            checkValue(field);
    return 0;
}
