/*
 * Decides whether a text file from outside is UTF-8 or Windows-1252, recognises UTF-16 and UTF-32
 * forms, and decodes the text. TextEncodingRule is fed bytes in order and keeps a pending UTF-8
 * sequence and the current line across pieces. BoundedTextEncodingRule counts lines and line
 * lengths in front of the rule, feeds it only the bytes up to its bound, then calls stopAtBound so
 * that a sequence the bound cut off is not held against the file. Utf16Reading turns UTF-16 pieces
 * into UTF-8 and notes the first line of a broken unit.
 */
#include "platform/basic/TextEncoding.h"

#include "platform/basic/Strings.h"

#include <algorithm>

namespace basic {

void TextEncodingRule::invalidAt(int64_t line)
{
    // Only the first fault is kept; a later one leaves the line unchanged.
    if (m_firstInvalidLine == 0)
        m_firstInvalidLine = line;
}

// UTF-8 as QByteArrayView::isValidUtf8 takes it (no overlong forms, no
// surrogates, nothing past U+10FFFF), byte by byte so that a sequence may run
// across two pieces and the line of the first fault is known.
void TextEncodingRule::feed(QByteArrayView bytes)
{
    // Collects the first three bytes across pieces: a one-byte piece followed by a five-byte piece
    // adds one byte and then two.
    if (m_head.size() < Utf8ByteOrderMark.size())
        m_head += bytes.first(std::min(Utf8ByteOrderMark.size() - m_head.size(), bytes.size()));
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const int64_t at = m_offset++;
        // Inside a sequence the byte must fall within [m_low, m_high]. The lead byte narrows the
        // range for the first continuation byte, and the range is reset to 80-BF once that byte is
        // accepted.
        if (m_needed > 0) {
            if (b >= m_low && b <= m_high) {
                m_low = 0x80;
                m_high = 0xBF;
                // The mark itself is no letter.
                if (--m_needed == 0 && !(m_sequenceStart == 0 && m_head.startsWith(Utf8ByteOrderMark)))
                    m_multiByte = true;
                continue;
            }
            // The fault is charged to the line where the sequence began, not to the line of the
            // breaking byte, which may itself be a line end.
            invalidAt(m_sequenceLine);
            m_needed = 0;
            m_low = 0x80;
            m_high = 0xBF;
            // The byte that broke the sequence is judged on its own below.
        }
        // The LF right after a CR neither starts another line nor is judged, so CR LF counts once.
        if (b == '\n' && m_afterCr) {
            m_afterCr = false;
            continue; // the LF of a CR LF
        }
        m_afterCr = b == '\r';
        if (b == '\r' || b == '\n') {
            ++m_line;
            continue;
        }
        if (b < 0x80)
            continue;
        // The lead byte's line and offset are saved, so that a fault found in a later piece is
        // charged to this line.
        m_sequenceLine = m_line;
        m_sequenceStart = at;
        // C0, C1, F5-FF and a stray 80-BF are no lead bytes and are faults at once. E0 requires
        // A0-BF next (no overlong form), ED requires 80-9F (no surrogate), F0 requires 90-BF and
        // F4 requires 80-8F (nothing past U+10FFFF).
        if (b >= 0xC2 && b <= 0xDF) {
            m_needed = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_needed = 2;
            if (b == 0xE0)
                m_low = 0xA0;
            else if (b == 0xED)
                m_high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_needed = 3;
            if (b == 0xF0)
                m_low = 0x90;
            else if (b == 0xF4)
                m_high = 0x8F;
        } else {
            invalidAt(m_line);
        }
    }
}

int64_t TextEncodingRule::firstLineNotUtf8() const
{
    // A sequence still pending at the end of the file is cut short.
    return m_firstInvalidLine != 0 ? m_firstInvalidLine : m_needed > 0 ? m_sequenceLine : 0;
}

bool TextEncodingRule::mixed() const
{
    // A file counts as mixed only with both a completed multi-byte sequence and a fault.
    return m_multiByte && firstLineNotUtf8() != 0;
}

TextEncoding TextEncodingRule::result() const
{
    // A marked file that is not UTF-8 after all (a Windows editor's bytes after
    // the mark) stays Windows-1252: read as UTF-8, each such byte would be lost.
    if (firstLineNotUtf8() != 0)
        return TextEncoding::Windows1252;
    // With no fault, either the mark or one multi-byte sequence makes the file UTF-8; plain ASCII
    // without the mark stays Windows-1252.
    const bool marked = m_head.startsWith(Utf8ByteOrderMark);
    return marked || m_multiByte ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

bool BoundedTextEncodingRule::feed(QByteArrayView bytes)
{
    // Once the bound is reached, any further piece is ignored and nothing is fed to the rule.
    if (m_done)
        return false;
    qsizetype length = 0;
    for (; length < bytes.size(); ++length) {
        const char c = bytes[length];
        if (c == '\n' && m_afterCr) {
            m_afterCr = false;
            continue; // the LF of a CR LF ends no second line
        }
        m_afterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            m_lineLength = 0;
            // A maxLines of 0 means no line bound. The line end that completes the last line is
            // included, so with maxLines 2 feeding stops just after the second line end.
            if (m_maxLines > 0 && ++m_lines >= m_maxLines) {
                m_done = true;
                ++length;
                break;
            }
        } else if (m_lineLimit > 0 && ++m_lineLength > m_lineLimit) {
            m_done = true;
            break;
        }
    }
    m_rule.feed(bytes.first(length));
    if (m_done)
        m_rule.stopAtBound();
    return !m_done;
}

TextEncoding textEncodingOf(QByteArrayView wholeFile)
{
    TextEncodingRule rule;
    rule.feed(wholeFile);
    return rule.result();
}

