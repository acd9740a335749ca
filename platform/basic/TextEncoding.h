#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// How a text file written outside the program (an import file a spreadsheet
// exported) is read. Every reader of such a file follows the one rule below, so
// that both import stages and the viewers see the same characters.
namespace basic {

enum class TextEncoding { Windows1252, Utf8 };

// The UTF-8 byte-order mark, EF BB BF.
inline constexpr QByteArrayView Utf8ByteOrderMark{"\xEF\xBB\xBF", 3};

// The rule: a file whose bytes are all valid UTF-8 and that starts with the UTF-8
// byte-order mark or holds at least one multi-byte sequence is UTF-8; any other
// file is Windows-1252, a marked one too. Plain ASCII reads the same either way.
//
// It is fed the file's bytes in order, one piece at a time, so a file of any size
// is judged while only a piece of it is held.
class TextEncodingRule
{
public:
    void feed(QByteArrayView bytes);
    // What was fed ends short of the file, at a bound of the reader's: a sequence
    // the bound cut off is no fault of the file.
    void stopAtBound() { m_pending.clear(); }
    TextEncoding result() const;

private:
    QByteArray m_head;    // the first bytes, up to the length of the mark
    QByteArray m_pending; // a sequence cut off at the end of the last piece
    bool m_valid = true;
    bool m_multiByte = false;
};

// The rule applied to what a reader of the file can read, as SequentialFile's
// decodeByContent applies it: the first `maxLines` lines (0: every line), and no
// further than a line longer than `lineLimit` bytes (0: lines of any length).
// Fed the file's bytes in order; feed() is false once the bound is reached, and
// nothing more need be fed.
class BoundedTextEncodingRule
{
public:
    BoundedTextEncodingRule(int64_t maxLines, qsizetype lineLimit)
        : m_maxLines(maxLines), m_lineLimit(lineLimit)
    {
    }
    bool feed(QByteArrayView bytes);
    bool done() const { return m_done; }
    TextEncoding result() const { return m_rule.result(); }

private:
    TextEncodingRule m_rule;
    int64_t m_maxLines = 0;
    qsizetype m_lineLimit = 0;
    int64_t m_lines = 0;
    qsizetype m_lineLength = 0;
    bool m_afterCr = false;
    bool m_done = false;
};

TextEncoding textEncodingOf(QByteArrayView wholeFile);

// The bytes as text in the encoding; a byte-order mark is not passed over here.
// Invalid UTF-8 becomes U+FFFD.
QString decodeText(QByteArrayView bytes, TextEncoding encoding);

// A whole file's bytes as every reader of outside files sees them: decoded by the
// rule, a UTF-8 byte-order mark passed over.
QString decodeTextFile(QByteArrayView wholeFile);

} // namespace basic
