#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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

TextEncoding textEncodingOf(QByteArrayView wholeFile);

// The bytes as text in the encoding; a byte-order mark is not passed over here.
// Invalid UTF-8 becomes U+FFFD.
QString decodeText(QByteArrayView bytes, TextEncoding encoding);

// A whole file's bytes as every reader of outside files sees them: decoded by the
// rule, a UTF-8 byte-order mark passed over.
QString decodeTextFile(QByteArrayView wholeFile);

} // namespace basic
