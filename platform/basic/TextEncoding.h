#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// How a text file written outside the program (an import file a spreadsheet
// exported) is read. Every reader of such a file follows the one rule below, so
// that both import stages and the viewers see the same characters.
namespace basic {

enum class TextEncoding
{
    Windows1252,
    Utf8
};

// The UTF-8 byte-order mark, EF BB BF.
inline constexpr QByteArrayView Utf8ByteOrderMark{"\xEF\xBB\xBF", 3};

// The rule: a file whose bytes are all valid UTF-8 and that starts with the UTF-8
// byte-order mark or holds at least one multi-byte sequence is UTF-8; any other
// file is Windows-1252, a marked one too. Plain ASCII reads the same either way.
// A file that holds a valid multi-byte sequence (the mark is none) and also bytes
// that are no UTF-8 is of two encodings (`mixed`): the import refuses it, naming
// the first line that is not UTF-8; other readers read it as Windows-1252.
//
// It is fed the file's bytes in order, one piece at a time, so a file of any size
// is judged while only a piece of it is held.
class TextEncodingRule
{
public:
    void feed(QByteArrayView bytes);
    // What was fed ends short of the file, at a bound of the reader's: a sequence
    // the bound cut off is no fault of the file.
    void stopAtBound() { m_needed = 0; }
    TextEncoding result() const;
    // UTF-8 letters and bytes that are no UTF-8 in the one file.
    bool mixed() const;
    // The first line (1 first; lines end at CR LF, LF or CR) holding a byte that
    // is no UTF-8, a sequence cut off at the end included; 0 when there is none.
    int64_t firstLineNotUtf8() const;

private:
    void invalidAt(int64_t line);

    QByteArray m_head;    // the first bytes, up to the length of the mark
    int64_t m_offset = 0; // bytes fed so far
    int64_t m_line = 1;   // the line of the next byte
    bool m_afterCr = false;
    int m_needed = 0;           // continuation bytes still due
    unsigned char m_low = 0x80; // the range of the next continuation byte
    unsigned char m_high = 0xBF;
    int64_t m_sequenceLine = 0; // where the pending sequence began
    int64_t m_sequenceStart = 0;
    int64_t m_firstInvalidLine = 0;
    bool m_multiByte = false; // a whole multi-byte sequence past the mark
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
    bool mixed() const { return m_rule.mixed(); }
    int64_t firstLineNotUtf8() const { return m_rule.firstLineNotUtf8(); }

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

// What a file's first bytes say of its form, before the rule above is asked: a
// UTF-16 byte-order mark (FF FE little-endian, FE FF big-endian: a spreadsheet's
// "Unicode" text), which is read as UTF-16; or a form no reader here takes: a
// UTF-32 mark (FF FE 00 00, 00 00 FE FF), or UTF-16 without a mark (a NUL in
// every other byte of the first line). Anything else is bytes for the rule.
enum class TextForm
{
    Bytes,
    Utf16LE,
    Utf16BE,
    Utf32,
    Utf16Unmarked
};
// `head`: the file's first bytes, as many as are at hand (a piece of some KiB).
TextForm textFormOf(QByteArrayView head);
// The length of the UTF-16 byte-order mark.
inline constexpr qsizetype Utf16ByteOrderMarkSize = 2;

// A UTF-16 file's bytes as UTF-8, fed in pieces of any size: each character is
// whole whatever the pieces (the second byte of a code unit, or the second half
// of a surrogate pair, that a piece ends without is waited for). The byte-order
// mark at the very start is passed over. A surrogate without its other half,
// and a byte left over at the end, is no character: it becomes U+FFFD and its
// line (1 first; lines end at CR LF, LF or CR) is noted.
class Utf16Reading
{
public:
    explicit Utf16Reading(bool littleEndian) : m_littleEndian(littleEndian) {}
    // Appends the UTF-8 of the characters `bytes` completes to `out`.
    void feed(QByteArrayView bytes, QByteArray& out);
    // The end of the file: what is still waited for is no character.
    void finish(QByteArray& out);
    // Bytes fed whose character is not yet complete.
    qsizetype waiting() const { return m_waiting.size() + (m_high ? 2 : 0); }
    // The first line holding no character (0: none).
    int64_t firstBrokenLine() const { return m_firstBrokenLine; }
    // How many of the file's bytes whole characters of its UTF-8 reading come
    // from: a four-byte sequence was four bytes of the file, any other character
    // two (the mark passed over is not counted).
    static int64_t fileBytesOf(QByteArrayView utf8);

private:
    void put(char32_t c, QByteArray& out);
    void broken(QByteArray& out);

    bool m_littleEndian;
    QByteArray m_waiting;   // the first byte of a code unit
    char16_t m_high = 0;    // a high surrogate waiting for its low one
    bool m_started = false; // the first code unit was seen (a mark there is passed over)
    int64_t m_line = 1;
    bool m_afterCr = false;
    int64_t m_firstBrokenLine = 0;
};

// The bytes as text in the encoding; a byte-order mark is not passed over here.
// Invalid UTF-8 becomes U+FFFD.
QString decodeText(QByteArrayView bytes, TextEncoding encoding);

// A whole file's bytes as every reader of outside files sees them: decoded by the
// rule, a UTF-8 byte-order mark passed over.
QString decodeTextFile(QByteArrayView wholeFile);

} // namespace basic
