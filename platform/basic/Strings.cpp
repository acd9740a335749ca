/*
 * Implements the 1-based text functions on QString and a Windows-1252 byte mapping. The functions
 * raise error 5 for a negative length or count, or for a start below 1. In the mapping, a byte
 * below 0x80 or from 0xA0 up maps to the code point of the same value, and 0x80-0x9F goes through
 * kHigh. Asc, Chr and the two whole-text conversions all use fromByte and toByte, so a byte read
 * and then written back is unchanged. The control-character test, search and escaping all rely on
 * isControlCharacter alone.
 */
#include "platform/basic/Strings.h"

#include "platform/basic/RuntimeError.h"

#include <array>

namespace basic {

namespace {

// Code points of bytes 0x80-0x9F; the five bytes the code page leaves unassigned
// keep their own value so that they survive a read and a write unchanged.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Only 0x80-0x9F goes through the table; any other byte is its own code point, so 0xE9 becomes
// U+00E9.
inline QChar fromByte(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0)
        return QChar(kHigh[b - 0x80]);
    return QChar(char16_t(b));
}

// The byte of a character, or -1 when the code page lacks it.
inline int toByte(char16_t c)
{
    // The inverse of fromByte. A character of the same value passes straight through. Anything
    // else is searched for in kHigh and yields 0x80 plus its index, so a code point from U+0080 to
    // U+009F that the table does not list gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[size_t(i)] == c)
            return 0x80 + i;
    }
    return -1;
}

inline bool isBlank(QChar c)
{
    // Only U+0020 counts, so a tab or any other whitespace survives the trims.
    return c == QLatin1Char(' ');
}

} // namespace

QString Trim(const QString& s)
{
    return RTrim(LTrim(s));
}

QString LTrim(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s.at(i)))
        ++i;
    // The input is returned as it is when it has no leading blank.
    return i == 0 ? s : s.mid(i);
}

QString RTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && isBlank(s.at(n - 1)))
        --n;
    return n == s.size() ? s : s.left(n);
}

QString Left(const QString& s, int32_t length)
{
    if (length < 0)
        throw RuntimeError(err::InvalidProcedureCall);
    return s.left(length);
}

QString Right(const QString& s, int32_t length)
{
    if (length < 0)
        throw RuntimeError(err::InvalidProcedureCall);
    return s.right(length);
}

QString Mid(const QString& s, int32_t start, int32_t length)
{
    // A length of -1 is the default and means "to the end"; any smaller length raises 5.
    if (start < 1 || length < -1)
        throw RuntimeError(err::InvalidProcedureCall);
    // A start past the end is no error: Mid("abc", 5) is "".
    if (start > s.size())
        return {};
    // The start is made 0-based, so Mid("abcde", 2, 2) takes s.mid(1, 2), which is "bc".
    return length < 0 ? s.mid(start - 1) : s.mid(start - 1, length);
}

int32_t Len(const QString& s)
{
    // Counts UTF-16 units, so a character outside the BMP counts as two.
    return int32_t(s.size());
}

qsizetype characterCount(QStringView s)
{
    // Over the units themselves: a value may be a million characters long, and
    // its entry counts it.
    const char16_t* unit = s.utf16();
    const qsizetype size = s.size();
    qsizetype pairs = 0;
    // A high surrogate followed by a low one is one character, and the index skips the low half so
    // it is not paired again; a lone surrogate counts as one. Units 'a', D83D, DE00 give size 3,
    // pairs 1, result 2.
    for (qsizetype i = 0; i + 1 < size; ++i) {
        if ((unit[i] & 0xFC00) == 0xD800 && (unit[i + 1] & 0xFC00) == 0xDC00) {
            ++pairs;
            ++i;
        }
    }
    return size - pairs;
}

bool isControlCharacter(QChar c)
{
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return false;
    // U+0080 to U+009F are controls too: a UTF-8 file's NEL, or a Windows-1252
    // byte that names no letter (81, 8D, 8F, 90, 9D).
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

bool holdsControlCharacter(QStringView s)
{
    for (const QChar c : s)
        if (isControlCharacter(c))
            return true;
    return false;
}

QString escapeControlCharacters(const QString& s)
{
    if (!holdsControlCharacter(s))
        return s;
    static constexpr char Hex[] = "0123456789ABCDEF";
    QString out;
    // The 16 extra units are room for a few escapes, each of which adds three units.
    out.reserve(s.size() + 16);
    for (const QChar c : s) {
        if (isControlCharacter(c)) {
            out += QLatin1String("\\x");
            // Every control character is below U+00A0, so the high nibble stays inside Hex: U+0007
            // becomes \x07 and U+009D becomes \x9D.
            out += QLatin1Char(Hex[c.unicode() >> 4]);
            out += QLatin1Char(Hex[c.unicode() & 0xF]);
        } else {
            out += c;
        }
    }
    return out;
}

int32_t InStr(int32_t start, const QString& haystack, const QString& needle, bool textCompare)
{
    if (start < 1)
        throw RuntimeError(err::InvalidProcedureCall);
    // The order matters: a start past the end gives 0 even for an empty needle. Only after that
    // check does an empty needle give start itself, so InStr(3, "abc", "") is 3.
    if (start > haystack.size())
        return 0;
    if (needle.isEmpty())
        return start;
    const qsizetype at =
        haystack.indexOf(needle, start - 1, textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // Qt's 0-based index is turned back into a 1-based position, with 0 meaning not found.
    return at < 0 ? 0 : int32_t(at + 1);
}

QString UCase(const QString& s)
{
    return s.toUpper();
}
QString LCase(const QString& s)
{
    return s.toLower();
}

QString Space(int32_t n)
{
    if (n < 0)
        throw RuntimeError(err::InvalidProcedureCall);
    return QString(n, QLatin1Char(' '));
}

QString String(int32_t n, QChar c)
{
    if (n < 0)
        throw RuntimeError(err::InvalidProcedureCall);
    return QString(n, c);
}

QString Replace(const QString& s, const QString& find, const QString& with)
{
    // An empty find leaves the text unchanged rather than inserting between characters.
    if (find.isEmpty())
        return s;
    QString r = s;
    return r.replace(find, with);
}

int32_t Asc(const QString& s)
{
    if (s.isEmpty())
        throw RuntimeError(err::InvalidProcedureCall);
    // Only the first UTF-16 unit is converted. A character the code page lacks gives 63, the code
    // of "?", which is what toWindows1252 writes for it.
    const int b = toByte(s.at(0).unicode());
    return b < 0 ? int32_t('?') : b;
}

QString Chr(int32_t code)
{
    if (code < 0 || code > 255)
        throw RuntimeError(err::InvalidProcedureCall);
    // Chr goes through the same table as Asc, so Chr(Asc(c)) gives back c for each character the
    // code page holds.
    return QString(fromByte(static_cast<unsigned char>(code)));
}

QString fromWindows1252(const QByteArray& bytes)
{
    // One character per byte, so the string is sized up front and filled in place.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    const char* s = bytes.constData();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = fromByte(static_cast<unsigned char>(s[i]));
    return out;
}

QByteArray toWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        // A character outside the code page, including a whole surrogate pair, adds a single "?".
        const int b = toByte(c);
        if (b >= 0) {
            out.append(char(b));
            continue;
        }
        // One "?" per character, also for a pair of surrogates.
        if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate())
            ++i;
        out.append('?');
    }
    return out;
}

} // namespace basic
