/*
 * Converts Linux file-name bytes to text and back without loss, so that
 * `fileNameBytes(fileNameText(b)) == b` for any bytes. Each well-formed UTF-8 sequence becomes its
 * characters, and every other byte becomes one escape character, which `fileNameBytes` turns back
 * into that byte. `readableFileName` works on the same text for display only; its result need not
 * convert back to the original bytes.
 */
#include "platform/basic/FileNames.h"

#include "platform/basic/Strings.h"

namespace basic {

namespace {

// Only bytes 0x80..0xFF are escaped, since a byte below 0x80 is always a whole one-byte sequence;
// escapes therefore lie in U+DC80..U+DCFF.
constexpr char16_t EscapeBase = 0xDC00; // + a byte 0x80..0xFF

bool isEscape(char16_t c)
{
    return c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF;
}

// The length of the well-formed UTF-8 sequence at `p` (shortest form, no
// surrogates, at most U+10FFFF), 0 when there is none; its code point in `cp`.
int sequence(const unsigned char* p, qsizetype left, char32_t& cp)
{
    const unsigned char b = p[0];
    int length;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        length = 2, min = 0x80, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, min = 0x800, cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, min = 0x10000, cp = b & 0x07;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past U+10FFFF: E0 80 80 gives 0 (below 0x800),
    // ED A0 80 gives U+D800, and F4 90 80 80 gives 0x110000.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString fileNameText(const char* bytes, qsizetype size)
{
    QString text;
    text.reserve(size);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    for (qsizetype i = 0; i < size;) {
        char32_t cp = 0;
        const int length = sequence(p + i, size - i, cp);
        if (length == 0) {
            // Only the first byte of a broken sequence is escaped; scanning resumes at the next
            // byte. For "caf\xE9" the E9 starts a three-byte form with nothing after it, so it
            // becomes U+DCE9.
            text += QChar(char16_t(EscapeBase + p[i]));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            text += QChar(QChar::highSurrogate(cp));
            text += QChar(QChar::lowSurrogate(cp));
        } else {
            text += QChar(char16_t(cp));
        }
        i += length;
    }
    return text;
}

QByteArray fileNameBytes(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = name.at(i).unicode();
        char32_t cp = c;
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            cp = QChar::surrogateToUcs4(c, name.at(i + 1).unicode());
            ++i;
        } else if (isEscape(c)) {
            // This test comes before the lone-surrogate case, so escapes return as their byte
            // rather than '?'.
            bytes += char(c - EscapeBase);
            continue;
        } else if (QChar::isSurrogate(c)) {
            bytes += '?'; // a lone surrogate no name gives
            continue;
        }
        if (cp < 0x80) {
            bytes += char(cp);
        } else if (cp < 0x800) {
            bytes += char(0xC0 | (cp >> 6));
            bytes += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            bytes += char(0xE0 | (cp >> 12));
            bytes += char(0x80 | ((cp >> 6) & 0x3F));
            bytes += char(0x80 | (cp & 0x3F));
        } else {
            // A supplementary character takes four bytes: U+1F600 gives F0 9F 98 80.
            bytes += char(0xF0 | (cp >> 18));
            bytes += char(0x80 | ((cp >> 12) & 0x3F));
            bytes += char(0x80 | ((cp >> 6) & 0x3F));
            bytes += char(0x80 | (cp & 0x3F));
        }
    }
    return bytes;
}

QString readableFileName(const QString& name)
{
    QString text = name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i; // a character of its own, whatever its second half
            continue;
        }
        if (isEscape(c))
            text[i] = fromWindows1252(QByteArray(1, char(c - EscapeBase))).at(0);
    }
    return text;
}

} // namespace basic
