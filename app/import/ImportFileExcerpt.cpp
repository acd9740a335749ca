#include "app/import/ImportFileExcerpt.h"

#include "app/import/ImportLine.h"

#include <algorithm>

namespace importer {

namespace {

// A line cut within a UTF-8 sequence loses the part of it: it would read as a
// character the file does not hold.
void dropCutSequence(QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80)
            continue;
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (length > back)
            bytes.truncate(n - back);
        return;
    }
}

} // namespace

ImportFileExcerpt::ImportFileExcerpt(int64_t line, ExcerptBounds bounds)
    // No import reads past its line 32,001: a line asked for past it is past the
    // end of what the import reads, and shown with the lines up to there.
    : m_bounds(bounds), m_target(std::clamp<int64_t>(line, 1, MaxImportLines + 1)),
      m_encoding(MaxImportLines + 1, MaxImportLineLength) // as openImportFile judges
{
    // Every line must fit: one line alone is never over the bounds.
    m_bounds.lines = std::max<int64_t>(m_bounds.lines, 1);
    m_bounds.bytes = std::max<qsizetype>(m_bounds.bytes, 1);
    m_bounds.lineBytes = std::clamp<qsizetype>(m_bounds.lineBytes, 1, m_bounds.bytes);
    m_bounds.linesBefore = std::max<int64_t>(m_bounds.linesBefore, 0);
    m_current.number = 1;
}

bool ImportFileExcerpt::feed(QByteArrayView bytes)
{
    m_rawFed += bytes.size();
    if (!m_formKnown) {
        // The form is known by the first bytes, whatever the pieces they come in.
        m_firstBytes += bytes;
        if (m_firstBytes.size() < 4)
            return true;
        return feedFirstBytes();
    }
    if (!m_utf16)
        return feedText(bytes);
    // As the import takes such a file: its lines and characters as UTF-8.
    QByteArray text;
    m_utf16->feed(bytes, text);
    return feedText(text);
}

bool ImportFileExcerpt::feedFirstBytes()
{
    m_formKnown = true;
    const basic::TextForm form = basic::textFormOf(m_firstBytes);
    if (form == basic::TextForm::Utf16LE || form == basic::TextForm::Utf16BE)
        m_utf16.emplace(form == basic::TextForm::Utf16LE);
    const QByteArray first = std::exchange(m_firstBytes, {});
    if (!m_utf16)
        return feedText(first);
    QByteArray text;
    m_utf16->feed(first, text);
    return feedText(text);
}

bool ImportFileExcerpt::feedText(QByteArrayView bytes)
{
    if (m_head.size() < basic::Utf8ByteOrderMark.size())
        m_head += bytes.first(std::min(basic::Utf8ByteOrderMark.size() - m_head.size(), bytes.size()));
    m_encoding.feed(bytes);
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n && !m_full) {
        if (m_afterCr) {
            m_afterCr = false;
            if (p[i] == '\n') { // the LF of a CR LF: part of the line end before it
                if (!m_window.empty() && m_window.back().number == m_current.number - 1)
                    ++m_window.back().end;
                ++m_current.start;
                ++i;
                continue;
            }
        }
        qsizetype j = i;
        while (j < n && p[j] != '\r' && p[j] != '\n')
            ++j;
        if (j > i) {
            m_lineStarted = true;
            const qsizetype take = std::min(m_bounds.lineBytes - m_current.bytes.size(), j - i);
            m_current.bytes.append(p + i, take);
            if (take < j - i)
                m_current.cut = true;
            const int64_t length = m_offset + j - m_current.start;
            if (length > MaxImportLineLength) {
                // No import reads past a line longer than its bound (error 14), nor
                // does the viewer look for the line's end: it is the last one shown.
                endLine(m_offset + j);
                m_full = true;
                break;
            }
        }
        if (j < n) {
            m_afterCr = p[j] == '\r';
            endLine(m_offset + j + 1);
        }
        i = j < n ? j + 1 : j;
    }
    m_offset += n;
    return !done();
}

bool ImportFileExcerpt::overBounds() const
{
    return int64_t(m_window.size()) > m_bounds.lines || m_windowBytes > m_bounds.bytes;
}

void ImportFileExcerpt::endLine(int64_t end)
{
    Line line = std::move(m_current);
    line.end = end;
    m_current = Line{};
    m_current.number = line.number + 1;
    m_current.start = end;
    m_lineStarted = false;
    m_windowBytes += line.bytes.size();
    m_window.push_back(std::move(line));
    while (overBounds()) {
        const int64_t front = m_window.front().number;
        const int64_t last = m_window.back().number;
        if (m_window.size() > 1 && (front < m_target - m_bounds.linesBefore || last <= m_target)) {
            m_windowBytes -= m_window.front().bytes.size();
            m_window.pop_front();
        } else {
            // The line that does not fit is the first one not shown.
            m_windowBytes -= m_window.back().bytes.size();
            m_window.pop_back();
            m_full = true;
        }
    }
}

Excerpt ImportFileExcerpt::finish(int64_t fileLength)
{
    if (!m_formKnown)
        feedFirstBytes();
    if (m_utf16 && !m_full) {
        QByteArray text; // a character the file's end cut short
        m_utf16->finish(text);
        feedText(text);
    }
    if (!m_full && m_lineStarted)
        endLine(m_offset); // the last line, without a line end
    Excerpt excerpt;
    excerpt.encoding = m_encoding.result();
    const bool marked = m_head.startsWith(basic::Utf8ByteOrderMark);
    bool first = true;
    for (Line& line : m_window) {
        if (line.number == 1 && marked)
            line.bytes.remove(0, std::min(basic::Utf8ByteOrderMark.size(), line.bytes.size()));
        if (line.cut) {
            ++excerpt.linesCut;
            if (excerpt.encoding == basic::TextEncoding::Utf8)
                dropCutSequence(line.bytes);
        }
        if (!first)
            excerpt.text += QLatin1Char('\n');
        first = false;
        excerpt.text += basic::decodeText(line.bytes, excerpt.encoding);
    }
    excerpt.lineCount = int64_t(m_window.size());
    if (!m_window.empty()) {
        excerpt.firstLine = m_window.front().number;
        excerpt.bytesBefore = m_window.front().start;
        excerpt.bytesAfter = std::max<int64_t>(0, fileLength - m_window.back().end);
    } else {
        excerpt.bytesAfter = std::max<int64_t>(0, fileLength);
    }
    if (m_utf16) {
        // Counted on the UTF-8 reading (the mark passed over is none of it): what
        // was never fed is counted as it stands.
        const int64_t shownEnd = m_window.empty() ? 0 : m_window.back().end;
        excerpt.bytesAfter =
            std::max<int64_t>(0, m_offset - shownEnd) + std::max<int64_t>(0, fileLength - m_rawFed);
    }
    return excerpt;
}

} // namespace importer
