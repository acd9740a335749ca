#include "platform/basic/TextEncoding.h"

#include "platform/basic/Strings.h"

#include <algorithm>

namespace basic {

namespace {

// The length of the bytes that hold only whole UTF-8 sequences: a sequence that
// the end of the piece cuts off is left for the next piece. A lead byte that
// starts no sequence is left in: the check then fails on it.
qsizetype wholeSequences(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte: its lead stands further back
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? n - back : n;
    }
    return n;
}

bool holdsNonAscii(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

void TextEncodingRule::feed(QByteArrayView bytes)
{
    if (m_head.size() < Utf8ByteOrderMark.size())
        m_head += bytes.first(std::min(Utf8ByteOrderMark.size() - m_head.size(), bytes.size()));
    if (!m_valid || bytes.isEmpty())
        return;
    QByteArray joined;
    if (!m_pending.isEmpty()) {
        joined = m_pending;
        joined.append(bytes);
        bytes = joined;
    }
    const qsizetype whole = wholeSequences(bytes);
    const QByteArrayView body = bytes.first(whole);
    m_multiByte = m_multiByte || holdsNonAscii(body);
    m_valid = body.isValidUtf8();
    m_pending = bytes.sliced(whole).toByteArray();
}

TextEncoding TextEncodingRule::result() const
{
    // A sequence still pending at the end of the file is cut short: not UTF-8.
    // A marked file that is not UTF-8 after all (a Windows editor's bytes after
    // the mark) stays Windows-1252: read as UTF-8, each such byte would be lost.
    if (!m_valid || !m_pending.isEmpty())
        return TextEncoding::Windows1252;
    const bool marked = m_head.startsWith(Utf8ByteOrderMark);
    return marked || m_multiByte ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

bool BoundedTextEncodingRule::feed(QByteArrayView bytes)
{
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

QString decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return QString::fromUtf8(bytes);
    return fromWindows1252(bytes.toByteArray());
}

QString decodeTextFile(QByteArrayView wholeFile)
{
    const TextEncoding encoding = textEncodingOf(wholeFile);
    if (wholeFile.startsWith(Utf8ByteOrderMark))
        wholeFile = wholeFile.sliced(Utf8ByteOrderMark.size());
    return decodeText(wholeFile, encoding);
}

} // namespace basic