TextForm textFormOf(QByteArrayView head)
{
    // The UTF-32 little-endian mark begins with the UTF-16 little-endian mark, so it has to be
    // tested first.
    if (head.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) ||
        head.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return TextForm::Utf32;
    if (head.startsWith(QByteArrayView("\xFF\xFE", 2)))
        return TextForm::Utf16LE;
    if (head.startsWith(QByteArrayView("\xFE\xFF", 2)))
        return TextForm::Utf16BE;
    // Unmarked UTF-16 of a CSV file: its first line is mostly ASCII, each
    // character a NUL and a byte. Text of one encoding holds no NUL at all.
    qsizetype end = 0;
    // Looks for the first line end as UTF-16 writes it, a CR or LF next to a NUL in either order.
    // Without one, end stops at head.size() - 1.
    while (end + 1 < head.size() && !((head[end] == '\n' || head[end] == '\r') && head[end + 1] == '\0') &&
           !(head[end] == '\0' && (head[end + 1] == '\n' || head[end + 1] == '\r')))
        ++end;
    // With fewer than two bytes there is no pair to judge, and the result is Bytes.
    const qsizetype pairs = std::min<qsizetype>(end, head.size()) / 2;
    if (pairs == 0)
        return TextForm::Bytes;
    qsizetype evenNuls = 0;
    qsizetype oddNuls = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        evenNuls += head[2 * i] == '\0';
        oddNuls += head[2 * i + 1] == '\0';
    }
    // More than half the pairs must hold a NUL on one side, and fewer than a quarter on the other.
    // The six bytes "a\0b\0c\0" with no line end give end 5 and 2 pairs; oddNuls 2 and evenNuls 0
    // give 4 > 2 and 0 < 2, so Utf16Unmarked.
    return std::max(evenNuls, oddNuls) * 2 > pairs && std::min(evenNuls, oddNuls) * 4 < pairs
               ? TextForm::Utf16Unmarked
               : TextForm::Bytes;
}

void Utf16Reading::put(char32_t c, QByteArray& out)
{
    // Lines are counted as in the rule: CR LF, LF and CR each end one line.
    if (c == '\n' && m_afterCr) {
        m_afterCr = false;
    } else {
        m_afterCr = c == '\r';
        if (c == '\r' || c == '\n')
            ++m_line;
    }
    // Encodes one code point as one to four bytes: U+00E9 gives C3 A9, and U+1F600 gives F0 9F 98
    // 80.
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

void Utf16Reading::broken(QByteArray& out)
{
    if (m_firstBrokenLine == 0)
        m_firstBrokenLine = m_line;
    // The line noted is the one the character before the replacement left, since only put advances
    // m_line.
    put(0xFFFD, out);
}

void Utf16Reading::feed(QByteArrayView bytes, QByteArray& out)
{
    // A unit yields at most three bytes and a pair of units four, so half as much again as the
    // input bounds the growth.
    out.reserve(out.size() + bytes.size() * 3 / 2 + 4);
    qsizetype i = 0;
    while (i < bytes.size()) {
        unsigned char b0;
        unsigned char b1;
        // A byte left over from the previous piece pairs with the first byte of this piece.
        if (!m_waiting.isEmpty()) {
            b0 = static_cast<unsigned char>(m_waiting[0]);
            b1 = static_cast<unsigned char>(bytes[i]);
            m_waiting.clear();
            i += 1;
        } else if (i + 1 < bytes.size()) {
            b0 = static_cast<unsigned char>(bytes[i]);
            b1 = static_cast<unsigned char>(bytes[i + 1]);
            i += 2;
        } else {
            // An odd last byte waits for the next piece or for finish.
            m_waiting = bytes.sliced(i).toByteArray();
            break;
        }
        const auto unit = char16_t(m_littleEndian ? b0 | (b1 << 8) : (b0 << 8) | b1);
        // Only the file's very first code unit may be a mark that is dropped; a FEFF anywhere
        // later is kept as a character.
        const bool first = !m_started;
        m_started = true;
        if (m_high) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                put(0x10000 + ((char32_t(m_high) - 0xD800) << 10) + (unit - 0xDC00), out);
                m_high = 0;
                continue;
            }
            // A high surrogate without its low half becomes U+FFFD, and the current unit is then
            // judged on its own.
            m_high = 0;
            broken(out);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            m_high = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            broken(out);
        else if (!(first && unit == 0xFEFF))
            put(unit, out);
    }
}

void Utf16Reading::finish(QByteArray& out)
{
    // Each leftover, a high surrogate or a lone byte, gives its own U+FFFD.
    if (m_high)
        broken(out);
    if (!m_waiting.isEmpty())
        broken(out);
    m_high = 0;
    m_waiting.clear();
}

int64_t Utf16Reading::fileBytesOf(QByteArrayView utf8)
{
    int64_t bytes = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        // Only lead bytes are counted. A four-byte sequence came from a surrogate pair, four file
        // bytes; any other character came from one unit, two bytes, and so does a U+FFFD whatever
        // it replaced.
        if ((b & 0xC0) != 0x80)
            bytes += b >= 0xF0 ? 4 : 2;
    }
    return bytes;
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return QString::fromUtf8(bytes);
    return fromWindows1252(bytes.toByteArray());
}

QString decodeTextFile(QByteArrayView wholeFile)
{
    const TextEncoding encoding = textEncodingOf(wholeFile);
    // The encoding is judged with the mark still there, since the rule needs it; the mark is
    // removed only for decoding.
    if (wholeFile.startsWith(Utf8ByteOrderMark))
        wholeFile = wholeFile.sliced(Utf8ByteOrderMark.size());
    return decodeText(wholeFile, encoding);
}

} // namespace basic
