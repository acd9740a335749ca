/*
 * Converts cell values between text and the fixed-size byte slots a column stores them in,
 * choosing by the column's SQL type. Integers, small integers, bits, floats, doubles and time
 * stamps are stored raw; other types hold Latin-1 text ended by a zero byte. slotSize gives a
 * slot's bytes from the column definition. storageFromText and textFromStorage write and read a
 * slot, with floats kept as shortest exact text. displayText rounds only for showing.
 * convertedText checks whether a value can move to another column type and returns what it would
 * then read.
 */
#include "package/listwindow/CellStorage.h"

#include "package/datetime/TimeStamp.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/Dates.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>

namespace vllist {

// Numeric and date types have fixed sizes. Any other type takes the given maximum length, and
// never less than 0.
int32_t sizeFromSqlType(int16_t sqlType, int32_t maxLength)
{
    switch (sqlType) {
    case sql::Integer:
        return 4;
    case sql::SmallInt:
        return 2;
    case sql::Float:
        return 4;
    case sql::Double:
        return 8;
    case sql::Timestamp:
    case sql::DateTime:
        return int32_t(sizeof(vldt::TimeStamp));
    case sql::Bit:
        return 1;
    default:
        return std::max(0, maxLength);
    }
}

bool isTextType(int16_t sqlType)
{
    switch (sqlType) {
    case sql::Integer:
    case sql::SmallInt:
    case sql::Float:
    case sql::Double:
    case sql::Timestamp:
    case sql::DateTime:
    case sql::Bit:
        return false;
    default:
        return true;
    }
}

namespace {

// Copies at most `size` bytes into a zeroed value, so a slot shorter than the type fills only its
// first bytes.
template <class T> T readRaw(const void* data, int32_t size)
{
    T v{};
    std::memcpy(&v, data, std::min<size_t>(sizeof(T), size_t(std::max(0, size))));
    return v;
}

// Writes at most `size` bytes, so a slot smaller than the type receives only the value's first
// bytes.
template <class T> void writeRaw(T v, void* data, int32_t size)
{
    std::memcpy(data, &v, std::min<size_t>(sizeof(T), size_t(std::max(0, size))));
}

// The shortest text that reads back as the same value in the type's own width.
template <class T> QString exactText(T value)
{
    // std::to_chars without a precision gives the shortest text that reads back to the same bits:
    // 0.1f gives "0.1", not "0.100000001".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, qsizetype(result.ptr - buffer));
}

template <class T> T exactValue(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    T value{};
    const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    // The whole trimmed text must parse. Otherwise the general number parser is tried, and 0 is
    // used when that fails too.
    if (result.ec == std::errc() && result.ptr == bytes.constData() + bytes.size())
        return value;
    return T(basic::parseNumber(text).value_or(0.0));
}

} // namespace

bool isFloatingType(int16_t sqlType)
{
    return sqlType == sql::Float || sqlType == sql::Double;
}

QString displayText(const ColumnDefinition& column, const QString& stored)
{
    if (!isFloatingType(column.sqlType) || stored.isEmpty())
        return stored;
    const auto number = basic::parseNumber(stored);
    // Decimal places are clamped to 0–15. Stored "2.5" with 2 places shows "2.50"; text that does
    // not parse is shown as stored.
    return number ? QString::number(*number, 'f', std::clamp<int>(column.decimalPlaces, 0, 15)) : stored;
}

int32_t slotSize(const ColumnDefinition& column)
{
    // bufferSize counts the terminating zero. A text column of bufferSize 31 has length 30 and a
    // 31-byte slot, while an Integer is 4 bytes whatever its bufferSize.
    const int32_t maxLength = int32_t(column.bufferSize) - 1;
    return sizeFromSqlType(column.sqlType, maxLength) + (isTextType(column.sqlType) ? 1 : 0);
}

QString textFromStorage(const ColumnDefinition& column, const void* data, int32_t size)
{
    if (!data || size <= 0)
        return {};
    switch (column.sqlType) {
    case sql::Integer:
        return QString::number(readRaw<int32_t>(data, size));
    case sql::SmallInt:
        return QString::number(readRaw<int16_t>(data, size));
    case sql::Bit:
        return QString::number(readRaw<uint8_t>(data, size));
    // Kept whole; only the display rounds to the column's decimal places.
    case sql::Float:
        return exactText(readRaw<float>(data, size));
    case sql::Double:
        return exactText(readRaw<double>(data, size));
    case sql::Timestamp:
    case sql::DateTime: {
        double serial = 0;
        if (!vldt::dateFromTimeStamp(readRaw<vldt::TimeStamp>(data, size), serial))
            return {};
        return basic::formatDate(basic::DateValue{serial});
    }
    default: {
        // The slot's last byte is its terminating zero, never a character.
        const char* text = static_cast<const char*>(data);
        // strnlen stops at the first zero or after size - 1 bytes, so a slot of size 1 always
        // reads as empty.
        return QString::fromLatin1(text, qsizetype(strnlen(text, size_t(size - 1))));
    }
    }
}

void storageFromText(const ColumnDefinition& column, const QString& text, void* data, int32_t size)
{
    if (!data || size <= 0)
        return;
    // The slot is zeroed first, so shorter text is zero-padded and stays terminated.
    std::memset(data, 0, size_t(size));
    const double number = basic::parseNumber(text.trimmed()).value_or(0.0);
    switch (column.sqlType) {
    case sql::Integer:
        // The value is clamped before the cast, and the cast drops any fraction: "3000000000"
        // stores 2147483647, and "2.7" stores 2.
        writeRaw(int32_t(std::clamp(number, -2147483648.0, 2147483647.0)), data, size);
        return;
    case sql::SmallInt:
        writeRaw(int16_t(std::clamp(number, -32768.0, 32767.0)), data, size);
        return;
    case sql::Bit:
        // Any non-zero number stores 1, so "0.5" becomes 1 and text that does not parse becomes 0.
        writeRaw(uint8_t(number != 0 ? 1 : 0), data, size);
        return;
    case sql::Float:
        // Read through exactValue so that text produced by exactText stores the very same bits
        // again.
        writeRaw(exactValue<float>(text), data, size);
        return;
    case sql::Double:
        writeRaw(exactValue<double>(text), data, size);
        return;
    case sql::Timestamp:
    case sql::DateTime: {
        vldt::TimeStamp stamp;
        if (const auto date = basic::parseDate(text.trimmed()))
            vldt::timeStampFromDate(date->serial, stamp);
        writeRaw(stamp, data, size);
        return;
    }
    default: {
        const QByteArray bytes = text.toLatin1();
        // At most size - 1 bytes are copied, so the slot's last byte stays zero.
        std::memcpy(data, bytes.constData(), std::min<size_t>(size_t(bytes.size()), size_t(size - 1)));
        return;
    }
    }
}

// Returns the text a cell holds after its column changes from `from` to `to`, or empty text when
// the value cannot be held in the new type.
QString convertedText(const ColumnDefinition& from, const ColumnDefinition& to, const QString& text)
{
    if (text.isEmpty())
        return text;
    // Text targets simply cut to their length: a bufferSize of 6 keeps 5 characters.
    if (isTextType(to.sqlType))
        return text.left(std::max(0, int(to.bufferSize) - 1));
    if (from.sqlType == to.sqlType)
        return text; // a number or date as it was stored
    const QString trimmed = text.trimmed();
    switch (to.sqlType) {
    case sql::Timestamp:
    case sql::DateTime:
        if (!basic::parseDate(trimmed))
            return {};
        break;
    default: {
        const auto number = basic::parseNumber(trimmed);
        if (!number || !std::isfinite(*number))
            return {};
        // Ranges are checked on the whole part, since storing truncates it: 2147483647.9 fits
        // Integer. Float checks only the magnitude, and other types always fit.
        const double whole = std::trunc(*number);
        const bool fits = to.sqlType == sql::Integer    ? whole >= -2147483648.0 && whole <= 2147483647.0
                          : to.sqlType == sql::SmallInt ? whole >= -32768.0 && whole <= 32767.0
                          : to.sqlType == sql::Float
                              ? std::fabs(*number) <= double(std::numeric_limits<float>::max())
                              : true;
        if (!fits)
            return {};
        break;
    }
    }
    // The text of what the cell's value now reads.
    QByteArray slot(slotSize(to), '\0');
    storageFromText(to, trimmed, slot.data(), int32_t(slot.size()));
    return textFromStorage(to, slot.constData(), int32_t(slot.size()));
}

} // namespace vllist
